#pragma once
// dominoes-sim --check: invariants of the running game, verified after every frame, so a soak
// run over many seeds stops at the first frame where something is lost or out of range:
//   - the 28 tiles are all accounted for: held, laid or in the boneyard, each exactly once;
//   - the table has one player record per seat, the seat on turn is one of them, and neither
//     side's score is below 0 or past the mode's target;
//   - the star count is its start value plus the number of matches won (held at the top of the
//     int range), and the store holds it;
//   - every saved match in the store is one the menu would offer to resume;
//   - when a scene is about to be made, no routine of the previous one is left.
// The fuzz targets use TableFaults on tables resumed from hostile records.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "match/records.h"
#include "match/saved.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "shell/saved_summary.h"
#include "table/game_manager.h"

namespace sim {

// What is wrong with the tiles, seats and (with checkScores) scores of a started table, one
// fault per line; empty when nothing is.
inline std::string TableFaults(const GameManager& gm, bool checkScores = true) {
    std::string faults;
    std::array<int, kTileCount> seen{};
    auto count = [&](int id, const char* where) {
        if (id < 0 || id >= kTileCount) {
            faults += std::string("tile id ") + std::to_string(id) + " " + where + "\n";
            return;
        }
        if (++seen[static_cast<std::size_t>(id)] == 2)
            faults += "tile " + std::to_string(id) + " is in two places (again " + where + ")\n";
    };
    for (const PlayerManager& p : gm.players)
        for (int id : p.idsInHand) count(id, "in a hand");
    for (int id : gm.layed_ids) count(id, "on the board");
    for (int id : gm.boneyardDominoes) count(id, "in the boneyard");
    for (int id = 0; id < kTileCount; ++id)
        if (seen[static_cast<std::size_t>(id)] == 0)
            faults += "tile " + std::to_string(id) + " is nowhere\n";

    const StaticData& sd = gm.data();
    if (gm.players.size() != static_cast<std::size_t>(sd.playerCount))
        faults += std::to_string(gm.players.size()) + " player records for " +
                  std::to_string(sd.playerCount) + " seats\n";
    if (gm.playerTurn < 0 || gm.playerTurn >= sd.playerCount)
        faults += "seat on turn " + std::to_string(gm.playerTurn) + " is not a seat\n";
    for (const auto& [name, points] :
         {std::pair{"your", sd.yourPoints}, std::pair{"the opponent's", sd.opponentPoints}}) {
        if (checkScores && (points < 0 || points > gm.pointsTarget))
            faults += std::string(name) + " score " + std::to_string(points) + " is outside 0.." +
                      std::to_string(gm.pointsTarget) + "\n";
    }
    return faults;
}

// Follows one run of the game (the table alone or the whole app) frame by frame and keeps the
// first fault it sees.
class InvariantCheck {
  public:
    // starsFromStore: the menu loads the star count from the store (the whole app), so it is
    // checked only once the menu has run; the table alone keeps the count it was given.
    InvariantCheck(plat::Engine& engine, plat::PrefsStore& prefs, const StaticData& data,
                   bool starsFromStore)
        : engine_(engine), prefs_(prefs), data_(data), starsFromStore_(starsFromStore) {
        // What the menu will load: a stored integer, else the start value.
        baseStars_ = starsFromStore ? prefs.GetInt("stars", data.stars) : data.stars;
        for (int mode = 0; mode < 3; ++mode)
            savedSeen_[static_cast<std::size_t>(mode)] =
                prefs.GetString("savedgame_" + std::to_string(mode));
    }

    // A scene is about to be made: the previous one is gone, and so must its routines be.
    void SceneComing(int scene) {
        tableEnded_ = false;
        if (fault_ || engine_.routines().Count() > 0) return;
        if (const std::size_t live = plat::Routine::LiveFrames(); live > 0)
            Fail(std::to_string(live) + " routine frame(s) outlived their scene (before scene " +
                 std::to_string(scene) + " was made)");
    }

    // After a frame; table is the current table controller when the current scene is a
    // started table, else null.
    void AfterFrame(const GameManager* table) {
        if (fault_) return;
        if (table) {
            if (const std::string f = TableFaults(*table); !f.empty()) return Fail(f);
            if (table->gameEnded && !tableEnded_) {
                tableEnded_ = true;
                if (data_.yourPoints > data_.opponentPoints) ++wins_;
            }
        }
        if (!starsFromStore_ || data_.gameHasStarted) {
            const long long expected = std::min<long long>(
                static_cast<long long>(baseStars_) + wins_, std::numeric_limits<int>::max());
            if (data_.stars != expected)
                return Fail("stars are " + std::to_string(data_.stars) + " after " +
                            std::to_string(wins_) + " match(es) won from " +
                            std::to_string(baseStars_));
            if (wins_ > 0 && prefs_.GetInt("stars", -1) != data_.stars)
                return Fail("the store holds " + std::to_string(prefs_.GetInt("stars", -1)) +
                            " stars, the game " + std::to_string(data_.stars));
        }
        for (int mode = 0; mode < 3; ++mode) {
            const std::string key = "savedgame_" + std::to_string(mode);
            std::string& seen = savedSeen_[static_cast<std::size_t>(mode)];
            if (!prefs_.HasKey(key)) {
                seen.clear();
                continue;
            }
            const std::string text = prefs_.GetString(key);
            if (text == seen) continue;
            seen = text;
            const SavedRecordCheck check = ValidateSavedRecord(text, mode, data_.playerCount);
            if (!check.usable)
                return Fail("the saved match of mode " + std::to_string(mode) +
                            " cannot be resumed (" + check.error + "): " + text);
            if (!UsableSavedRecord(text, mode, data_.playerCount))
                return Fail("the menu would not offer the saved match of mode " +
                            std::to_string(mode) + ": " + text);
        }
    }

    // At the end of the run, after every scene is gone.
    void AtExit() {
        if (!fault_ && plat::Routine::LiveFrames() > 0)
            Fail(std::to_string(plat::Routine::LiveFrames()) +
                 " routine frame(s) outlived every scene");
    }

    const std::optional<std::string>& fault() const { return fault_; }
    long wins() const { return wins_; }

  private:
    void Fail(std::string what) {
        if (!what.empty() && what.back() == '\n') what.pop_back();
        fault_ = "at t=" + std::to_string(engine_.time()) + " s: " + what;
    }

    plat::Engine& engine_;
    plat::PrefsStore& prefs_;
    const StaticData& data_;
    bool starsFromStore_;
    int baseStars_ = 0;
    long wins_ = 0;
    bool tableEnded_ = false;
    std::array<std::string, 3> savedSeen_;
    std::optional<std::string> fault_;
};

}  // namespace sim
