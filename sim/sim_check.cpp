/*
 * Checks a running game against its own records and keeps the first fault found. TableFaults
 * inspects one table as it stands. StatsFollower builds expected statistics from table events, and
 * Compare sets them against the stored ones. InvariantCheck owns that follower and a flow
 * follower. Events arriving during a frame update the followers, and AfterFrame then reads what
 * they gathered, so it must run once the frame is over. Once fault_ is set, the later checks do
 * nothing.
 */
#include "sim/sim_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <tuple>
#include <utility>

#include "match/records.h"
#include "match/saved.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "shell/saved_summary.h"
#include "table/game_manager.h"
#include "table/prefs_keys.h"
#include "table/stats_store.h"

namespace sim {

// Gathers every fault instead of stopping at the first, each ended by a newline. The tile part
// tallies how often each id turns up in hands, board and boneyard, and a sound table gives exactly
// 1 for each.
std::string TableFaults(const GameManager& gm, bool checkScores) {
    std::string faults;
    std::array<int, kTileCount> seen{};
    auto count = [&](int id, const char* where) {
        if (id < 0 || id >= kTileCount) {
            faults += std::string("tile id ") + std::to_string(id) + " " + where + "\n";
            return;
        }
        // Testing for exactly 2 reports a duplicated tile once: a tile found in three places gives
        // one line, at its second sighting.
        if (++seen[static_cast<std::size_t>(id)] == 2)
            faults += "tile " + std::to_string(id) + " is in two places (again " + where + ")\n";
    };
    for (const PlayerManager& p : gm.players)
        for (int id : p.idsInHand) count(id, "in a hand");
    for (int id : gm.Chain().layed_ids) count(id, "on the board");
    for (int id : gm.boneyardDominoes) count(id, "in the boneyard");
    for (int id = 0; id < kTileCount; ++id)
        if (seen[static_cast<std::size_t>(id)] == 0)
            faults += "tile " + std::to_string(id) + " is nowhere\n";

    // The table's own records hold what the rules hold (its hands, the board, the boneyard).
    if (gm.rulesRefusals > 0)
        faults +=
            "the rules refused " + std::to_string(gm.rulesRefusals) + " of the table's actions\n";
    // The hands are compared only while the rules are in the Playing phase; in other phases the
    // two sides are not required to agree.
    if (gm.RuleState().phase == flow::Phase::Playing) {
        for (size_t seat = 0; seat < gm.players.size() && seat < 4; ++seat) {
            kernel::TileMask mask = 0;
            // Ids out of range were already reported by the tally above and are kept away from
            // Bit. A tile held twice in one hand sets the same bit twice, so the tally finds it
            // and this mask does not.
            for (int id : gm.players[seat].idsInHand)
                if (id >= 0 && id < kTileCount) mask |= kernel::Bit(id);
            if (mask != gm.RuleState().pos.hands[seat])
                faults += "seat " + std::to_string(seat) + "'s hand is not the rules' hand\n";
        }
    }

    const StaticData& sd = gm.data();
    if (gm.players.size() != static_cast<std::size_t>(sd.playerCount))
        faults += std::to_string(gm.players.size()) + " player records for " +
                  std::to_string(sd.playerCount) + " seats\n";
    if (gm.playerTurn < 0 || gm.playerTurn >= sd.playerCount)
        faults += "seat on turn " + std::to_string(gm.playerTurn) + " is not a seat\n";
    for (const auto& [name, points] :
         {std::pair{"your", sd.yourPoints}, std::pair{"the opponent's", sd.opponentPoints}}) {
        // Both ends are allowed: with a target of 150, scores of 0 and 150 pass while -5 and 155
        // are faults.
        if (checkScores && (points < 0 || points > gm.pointsTarget))
            faults += std::string(name) + " score " + std::to_string(points) + " is outside 0.." +
                      std::to_string(gm.pointsTarget) + "\n";
    }
    return faults;
}

// Totals are kept per mode, so matches in different modes do not mix. Any hand number other than 1
// leaves them alone, which is what lets the totals set by StartFrom survive in a resumed match.
void StatsFollower::OnHand(int hand, const std::vector<std::vector<int>>&, const std::vector<int>&,
                           float) {
    // The first hand of a match: what an abandoned match of the mode gathered never counts.
    if (hand == 1 && data_.gameType >= 0 && data_.gameType < stats::kModes)
        inPlay_[static_cast<std::size_t>(data_.gameType)] = {};
}

void StatsFollower::StartFrom(int mode, const stats::HandTotals& earlier) {
    if (mode >= 0 && mode < stats::kModes) inPlay_[static_cast<std::size_t>(mode)].hands = earlier;
}

// Keeps the largest single score of side 0 in this match, not a sum: 10, 25, then 15 leaves 25.
// Scores of the other side are ignored.
void StatsFollower::OnScore(int seat, int points) {
    if (data_.gameType < 0 || data_.gameType >= stats::kModes) return;
    if (SideOfSeat(seat, data_.playerCount) != 0) return;
    stats::HandTotals& t = inPlay_[static_cast<std::size_t>(data_.gameType)].hands;
    t.biggestCount = std::max<int64_t>(t.biggestCount, points);
}

// A hand lost by side 0 raises only the hand count. A hand it won also raises handsWon and exactly
// one of dominoes or blocked, judged by the winner's tiles at the moment of the event. With gm
// null the win counts as blocked, so gm has to be set before events arrive.
void StatsFollower::OnHandEnd(int winner, int) {
    if (data_.gameType < 0 || data_.gameType >= stats::kModes) return;
    stats::HandTotals& t = inPlay_[static_cast<std::size_t>(data_.gameType)].hands;
    ++t.hands;
    if (SideOfSeat(winner, data_.playerCount) != 0) return;
    ++t.handsWon;
    // A domino: the winner holds no tile.
    const bool domino = gm && static_cast<std::size_t>(winner) < gm->players.size() &&
                        gm->players[static_cast<std::size_t>(winner)].idsInHand.empty();
    ++(domino ? t.dominoes : t.blocked);
}

// Moves the match's totals into the row for its mode, table size and level. A match ending 150-120
// adds one to matches and won, 150 to pointsFor and 120 to pointsAgainst; equal scores would count
// as lost. If no row fits, nothing changes and no comparison is requested.
void StatsFollower::OnMatchEnd() {
    if (data_.gameType < 0 || data_.gameType >= stats::kModes) return;
    InPlay& m = inPlay_[static_cast<std::size_t>(data_.gameType)];
    stats::Row* row = expected_.Find(data_.gameType, data_.playerCount, data_.opponentLevel);
    if (!row) return;
    const bool won = data_.yourPoints > data_.opponentPoints;
    ++row->matches;
    ++(won ? row->won : row->lost);
    row->hands += m.hands.hands;
    row->handsWon += m.hands.handsWon;
    row->dominoes += m.hands.dominoes;
    row->blocked += m.hands.blocked;
    row->pointsFor += data_.yourPoints;
    row->pointsAgainst += data_.opponentPoints;
    row->biggestCount = std::max(row->biggestCount, m.hands.biggestCount);
    last_ = {};
    last_.mode = data_.gameType;
    last_.players = data_.playerCount;
    last_.level = data_.opponentLevel;
    last_.you = data_.yourPoints;
    last_.opponent = data_.opponentPoints;
    last_.won = won;
    last_.hands = m.hands.hands;
    // Emptied only after its totals have been added to the row and last_, so the mode's next match
    // cannot count these hands again.
    m = {};
    ++matches_;
    matchEnded = true;
}

// Goes through every row, not just the one of the match that ended, so a result stored under the
// wrong level or table size shows up too. Find is dereferenced directly, which requires a row for
// each combination visited here.
std::string StatsFollower::Compare(const stats::Stats& stored) const {
    std::string faults;
    for (int mode = 0; mode < stats::kModes; ++mode)
        for (int players : {2, 4})
            for (int l = 0; l < kLevelCount; ++l) {
                const Level level = static_cast<Level>(l);
                const stats::Row& e = *expected_.Find(mode, players, level);
                const stats::Row& s = *stored.Find(mode, players, level);
                const std::string where = "mode " + std::to_string(mode) + ", " +
                                          std::to_string(players) + " players, " +
                                          std::string(LevelName(level)) + ": ";
                for (const auto& [name, want, got] : {
                         std::tuple{"matches", e.matches, s.matches},
                         std::tuple{"won", e.won, s.won},
                         std::tuple{"lost", e.lost, s.lost},
                         std::tuple{"hands", e.hands, s.hands},
                         std::tuple{"hands won", e.handsWon, s.handsWon},
                         std::tuple{"dominoes", e.dominoes, s.dominoes},
                         std::tuple{"blocked", e.blocked, s.blocked},
                         std::tuple{"points for", e.pointsFor, s.pointsFor},
                         std::tuple{"points against", e.pointsAgainst, s.pointsAgainst},
                         std::tuple{"biggest count", e.biggestCount, s.biggestCount},
                     }) {
                    // The store's counts stop at their top; the events' do not.
                    if (std::min(want, stats::kCountTop) != got)
                        faults += where + name + " " + std::to_string(got) + " in the store, " +
                                  std::to_string(want) + " by the events\n";
                }
            }
    if (matches_ > 0) {
        if (stored.history.empty()) {
            faults += "the history is empty after a match\n";
        } else {
            // Works on a copy because the events carry neither the end time nor the playing time.
            // Both are zeroed so that equality rests on the remaining fields.
            stats::HistoryEntry h = stored.history.front();
            h.endedUtc = 0;
            h.playSeconds = 0;
            if (!(h == last_))
                faults += "the newest history entry is not the match that ended (" +
                          std::to_string(h.you) + "-" + std::to_string(h.opponent) + " in " +
                          std::to_string(h.hands) + " hands, the events " +
                          std::to_string(last_.you) + "-" + std::to_string(last_.opponent) +
                          " in " + std::to_string(last_.hands) + ")\n";
        }
    }
    return faults;
}

// Expected statistics start from what the store already holds, or from empty ones if that cannot
// be parsed, so later matches add to the same base. followers_ points at members of this object,
// so the object must stay where it was built.
InvariantCheck::InvariantCheck(plat::Engine& engine, plat::PrefsStore& prefs,
                               const StaticData& data, bool starsFromStore)
    : engine_(engine),
      prefs_(prefs),
      data_(data),
      starsFromStore_(starsFromStore),
      stats_(data, stats::StatsFromJson(prefs.GetString(keys::kStats)).value_or(stats::Stats{})),
      flow_(data) {
    followers_.first = &stats_;
    followers_.second = &flow_;
    // What the menu will load: a stored integer, else the start value.
    baseStars_ = starsFromStore ? prefs.GetInt(keys::kStars, data.stars) : data.stars;
    // Remembering the records present at the start means AfterFrame validates a record only once
    // its text differs from the one found here.
    for (int mode = 0; mode < 3; ++mode) {
        savedSeen_[static_cast<std::size_t>(mode)] = prefs.GetString(keys::SavedGameKey(mode));
        // A match an earlier run left in play goes on here with the hands it already has.
        if (!prefs.HasKey(keys::SavedGameKey(mode))) continue;
        if (std::optional<stats::MatchTally> t =
                stats::TallyFromJson(prefs.GetString(keys::MatchTallyKey(mode)))) {
            // The tally keeps currentBest apart from its totals, so the larger of the two is
            // carried over: 20 in the totals and 35 in currentBest give 35.
            stats::HandTotals earlier = stats::Totals(*t);
            earlier.biggestCount = std::max(earlier.biggestCount, t->currentBest);
            stats_.StartFrom(mode, earlier);
        }
    }
}

// Clearing tableEnded_ lets the next table count a win of its own. Live routine frames are a fault
// only when the engine lists no routines; while it still has some, live frames are expected.
void InvariantCheck::SceneComing(int scene) {
    tableEnded_ = false;
    if (fault_ || engine_.routines().Count() > 0) return;
    if (const std::size_t live = plat::Routine::LiveFrames(); live > 0)
        Fail(std::to_string(live) + " routine frame(s) outlived their scene (before scene " +
             std::to_string(scene) + " was made)");
}

void InvariantCheck::AfterFrame(const GameManager* table) {
    if (fault_) return;
    if (flow_.fault()) return Fail(*flow_.fault());
    if (table && !table->waitingForAd) {  // nothing is dealt under an ad yet
        if (const std::string f = TableFaults(*table); !f.empty()) return Fail(f);
        // gameEnded can stay true for many frames, and tableEnded_ makes the win count only on the
        // first of them.
        if (table->gameEnded && !tableEnded_) {
            tableEnded_ = true;
            if (data_.yourPoints > data_.opponentPoints) ++wins_;
        }
    }
    if (!starsFromStore_ || data_.gameHasStarted) {
        // The sum is made in long long so it cannot overflow an int before being capped: a start
        // of 2147483646 with 3 wins gives 2147483647.
        const long long expected = std::min<long long>(static_cast<long long>(baseStars_) + wins_,
                                                       std::numeric_limits<int>::max());
        if (data_.stars != expected)
            return Fail("stars are " + std::to_string(data_.stars) + " after " +
                        std::to_string(wins_) + " match(es) won from " +
                        std::to_string(baseStars_));
        // The fallback of -1 makes a missing key differ from any count of zero or more. The store
        // is not consulted until a match has been won.
        if (wins_ > 0 && prefs_.GetInt(keys::kStars, -1) != data_.stars)
            return Fail("the store holds " + std::to_string(prefs_.GetInt(keys::kStars, -1)) +
                        " stars, the game " + std::to_string(data_.stars));
    }
    // The flag was set by OnMatchEnd during the frame, so the store must hold the new statistics
    // by the end of that same frame. Clearing it first gives one comparison per ended match.
    if (stats_.matchEnded) {
        stats_.matchEnded = false;
        std::string why;
        const std::optional<stats::Stats> stored =
            stats::StatsFromJson(prefs_.GetString(keys::kStats), &why);
        if (!stored) return Fail("the statistics in the store cannot be read: " + why);
        if (const std::string f = stats_.Compare(*stored); !f.empty()) return Fail(f);
    }
    for (int mode = 0; mode < 3; ++mode) {
        const std::string key = keys::SavedGameKey(mode);
        std::string& seen = savedSeen_[static_cast<std::size_t>(mode)];
        // Forgetting the text of a removed record means that the same text, if saved again later,
        // is validated again.
        if (!prefs_.HasKey(key)) {
            seen.clear();
            continue;
        }
        const std::string text = prefs_.GetString(key);
        if (text == seen) continue;
        seen = text;
        const SavedRecordCheck check = ValidateSavedRecord(text, mode, data_.playerCount);
        if (!check.usable)
            return Fail("the saved match of mode " + std::to_string(mode) + " cannot be resumed (" +
                        check.error + "): " + text);
        if (!UsableSavedRecord(text, mode, data_.playerCount))
            return Fail("the menu would not offer the saved match of mode " + std::to_string(mode) +
                        ": " + text);
    }
}

// AppRun destroys the app, which supplied the prefs and data references, before this call, so only
// the flow follower's fault, the routine count and the engine's time are used here.
void InvariantCheck::AtExit() {
    if (!fault_ && flow_.fault()) Fail(*flow_.fault());
    if (!fault_ && plat::Routine::LiveFrames() > 0)
        Fail(std::to_string(plat::Routine::LiveFrames()) +
             " routine frame(s) outlived every scene");
}

// Overwrites any earlier fault, so callers test fault_ first or return straight after. Only the
// last newline is dropped; several faults found together keep their separate lines.
void InvariantCheck::Fail(std::string what) {
    if (!what.empty() && what.back() == '\n') what.pop_back();
    fault_ = "at t=" + std::to_string(engine_.time()) + " s: " + what;
}

}  // namespace sim
