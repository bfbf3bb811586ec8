#pragma once
// The player's record of play. Three plain values:
//   - Stats: one row of counts per mode, table size (2 or 4 players) and opponent level, and the
//     last 100 finished matches, newest first;
//   - MatchTally: the figures of the match in progress of one mode, gathered hand by hand, so a
//     match that is resumed in a later run still counts every hand once it ends, and a match
//     abandoned for a new one counts nothing;
//   - the time label of a history entry ("today 14:05", "yesterday", a date).
// Each has a bounded JSON form. Reading refuses a value whole (with the reason) unless it is
// exactly what writing makes: every member present with the right type, every number within
// its range, no unknown member, at most 100 history entries. Counts stop at kCountTop.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/level.h"

namespace stats {

inline constexpr int kModes = 3;
inline constexpr int kTableSizes = 2;  // 2 players, 4 players
inline constexpr int kHistoryCap = 100;
// Every count, score and duration stops here instead of wrapping.
inline constexpr int64_t kCountTop = 999'999'999;
// The last moment a history entry may name: 9999-12-31 23:59:59 UTC.
inline constexpr int64_t kLatestSeconds = 253'402'300'799;
// How many of the latest hands a tally keeps one by one (see MatchTally).
inline constexpr int kRecentHands = 16;

// 0 for two players, 1 for four; -1 for any other count.
constexpr int TableIndex(int players) {
    return players == 2 ? 0 : players == 4 ? 1 : -1;
}

// a + b, held within 0..kCountTop.
constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    return sum < 0 ? 0 : sum > kCountTop ? kCountTop : sum;
}

// The counts of one mode, table size and level.
struct Row {
    int64_t matches = 0;
    int64_t won = 0;
    int64_t lost = 0;
    int64_t hands = 0;
    int64_t handsWon = 0;
    int64_t dominoes = 0;       // hands the local side won by laying its last tile
    int64_t blocked = 0;        // blocked hands the local side won
    int64_t pointsFor = 0;      // final scores of the local side, summed
    int64_t pointsAgainst = 0;  // final scores of the opposing side, summed
    int64_t bestMargin = 0;     // largest lead a match was won by
    int64_t streak = 0;         // matches won in a row, up to the latest
    int64_t bestStreak = 0;
    int64_t biggestCount = 0;  // All Fives: largest single count the local side scored

    friend bool operator==(const Row&, const Row&) = default;
};

// One finished match.
struct HistoryEntry {
    int64_t endedUtc = 0;  // seconds since 1970 (UTC) when it ended
    int mode = 0;
    int players = 2;
    Level level = Level::Easy;
    int64_t you = 0;
    int64_t opponent = 0;
    bool won = false;
    int64_t hands = 0;
    int64_t playSeconds = 0;  // time spent at the table, over every run it was played in

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

struct Stats {
    std::array<Row, kModes * kTableSizes * kLevelCount> rows{};
    std::vector<HistoryEntry> history;  // newest first, at most kHistoryCap

    // The row of a mode (0..2), a table size (2 or 4) and a level; null for anything else.
    Row* Find(int mode, int players, Level level);
    const Row* Find(int mode, int players, Level level) const;

    friend bool operator==(const Stats&, const Stats&) = default;
};

// What one hand did for the local side.
struct HandFigures {
    int64_t hand = 1;  // the hand's number in its match
    bool won = false;
    bool domino = false;       // ended by a domino, not blocked
    int64_t biggestCount = 0;  // All Fives: largest count of the local side in the hand

    friend bool operator==(const HandFigures&, const HandFigures&) = default;
};

// Hand figures added up.
struct HandTotals {
    int64_t hands = 0;
    int64_t handsWon = 0;
    int64_t dominoes = 0;
    int64_t blocked = 0;
    int64_t biggestCount = 0;

    friend bool operator==(const HandTotals&, const HandTotals&) = default;
};

// The match in progress of one mode. A resumed match may play a hand again that was already
// counted (a record saved during a hand, then the hand ended, then the game was killed before
// the next save): a hand that ends replaces every counted hand of its number or later, so each
// hand counts once, with its last outcome. The latest kRecentHands hands are kept one by one
// for that; older ones are folded into `earlier`.
struct MatchTally {
    HandTotals earlier;
    std::vector<HandFigures> recent;  // ascending hand numbers
    int64_t playSeconds = 0;
    // The hand being played: its number, each seat's tiles at the deal (what the look-back
    // shows), and the local side's largest count so far.
    int64_t currentHand = 0;
    std::vector<std::vector<int>> deal;
    int64_t currentBest = 0;

    friend bool operator==(const MatchTally&, const MatchTally&) = default;
};

void RecordHand(MatchTally& tally, const HandFigures& hand);
HandTotals Totals(const MatchTally& tally);

// How a match ended.
struct MatchOutcome {
    int mode = 0;
    int players = 2;
    Level level = Level::Easy;
    int64_t you = 0;
    int64_t opponent = 0;
    int64_t endedUtc = 0;
};

// Adds a finished match (won when the local side's score is higher, as the stars are given)
// and its hands to its row, and puts it first in the history, dropping the oldest past
// kHistoryCap. An outcome of no known mode, table size or level changes nothing; false then.
bool RecordMatch(Stats& stats, const MatchTally& tally, const MatchOutcome& outcome);

// Matches won over matches played at a level of a mode, both table sizes together; nothing when
// none was played.
std::optional<double> WinRate(const Stats& stats, int mode, Level level);

std::string StatsToJson(const Stats& stats);
// why (when given) receives the reason a text is refused.
std::optional<Stats> StatsFromJson(std::string_view text, std::string* why = nullptr);
std::string TallyToJson(const MatchTally& tally);
std::optional<MatchTally> TallyFromJson(std::string_view text, std::string* why = nullptr);

// When a match ended, as the history shows it: the same local day as now ("today" and the
// clock time), the local day before ("yesterday"), or the local date. Both moments are read in
// the current local offset.
struct WhenLabel {
    enum class Day : uint8_t { Today, Yesterday, Earlier };
    Day day = Day::Earlier;
    std::string clock;  // "14:05"
    std::string date;   // "2026-12-24"
};
WhenLabel LabelWhen(int64_t endedUtc, int64_t nowUtc, int localOffsetSeconds);

}  // namespace stats
