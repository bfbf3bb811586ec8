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

#include <array>
#include <optional>
#include <string>

namespace plat {
class Engine;
class PrefsStore;
}  // namespace plat
class GameManager;
struct StaticData;

namespace sim {

// What is wrong with the tiles, seats and (with checkScores) scores of a started table, one
// fault per line; empty when nothing is.
std::string TableFaults(const GameManager& gm, bool checkScores = true);

// Follows one run of the game (the table alone or the whole app) frame by frame and keeps the
// first fault it sees.
class InvariantCheck {
  public:
    // starsFromStore: the menu loads the star count from the store (the whole app), so it is
    // checked only once the menu has run; the table alone keeps the count it was given.
    InvariantCheck(plat::Engine& engine, plat::PrefsStore& prefs, const StaticData& data,
                   bool starsFromStore);

    // A scene is about to be made: the previous one is gone, and so must its routines be.
    void SceneComing(int scene);

    // After a frame; table is the current table controller when the current scene is a
    // started table, else null.
    void AfterFrame(const GameManager* table);

    // At the end of the run, after every scene is gone.
    void AtExit();

    const std::optional<std::string>& fault() const { return fault_; }
    long wins() const { return wins_; }

  private:
    void Fail(std::string what);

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
