#pragma once
// The end of a hand: who won, what is shown, what is awarded; the end of the match; and the
// score count-up.

#include <array>
#include <span>

#include "match/records.h"

// The decision of one hand.
struct HandResult {
    int winningPlayer = 0;  // the seat that won the hand
    int msgKey = 0;         // texts::kDominoWon, kDominoLost, kBlockedTwoPlayers or kBlockedTeams
    int awardSide = 0;      // 0 the local player's side, 1 the opposing side
    int award = 0;          // points for that side (rounded to a multiple of 5 in All Fives)
    bool domino = false;    // the hand ended by a domino, not blocked
};

// Pip total of the tiles a seat holds.
int HandPips(const PlayerManager& player);

// Decides a finished hand. It ended by a domino exactly when the seat on turn (`playerTurn`)
// holds no tiles, and that seat wins; otherwise it is blocked and the lower pip total wins
// (side totals with four players; the holder of the lowest tile on equal totals).
HandResult DecideHand(std::span<const PlayerManager> players, int playerTurn, int playerCount,
                      int gameType);

// The text key of a hand's end: a domino won or lost for the local side, or a block (told
// apart for two seats and for teams).
int HandEndMessage(bool domino, int winner, int playerCount);

// Credits the award to its side in `data` and in `playersHandPoints` ([0] local, [1] opposing),
// then caps the scores at `pointsTarget`. Returns true when the match has ended.
bool AwardHand(StaticData& data, const HandResult& result, int pointsTarget,
               std::array<int, 2>& playersHandPoints);

// Closes the match: when the local side won (its score is higher), adds one star and returns
// true; the caller then stores "stars" and deletes the saved match of the mode.
bool ApplyMatchEnd(StaticData& data);

// The score count-up: the shown numbers (local, opposing) step up to the scores, one step
// every 0.1 s. The step is fixed when the count starts: 1, or 2 when either gap exceeds 20.
struct CountUp {
    int shownYou = 0;
    int shownOpp = 0;
    int step = 1;
};

// Starts a count-up from the shown numbers towards the scores `you` and `opp`.
CountUp StartCountUp(int shownYou, int shownOpp, int you, int opp);

// One step of the count-up. The scores are passed at every step, since a hand-end award may
// land while the pop-up's count still runs. While a shown number is below its score, adds the
// step to both shown numbers, lowers each to its score if it went past, and returns true;
// otherwise changes nothing and returns false. The caller writes the scores once more at the
// end.
bool StepCountUp(CountUp& count, int you, int opp);
