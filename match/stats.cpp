/*
 * Adds up hands and matches, turns the counts into JSON text and back, and builds the label for
 * when a match ended. RecordHand gathers hands in a MatchTally; when the match is over,
 * RecordMatch adds that tally, summed by Totals, to the one Row that Stats::Find picks and puts an
 * entry in the history. The two writers and the two readers mirror each other, so a change to one
 * stored form has to be made on both sides. Reader keeps the first fault it meets, which lets a
 * run of reads be checked once at its end, and a fault refuses the whole text.
 */
#include "match/stats.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/dates.h"
#include "base/json.h"

namespace stats {
namespace {

using base::Json;

// Flattens the three keys with the level running fastest: mode 1 with 4 players starts at (1 * 2 +
// 1) * kLevelCount. An unknown table size would enter as -1, so KnownCell has to hold before this
// is called.
size_t RowIndex(int mode, int players, Level level) {
    return static_cast<size_t>((mode * kTableSizes + TableIndex(players)) * kLevelCount +
                               static_cast<int>(level));
}

bool KnownCell(int mode, int players, Level level) {
    return mode >= 0 && mode < kModes && TableIndex(players) >= 0 &&
           static_cast<int>(level) < kLevelCount;
}

// The fields of a row in their stored order.
constexpr std::array<int64_t Row::*, 13> kRowFields{
    &Row::matches,  &Row::won,        &Row::lost,        &Row::hands,         &Row::handsWon,
    &Row::dominoes, &Row::blocked,    &Row::pointsFor,   &Row::pointsAgainst, &Row::bestMargin,
    &Row::streak,   &Row::bestStreak, &Row::biggestCount};

// The member name of a row: "<mode>-<players>-<level>", e.g. "2-4-hard".
std::string RowName(int mode, int players, Level level) {
    return std::to_string(mode) + "-" + std::to_string(players) + "-" +
           std::string(LevelName(level));
}

// A JSON integer within lo..hi (never a string, a fraction or a boolean).
std::optional<int64_t> Bounded(const Json& v, int64_t lo, int64_t hi) {
    // The JSON library keeps numbers as signed or unsigned 64-bit integers, and both kinds pass
    // this test; 3.0 is a float and does not.
    if (!v.is_number_integer()) return std::nullopt;
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        // Compared while still unsigned: a value such as 18446744073709551615 would become -1 if
        // cast first. The cast of hi needs hi to be zero or more.
        if (u > static_cast<uint64_t>(hi)) return std::nullopt;
        const auto i = static_cast<int64_t>(u);
        return i < lo ? std::nullopt : std::optional<int64_t>(i);
    }
    const auto i = v.get<int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return i;
}

// Reads an object member by member; the first fault is kept and every later read fails.
class Reader {
  public:
    // Requiring the exact member count is what catches unknown members: once the count fits and
    // every expected key is found, there is no room for another. The object is held by reference
    // and must outlive the reader.
    Reader(const Json& object, std::string where, size_t members) : object_(object) {
        if (!object.is_object()) {
            Fail(where + " is not an object");
        } else if (object.size() != members) {
            Fail(where + " has " + std::to_string(object.size()) + " members, not " +
                 std::to_string(members));
        }
        where_ = std::move(where);
    }
    // Null after an earlier fault as well as for a missing key, so a returned pointer may be used
    // only once fault() is known to be empty.
    const Json* Get(const char* key) {
        if (fault_) return nullptr;
        const Json* v = base::Member(object_, key);
        if (!v) Fail(where_ + " lacks \"" + key + "\"");
        return v;
    }
    // Gives 0 when the read fails, even where 0 lies outside lo..hi; the caller must look at
    // fault() before trusting the value.
    int64_t Int(const char* key, int64_t lo, int64_t hi) {
        const Json* v = Get(key);
        if (!v) return 0;
        const std::optional<int64_t> i = Bounded(*v, lo, hi);
        if (!i)
            Fail(where_ + " \"" + key + "\" is not an integer in " + std::to_string(lo) + ".." +
                 std::to_string(hi));
        return i.value_or(0);
    }
    bool Bool(const char* key) {
        const Json* v = Get(key);
        if (v && !v->is_boolean()) Fail(where_ + " \"" + key + "\" is not true or false");
        return v && v->is_boolean() && v->get<bool>();
    }
    // Later reasons are dropped, because after the first fault they would mostly be consequences
    // of it.
    void Fail(std::string why) {
        if (!fault_) fault_ = std::move(why);
    }
    const std::optional<std::string>& fault() const { return fault_; }

