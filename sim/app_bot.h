#pragma once
// A player of the whole app that acts only through the screen's buttons and the back key, as a
// person would: on the menu it picks a mode and starts a new match or resumes the saved one
// (and now and then tries the design panel); at the table it plays seat 0 with TableBot,
// continues after each hand, restarts or leaves at a match's end, and now and then opens the
// settings panel mid-hand and either resumes or goes to the menu; it answers the rating
// prompt with Send, Later, Never or the back key. Every choice comes from the seeded source.
// Used by dominoes-sim --app.

#include <optional>
#include <string>

#include "base/random.h"
#include "sim/table_bot.h"

namespace plat {
class Engine;
class Widget;
}  // namespace plat
class MenuScene;
class TableScene;

class AppBot {
  public:
    // fixedMode: the mode to pick every time, or -1 for any.
    AppBot(base::Random& random, BotPolicy policy, int fixedMode = -1);

    // Call once per frame before the engine steps it. Returns an error text when a drop
    // meant to lay a tile sent it back to the hand.
    std::optional<std::string> Act(plat::Engine& engine);
    // A scene was loaded: forget gestures and plans of the old one.
    void SceneLoaded(int index);

    // What the bot did (for the simulator's summary).
    int settingsOpened = 0;
    int menuTripsMidHand = 0;

  private:
    enum class Plan : uint8_t { None, OpenSettings, InSettings };
    void Tap(plat::Engine& engine, const plat::Widget* w);
    bool Waiting(plat::Engine& engine);
    void ActOnMenu(plat::Engine& engine, MenuScene& menu);
    std::optional<std::string> ActOnTable(plat::Engine& engine, TableScene& table);
    void AnswerPrompt(plat::Engine& engine);
    // A person's pause before the next press: seconds in [lo, hi).
    void Pause(plat::Engine& engine, double lo, double hi);
    bool Chance(int percent) { return random_.Range(100) < percent; }

    base::Random& random_;
    TableBot table_;
    int fixedMode_;
    double readyAt_ = 0;      // app time before which the bot does nothing
    int cooldownFrames_ = 0;  // frames left after a tap
    int sceneIndex_ = -1;
    // Menu visit.
    bool designTried_ = false;
    int designTaps_ = 0;
    // Table: a settings trip planned for this hand, and its outcome.
    Plan plan_ = Plan::None;
    bool leaveFromSettings_ = false;
    int handSeen_ = -1;
    bool promptSeen_ = false;
};
