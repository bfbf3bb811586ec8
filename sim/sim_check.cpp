#include "sim/sim_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "match/records.h"
#include "match/saved.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "shell/saved_summary.h"
#include "table/game_manager.h"
#include "table/prefs_keys.h"

namespace sim {

std::string TableFaults(const GameManager& gm, bool checkScores) {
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

InvariantCheck::InvariantCheck(plat::Engine& engine, plat::PrefsStore& prefs,
                               const StaticData& data, bool starsFromStore)
    : engine_(engine), prefs_(prefs), data_(data), starsFromStore_(starsFromStore) {
    // What the menu will load: a stored integer, else the start value.
    baseStars_ = starsFromStore ? prefs.GetInt(keys::kStars, data.stars) : data.stars;
    for (int mode = 0; mode < 3; ++mode)
        savedSeen_[static_cast<std::size_t>(mode)] = prefs.GetString(keys::SavedGameKey(mode));
}

void InvariantCheck::SceneComing(int scene) {
    tableEnded_ = false;
    if (fault_ || engine_.routines().Count() > 0) return;
    if (const std::size_t live = plat::Routine::LiveFrames(); live > 0)
        Fail(std::to_string(live) + " routine frame(s) outlived their scene (before scene " +
             std::to_string(scene) + " was made)");
}

void InvariantCheck::AfterFrame(const GameManager* table) {
    if (fault_) return;
    if (table && !table->waitingForAd) {  // nothing is dealt under an ad yet
        if (const std::string f = TableFaults(*table); !f.empty()) return Fail(f);
        if (table->gameEnded && !tableEnded_) {
            tableEnded_ = true;
            if (data_.yourPoints > data_.opponentPoints) ++wins_;
        }
    }
    if (!starsFromStore_ || data_.gameHasStarted) {
        const long long expected = std::min<long long>(static_cast<long long>(baseStars_) + wins_,
                                                       std::numeric_limits<int>::max());
        if (data_.stars != expected)
            return Fail("stars are " + std::to_string(data_.stars) + " after " +
                        std::to_string(wins_) + " match(es) won from " +
                        std::to_string(baseStars_));
        if (wins_ > 0 && prefs_.GetInt(keys::kStars, -1) != data_.stars)
            return Fail("the store holds " + std::to_string(prefs_.GetInt(keys::kStars, -1)) +
                        " stars, the game " + std::to_string(data_.stars));
    }
    for (int mode = 0; mode < 3; ++mode) {
        const std::string key = keys::SavedGameKey(mode);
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
            return Fail("the saved match of mode " + std::to_string(mode) + " cannot be resumed (" +
                        check.error + "): " + text);
        if (!UsableSavedRecord(text, mode, data_.playerCount))
            return Fail("the menu would not offer the saved match of mode " + std::to_string(mode) +
                        ": " + text);
    }
}

void InvariantCheck::AtExit() {
    if (!fault_ && plat::Routine::LiveFrames() > 0)
        Fail(std::to_string(plat::Routine::LiveFrames()) +
             " routine frame(s) outlived every scene");
}

void InvariantCheck::Fail(std::string what) {
    if (!what.empty() && what.back() == '\n') what.pop_back();
    fault_ = "at t=" + std::to_string(engine_.time()) + " s: " + what;
}

}  // namespace sim
