#pragma once
// The computer seats' levels above Easy. Both choose from a seat's view: what a player at that
// seat can see (its own hand, the board, how many tiles every other hand and the boneyard hold,
// who drew or passed on which open pips, the scores). Nothing here is ever given a hidden tile.
//   Medium: a one-move rule of thumb: score now in All Fives and leave the next seat little to
//           score, shed heavy tiles and doubles, keep the suits it holds, play the pips an
//           opponent has shown it lacks.
//   Hard:   samples the hidden tiles consistently with what was seen, plays every candidate out
//           to the end of the hand with Medium's rule in each sample, and keeps the move with the
//           best value for the match. Its budget is counted in play-outs, never in time, so the
//           same view and seed give the same move whatever the frame rate.

#include <cstdint>
#include <span>
#include <vector>

#include "base/random.h"
#include "match/kernel.h"
#include "match/records.h"

namespace levels {

// What every seat saw a seat do: it drew (before that draw) or passed while the board took
// `pips` (bit per pip): at that moment it held no tile carrying any of them.
struct Observation {
    int8_t seat = 0;
    bool drew = false;
    uint8_t pips = 0;
    friend constexpr bool operator==(Observation, Observation) = default;
};

// All that the seat `seat` can see. `board` holds the board, the passes, the scores, the turn
// and the seat's own hand; every other hand and the boneyard are empty masks there, their sizes
// are in `handCounts` and `boneyardCount`.
struct SeatView {
    kernel::Position board;
    int seat = 0;
    std::array<int, 4> handCounts{};
    int boneyardCount = 0;
    std::vector<Observation> observations;
};

// The view of `seat` from the table's records: only that seat's hand is read, of the others
// and of the boneyard only their sizes.
SeatView ViewOfTable(const Board& board, const std::vector<PlayerManager>& players,
                     size_t boneyardCount, int seat, GameType mode, int yourPoints,
                     int opponentPoints, std::span<const Observation> observations);

// The tiles nobody at this seat can see: not in its hand and not laid.
kernel::TileMask HiddenTiles(const SeatView& view);

// The pips `seat` has shown it lacks: those it passed on with no draw since, or drew on with
// no later draw (only the tile that draw brought may carry one, and it is usually laid at once).
unsigned VoidPips(const SeatView& view, int seat);

// One assignment of the hidden tiles to the other hands and the boneyard, with the counts of the
// view and, when it can be found, every observation honoured (a seat that drew or passed on
// pips holds none of them in the tiles it has kept since). The seat's own hand is its own.
kernel::Position SampleHidden(const SeatView& view, base::Random& random);

// Medium's move for the seat of the view; {-1, -1} when it has none.
kernel::Move ChooseMedium(const SeatView& view);

// Hard's search, run in steps. Start it, call Step until it is done (each call plays at most
// the given number of play-outs), then read the move. The result depends on the view, the seed
// and the budget only.
class HardSearch {
  public:
    void Start(const SeatView& view, uint64_t seed, int budget);
    // Plays up to `playouts` more play-outs; true once the search is done.
    bool Step(int playouts);
    bool done() const { return done_; }
    // The chosen move ({-1, -1} when the seat has no move).
    kernel::Move best() const;
    int playoutsPlayed() const { return played_; }

  private:
    SeatView view_;
    kernel::MoveList candidates_;
    std::vector<double> value_;
    base::SeededRandom random_{1};
    kernel::Position sample_;
    uint64_t sampleSeed_ = 0;
    int samples_ = 0;
    int sample_index_ = 0;
    int candidate_ = 0;
    int played_ = 0;
    bool done_ = true;
};

// Hard's move in one call (tests, the bench, the simulator's seat 0).
kernel::Move ChooseHard(const SeatView& view, uint64_t seed, int budget);

// The play-outs per move the table gives Hard.
inline constexpr int kHardBudget = 1200;
// The play-outs of Hard's search in one frame: well under a millisecond on this machine.
inline constexpr int kHardPlayoutsPerFrame = 80;

// Plays the hand of `pos` to its end with Medium's rule at every seat (draws at random from its
// boneyard) and credits the award; the result is what Hard's play-outs measure.
void PlayOutMedium(kernel::Position& pos, kernel::Rng& random);

// The value of a finished hand's scores for `side`, in [0, 1]: 1 or 0 when the match ended,
// else a share that grows with the lead, measured against the target.
double MatchValue(const kernel::Position& pos, int side);

}  // namespace levels
