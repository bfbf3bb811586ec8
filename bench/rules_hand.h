#pragma once
// A hand played by the pure match functions alone: the floor under the whole game's cost. Deal,
// first player, then every seat takes its first legal move (the opponents' rule), drawing at
// random from the boneyard while it has no move, passing when it cannot draw; All Fives counts
// after every lay; the tally at the end. Matches run on: the scores carry over from hand to
// hand and start again after a match ends.

#include <array>
#include <cstdint>
#include <vector>

#include "base/random.h"
#include "match/records.h"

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

    const StaticData& data() const { return data_; }

  private:
    // Closes the match and starts the next one when a side has reached the target.
    void EndMatch();

    StaticData data_;
    Rules rules_;
    base::SeededRandom random_;
    std::vector<PlayerManager> players_;
    std::vector<int> boneyard_;
    MoveMap moves_;  // rebuilt on every turn, as the table rebuilds its own
    std::array<int, 2> handPoints_{0, 0};
};

}  // namespace bench
