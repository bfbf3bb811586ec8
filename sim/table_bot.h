#pragma once
// A player for seat 0 that plays only through synthetic touches, as a person would: it picks up
// a playable tile at its widget, drags it over a few frames to the chosen target and lets go,
// taps now and then, draws by touching boneyard tiles, and presses the end panels' buttons.
// Used by the simulator and the desktop game's --autoplay.

#include <cstdint>
#include <optional>
#include <string>

#include "base/math.h"
#include "base/random.h"

namespace plat {
class Engine;
class Widget;
}  // namespace plat
class GameManager;

enum class BotPolicy : uint8_t { First, Random };

class TableBot {
  public:
    TableBot(plat::Random& random, BotPolicy policy) : random_(random), policy_(policy) {}

    // Call once per frame before the engine steps it; feeds touches into the engine's input.
    // Returns an error text when a drop meant to lay a tile sent it back to the hand.
    std::optional<std::string> Act(plat::Engine& engine, GameManager& gm);

    // Forget any gesture in progress (the table scene was reloaded).
    void Reset();
    // No gesture in progress (a save now would not cut a drag in half).
    bool idle() const { return phase_ == Phase::Idle && waitFrames_ == 0; }

    bool pressContinue = true;  // press "continue" on the end-of-hand panel
    bool pressRestart = true;   // press "new match" on the end-of-match panel

  private:
    enum class Phase : uint8_t { Idle, Dragging, Released };
    plat::Vec2 PixelOf(const plat::Widget& w) const;
    void TapButton(plat::Engine& engine, plat::Widget* button);

    plat::Random& random_;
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
};
