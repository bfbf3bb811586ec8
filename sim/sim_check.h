#pragma once
// dominoes-sim --check: invariants of the running game, verified after every frame, so a soak
// run over many seeds stops at the first frame where something is lost or out of range:
//   - the 28 tiles are all accounted for: held, laid or in the boneyard, each exactly once;
//   - the table has one player record per seat, the seat on turn is one of them, and neither
//     side's score is below 0 or past the mode's target;
//   - the star count is its start value plus the number of matches won (held at the top of the
//     int range), and the store holds it;
//   - every saved match in the store is one the menu would offer to resume;
//   - when a scene is about to be made, no routine of the previous one is left;
//   - after every match, the statistics in the store say what the table's events say: matches,
//     wins, hands, dominoes, blocked hands and points of every mode, table size and level, and
//     the newest history entry is that match;
//   - the table's events, replayed through the match flow, are what the flow does
//     (flow_follower.h).
// The fuzz targets use TableFaults on tables resumed from hostile records.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/stats.h"
#include "sim/flow_follower.h"
#include "table/services.h"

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

// Works out from the table's events alone what the statistics must hold (their own rules are
// not used: a hand counts when it is decided, a match when a side reaches the target).
class StatsFollower final : public TableObserver {
  public:
    StatsFollower(const StaticData& data, stats::Stats start) : data_(data), expected_(start) {}
    const GameManager* gm = nullptr;  // the table the events come from

    void OnHand(int hand, const std::vector<std::vector<int>>&, const std::vector<int>&,
                float) override;
    void OnScore(int seat, int points) override;
    void OnHandEnd(int winner, int award) override;
    void OnMatchEnd() override;

    // What is wrong with `stored` (the statistics in the store), one fault per line; empty
    // when nothing is.
    std::string Compare(const stats::Stats& stored) const;
    // A match of mode resumed from the store: its earlier hands, as the store's tally has them.
    void StartFrom(int mode, const stats::HandTotals& earlier);
    bool matchEnded = false;  // a match ended since the last comparison
    long matches() const { return matches_; }

  private:
    struct InPlay {
        stats::HandTotals hands;
    };
    const StaticData& data_;
    stats::Stats expected_;
    std::array<InPlay, stats::kModes> inPlay_{};
    stats::HistoryEntry last_;
    long matches_ = 0;
};

// Passes every table event to two observers in turn (the second may be null).
class ObserverPair final : public TableObserver {
  public:
    TableObserver* first = nullptr;
    TableObserver* second = nullptr;
    void OnHand(int hand, const std::vector<std::vector<int>>& deal,
                const std::vector<int>& boneyard, float ratio) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnHand(hand, deal, boneyard, ratio);
    }
    void OnMessage(const std::string& text) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnMessage(text);
    }
    void OnLay(int seat, int tile, int on, bool firstTile) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnLay(seat, tile, on, firstTile);
    }
    void OnDraw(int seat, int tile) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnDraw(seat, tile);
    }
    void OnPass(int seat) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnPass(seat);
    }
    void OnBoard() override {
        for (TableObserver* o : {first, second})
            if (o) o->OnBoard();
    }
    void OnScore(int seat, int points) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnScore(seat, points);
    }
    void OnHandEnd(int winner, int award) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnHandEnd(winner, award);
    }
    void OnMatchEnd() override {
        for (TableObserver* o : {first, second})
            if (o) o->OnMatchEnd();
    }
    void OnSave(const std::string& record) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnSave(record);
    }
    void OnResume() override {
        for (TableObserver* o : {first, second})
            if (o) o->OnResume();
    }
    void OnTurn(int seat) override {
        for (TableObserver* o : {first, second})
            if (o) o->OnTurn(seat);
    }
};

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
    // Hears the table's events, for the statistics.
    StatsFollower& statsFollower() { return stats_; }
    // Hears the table's events and replays them through the match flow.
    FlowFollower& flowFollower() { return flow_; }
    // Both followers, for a table whose statistics are checked too (the whole app).
    TableObserver& followers() { return followers_; }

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
    StatsFollower stats_;
    FlowFollower flow_;
    ObserverPair followers_;
    std::optional<std::string> fault_;
};

}  // namespace sim
