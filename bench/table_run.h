#pragma once
// The whole game on the headless engine, as dominoes-sim runs it: the table scene with its
// GameManager, the seat-0 bot playing through synthetic touches, the opponents by the table's
// own rules, and the continue and restart buttons pressed, so every hand reloads the scene.

#include <cstdint>
#include <memory>

#include "base/dates.h"
#include "base/random.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "sim/table_bot.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/services.h"
#include "table/table_scene.h"

namespace bench {

class TableRun {
  public:
    TableRun(int gameType, int playerCount, uint64_t seed, float dt);
    ~TableRun();
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    // Steps frames (the bot acting before each) until one more hand has ended: by its tally, or
    // by an All Fives score that ends the match at once. Returns the frames stepped, or -1 when
    // the bot reports a touch-play fault or the hand does not end within an hour of game time.
    long PlayHand();

    // Steps one frame without the bot.
    void Step() { backend_.Step(dt_); }

    plat::HeadlessBackend& backend() { return backend_; }
    // The table of the current scene (null before the first load).
    GameManager* table();
    long hands() const { return observer_.hands; }

  private:
    // Counts finished hands; a hand that ends the match counts once.
    struct HandCounter final : TableObserver {
        long hands = 0;
        bool handOpen = true;
        void OnHand(int, const std::vector<std::vector<int>>&, const std::vector<int>&,
                    float) override {
            handOpen = true;
        }
        void OnHandEnd(int, int) override { Close(); }
        void OnMatchEnd() override { Close(); }
        void Close() {
            if (handOpen) ++hands;
            handOpen = false;
        }
    };

    float dt_;
    plat::HeadlessBackend backend_;
    base::SeededRandom gameRandom_;
    base::SeededRandom botRandom_;
    base::ManualClock clock_;
    plat::PrefsStore prefs_;
    Language language_;
    StaticData data_;
    HandCounter observer_;
    TableContext ctx_;
    TableBot bot_;
    TableScene* scene_ = nullptr;
};

}  // namespace bench
