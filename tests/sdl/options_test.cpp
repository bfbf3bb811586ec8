// The desktop game's command line: every flag, and the arguments it refuses (main prints the
// usage and exits with 2 for those).
#include "platform/sdl/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/backend.h"

namespace plat::sdl {
namespace {

// An empty list must parse with no error, so the values checked below are what a start without
// flags gets. The error is asserted first because the options of a refused command line say
// nothing about the defaults.
TEST(DesktopOptions, DefaultsWithoutArguments) {
    const ParseResult r = ParseDesktopOptions({});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.help);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    // The seed is an optional value, so "not given" stays distinct from an explicit seed of 0.
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_TRUE(r.options.prefsPath.empty());
    EXPECT_TRUE(r.options.screenshotPath.empty());
    EXPECT_FALSE(r.options.fullscreen || r.options.mute || r.options.autoplay || r.options.noAds);
    EXPECT_EQ(r.options.renderer, RendererChoice::Auto);
}

// The order of the arguments matters here: --autoplay is followed by --no-ads, which must be
// parsed as a flag and not taken as a level. The seed is 2^64 - 1, the largest unsigned 64-bit
// value; the seed_overflow case below is one higher and is refused.
TEST(DesktopOptions, EveryFlagTogether) {
    const ParseResult r = ParseDesktopOptions(
        {"--prefs", "/tmp/p.json", "--seed", "18446744073709551615", "--size", "1080x1920",
         "--fullscreen", "--mute", "--autoplay", "--no-ads", "--screenshot", "shot.png", "--after",
         "2.5", "--renderer", "software"});
    ASSERT_EQ(r.error, "");
    const DesktopOptions& o = r.options;
    EXPECT_EQ(o.prefsPath, "/tmp/p.json");
    // Fatal on purpose: reading an empty optional on the next line would be undefined behaviour.
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.fullscreen && o.mute && o.autoplay && o.noAds);
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 2.5);
    EXPECT_EQ(o.renderer, RendererChoice::Software);
}

// "--autoplay" takes a level name after it when one follows, and only then: plain --autoplay
// stays the random bot, and any other word after it is an argument of its own (refused).
TEST(DesktopOptions, AutoplayTakesAnOptionalLevel) {
    // An empty level stands for plain --autoplay. In the row {"--autoplay", "--mute"} the word
    // after the flag is no level, so the level stays empty and --mute still takes effect; the row
    // with "medium" shows that parsing also resumes after a level has been consumed.
    const struct {
        std::vector<std::string> args;
        bool autoplay;
        const char* level;
        bool mute;
    } cases[] = {
        {{"--autoplay"}, true, "", false},
        {{"--autoplay", "easy"}, true, "easy", false},
        {{"--autoplay", "medium", "--mute"}, true, "medium", true},
        {{"--mute", "--autoplay", "hard"}, true, "hard", true},
        {{"--autoplay", "--mute"}, true, "", true},
        {{"--mute"}, false, "", true},
    };
    for (const auto& c : cases) {
        const ParseResult r = ParseDesktopOptions(c.args);
        // A refusal ends the whole test here, so the later rows do not run.
        ASSERT_EQ(r.error, "") << c.args.size();
        EXPECT_EQ(r.options.autoplay, c.autoplay) << c.level;
        EXPECT_EQ(r.options.autoplayLevel, c.level);
        EXPECT_EQ(r.options.mute, c.mute) << c.level;
    }
    EXPECT_NE(std::string(DesktopUsage()).find("--autoplay [LEVEL]"), std::string::npos);
}