  private:
    const Json& object_;
    std::string where_;
    std::optional<std::string> fault_;
};

// Writes nine members; HistoryFromJson demands exactly nine, so a new member must be added there
// and its count raised too.
Json HistoryToJson(const HistoryEntry& e) {
    return Json{{"end", e.endedUtc},    {"mode", e.mode},
                {"players", e.players}, {"level", LevelName(e.level)},
                {"you", e.you},         {"opponent", e.opponent},
                {"won", e.won},         {"hands", e.hands},
                {"secs", e.playSeconds}};
}

// Reads one entry with a reader of its own, whose faults name the entry's index. On failure the
// reason is handed to `outer`, since StatsFromJson takes it from there when it gets nullopt.
std::optional<HistoryEntry> HistoryFromJson(const Json& j, size_t index, Reader& outer) {
    Reader r(j, "history entry " + std::to_string(index), 9);
    HistoryEntry e;
    e.endedUtc = r.Int("end", 0, kLatestSeconds);
    e.mode = static_cast<int>(r.Int("mode", 0, kModes - 1));
    e.players = static_cast<int>(r.Int("players", 2, 4));
    // The range 2..4 still lets 3 through; TableIndex(3) is -1, which turns it away here.
    if (!r.fault() && TableIndex(e.players) < 0) r.Fail("a history entry has 3 players");
    if (const Json* level = r.Get("level")) {
        // The type is tested first because get_ref to a string throws on a value of another type.
        const std::optional<Level> parsed =
            level->is_string() ? ParseLevel(level->get_ref<const std::string&>()) : std::nullopt;
        if (!parsed) r.Fail("a history entry names no level");
        e.level = parsed.value_or(Level::Easy);
    }
    e.you = r.Int("you", 0, kCountTop);
    e.opponent = r.Int("opponent", 0, kCountTop);
    e.won = r.Bool("won");
    e.hands = r.Int("hands", 0, kCountTop);
    e.playSeconds = r.Int("secs", 0, kCountTop);
    if (r.fault()) {
        outer.Fail(*r.fault());
        return std::nullopt;
    }
    return e;
}

// T cannot be deduced from the arguments, so callers name it, as in Refuse<Stats>(why, ...). A
// null `why` just loses the reason.
template <typename T>
std::optional<T> Refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return std::nullopt;
}

// Parses a stored text: not JSON, too long or too deep is refused before anything else.
std::optional<Json> ParseStored(std::string_view text, std::string* why) {
    std::optional<Json> j = base::ParseJson(text);
    if (!j) {
        if (why) *why = "not JSON (or too long or too deeply nested)";
        return std::nullopt;
    }
    return j;
}

// The counts are stored by position, without names. TotalsFromJson reads them in this order, which
// is also the field order of HandTotals.
Json TotalsToJson(const HandTotals& t) {
    return Json::array({t.hands, t.handsWon, t.dominoes, t.blocked, t.biggestCount});
}

std::optional<HandTotals> TotalsFromJson(const Json& j) {
    // The size is settled before indexing, because reading past the end of a const JSON array is
    // undefined.
    if (!j.is_array() || j.size() != 5) return std::nullopt;
    std::array<int64_t, 5> v{};
    for (size_t i = 0; i < 5; ++i) {
        const std::optional<int64_t> n = Bounded(j[i], 0, kCountTop);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return HandTotals{v[0], v[1], v[2], v[3], v[4]};
}

// A lost hand raises only `hands`, and possibly the biggest count; dominoes and blocked split the
// won hands between them. A hand won by a domino with a count of 15 adds 1 to hands, handsWon and
// dominoes, and lifts biggestCount to 15 if it was lower.
void AddHand(HandTotals& t, const HandFigures& h) {
    t.hands = SaturatingAdd(t.hands, 1);
    if (h.won) {
        t.handsWon = SaturatingAdd(t.handsWon, 1);
        if (h.domino)
            t.dominoes = SaturatingAdd(t.dominoes, 1);
        else
            t.blocked = SaturatingAdd(t.blocked, 1);
    }
    t.biggestCount = std::max(t.biggestCount, std::clamp<int64_t>(h.biggestCount, 0, kCountTop));
}

}  // namespace

Row* Stats::Find(int mode, int players, Level level) {
    return KnownCell(mode, players, level) ? &rows[RowIndex(mode, players, level)] : nullptr;
}

