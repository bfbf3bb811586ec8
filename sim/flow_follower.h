#pragma once
// dominoes-sim --check: the table's own events replayed through the match flow. Every hand the
// table deals becomes a flow state (built from the deal, the boneyard's panel order and the
// match in StaticData, through the flow's text form so its invariants are checked), and every
// lay, draw and pass of the table is stepped on it. The table and the flow must agree on who
// opens, whose turn it is, that each action is legal, the pip at which a laid tile touches, the
// All Fives counts, how each hand ends (winner and award), the scores after each event and the
// end of the match. A resumed table is read back into a flow state (the record keeps neither
// the boneyard's order, nor the passes, nor what each seat was seen to lack) after its board,
// hands, scores, hand number and turn are compared with the flow's.

#include <optional>
#include <string>
#include <vector>

#include "match/flow.h"
#include "table/services.h"

class GameManager;
struct StaticData;

namespace sim {

class FlowFollower final : public TableObserver {
  public:
    explicit FlowFollower(const StaticData& data) : data_(data) {}
    // The table the events come from: the pip of each lay is read from its board, a resumed
    // hand from its records, the computer seats' levels and the target from it. Without one
    // (the events of a log) the pips are not checked and a resume is not followed.
    const GameManager* gm = nullptr;

    void OnHand(int hand, const std::vector<std::vector<int>>& deal,
                const std::vector<int>& boneyard, float boardRatio) override;
    void OnLay(int seat, int tile, int on, bool firstTile) override;
    void OnBoard() override;
    void OnDraw(int seat, int tile) override;
    void OnPass(int seat) override;
    void OnTurn(int seat) override;
    void OnScore(int seat, int points) override;
    void OnHandEnd(int winner, int award) override;
    void OnMatchEnd() override;
    void OnResume() override;

    // The first disagreement, once there is one; nothing is followed after it.
    const std::optional<std::string>& fault() const { return fault_; }
    // The lays, draws and passes stepped through the flow so far.
    long turns() const { return turns_; }
    // Whether a hand or its end is being followed, and the flow's state of it.
    bool following() const { return following_; }
    const flow::State& state() const { return state_; }

  private:
    struct PendingPip {
        int tile, on, pip;
    };
    struct PendingEnd {
        int winner, award;
    };

    // The text of the flow state a table's records make: the match from StaticData, the hand
    // from the arguments; FromText checks it.
    std::optional<flow::State> Compose(const std::vector<std::vector<int>>& hands,
                                       const std::vector<int>& boneyard, const std::string& laid,
                                       int turn, unsigned passed, const std::string& seen);
    // Before the table's next turn event: what the flow's last step caused must have been seen
    // from the table, and the scores must agree. False at a fault.
    bool Settled(const std::string& next);
    bool ScoresAgree(const std::string& when);
    // Steps the flow with an action of the table; false (and a fault) when it is refused.
    bool Act(const flow::Action& action, const std::string& what);
    void Fail(std::string what);
    std::string Where() const;

    const StaticData& data_;
    flow::State state_;
    bool following_ = false;
    bool openerPending_ = false;  // no turn of this hand has been seen yet
    std::optional<PendingPip> pendingPip_;
    std::optional<int> pendingScore_;
    std::optional<PendingEnd> pendingHandEnd_;
    bool pendingMatchEnd_ = false;
    std::optional<int> lastPasser_;  // the seat whose pass was the flow's last step
    std::string note_;               // what a fault is known to follow from, for its message
    std::optional<std::string> fault_;
    long turns_ = 0;
};

}  // namespace sim
