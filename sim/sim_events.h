#pragma once
// The simulator's event log: the table's events as JSON lines on stdout, each with the game
// time "t" (see docs/sim-events.md).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "board/layout.h"
#include "match/records.h"
#include "platform/engine.h"
#include "table/game_manager.h"
#include "table/services.h"

namespace sim {

// Writes the table's events as JSON lines, each with the game time "t".
class EventLog final : public TableObserver {
  public:
    EventLog(plat::Engine& engine, bool enabled) : engine_(engine), enabled_(enabled) {}
    GameManager* gm = nullptr;
    long hands = 0;
    long matches = 0;
    bool matchEnded = false;

    void Emit(plat::Json j) {
        if (!enabled_) return;
        j["t"] = engine_.time();
        std::string line = j.dump();
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // Without the event log nothing is built: the JSON of every board would cost more than the
    // game itself.
    void OnHand(int hand, const std::vector<std::vector<int>>& deal,
                const std::vector<int>& boneyard, float boardRatio) override {
        if (!enabled_) return;
        plat::Json j;
        j["ev"] = "hand";
        j["hand"] = hand;
        j["deal"] = deal;
        j["boneyard"] = boneyard;
        j["board_ratio"] = boardRatio;
        Emit(std::move(j));
    }
    void OnMessage(const std::string& text) override { Emit({{"ev", "msg"}, {"text", text}}); }
    void OnLay(int seat, int tile, int on, bool) override { pending_ = {seat, tile, on}; }
    void OnDraw(int seat, int tile) override {
        Emit({{"ev", "draw"}, {"seat", seat}, {"tile", tile}});
    }
    void OnPass(int seat) override { Emit({{"ev", "pass"}, {"seat", seat}}); }
    void OnBoard() override {
        if (!enabled_) pending_.reset();
        if (!gm || !enabled_) return;
        if (pending_) {
            auto [seat, tile, on] = *pending_;
            pending_.reset();
            plat::Json j{{"ev", "lay"}, {"seat", seat}, {"tile", tile}, {"on", on}};
            const auto& links = gm->dominoManagers[tile].connected_dominoes;
            auto it = links.find(on);
            if (on >= 0 && it != links.end())
                j["touch"] = it->second;
            else
                j["touch"] = nullptr;
            Emit(std::move(j));
        }
        plat::Json tiles = plat::Json::array();
        for (int id : gm->layed_ids) {
            const DominoManager& d = gm->dominoManagers[id];
            tiles.push_back(
                {id, d.bottom_pos.x, d.bottom_pos.y, d.top_pos.x, d.top_pos.y, YawOf(d)});
        }
        Emit({{"ev", "board"}, {"tiles", tiles}});
    }
    void OnScore(int seat, int points) override {
        if (!enabled_) return;
        const StaticData& sd = gm->data();
        Emit({{"ev", "score"},
              {"seat", seat},
              {"points", points},
              {"you", sd.yourPoints},
              {"opponent", sd.opponentPoints}});
    }
    void OnHandEnd(int winner, int award) override {
        ++hands;
        if (!enabled_) return;
        const StaticData& sd = gm->data();
        Emit({{"ev", "hand_end"},
              {"hand", sd.handCount},
              {"winner", winner},
              {"award", award},
              {"you", sd.yourPoints},
              {"opponent", sd.opponentPoints}});
    }
    void OnMatchEnd() override {
        ++matches;
        matchEnded = true;
        if (!enabled_) return;
        const StaticData& sd = gm->data();
        Emit({{"ev", "match_end"}, {"you", sd.yourPoints}, {"opponent", sd.opponentPoints}});
    }
    void OnSave(const std::string& record) override {
        if (!enabled_) return;
        auto parsed = plat::ParseJson(record);
        Emit({{"ev", "save"}, {"record", parsed ? *parsed : plat::Json(record)}});
    }
    void OnResume() override { Emit({{"ev", "resume"}}); }

  private:
    struct Lay {
        int seat, tile, on;
    };
    plat::Engine& engine_;
    bool enabled_;
    std::optional<Lay> pending_;
};

}  // namespace sim