const Row* Stats::Find(int mode, int players, Level level) const {
    return KnownCell(mode, players, level) ? &rows[RowIndex(mode, players, level)] : nullptr;
}

void RecordHand(MatchTally& tally, const HandFigures& hand) {
    // Drops the counted hands that are being played again. With hands 3, 4, 5 kept, a new hand 4
    // leaves 3, 4. What remains is lower than the new number, so appending keeps the list
    // ascending.
    std::erase_if(tally.recent, [&](const HandFigures& h) { return h.hand >= hand.hand; });
    tally.recent.push_back(hand);
    // The oldest hand is added to `earlier` before it is erased, as front() refers into the
    // vector. Folding is final: a hand inside `earlier` can no longer be replaced one by one.
    while (tally.recent.size() > static_cast<size_t>(kRecentHands)) {
        AddHand(tally.earlier, tally.recent.front());
        tally.recent.erase(tally.recent.begin());
    }
}

HandTotals Totals(const MatchTally& tally) {
    // Works on a copy, so the tally can go on collecting hands afterwards.
    HandTotals t = tally.earlier;
    for (const HandFigures& h : tally.recent) AddHand(t, h);
    return t;
}

bool RecordMatch(Stats& stats, const MatchTally& tally, const MatchOutcome& o) {
    // Looked up before anything is changed, so an unknown outcome leaves both the rows and the
    // history as they were.
    Row* row = stats.Find(o.mode, o.players, o.level);
    if (!row) return false;
    const int64_t you = std::clamp<int64_t>(o.you, 0, kCountTop);
    const int64_t opponent = std::clamp<int64_t>(o.opponent, 0, kCountTop);
    // A tie is not a win: it counts under `lost` and ends the streak. The comparison uses the
    // clamped scores, so the margin below is at least 1 and at most kCountTop.
    const bool won = you > opponent;
    const HandTotals hands = Totals(tally);

    row->matches = SaturatingAdd(row->matches, 1);
    if (won) {
        row->won = SaturatingAdd(row->won, 1);
        row->streak = SaturatingAdd(row->streak, 1);
        row->bestStreak = std::max(row->bestStreak, row->streak);
        row->bestMargin = std::max(row->bestMargin, you - opponent);
    } else {
        row->lost = SaturatingAdd(row->lost, 1);
        row->streak = 0;
    }
    row->hands = SaturatingAdd(row->hands, hands.hands);
    row->handsWon = SaturatingAdd(row->handsWon, hands.handsWon);
    row->dominoes = SaturatingAdd(row->dominoes, hands.dominoes);
    row->blocked = SaturatingAdd(row->blocked, hands.blocked);
    row->pointsFor = SaturatingAdd(row->pointsFor, you);
    row->pointsAgainst = SaturatingAdd(row->pointsAgainst, opponent);
    row->biggestCount = std::max(row->biggestCount, hands.biggestCount);

    HistoryEntry e;
    e.endedUtc = std::clamp<int64_t>(o.endedUtc, 0, kLatestSeconds);
    e.mode = o.mode;
    e.players = o.players;
    e.level = o.level;
    e.you = you;
    e.opponent = opponent;
    e.won = won;
    e.hands = hands.hands;
    e.playSeconds = std::clamp<int64_t>(tally.playSeconds, 0, kCountTop);
    // Newest first: with 100 entries stored, the insert makes 101 and the resize cuts the last,
    // which is the oldest.
    stats.history.insert(stats.history.begin(), e);
    if (stats.history.size() > static_cast<size_t>(kHistoryCap))
        stats.history.resize(static_cast<size_t>(kHistoryCap));
    return true;
}

std::optional<double> WinRate(const Stats& stats, int mode, Level level) {
    int64_t played = 0;
    int64_t won = 0;
    // Adds the counts before dividing, so the larger table size weighs more: 1 of 1 and 0 of 3
    // give 0.25, not the average 0.5. An unknown mode finds no row and ends as nothing played.
    for (int players : {2, 4}) {
        if (const Row* row = stats.Find(mode, players, level)) {
            played += row->matches;
            won += row->won;
        }
    }
    if (played == 0) return std::nullopt;
    return static_cast<double>(won) / static_cast<double>(played);
}

