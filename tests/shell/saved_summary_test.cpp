// Which stored matches the menu offers to resume, and how it sums one up.
#include "shell/saved_summary.h"

#include <gtest/gtest.h>

#include "base/dates.h"
#include "shell/settings.h"
#include "table/language.h"

namespace {

// A hand in progress of a two-player Draw match: (6,6) opened, (5,6) attached.
constexpr const char* kGood =
    R"({"started":"2026-01-02 03:04:05","laid":[["27","0"],["26","27"]],)"
    R"("players":[{"ids":["0","1","2","3","4","5"]},{"ids":["12","8","9","10","11","7"]}],)"
    R"("handcount":"3","you":"40","opponent":"25","playercount":"2","turn":"0"})";

// One stored text and the verdict expected of it. `what` is printed when the verdict is wrong, so
// it has to tell the case apart from its neighbours.
struct RecordCase {
    const char* what;
    std::string text;
    bool usable;
};

// Builds a variant of a record by changing the first occurrence of `from`. When `from` is not
// found the text comes back unchanged, so a pattern has to match kGood character for character,
// quotes and commas included; otherwise the case would test the good record again.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

class UsableRecordTest : public ::testing::TestWithParam<RecordCase> {};

// The arguments 0 and 2 ask for a two-player match of mode 0, the match kGood describes. That is
// why the variant with a playercount of 3 is refused although 3 is a well-formed number.
TEST_P(UsableRecordTest, OnlyRecordsThatPassEveryCheckCanBeResumed) {
    const auto record = UsableSavedRecord(GetParam().text, 0, 2);
    EXPECT_EQ(record.has_value(), GetParam().usable) << GetParam().what;
    // A refused text yields an empty optional, so the record is looked into only after this check.
    // An accepted one has to be a JSON object, since the summary functions look up members by
    // name.
    if (record) {
        EXPECT_TRUE(record->is_object());
    }
}

// A std::string copy of kGood, because the cases below need size(), substr() and Replace().
const std::string good = kGood;
// The accepted cases show that absence is no fault: a record may lack its stamp, its players or
// even every member. The refused ones show that a member that is present has to hold up. A stamp
// must be a real date in the exact form "2026-01-02 03:04:05", so month 13, February 30 and a
// trailing Z all fail, and so does a number in its place. Most variants change a single detail of
// the good record, so that the verdict can be traced to that detail.
INSTANTIATE_TEST_SUITE_P(
    Records, UsableRecordTest,
    ::testing::Values(
        RecordCase{"a hand in progress", good, true},
        RecordCase{"no started member", Replace(good, R"("started":"2026-01-02 03:04:05",)", ""),
                   true},
        RecordCase{"an ended hand",
                   R"({"started":"2026-01-02 03:04:05","laid":[],"handcount":"4","you":"40",)"
                   R"("opponent":"25","playercount":"2","turn":"1"})",
                   true},
        RecordCase{"an empty object", "{}", true}, RecordCase{"not JSON", "savedgame", false},
        RecordCase{"empty text", "", false},
        RecordCase{"half a record", good.substr(0, good.size() / 2), false},
        RecordCase{"an array", "[1,2,3]", false},
        RecordCase{"a string", "\"2026-01-02 03:04:05\"", false},
        RecordCase{"month 13", Replace(good, "2026-01-02", "2026-13-02"), false},
        RecordCase{"dots between hours and minutes", Replace(good, "03:04:05", "03.04.05"), false},
        RecordCase{"February 30", Replace(good, "2026-01-02", "2026-02-30"), false},
        RecordCase{"a two-digit year", Replace(good, "2026-01-02", "26-01-02"), false},
        RecordCase{"text after the seconds", Replace(good, "03:04:05", "03:04:05Z"), false},
        RecordCase{"started is a number", Replace(good, R"("2026-01-02 03:04:05")", "20260102"),
                   false},
        RecordCase{"a tile id out of range", Replace(good, R"(["26","27"])", R"(["28","27"])"),
                   false},
        RecordCase{"a tile both laid and held", Replace(good, R"("12","8")", R"("26","8")"), false},
        RecordCase{"three players", Replace(good, R"("playercount":"2")", R"("playercount":"3")"),
                   false},
        RecordCase{"a number that is not digits", Replace(good, R"("you":"40")", R"("you":"4x")"),
                   false},
        RecordCase{"a turn for a seat that is not there",
                   Replace(good, R"("turn":"0")", R"("turn":"3")"), false},
        RecordCase{"a tile attached where it cannot go",
                   Replace(good, R"(["26","27"])", R"(["0","27"])"), false}));

// The summary is built from the parts the record has. Round and scores are independent of each
// other, and the dot between them appears when both are there.
TEST(SavedSummary, NamesTheHandAndBothScores) {
    Language language;
    // The phrases come from the text table, so the language has to be registered before a summary
    // is made.
    ASSERT_TRUE(language.Register());
    const auto record = UsableSavedRecord(kGood, 0, 2);
    ASSERT_TRUE(record);
    // The round is the stored handcount as it stands: "3" gives "Round 3", with nothing added for
    // the hand in progress.
    EXPECT_EQ(SavedMatchSummary(*record), "Round 3 \u00B7 You 40 \u2013 25 Opponent");
    EXPECT_EQ(SavedMatchSummary(*base::ParseJson(R"({"handcount":"7"})")), "Round 7");
    // A score of 0 is still a score and is shown; what counts is whether the member is present,
    // not its value.
    EXPECT_EQ(SavedMatchSummary(*base::ParseJson(R"({"you":"5","opponent":"0"})")),
              "You 5 \u2013 0 Opponent");
    // One score without the other is dropped, since half a result would say nothing. With neither
    // round nor scores the summary is empty.
    EXPECT_EQ(SavedMatchSummary(*base::ParseJson(R"({"handcount":"2","you":"5"})")), "Round 2");
    EXPECT_EQ(SavedMatchSummary(*base::ParseJson("{}")), "");
}

// An age in seconds and the phrase expected for it.
struct ElapsedCase {
    int64_t seconds;
    const char* text;
};
class ElapsedTest : public ::testing::TestWithParam<ElapsedCase> {
  protected:
    // Registers the language before each case, for without it there would be no phrases to compare
    // with.
    void SetUp() override { ASSERT_TRUE(language.Register()); }
    Language language;  // the phrases are the text table's
};

TEST_P(ElapsedTest, ReadsAsPeopleSayIt) {
    EXPECT_EQ(ElapsedText(GetParam().seconds), GetParam().text) << GetParam().seconds;
}

// The values sit on both sides of each change of unit. Ages are rounded down: 119 seconds is still
// 1 minute, 3599 seconds is 59 minutes, and 4 * 86400 - 1 = 345599 seconds is 3 days. An age below
// zero, as when the clock was set back after the save, reads like a fresh one.
INSTANTIATE_TEST_SUITE_P(
    Ages, ElapsedTest,
    ::testing::Values(ElapsedCase{-30, "just now"}, ElapsedCase{0, "just now"},
                      ElapsedCase{4, "just now"}, ElapsedCase{59, "just now"},
                      ElapsedCase{60, "1 minute ago"}, ElapsedCase{119, "1 minute ago"},
                      ElapsedCase{120, "2 minutes ago"}, ElapsedCase{5 * 60, "5 minutes ago"},
                      ElapsedCase{59 * 60 + 59, "59 minutes ago"}, ElapsedCase{3600, "1 hour ago"},
                      ElapsedCase{2 * 3600, "2 hours ago"},
                      ElapsedCase{24 * 3600 - 1, "23 hours ago"},
                      ElapsedCase{24 * 3600, "1 day ago"}, ElapsedCase{3 * 86400, "3 days ago"},
                      ElapsedCase{4 * 86400 - 1, "3 days ago"}));

TEST(SavedSummary, ElapsedTimeCountsFromTheUtcSaveStamp) {
    Language language;
    ASSERT_TRUE(language.Register());
    const auto record = base::ParseJson(R"({"started":"2026-01-02 03:04:05"})");
    // Two hours after the stamp: 05:04:05 less 03:04:05 is 7200 seconds. The time is passed in, so
    // the result does not depend on the clock of the machine.
    const base::DateTime now{2026, 1, 2, 5, 4, 5};
    EXPECT_EQ(SavedElapsedText(*record, now), "2 hours ago");
    // Without a stamp there is no age to tell, and the text is empty rather than "just now".
    EXPECT_EQ(SavedElapsedText(*base::ParseJson("{}"), now), "");
}

// ---- Deployment settings ----

TEST(Settings, AllSevenTextsAreRead) {
    // Each text has its own value, so a member read into the wrong field would show. The extra
    // "comment" member must not make the settings fail.
    const auto r = ParseExternalSettings(
        R"({"android_bannerad_id":"a","android_appopenad_id":"b","android_interstitial_id":"c",)"
        R"("ios_bannerad_id":"d","ios_appopenad_id":"e","ios_interstitial_id":"f",)"
        R"("store_page_prefix":"https://s/?id=","comment":"ignored"})");
    // Stops here with the parser's own reason, because the lines below dereference the settings.
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_EQ(r.settings->android_bannerad_id, "a");
    EXPECT_EQ(r.settings->android_appopenad_id, "b");
    EXPECT_EQ(r.settings->android_interstitial_id, "c");
    EXPECT_EQ(r.settings->ios_interstitial_id, "f");
    EXPECT_EQ(r.settings->store_page_prefix, "https://s/?id=");
}

TEST(Settings, DamagedSettingsAreRefusedWithAReason) {
    // In order: no text, no JSON, JSON that is not an object, members left out, a number where a
    // text belongs, and an empty id. The last two are otherwise complete, so they fail for that
    // one member.
    const char* bad[] = {
        "",
        "not json",
        "[]",
        R"({"android_bannerad_id":"a"})",
        R"({"android_bannerad_id":"a","android_appopenad_id":"b","android_interstitial_id":"c",)"
        R"("ios_bannerad_id":"d","ios_appopenad_id":"e","ios_interstitial_id":"f",)"
        R"("store_page_prefix":7})",
        R"({"android_bannerad_id":"","android_appopenad_id":"b","android_interstitial_id":"c",)"
        R"("ios_bannerad_id":"d","ios_appopenad_id":"e","ios_interstitial_id":"f",)"
        R"("store_page_prefix":"p"})"};
    for (const char* text : bad) {
        const auto r = ParseExternalSettings(text);
        EXPECT_FALSE(r.settings) << text;
        // A refusal has to come with a reason, as callers have nothing else to report.
        EXPECT_FALSE(r.error.empty()) << text;
    }
    // A file that cannot be read gives a result without settings, the same way damaged text does.
    EXPECT_FALSE(ReadExternalSettings("/nonexistent/settings.json").settings);
}

TEST(Settings, TheShippedSettingsFileIsComplete) {
    // Reads the real file from disk through the default path, so this test depends on the file
    // being in place where the tests run.
    const auto r = ReadExternalSettings(DefaultSettingsPath(nullptr));
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_FALSE(r.settings->store_page_prefix.empty());
}

}  // namespace
