/*
 * Turns the command line into a filled set of options or a one-line reason for refusing it. A
 * single pass walks the arguments from left to right, and a flag that needs a value takes the
 * argument after it by moving the shared index on. The first bad argument ends the pass, so the
 * error is what a caller has to test before using the options, which by then may be partly filled.
 * When a flag with a required value is repeated, the later value replaces the earlier one.
 */
#include "platform/sdl/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace plat::sdl {

namespace {

// A whole decimal number in [lo, hi], nothing else in the text.
std::optional<long long> ParseInt(const std::string& s, long long lo, long long hi) {
    // strtoll would accept a leading plus or space and read empty text as 0, so these are refused
    // first. A minus sign gets through and is left to the range check.
    if (s.empty() || s[0] == '+' || s[0] == ' ') return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale value would make a good
    // number look bad.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return std::nullopt;
    return v;
}

// The names of the computer seats' levels, as the game stores them.
bool IsLevelName(const std::string& s) {
    return s == "easy" || s == "medium" || s == "hard";
}

}  // namespace

// The defaults and limits quoted here are plain text: keep them in step with the initialisers in
// DesktopOptions and the checks in the parser.
const char* DesktopUsage() {
    return "usage: dominoes [options]\n"
           "  --help               show this text\n"
           "  --prefs PATH         preferences file (default: ~/.config/dominoes/prefs.json)\n"
           "  --seed N             seed of the random source (default: from the clock)\n"
           "  --size WxH           window size (default 540x960)\n"
           "  --fullscreen         fill the screen\n"
           "  --mute               no sound at all\n"
           "  --autoplay [LEVEL]   the computer plays your seat too, at random or at LEVEL\n"
           "                       (easy, medium or hard)\n"
           "  --no-ads             no house ads and no banner strip\n"
           "  --stats              open the statistics panel once the menu shows\n"
           "  --screenshot FILE    write a PNG of the window after --after seconds, then quit\n"
           "  --after SECONDS      game time before the screenshot (default 0)\n"
           "  --verbose            print the game's routine log lines too\n"
           "  --renderer NAME      auto (default), opengl or software: auto draws with OpenGL\n"
           "                       unless OpenGL here runs on the processor\n";
}

ParseResult ParseDesktopOptions(const std::vector<std::string>& args) {
    ParseResult r;
    DesktopOptions& o = r.options;
    // Tells "--after 0" apart from no --after at all, since both leave the delay at 0.
    bool afterGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The value of a flag that takes one; sets the error when it is missing.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.error = "missing value for " + a;
                return std::nullopt;
            }
            // Moving i here makes the loop's own ++i land on the argument after the value. The
            // value is taken as it stands, even if it looks like a flag.
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still sets the
            // error.
            o.help = true;
        } else if (a == "--prefs") {
            auto v = value();
            if (!v) return r;
            // An empty path already means the default file, so it can't be accepted as a given
            // one.
            if (v->empty()) {
                r.error = "empty path for --prefs";
                return r;
            }
            o.prefsPath = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return r;
            char* end = nullptr;
            errno = 0;
            const unsigned long long s = std::strtoull(v->c_str(), &end, 10);
            // The first character must be a digit because strtoull accepts a minus sign and wraps:
            // "-1" would become 18446744073709551615.
            if (v->empty() || (*v)[0] < '0' || (*v)[0] > '9' || *end != '\0' || errno != 0) {
                r.error = "bad seed: " + *v;
                return r;
            }
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--size") {
            auto v = value();
            if (!v) return r;
            const auto x = v->find('x');
            std::optional<long long> w, h;
            // For "540x960" x is 3, giving "540" and "960". Without an x both stay empty and are
            // refused below; "540x960x2" fails because its second part is "960x2".
            if (x != std::string::npos) {
                w = ParseInt(v->substr(0, x), 100, 16384);
                h = ParseInt(v->substr(x + 1), 100, 16384);
            }
            if (!w || !h) {
                r.error = "bad size (want WxH, each 100 to 16384): " + *v;
                return r;
            }
            o.width = static_cast<int>(*w);
            o.height = static_cast<int>(*h);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // The level is optional: only one of the three names is taken as it.
            if (i + 1 < args.size() && IsLevelName(args[i + 1])) o.autoplayLevel = args[++i];
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--stats") {
            o.openStats = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--renderer") {
            auto v = value();
            if (!v) return r;
            const std::optional<RendererChoice> choice = RendererChoiceNamed(*v);
            if (!choice) {
                r.error = "bad --renderer (auto, opengl or software): " + *v;
                return r;
            }
            o.renderer = *choice;
        } else if (a == "--screenshot") {
            auto v = value();
            if (!v) return r;
            if (v->empty()) {
                r.error = "empty path for --screenshot";
                return r;
            }
            o.screenshotPath = *v;
        } else if (a == "--after") {
            auto v = value();
            if (!v) return r;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            // strtod also reads "nan", which passes both range comparisons, so the finite check is
            // what stops it.
            if (v->empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 86400) {
                r.error = "bad --after (seconds, 0 to 86400): " + *v;
                return r;
            }
            o.screenshotAfter = s;
            afterGiven = true;
        } else {
            r.error = "unknown argument: " + a;
            return r;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (afterGiven && o.screenshotPath.empty()) r.error = "--after needs --screenshot";
    return r;
}

}  // namespace plat::sdl
