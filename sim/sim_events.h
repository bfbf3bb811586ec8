#pragma once
// The simulator's event log: the table's events as JSON lines on stdout, each with the game
// time "t" (see docs/sim-events.md).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "table/services.h"

namespace plat {
class Engine;
}  // namespace plat
class GameManager;

namespace sim {

// Where the event lines go: one JSON object and its newline per call. Empty: stdout.
using EventSink = std::function<void(const std::string& line)>;

// Writes the table's events as JSON lines, each with the game time "t".
class EventLog final : public TableObserver {
  public:
    EventLog(plat::Engine& engine, bool enabled, EventSink sink = {})
        : engine_(engine), enabled_(enabled), sink_(std::move(sink)) {}
    GameManager* gm = nullptr;
    long hands = 0;
    long matches = 0;
    bool matchEnded = false;
    // Matches won and points scored by each side ([0] the local side).
    std::array<long, 2> wins{0, 0};
    std::array<long, 2> points{0, 0};

    void Emit(base::Json j);
    // Without the event log nothing is built: the JSON of every board would cost more than the
    // game itself.
    void OnHand(int hand, const std::vector<std::vector<int>>& deal,
                const std::vector<int>& boneyard, float boardRatio) override;
    void OnMessage(const std::string& text) override;
    void OnLay(int seat, int tile, int on, bool) override;
    void OnDraw(int seat, int tile) override;
    void OnPass(int seat) override;
    void OnBoard() override;
    void OnScore(int seat, int points) override;
    void OnHandEnd(int winner, int award) override;
    void OnMatchEnd() override;
    void OnSave(const std::string& record) override;
    void OnResume() override;

  private:
    struct Lay {
        int seat, tile, on;
    };
    plat::Engine& engine_;
    bool enabled_;
    EventSink sink_;
    std::optional<Lay> pending_;
};

}  // namespace sim