TEST(DesktopOptions, StatsOpensThePanelAndIsOffByDefault) {
    EXPECT_FALSE(ParseDesktopOptions({}).options.openStats);
    const ParseResult r = ParseDesktopOptions({"--no-ads", "--stats"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.openStats);
    EXPECT_TRUE(r.options.noAds);
    // The space after the flag keeps a longer flag with the same beginning from satisfying the
    // search.
    EXPECT_NE(std::string(DesktopUsage()).find("--stats "), std::string::npos);
}

// Help leaves the error empty, so a caller tells it from a refused command line by the help option
// and not by the error text.
TEST(DesktopOptions, HelpIsNotAnError) {
    for (const char* flag : {"--help", "-h"}) {
        const ParseResult r = ParseDesktopOptions({flag});
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(r.options.help);
    }
    EXPECT_NE(std::string(DesktopUsage()).find("--screenshot FILE"), std::string::npos);
}

// The name becomes the suffix of the generated test's name, so it must be unique in the list and
// hold only letters, digits and underscores.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;  // the error names what was wrong
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// The expected text is searched for as a part of the error, so the wording around it can change
// freely as long as the offending argument or flag is still named.
TEST_P(BadArguments, AreRefusedWithAReason) {
    const BadCase& c = GetParam();
    const ParseResult r = ParseDesktopOptions(c.args);
    ASSERT_FALSE(r.error.empty());
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
}

// Several rows guard against what the C number parsers accept: strtoull takes "-1" and wraps it to
// 2^64 - 1, strtod takes "nan", and strtol takes a leading plus and stops quietly at trailing
// letters such as "px". The after_alone row expects --screenshot, the flag that is missing, and
// not the --after that was given.
INSTANTIATE_TEST_SUITE_P(
    DesktopOptions, BadArguments,
    ::testing::Values(BadCase{"unknown", {"--fast"}, "--fast"},
                      BadCase{"positional", {"play"}, "play"},
                      BadCase{"autoplay_unknown_level", {"--autoplay", "expert"}, "expert"},
                      BadCase{"autoplay_capital_level", {"--autoplay", "Hard"}, "Hard"},
                      BadCase{"level_without_autoplay", {"hard"}, "hard"},
                      BadCase{"prefs_missing", {"--prefs"}, "--prefs"},
                      BadCase{"prefs_empty", {"--prefs", ""}, "--prefs"},
                      BadCase{"seed_negative", {"--seed", "-1"}, "-1"},
                      BadCase{"seed_word", {"--seed", "abc"}, "abc"},
                      BadCase{"seed_overflow", {"--seed", "18446744073709551616"}, "seed"},
                      BadCase{"size_no_x", {"--size", "540"}, "540"},
                      BadCase{"size_half", {"--size", "540x"}, "540x"},
                      BadCase{"size_small", {"--size", "99x960"}, "99x960"},
                      BadCase{"size_huge", {"--size", "540x99999"}, "540x99999"},
                      BadCase{"size_signed", {"--size", "+540x960"}, "+540x960"},
                      BadCase{"size_trailing", {"--size", "540x960px"}, "540x960px"},
                      BadCase{"after_negative", {"--screenshot", "a.png", "--after", "-3"}, "-3"},
                      BadCase{"after_word", {"--screenshot", "a.png", "--after", "soon"}, "soon"},
                      BadCase{"after_nan", {"--screenshot", "a.png", "--after", "nan"}, "nan"},
                      BadCase{"after_alone", {"--after", "2"}, "--screenshot"},
                      BadCase{"screenshot_missing", {"--screenshot"}, "--screenshot"},
                      BadCase{"renderer_missing", {"--renderer"}, "--renderer"},
                      BadCase{"renderer_unknown", {"--renderer", "vulkan"}, "vulkan"},
                      BadCase{"renderer_capital", {"--renderer", "OpenGL"}, "OpenGL"}),
    [](const auto& info) { return std::string(info.param.name); });

// The terminal stays quiet unless asked: --verbose turns the routine log lines on, and the
// desktop services print warnings either way.
TEST(DesktopOptions, VerboseIsOffUnlessAsked) {
    EXPECT_FALSE(ParseDesktopOptions({}).options.verbose);
    const ParseResult r = ParseDesktopOptions({"--mute", "--verbose"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.verbose && r.options.mute);
    EXPECT_NE(std::string(DesktopUsage()).find("--verbose"), std::string::npos);

    struct Case {
        bool verbose;
        const char* printed;
    };
    for (const Case c : {Case{false, "warn\n"}, Case{true, "info\nwarn\n"}}) {
        // Constructed before the capture starts, so the comparison covers just the two calls
        // below. The messages carry no newline of their own; the expected text shows one added
        // after each.
        DesktopAppServices services(c.verbose);
        ::testing::internal::CaptureStderr();
        services.Info("info");
        services.Log("warn");
        // Fetching the text also ends the capture. It has to happen once per pass, since
        // GoogleTest allows a single stderr capture at a time.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.verbose;
    }
}

}  // namespace
}  // namespace plat::sdl
