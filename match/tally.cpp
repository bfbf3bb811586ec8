/*
 * Settles a hand that is over: it counts pips, picks the winner and the award, books the points
 * and steps the shown scores up to the real ones. DecideHand only reads the hands; AwardHand
 * applies its result to the scores, and ApplyMatchEnd compares those scores, so it belongs after
 * the last award. StartCountUp sets the step that StepCountUp then repeats until it returns false.
 */
#include "match/tally.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "match/text_keys.h"

int HandPips(const PlayerManager& player) {
    int pips = 0;
    for (int id : player.idsInHand) {
        const auto v = TileValues(id);
        pips += v[0] + v[1];
    }
    return pips;
}

HandResult DecideHand(std::span<const PlayerManager> players, int playerTurn, int playerCount,
                      int gameType) {
    // A negative count is raised to 0 first, since the cast would otherwise turn it into a huge
    // size.
    const size_t seats = std::min(players.size(), static_cast<size_t>(std::max(playerCount, 0)));
    std::vector<int> totals(seats, 0);
    std::array<int, 2> sideTotals{0, 0};
    int lowestSeat = 0;
    int lowestPips = -1;
    for (size_t i = 0; i < seats; ++i) {
        totals[i] = HandPips(players[i]);
        sideTotals[i <= 1 ? 0 : 1] += totals[i];
        for (int id : players[i].idsInHand) {
            const auto v = TileValues(id);
            // Strictly less, so among equally light tiles the lowest seat keeps the tie-break.
            if (lowestPips < 0 || v[0] + v[1] < lowestPips) {
                lowestPips = v[0] + v[1];
                lowestSeat = static_cast<int>(i);
            }
        }
    }

    HandResult result;
    const bool turnIsSeat = playerTurn >= 0 && static_cast<size_t>(playerTurn) < seats;
    if (turnIsSeat && players[static_cast<size_t>(playerTurn)].idsInHand.empty()) {
        // The seat on turn has laid its last tile.
        result.domino = true;
        result.winningPlayer = playerTurn;
        result.msgKey = HandEndMessage(true, playerTurn, playerCount);
    } else if (playerCount > 2) {
        // Totals of 5, 7, 10 and 4 give sides of 12 and 14, so seat 0 stands for the winning side.
        // Equal sides go to the seat with the lightest single tile.
        result.winningPlayer = sideTotals[0] < sideTotals[1]   ? 0
                               : sideTotals[1] < sideTotals[0] ? 2
                                                               : lowestSeat;
        result.msgKey = HandEndMessage(false, result.winningPlayer, playerCount);
    } else {
        const int t0 = seats > 0 ? totals[0] : 0;
        const int t1 = seats > 1 ? totals[1] : 0;
        result.winningPlayer = t0 < t1 ? 0 : t1 < t0 ? 1 : lowestSeat;
        result.msgKey = HandEndMessage(false, result.winningPlayer, playerCount);
    }

    const int all = std::accumulate(totals.begin(), totals.end(), 0);
    const size_t winner = static_cast<size_t>(result.winningPlayer);
    result.award = all - (winner < seats ? totals[winner] : 0);
    // Rounds to the nearest five: 22 becomes 20 and 23 becomes 25.
    if (gameType == static_cast<int>(GameType::AllFives)) result.award = (result.award + 2) / 5 * 5;
    result.awardSide = SideOfSeat(result.winningPlayer, playerCount);
    return result;
}

int HandEndMessage(bool domino, int winner, int playerCount) {
    if (domino)
        return SideOfSeat(winner, playerCount) == 0 ? texts::kDominoWon : texts::kDominoLost;
    return playerCount > 2 ? texts::kBlockedTeams : texts::kBlockedTwoPlayers;
}

bool AwardHand(StaticData& data, const HandResult& result, int pointsTarget,
               std::array<int, 2>& playersHandPoints) {
    if (result.awardSide == 0) {
        playersHandPoints[0] += result.award;
        data.yourPoints += result.award;
    } else {
        playersHandPoints[1] += result.award;
        data.opponentPoints += result.award;
    }
    // Capped last, on `data` alone; playersHandPoints keeps the full award.
    return CapScoresAtTarget(data, pointsTarget);
}

bool ApplyMatchEnd(StaticData& data) {
    // A tie earns no star. Each call on a won match adds one, so call it once per match.
    if (data.opponentPoints >= data.yourPoints) return false;
    // A count read from a damaged store may already sit at the top of the int range.
    if (data.stars < std::numeric_limits<int>::max()) ++data.stars;
    return true;
}

CountUp StartCountUp(int shownYou, int shownOpp, int you, int opp) {
    // A gap of exactly 20 still steps by 1.
    return {shownYou, shownOpp, (you - shownYou > 20 || opp - shownOpp > 20) ? 2 : 1};
}

bool StepCountUp(CountUp& count, int you, int opp) {
    if (count.shownYou >= you && count.shownOpp >= opp) return false;
    // min stops a step of 2 from overshooting: 20 towards 21 shows 21. The step that arrives still
    // returns true; the next call returns false.
    count.shownYou = std::min(count.shownYou + count.step, you);
    count.shownOpp = std::min(count.shownOpp + count.step, opp);
    return true;
}