std::string StatsToJson(const Stats& stats) {
    Json rows = Json::object();
    for (int mode = 0; mode < kModes; ++mode)
        for (int players : {2, 4})
            for (int l = 0; l < kLevelCount; ++l) {
                const Level level = static_cast<Level>(l);
                const Row& row = *stats.Find(mode, players, level);
                // Rows without any count are left out. StatsFromJson starts from rows of zeros, so
                // a row that is absent reads back the same.
                if (row == Row{}) continue;
                Json values = Json::array();
                for (int64_t Row::*f : kRowFields) values.push_back(row.*f);
                rows[RowName(mode, players, level)] = std::move(values);
            }
    Json history = Json::array();
    for (const HistoryEntry& e : stats.history) history.push_back(HistoryToJson(e));
    // Each inner pair begins with a string, which makes the library build an object from the
    // braces and not an array.
    return base::Compact(
        Json{{"v", 1}, {"rows", std::move(rows)}, {"history", std::move(history)}});
}

std::optional<Stats> StatsFromJson(std::string_view text, std::string* why) {
    const std::optional<Json> j = ParseStored(text, why);
    if (!j) return std::nullopt;
    Reader r(*j, "the record", 3);
    // The comma runs the read and then tests the fault. The range 1..1 accepts version 1 alone,
    // and it is checked before the other members so that another version is reported as such.
    if (r.Int("v", 1, 1), r.fault()) return Refuse<Stats>(why, *r.fault());
    Stats stats;
    const Json* rows = r.Get("rows");
    const Json* history = r.Get("history");
    if (r.fault()) return Refuse<Stats>(why, *r.fault());
    if (!rows->is_object()) return Refuse<Stats>(why, "\"rows\" is not an object");
    for (const auto& [name, values] : rows->items()) {
        Row* row = nullptr;
        // Finds the row by generating the valid names and comparing them, so only the exact
        // spelling written by StatsToJson matches; "02-4-hard" is refused. The tests of `!row`
        // keep a found row from being searched past.
        for (int mode = 0; mode < kModes && !row; ++mode)
            for (int players : {2, 4})
                for (int l = 0; l < kLevelCount && !row; ++l)
                    if (RowName(mode, players, static_cast<Level>(l)) == name)
                        row = stats.Find(mode, players, static_cast<Level>(l));
        if (!row) return Refuse<Stats>(why, "unknown row \"" + name + "\"");
        if (!values.is_array() || values.size() != kRowFields.size())
            return Refuse<Stats>(why, "row \"" + name + "\" is not " +
                                          std::to_string(kRowFields.size()) + " numbers");
        // Values are matched to fields by position alone. Reordering kRowFields would read stored
        // counts into the wrong fields, and changing its length would refuse stored rows.
        for (size_t i = 0; i < kRowFields.size(); ++i) {
            const std::optional<int64_t> v = Bounded(values[i], 0, kCountTop);
            if (!v) return Refuse<Stats>(why, "row \"" + name + "\" holds a number out of range");
            (*row).*kRowFields[i] = *v;
        }
    }
    if (!history->is_array()) return Refuse<Stats>(why, "\"history\" is not a list");
    if (history->size() > static_cast<size_t>(kHistoryCap))
        return Refuse<Stats>(why, "the history holds " + std::to_string(history->size()) +
                                      " matches, more than " + std::to_string(kHistoryCap));
    for (size_t i = 0; i < history->size(); ++i) {
        std::optional<HistoryEntry> e = HistoryFromJson((*history)[i], i, r);
        // HistoryFromJson has put its reason into `r` whenever it returns nullopt, so the fault is
        // present here.
        if (!e) return Refuse<Stats>(why, *r.fault());
        stats.history.push_back(*e);
    }
    return stats;
}

// Six members, the number TallyFromJson expects. An untouched tally writes an empty "deal", which
// the reader accepts.
std::string TallyToJson(const MatchTally& t) {
    Json recent = Json::array();
    for (const HandFigures& h : t.recent)
        recent.push_back(Json::array({h.hand, h.won, h.domino, h.biggestCount}));
    return base::Compact(Json{{"earlier", TotalsToJson(t.earlier)},
                              {"recent", std::move(recent)},
                              {"secs", t.playSeconds},
                              {"hand", t.currentHand},
                              {"deal", t.deal},
                              {"best", t.currentBest}});
}

