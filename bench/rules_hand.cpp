/*
 * Plays whole hands by calling the match rules directly, with no engine or scene. PlayHand deals,
 * cycles the seats until one goes out or all have passed, then tallies the hand into data_, which
 * lives on between hands. An All Fives score that reaches the target leaves early, without the
 * tally. Board, hands and boneyard are set up anew for each hand, while the random generator runs
 * on, so successive hands differ but a seed repeats the whole series.
 */
#include "bench/rules_hand.h"

#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/tally.h"

namespace bench {

RulesTable::RulesTable(int gameType, int playerCount, uint64_t seed)
    : rules_(SetRules(gameType, playerCount)), random_(seed) {
    data_.gameType = gameType;
    data_.playerCount = playerCount;
}

void RulesTable::EndMatch() {
    ApplyMatchEnd(data_);
    data_.RefreshDataForNewGame();
}

RulesHandResult RulesTable::PlayHand() {
    RulesHandResult out;
    const int seats = data_.playerCount;
    Board board;
    board.gameHasSpinner = rules_.gameHasSpinner;
    players_.clear();
    for (int seat = 0; seat < seats; ++seat) players_.emplace_back(seat);
    boneyard_ = InitialBoneyard();
    DistributeStartDominoes(
        boneyard_, rules_.startDominoCount, seats, random_,
        [this](int tile, int seat) { GiveFromBoneyard(boneyard_, players_, tile, seat); });

    int turn = DecideWhichPlayerStarts(players_, seats, rules_.startDominoCount).seat;
    // False for the first round of the loop only, so the starting seat plays before the turn moves
    // on.
    bool advance = false;
    while (true) {
        // The turn cycle: the seat that just played went out, or every seat has passed.
        if (players_[static_cast<size_t>(turn)].idsInHand.empty()) break;
        // A lay clears the seat's own flag, so this holds only after every seat has passed since
        // the last lay; with two seats, two passes in a row.
        bool allPassed = true;
        for (const PlayerManager& p : players_) allPassed = allPassed && p.hasPassed;
        if (allPassed) break;
        if (advance) turn = NextSeat(turn, seats);
        advance = true;

        PlayerManager& me = players_[static_cast<size_t>(turn)];
        MoveMap& moves = moves_;
        BuildListOfPossibleMoves(board, me.idsInHand, moves);
        while (moves.empty() && rules_.gameHasBoneyard && !boneyard_.empty()) {
            const auto pick = boneyard_.begin() + random_.Range(static_cast<int>(boneyard_.size()));
            // The tile is handed over before the erase, which invalidates pick.
            me.DistributeDomino(*pick);
            boneyard_.erase(pick);
            ++out.draws;
            BuildListOfPossibleMoves(board, me.idsInHand, moves);
        }
        if (moves.empty()) {
            me.hasPassed = true;
            ++out.passes;
            continue;
        }
        me.hasPassed = false;
        const auto [tile, target] = OpponentChoice(moves);
        LayDomino(board, tile, target);
        me.RemoveFromHand(tile);
        ++out.lays;
        if (data_.gameType == static_cast<int>(GameType::AllFives)) {
            const int points = AllFivesScore(CountOpenEnds(board).sum);
            if (points > 0 && CreditAllFives(data_, turn, seats, points, rules_.pointsTarget)) {
                out.matchEnded = true;
                EndMatch();
                return out;
            }
        }
    }

    // The turn advances only after both end checks, so here it still names the seat that acted
    // last.
    const HandResult result = DecideHand(players_, turn, seats, data_.gameType);
    out.matchEnded = AwardHand(data_, result, rules_.pointsTarget, handPoints_);
    if (out.matchEnded)
        EndMatch();
    else
        ++data_.handCount;
    return out;
}

}  // namespace bench
