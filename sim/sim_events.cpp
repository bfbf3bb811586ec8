/*
 * Turns the table's callbacks into JSON lines and keeps the run's tallies of hands, matches, wins
 * and points. Handlers hand their JSON to Emit, which stamps the time and writes it. The tallies
 * are updated ahead of the enabled check, so they grow with logging off too. A lay is held in
 * pending_ until the next OnBoard, so the two callbacks must come in that order.
 */
#include "sim/sim_events.h"

#include <cstdio>

#include "board/layout.h"
#include "match/records.h"
#include "platform/engine.h"
#include "table/game_manager.h"

namespace sim {

void EventLog::Emit(base::Json j) {
    if (!enabled_) return;
    j["t"] = engine_.time();
    std::string line = j.dump();
    // The newline is part of the string, so the sink gets a whole line in one call.
    line.push_back('\n');
    if (sink_)
        sink_(line);
    else
        std::fwrite(line.data(), 1, line.size(), stdout);
}

void EventLog::OnHand(int hand, const std::vector<std::vector<int>>& deal,
                      const std::vector<int>& boneyard, float boardRatio) {
    if (!enabled_) return;
    base::Json j;
    j["ev"] = "hand";
    j["hand"] = hand;
    j["deal"] = deal;
    j["boneyard"] = boneyard;
    j["board_ratio"] = boardRatio;
    Emit(std::move(j));
}

void EventLog::OnMessage(const std::string& text) {
    Emit({{"ev", "msg"}, {"text", text}});
}

void EventLog::OnLay(int seat, int tile, int on, bool) {
    pending_ = {seat, tile, on};
}

void EventLog::OnDraw(int seat, int tile) {
    Emit({{"ev", "draw"}, {"seat", seat}, {"tile", tile}});
}

void EventLog::OnPass(int seat) {
    Emit({{"ev", "pass"}, {"seat", seat}});
}

// The lay is reported here, once the layout pass has linked the tile, so it can name the pip at
// which the two tiles touch.
void EventLog::OnBoard() {
    if (!enabled_) pending_.reset();
    if (!gm || !enabled_) return;
    if (pending_) {
        // The binding copies the three values, so they outlive the reset on the next line.
        auto [seat, tile, on] = *pending_;
        pending_.reset();
        base::Json j{{"ev", "lay"}, {"seat", seat}, {"tile", tile}, {"on", on}};
        const auto& links = gm->Chain().dominoManagers[tile].connected_dominoes;
        auto it = links.find(on);
        if (on >= 0 && it != links.end())
            j["touch"] = it->second;
        else
            j["touch"] = nullptr;
        Emit(std::move(j));
    }
    base::Json tiles = base::Json::array();
    for (int id : gm->Chain().layed_ids) {
        const TilePlace& d = gm->boardPlaces[id];
        // A flat array per tile: id, bottom x and y, top x and y, yaw. Readers depend on this
        // order.
        tiles.push_back({id, d.bottom_pos.x, d.bottom_pos.y, d.top_pos.x, d.top_pos.y, YawOf(d)});
    }
    Emit({{"ev", "board"}, {"tiles", tiles}});
}

void EventLog::OnScore(int seat, int points) {
    // The parameter hides the member of the same name, hence this->.
    if (gm) this->points[static_cast<size_t>(SideOfSeat(seat, gm->data().playerCount))] += points;
    if (!enabled_) return;
    const StaticData& sd = gm->data();
    Emit({{"ev", "score"},
          {"seat", seat},
          {"points", points},
          {"you", sd.yourPoints},
          {"opponent", sd.opponentPoints}});
}

void EventLog::OnHandEnd(int winner, int award) {
    ++hands;
    // Awards join the points OnScore added, so the tally covers both.
    if (gm) points[static_cast<size_t>(SideOfSeat(winner, gm->data().playerCount))] += award;
    if (!enabled_) return;
    const StaticData& sd = gm->data();
    Emit({{"ev", "hand_end"},
          {"hand", sd.handCount},
          {"winner", winner},
          {"award", award},
          {"you", sd.yourPoints},
          {"opponent", sd.opponentPoints}});
}

void EventLog::OnMatchEnd() {
    ++matches;
    matchEnded = true;
    // The comparison is strict: a level score such as 100 to 100 counts as a win for side 1.
    if (gm) ++wins[gm->data().yourPoints > gm->data().opponentPoints ? 0 : 1];
    if (!enabled_) return;
    const StaticData& sd = gm->data();
    Emit({{"ev", "match_end"}, {"you", sd.yourPoints}, {"opponent", sd.opponentPoints}});
}

void EventLog::OnSave(const std::string& record) {
    if (!enabled_) return;
    auto parsed = base::ParseJson(record);
    // A record that parses is nested as JSON; one that does not is kept as a plain string.
    Emit({{"ev", "save"}, {"record", parsed ? *parsed : base::Json(record)}});
}

void EventLog::OnResume() {
    Emit({{"ev", "resume"}});
}

}  // namespace sim
