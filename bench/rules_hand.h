#pragma once
// A hand played by the match flow alone, the one step everything that plays a match goes
// through: the floor under the whole game's cost. Deal and first player, then every seat takes
// its first legal action (the opponents' rule: the first lay in hand order at its earliest
// target, else a draw at random from the boneyard, else a pass); All Fives counts after every
// lay; the tally at the end. Matches run on: the scores carry over from hand to hand and start
// again after a match ends.

#include <cstdint>

#include "base/random.h"
#include "match/flow.h"

namespace bench {

// How one hand went.
struct RulesHandResult {
    int lays = 0;
    int draws = 0;
    int passes = 0;
    bool matchEnded = false;
};

class RulesTable {
  public:
    RulesTable(int gameType, int playerCount, uint64_t seed);

    // Deals and plays one hand to its end.
    RulesHandResult PlayHand();

  private:
    flow::MatchConfig config_;
    flow::State state_;
    base::SeededRandom random_;
    flow::ActionList actions_;  // rebuilt at every step, as the table asks at every turn
};

}  // namespace bench
