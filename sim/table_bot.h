#pragma once
// A player for seat 0 that plays only through synthetic touches, as a person would: it picks up
// a playable tile at its widget, drags it over a few frames to the chosen target and lets go,
// taps now and then, draws by touching boneyard tiles, and presses the end panels' buttons.
// Used by the simulator and the desktop game's --autoplay.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "match/levels.h"
#include "platform/base_names.h"

namespace plat {
class Engine;
class Widget;
}  // namespace plat
class GameManager;

// First: the first legal move; Random: any legal move; Easy, Medium, Hard: the computer seats'
// levels, choosing from seat 0's view.
enum class BotPolicy : uint8_t { First, Random, Easy, Medium, Hard };

class TableBot {
  public:
    TableBot(base::Random& random, BotPolicy policy)
        : random_(random), policy_(policy), searchRandom_(0x9E3779B97F4A7C15ull) {}

    // Call once per frame before the engine steps it; feeds touches into the engine's input.
    // Returns an error text when a drop meant to lay a tile sent it back to the hand.
    std::optional<std::string> Act(plat::Engine& engine, GameManager& gm);

    // Forget any gesture in progress (the table scene was reloaded).
    void Reset();
    // No gesture in progress (a save now would not cut a drag in half).
    bool idle() const { return phase_ == Phase::Idle && waitFrames_ == 0; }

    bool pressContinue = true;  // press "continue" on the end-of-hand panel
    bool pressRestart = true;   // press "new match" on the end-of-match panel
    // Hard's play-outs per move.
    int hardBudget = levels::kHardBudget;
    // Seeds Hard's search (a source of its own: the bot's other choices keep their draws).
    void SeedSearch(uint64_t seed) { searchRandom_.Seed(seed); }
    // The processor time of each Medium or Hard decision, in seconds (Hard's summed over the
    // frames it was stepped in).
    const std::vector<double>& decisionSeconds() const { return decisionSeconds_; }

  private:
    enum class Phase : uint8_t { Idle, Dragging, Released };
    // The move of a level policy; false while Hard's search still runs (it goes on next frame).
    bool LevelMove(GameManager& gm, int& tile, int& target);
    plat::Vec2 PixelOf(const plat::Widget& w) const;
    void TapButton(plat::Engine& engine, plat::Widget* button);

    base::Random& random_;
    BotPolicy policy_;
    Phase phase_ = Phase::Idle;
    int tile_ = -1;
    int steps_ = 0;
    int step_ = 0;
    plat::Vec2 from_{}, to_{};
    double idleSince_ = -1;
    int waitFrames_ = 0;
    bool tapped_ = false;
    float scale_ = 1;
    base::SeededRandom searchRandom_;
    levels::HardSearch search_;
    bool searching_ = false;
    size_t searchKey_ = 0;
    bool haveMove_ = false;
    int moveTile_ = -1;
    int moveTarget_ = -1;
    double searchSeconds_ = 0;
    std::vector<double> decisionSeconds_;
};
