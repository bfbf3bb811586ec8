/*
 * Checks how finished hands and matches add up to statistics and how those survive being stored.
 * RecordHand gathers hands into a MatchTally, RecordMatch folds that tally into the row for its
 * mode, table size and level and puts the match at the front of the history, and the JSON
 * functions must give back an equal value. Tables of damaged text then have to be refused, each
 * starting from a record the reader accepts. The last part checks the labels that name a past
 * moment by its local day.
 */
#include "match/stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dates.h"

namespace stats {
namespace {

// One match as the table reports it: its hands as they end (a hand number may come again when
// a resumed match plays it once more), whether its tally goes through the store between hands
// (a match resumed in a later run), and the final scores.
struct PlayedMatch {
    // Ending order matters: when a hand number comes again, it replaces the earlier result for
    // that number and discards the hands after it.
    std::vector<HandFigures> hands;
    int64_t you;
    int64_t opponent;
    // When set, Play writes and reads the tally after each hand, so anything the JSON loses
    // changes the expected row.
    bool storedBetweenHands = false;
};

struct TallyCase {
    const char* name;
    std::vector<PlayedMatch> matches;  // in the order they ended, all Draw, 2 players, Easy
    Row expected;
    // The table below has no name generator, so its tests are numbered; this is what puts the case
    // name into the output.
    friend void PrintTo(const TallyCase& c, std::ostream* os) { *os << c.name; }
};

MatchTally Play(const PlayedMatch& m) {
    MatchTally tally;
    for (const HandFigures& h : m.hands) {
        RecordHand(tally, h);
        if (m.storedBetweenHands) {
            // The copy read back replaces the tally, so the next hand builds on stored data.
            // EXPECT is used with an if because the ASSERT macros return without a value and
            // cannot stand in a function that returns one.
            const std::optional<MatchTally> back = TallyFromJson(TallyToJson(tally));
            EXPECT_TRUE(back.has_value());
            if (back) tally = *back;
        }
    }
    return tally;
}

class TallyRulesTest : public testing::TestWithParam<TallyCase> {};

TEST_P(TallyRulesTest, RowAfterTheMatches) {
    const TallyCase& c = GetParam();
    Stats s;
    // Any moment will do; it grows by one second per match, so no two matches end at the same
    // time.
    int64_t when = 1'767'225'600;
    for (const PlayedMatch& m : c.matches)
        ASSERT_TRUE(RecordMatch(s, Play(m), {0, 2, Level::Easy, m.you, m.opponent, when++}));
    // Find hands back a pointer to the row inside s, which the address comparison below relies on
    // to skip this one row.
    const Row& row = *s.Find(0, 2, Level::Easy);
    const Row& e = c.expected;
    // Compared field by field, so a failure names the figure that is off.
    EXPECT_EQ(row.matches, e.matches);
    EXPECT_EQ(row.won, e.won);
    EXPECT_EQ(row.lost, e.lost);
    EXPECT_EQ(row.hands, e.hands);
    EXPECT_EQ(row.handsWon, e.handsWon);
    EXPECT_EQ(row.dominoes, e.dominoes);
    EXPECT_EQ(row.blocked, e.blocked);
    EXPECT_EQ(row.pointsFor, e.pointsFor);
    EXPECT_EQ(row.pointsAgainst, e.pointsAgainst);
    EXPECT_EQ(row.bestMargin, e.bestMargin);
    EXPECT_EQ(row.streak, e.streak);
    EXPECT_EQ(row.bestStreak, e.bestStreak);
    EXPECT_EQ(row.biggestCount, e.biggestCount);
    // Nothing leaks into another row.
    for (const Row& other : s.rows) {
        if (&other != &row) {
            EXPECT_EQ(other, Row{});
        }
    }
    ASSERT_EQ(s.history.size(), c.matches.size());
    // The newest match is at the front of the history, so its hand count has to be that of the
    // last match played.
    EXPECT_EQ(s.history.front().hands, Totals(Play(c.matches.back())).hands);
}

// A won hand with `domino` false is a blocked one. The count is kept apart from the match scores,
// which each case gives itself.
constexpr HandFigures Won(int64_t hand, bool domino, int64_t count = 0) {
    return {hand, true, domino, count};
}
// The hand ended by a domino, but not the player's, so it must not add to the row's dominoes or
// blocked hands: those two split only the hands won.
constexpr HandFigures Lost(int64_t hand, int64_t count = 0) {
    return {hand, false, true, count};
}

// In "StaleRecordGoesBackTwoHands" hands 1 to 3 are won, then hand 2 comes again as lost: the old
// 2 and 3 go, the new 3 is lost too, and the row holds 3 hands with 1 won. "ResumedAcrossRuns"
// takes its biggest count, 20, from the hand that was lost. "StreakBrokenAndResumed" wins by 50
// and 100, loses, then wins by 10: best margin 100, streak 1, best streak 2. A lost match leaves
// the margin at 0 and never makes it negative.
INSTANTIATE_TEST_SUITE_P(
    Matches, TallyRulesTest,
    testing::Values(
        // matches won lost hands handsWon dominoes blocked for against margin streak best count
        TallyCase{
            "WonByDomino", {{{Won(1, true)}, 100, 0}}, {1, 1, 0, 1, 1, 1, 0, 100, 0, 100, 1, 1, 0}},
        TallyCase{"WonByBlock",
                  {{{Won(1, false)}, 100, 20}},
                  {1, 1, 0, 1, 1, 0, 1, 100, 20, 80, 1, 1, 0}},
        TallyCase{"LostMatchCountsItsWonHands",
                  {{{Won(1, false), Lost(2), Lost(3)}, 40, 100}},
                  {1, 0, 1, 3, 1, 0, 1, 40, 100, 0, 0, 0, 0}},
        // Equal scores are no win, as with the stars.
        TallyCase{"LevelScoresAreALoss",
                  {{{Lost(1)}, 100, 100}},
                  {1, 0, 1, 1, 0, 0, 0, 100, 100, 0, 0, 0, 0}},
        TallyCase{"ResumedAcrossRuns",
                  {{{Won(1, true, 15), Lost(2, 20), Won(3, false, 5)}, 100, 60, true}},
                  {1, 1, 0, 3, 2, 1, 1, 100, 60, 40, 1, 1, 20}},
        // A saved hand played again after a kill counts once, with the outcome it ended with.
        TallyCase{"ReplayedHandCountsOnce",
                  {{{Won(1, true), Lost(2), Won(2, true)}, 100, 10, true}},
                  {1, 1, 0, 2, 2, 2, 0, 100, 10, 90, 1, 1, 0}},
        TallyCase{"StaleRecordGoesBackTwoHands",
                  {{{Won(1, true), Won(2, true), Won(3, true), Lost(2), Lost(3)}, 30, 100}},
                  {1, 0, 1, 3, 1, 1, 0, 30, 100, 0, 0, 0, 0}},
        TallyCase{"StreakBrokenAndResumed",
                  {{{Won(1, true)}, 100, 50},
                   {{Won(1, true)}, 100, 0},
                   {{Lost(1)}, 0, 100},
                   {{Won(1, false)}, 100, 90}},
                  {4, 3, 1, 4, 3, 2, 1, 300, 240, 100, 1, 2, 0}},
        TallyCase{"BestStreakKeptWhileTheNewOneIsShorter",
                  {{{Won(1, true)}, 100, 0},
                   {{Won(1, true)}, 100, 0},
                   {{Won(1, true)}, 100, 0},
                   {{Lost(1)}, 0, 100},
                   {{Won(1, true)}, 100, 0}},
                  {5, 4, 1, 5, 4, 4, 0, 400, 100, 100, 1, 3, 0}}));

TEST(MatchTallyTest, LongMatchFoldsOldHandsAndStillCountsEveryOne) {
    MatchTally t;
    // Enough to fill the list of recent hands three times over, so older hands have to move into
    // the `earlier` sums more than once.
    const int64_t hands = 3 * kRecentHands + 5;
    // Each third hand is won, each second one ends by domino, and the count equals the hand
    // number. Of the first six, 3 and 6 are won, 3 by a block and 6 by a domino.
    for (int64_t h = 1; h <= hands; ++h) RecordHand(t, {h, h % 3 == 0, h % 2 == 0, h});
    EXPECT_LE(t.recent.size(), static_cast<size_t>(kRecentHands));
    const HandTotals totals = Totals(t);
    EXPECT_EQ(totals.hands, hands);
    // Counted again by a plain loop over all hand numbers, so a hand lost or counted twice while
    // folding shows up.
    int64_t won = 0, dominoes = 0;
    for (int64_t h = 1; h <= hands; ++h)
        if (h % 3 == 0) {
            ++won;
            if (h % 2 == 0) ++dominoes;
        }
    EXPECT_EQ(totals.handsWon, won);
    EXPECT_EQ(totals.dominoes, dominoes);
    EXPECT_EQ(totals.blocked, won - dominoes);
    // The counts rise with the hand number, so the last hand has the biggest.
    EXPECT_EQ(totals.biggestCount, hands);
    const std::optional<MatchTally> back = TallyFromJson(TallyToJson(t));
    ASSERT_TRUE(back);
    // Covers both halves of the tally, the folded sums and the recent hands still listed one by
    // one.
    EXPECT_EQ(*back, t);
}

TEST(StatsTest, HistoryKeepsTheNewestHundred) {
    Stats s;
    // Mode, table size and level all vary with i, so the matches spread over several rows while
    // sharing one history. An empty tally is enough to record a match.
    for (int i = 0; i < kHistoryCap + 7; ++i)
        RecordMatch(s, {}, {i % 3, i % 2 ? 4 : 2, static_cast<Level>(i % 3), i, 0, 1000 + i});
    ASSERT_EQ(s.history.size(), static_cast<size_t>(kHistoryCap));
    // Newest first: with a cap of 100, i runs from 0 to 106, the front is match 106, and the back
    // is match 7 because 0 to 6 have dropped out.
    EXPECT_EQ(s.history.front().endedUtc, 1000 + kHistoryCap + 6);
    EXPECT_EQ(s.history.back().endedUtc, 1000 + 7);
    // Every match counts in the rows, the dropped ones too.
    int64_t matches = 0;
    // The rows are the only place where the dropped matches still count, so the sum is 107 and not
    // 100.
    for (const Row& r : s.rows) matches += r.matches;
    EXPECT_EQ(matches, kHistoryCap + 7);
    const std::optional<Stats> back = StatsFromJson(StatsToJson(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST(StatsTest, CountsStopAtTheTop) {
    Stats s;
    // A reference into s: the values set here are the ones RecordMatch adds to, and the checks
    // below read the result through it.
    Row& row = *s.Find(2, 4, Level::Hard);
    row.matches = kCountTop;
    row.won = kCountTop;
    row.streak = kCountTop;
    // Five below the top, so the match's 100 points would pass it; the sum has to stop there and
    // not wrap or be refused.
    row.pointsFor = kCountTop - 5;
    MatchTally t;
    // Already full before the one hand is recorded, so the total has to be capped when the two
    // parts of the tally are added up.
    t.earlier.hands = kCountTop;
    t.playSeconds = kCountTop + 50;
    RecordHand(t, Won(1, true));
    ASSERT_TRUE(RecordMatch(s, t, {2, 4, Level::Hard, 100, 0, 5}));
    EXPECT_EQ(row.matches, kCountTop);
    EXPECT_EQ(row.won, kCountTop);
    EXPECT_EQ(row.streak, kCountTop);
    // Started at 0, it takes over the streak, which itself stays at the top.
    EXPECT_EQ(row.bestStreak, kCountTop);
    EXPECT_EQ(row.pointsFor, kCountTop);
    EXPECT_EQ(row.hands, kCountTop);
    // The tally held 50 seconds more than the top; the figure is cut down on its way into the
    // history.
    EXPECT_EQ(s.history.front().playSeconds, kCountTop);
    // What is written reads back: a saturated record is not damage.
    EXPECT_TRUE(StatsFromJson(StatsToJson(s)));
}

TEST(StatsTest, UnknownCellChangesNothing) {
    Stats s;
    // Each call has one wrong coordinate: a fourth mode, a table of three, a level outside the
    // enum. The comparison at the end covers the history too, so a refused match must not be
    // listed there either.
    EXPECT_FALSE(RecordMatch(s, {}, {3, 2, Level::Easy, 1, 0, 0}));
    EXPECT_FALSE(RecordMatch(s, {}, {0, 3, Level::Easy, 1, 0, 0}));
    EXPECT_FALSE(RecordMatch(s, {}, {0, 2, static_cast<Level>(7), 1, 0, 0}));
    EXPECT_EQ(s, Stats{});
}

TEST(StatsTest, WinRateJoinsBothTableSizes) {
    Stats s;
    // No matches means no rate at all, which is not the same as a rate of 0.
    EXPECT_FALSE(WinRate(s, 1, Level::Medium));
    RecordMatch(s, {}, {1, 2, Level::Medium, 50, 10, 0});
    RecordMatch(s, {}, {1, 4, Level::Medium, 10, 50, 0});
    RecordMatch(s, {}, {1, 4, Level::Medium, 50, 10, 0});
    RecordMatch(s, {}, {1, 4, Level::Medium, 50, 60, 0});
    RecordMatch(s, {}, {0, 2, Level::Medium, 50, 10, 0});  // another mode
    ASSERT_TRUE(WinRate(s, 1, Level::Medium));
    // One win at the table of two, and one win and two losses at the table of four, give 2 of 4.
    // Counting the match of the other mode as well would give 3 of 5, or 0.6.
    EXPECT_DOUBLE_EQ(*WinRate(s, 1, Level::Medium), 0.5);
    EXPECT_FALSE(WinRate(s, 1, Level::Hard));
}

// A good record, changed one way each: every change must be refused.
struct DamageCase {
    const char* name;
    std::string text;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

// An override replaces the full list of members, not a single one, so it has to spell out all that
// it wants to keep. The braces are added here.
std::string Entry(const std::string& override = "") {
    std::string e = R"("end":5,"mode":0,"players":2,"level":"easy","you":100,"opponent":3,)"
                    R"("won":true,"hands":2,"secs":60)";
    return "{" + (override.empty() ? e : override) + "}";
}
// Both arguments are raw text placed inside the outer object and list, so either can be empty, as
// in the row cases that pass no history.
std::string Record(const std::string& rows, const std::string& history) {
    return R"({"v":1,"rows":{)" + rows + R"(},"history":[)" + history + "]}";
}
// In the field order of the table above: 1 match, won, 2 hands, both won, 1 by domino and 1 by a
// block, 100 points to 3, margin 97, streak and best streak 1, biggest count 0.
const std::string kRow = R"("0-2-easy":[1,1,0,2,2,1,1,100,3,97,1,1,0])";

class DamagedStatsTest : public testing::TestWithParam<DamageCase> {};

// The reason comes back through the optional second argument, which the other tests leave out. The
// text is printed on failure because the reader then saw nothing wrong with it.
TEST_P(DamagedStatsTest, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(StatsFromJson(GetParam().text, &why)) << GetParam().text;
    EXPECT_FALSE(why.empty());
}

std::string Many(int n) {
    std::string h;
    // The comma goes before each entry but the first, so n = 0 gives an empty list and no trailing
    // comma.
    for (int i = 0; i < n; ++i) h += (i ? "," : "") + Entry();
    return h;
}

// The numbers fail in different ways: 1e400 is beyond even a double, "1" is text, 1.5 is no whole
// number, and 1000000000 is valid JSON but above the top count. In "EntryPastYear9999" the end is
// the first second of the year 10000. "DeepNesting" opens 200 lists inside each other and has to
// come back as a refusal like the rest, not run the parser out of stack.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedStatsTest,
    testing::Values(
        DamageCase{"NotJson", "{\"v\":1,"}, DamageCase{"NotAnObject", "[1,2,3]"},
        DamageCase{"OtherVersion", R"({"v":2,"rows":{},"history":[]})"},
        DamageCase{"ExtraMember", R"({"v":1,"rows":{},"history":[],"x":0})"},
        DamageCase{"MissingHistory", R"({"v":1,"rows":{},"h":[]})"},
        DamageCase{"UnknownRow", Record(R"("3-2-easy":[0,0,0,0,0,0,0,0,0,0,0,0,0])", "")},
        DamageCase{"RowOfThreePlayers", Record(R"("0-3-easy":[0,0,0,0,0,0,0,0,0,0,0,0,0])", "")},
        DamageCase{"ShortRow", Record(R"("0-2-easy":[1,1,0])", "")},
        DamageCase{"HugeCount",
                   Record(R"("0-2-easy":[1,1,0,2,2,1,1,100,3,97,1,1,1000000000])", "")},
        DamageCase{"NegativeCount", Record(R"("0-2-easy":[-1,1,0,2,2,1,1,100,3,97,1,1,0])", "")},
        DamageCase{"FarBeyondInt64",
                   Record(R"("0-2-easy":[1e400,1,0,2,2,1,1,100,3,97,1,1,0])", "")},
        DamageCase{"CountAsText", Record(R"("0-2-easy":["1",1,0,2,2,1,1,100,3,97,1,1,0])", "")},
        DamageCase{"CountAsFraction", Record(R"("0-2-easy":[1.5,1,0,2,2,1,1,100,3,97,1,1,0])", "")},
        DamageCase{"HistoryNotAList", R"({"v":1,"rows":{},"history":{}})"},
        DamageCase{"HundredAndOneMatches", Record(kRow, Many(101))},
        DamageCase{
            "EntryOfNoMode",
            Record(
                kRow,
                Entry(
                    R"("end":5,"mode":3,"players":2,"level":"easy","you":1,"opponent":3,"won":true,"hands":2,"secs":60)"))},
        DamageCase{
            "EntryOfThreePlayers",
            Record(
                kRow,
                Entry(
                    R"("end":5,"mode":0,"players":3,"level":"easy","you":1,"opponent":3,"won":true,"hands":2,"secs":60)"))},
        DamageCase{
            "EntryOfNoLevel",
            Record(
                kRow,
                Entry(
                    R"("end":5,"mode":0,"players":2,"level":"godlike","you":1,"opponent":3,"won":true,"hands":2,"secs":60)"))},
        DamageCase{
            "EntryWonAsNumber",
            Record(
                kRow,
                Entry(
                    R"("end":5,"mode":0,"players":2,"level":"easy","you":1,"opponent":3,"won":1,"hands":2,"secs":60)"))},
        DamageCase{
            "EntryPastYear9999",
            Record(
                kRow,
                Entry(
                    R"("end":253402300800,"mode":0,"players":2,"level":"easy","you":1,"opponent":3,"won":true,"hands":2,"secs":60)"))},
        DamageCase{
            "EntryMissingMember",
            Record(
                kRow,
                Entry(
                    R"("end":5,"mode":0,"players":2,"level":"easy","you":1,"opponent":3,"won":true,"hands":2)"))},
        DamageCase{"DeepNesting", std::string(200, '[') + std::string(200, ']')}));

TEST(DamagedStatsTest, TheUndamagedBaseIsAccepted) {
    // The cases above differ from this one by a single change each.
    const std::optional<Stats> s = StatsFromJson(Record(kRow, Many(100)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->history.size(), 100u);
    EXPECT_EQ(s->Find(0, 2, Level::Easy)->bestMargin, 97);
}

// Each bad text is the good tally with one piece swapped, so the base has to be accepted first for
// the refusals to mean anything.
TEST(DamagedTallyTest, RefusesWhatWritingNeverMakes) {
    MatchTally good;
    RecordHand(good, Won(1, true, 10));
    good.currentHand = 2;
    // Gives the deal a known text, [[0,1,2],[3,4,5]], for the replacements below to find.
    good.deal = {{0, 1, 2}, {3, 4, 5}};
    const std::string base = TallyToJson(good);
    ASSERT_TRUE(TallyFromJson(base));
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        const size_t at = t.find(from);
        // Ties the cases to the writer's exact text. If its spacing or member names change, this
        // says which piece was not found, where otherwise an unchanged good record would appear to
        // have been wrongly accepted.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // The strings live in the list's own array until the loop ends, so holding each by reference
    // is fine. In the "out of order" case hand 1 is listed twice: hand numbers have to rise from
    // one entry to the next, starting at 1 or above.
    for (const std::string& bad : {
             with("[[0,1,2],[3,4,5]]", "[[0,1,2],[3,4,2]]"),                     // a tile twice
             with("[[0,1,2],[3,4,5]]", "[[0,1,2],[3,4,28]]"),                    // no such tile
             with("[[0,1,2],[3,4,5]]", "[[0,1],[2],[3]]"),                       // three seats
             with("[[1,true,true,10]]", "[[1,true,true,10],[1,false,true,0]]"),  // out of order
             with("[[1,true,true,10]]", "[[0,true,true,10]]"),                   // hand 0
             with("[[1,true,true,10]]", "[[1,1,true,10]]"),                      // won as a number
             with("\"secs\":0", "\"secs\":-4"),
             with("\"secs\":0", "\"secs\":\"0\""),
             with("\"earlier\":[0,0,0,0,0]", "\"earlier\":[0,0,0,0]"),
             with("\"best\":0", "\"best\":0,\"more\":1"),
         })
        EXPECT_FALSE(TallyFromJson(bad)) << bad;
}

// The history's time labels, read in local time.
struct WhenCase {
    const char* name;
    base::DateTime ended;  // UTC
    base::DateTime now;    // UTC
    int offset;            // local minus UTC, seconds
    // Expected by the local calendar, not by the hours that have passed.
    WhenLabel::Day day;
    // Local time on a 24-hour clock with leading zeros, without seconds: 23:59:59 reads as 23:59,
    // not rounded up.
    const char* clock;
    const char* date;
    friend void PrintTo(const WhenCase& c, std::ostream* os) { *os << c.name; }
};

class WhenLabelTest : public testing::TestWithParam<WhenCase> {};

TEST_P(WhenLabelTest, NamesTheLocalDay) {
    const WhenCase& c = GetParam();
    // Both moments go in as UTC seconds with one offset for the two, so the shift to local time
    // happens inside LabelWhen and can move either one over midnight.
    const WhenLabel l =
        LabelWhen(base::ToUnixSeconds(c.ended), base::ToUnixSeconds(c.now), c.offset);
    EXPECT_EQ(l.day, c.day);
    EXPECT_EQ(l.clock, c.clock);
    EXPECT_EQ(l.date, c.date);
}

using Day = WhenLabel::Day;
// One second across midnight is already Yesterday, while nearly 24 hours within one date is still
// Today. In "LocalDayBehindUtc" 01:00 minus five hours is 20:00 on the day before, and "now"
// becomes 07:00, hence Yesterday. "SameDateOneYearBack" needs the year in the comparison.
// "BeforeTheEpoch" has a negative time of -3600 seconds, where the day has to be rounded down:
// rounding towards zero would put it on 1970-01-01.
INSTANTIATE_TEST_SUITE_P(Moments, WhenLabelTest,
                         testing::Values(WhenCase{"SameDay",
                                                  {2026, 5, 4, 14, 5, 0},
                                                  {2026, 5, 4, 20, 0, 0},
                                                  0,
                                                  Day::Today,
                                                  "14:05",
                                                  "2026-05-04"},
                                         WhenCase{"JustBeforeMidnight",
                                                  {2026, 5, 4, 23, 59, 59},
                                                  {2026, 5, 5, 0, 0, 0},
                                                  0,
                                                  Day::Yesterday,
                                                  "23:59",
                                                  "2026-05-04"},
                                         WhenCase{"JustAfterMidnight",
                                                  {2026, 5, 5, 0, 0, 0},
                                                  {2026, 5, 5, 23, 59, 59},
                                                  0,
                                                  Day::Today,
                                                  "00:00",
                                                  "2026-05-05"},
                                         WhenCase{"TwoDaysBack",
                                                  {2026, 5, 3, 23, 59, 0},
                                                  {2026, 5, 5, 0, 1, 0},
                                                  0,
                                                  Day::Earlier,
                                                  "23:59",
                                                  "2026-05-03"},
                                         // 22:30 UTC is already the next day at UTC+2, and the same
                                         // day as a 23:00 UTC "now".
                                         WhenCase{"LocalDayNotUtcDay",
                                                  {2026, 5, 4, 22, 30, 0},
                                                  {2026, 5, 4, 23, 0, 0},
                                                  7200,
                                                  Day::Today,
                                                  "00:30",
                                                  "2026-05-05"},
                                         WhenCase{"LocalDayBehindUtc",
                                                  {2026, 5, 5, 1, 0, 0},
                                                  {2026, 5, 5, 12, 0, 0},
                                                  -5 * 3600,
                                                  Day::Yesterday,
                                                  "20:00",
                                                  "2026-05-04"},
                                         WhenCase{"NewYearsEveSeenOnNewYearsDay",
                                                  {2025, 12, 31, 23, 50, 0},
                                                  {2026, 1, 1, 0, 10, 0},
                                                  0,
                                                  Day::Yesterday,
                                                  "23:50",
                                                  "2025-12-31"},
                                         WhenCase{"YearChangeInLocalTimeOnly",
                                                  {2026, 12, 31, 22, 50, 0},
                                                  {2026, 12, 31, 23, 10, 0},
                                                  3600,
                                                  Day::Yesterday,
                                                  "23:50",
                                                  "2026-12-31"},
                                         WhenCase{"SameDateOneYearBack",
                                                  {2025, 3, 1, 9, 0, 0},
                                                  {2026, 3, 1, 9, 30, 0},
                                                  0,
                                                  Day::Earlier,
                                                  "09:00",
                                                  "2025-03-01"},
                                         WhenCase{"LeapDayThenFirstOfMarch",
                                                  {2028, 2, 29, 12, 0, 0},
                                                  {2028, 3, 1, 8, 0, 0},
                                                  0,
                                                  Day::Yesterday,
                                                  "12:00",
                                                  "2028-02-29"},
                                         WhenCase{"BeforeTheEpoch",
                                                  {1969, 12, 31, 23, 0, 0},
                                                  {1970, 1, 1, 1, 0, 0},
                                                  0,
                                                  Day::Yesterday,
                                                  "23:00",
                                                  "1969-12-31"}));

}  // namespace
}  // namespace stats