std::optional<MatchTally> TallyFromJson(std::string_view text, std::string* why) {
    const std::optional<Json> j = ParseStored(text, why);
    if (!j) return std::nullopt;
    Reader r(*j, "the match tally", 6);
    MatchTally t;
    const Json* earlier = r.Get("earlier");
    const Json* recent = r.Get("recent");
    t.playSeconds = r.Int("secs", 0, kCountTop);
    t.currentHand = r.Int("hand", 0, kCountTop);
    const Json* deal = r.Get("deal");
    t.currentBest = r.Int("best", 0, kCountTop);
    // One check covers the six reads above; `earlier`, `recent` and `deal` may be null until it
    // has passed.
    if (r.fault()) return Refuse<MatchTally>(why, *r.fault());

    const std::optional<HandTotals> totals = TotalsFromJson(*earlier);
    if (!totals) return Refuse<MatchTally>(why, "\"earlier\" is not 5 counts");
    t.earlier = *totals;

    if (!recent->is_array() || recent->size() > static_cast<size_t>(kRecentHands))
        return Refuse<MatchTally>(
            why, "\"recent\" is not a list of at most " + std::to_string(kRecentHands) + " hands");
    for (const Json& h : *recent) {
        if (!h.is_array() || h.size() != 4 || !h[1].is_boolean() || !h[2].is_boolean())
            return Refuse<MatchTally>(why, "a recent hand is not [hand, won, domino, count]");
        const std::optional<int64_t> hand = Bounded(h[0], 1, kCountTop);
        const std::optional<int64_t> best = Bounded(h[3], 0, kCountTop);
        if (!hand || !best) return Refuse<MatchTally>(why, "a recent hand is out of range");
        // Numbers must rise strictly, though gaps are fine: 3, 5 passes and 3, 3 does not.
        // RecordHand relies on this when it folds the front entry as the oldest.
        if (!t.recent.empty() && *hand <= t.recent.back().hand)
            return Refuse<MatchTally>(why, "the recent hands are not in order");
        t.recent.push_back({*hand, h[1].get<bool>(), h[2].get<bool>(), *best});
    }

    // The deal: no seats, or 2 or 4 seats of distinct tile ids.
    if (!deal->is_array() || (!deal->empty() && deal->size() != 2 && deal->size() != 4))
        return Refuse<MatchTally>(why, "\"deal\" is not 2 or 4 seats");
    // Shared by the seats of the deal, so a tile held by two seats is caught as well as one listed
    // twice in a single seat.
    std::array<bool, 28> seen{};
    for (const Json& seat : *deal) {
        if (!seat.is_array() || seat.size() > 28)
            return Refuse<MatchTally>(why, "a seat of the deal is not a list of tiles");
        std::vector<int> tiles;
        for (const Json& tile : seat) {
            const std::optional<int64_t> id = Bounded(tile, 0, 27);
            // The range test comes first, as it keeps the index into `seen` within 0..27.
            if (!id || seen[static_cast<size_t>(*id)])
                return Refuse<MatchTally>(why, "the deal holds a tile that is not one or twice");
            seen[static_cast<size_t>(*id)] = true;
            tiles.push_back(static_cast<int>(*id));
        }
        t.deal.push_back(std::move(tiles));
    }
    return t;
}

WhenLabel LabelWhen(int64_t endedUtc, int64_t nowUtc, int localOffsetSeconds) {
    // Shifting the seconds by the offset makes the UTC conversion yield local fields. With an
    // offset of 3600, a match ended at 84600 (23:30 UTC) becomes 88200, which is 00:30 on
    // 1970-01-02.
    const base::DateTime then = base::FromUnixSeconds(endedUtc + localOffsetSeconds);
    const base::DateTime now = base::FromUnixSeconds(nowUtc + localOffsetSeconds);
    // Local midnights, as day numbers (a midnight is a whole number of days from the epoch).
    auto dayNumber = [](const base::DateTime& t) {
        return base::ToUnixSeconds({t.year, t.month, t.day, 0, 0, 0}) / 86400;
    };
    // Counts calendar days, not spans of 24 hours: a match that ended at 23:50 is "yesterday" at
    // 00:10. A moment on a later day than now gives a negative number and falls to Earlier.
    const int64_t days = dayNumber(now) - dayNumber(then);
    WhenLabel label;
    label.day = days == 0   ? WhenLabel::Day::Today
                : days == 1 ? WhenLabel::Day::Yesterday
                            : WhenLabel::Day::Earlier;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    label.clock = two(then.hour) + ":" + two(then.minute);
    label.date = std::to_string(then.year) + "-" + two(then.month) + "-" + two(then.day);
    return label;
}

}  // namespace stats
