/*
 * Draws start tiles from a shrinking copy of the boneyard, moves single tiles into hands, and
 * finds the opening seat by comparing tiles pairwise. The deal changes no record itself: each
 * drawn tile goes to the callback, and GiveFromBoneyard is a record step such a callback can use.
 * The choice of the opening seat reads filled hands, so it comes after the deal.
 */
#include "match/deal.h"

#include <algorithm>

void DistributeStartDominoes(const std::vector<int>& boneyard, int startDominoCount,
                             int playerCount, base::Random& random, const GiveTile& give) {
    std::vector<int> remaining = boneyard;
    for (int r = 0; r < startDominoCount; ++r) {
        for (int seat = 0; seat < playerCount; ++seat) {
            // Running out ends the whole deal, not just the round: with 5 tiles, 2 seats and 3
            // tiles each, seat 0 gets 3 and seat 1 gets 2.
            if (remaining.empty()) return;
            const int m = static_cast<int>(remaining.size());
            const auto p = remaining.begin() + random.Range(m);
            const int tile = *p;
            remaining.erase(p);
            give(tile, seat);
        }
    }
}

void GiveFromBoneyard(std::vector<int>& boneyard, std::span<PlayerManager> players, int tile,
                      int seat) {
    auto it = std::find(boneyard.begin(), boneyard.end(), tile);
    if (it != boneyard.end()) boneyard.erase(it);
    if (seat < 0 || static_cast<size_t>(seat) >= players.size()) return;
    players[static_cast<size_t>(seat)].DistributeDomino(tile);
}

bool BeatsForOpening(int candidate, int best) {
    const auto c = TileValues(candidate);
    const auto b = TileValues(best);
    const bool cDouble = c[0] == c[1];
    const bool bDouble = b[0] == b[1];
    if (cDouble && bDouble) return c[0] > b[0];
    if (cDouble != bDouble) return cDouble;
    // Equal totals do not beat: for 5-4 against 6-3 the test is 9 > 9, so the earlier best stays.
    return c[0] + c[1] > b[0] + b[1];
}

StartChoice DecideWhichPlayerStarts(std::span<const PlayerManager> players, int playerCount,
                                    int startDominoCount) {
    StartChoice choice;
    int best = -1;
    // Negative counts become 0 before the cast, since -1 as a size_t would be a huge limit.
    const size_t seats = std::min(players.size(), static_cast<size_t>(std::max(playerCount, 0)));
    for (size_t i = 0; i < seats; ++i) {
        const auto& hand = players[i].idsInHand;
        const size_t count =
            std::min(hand.size(), static_cast<size_t>(std::max(startDominoCount, 0)));
        for (size_t k = 0; k < count; ++k) {
            // Seat 0's first tile is the starting best (the first tile found, should seat 0
            // hold none); only a strictly better tile takes its place.
            if (best < 0 || BeatsForOpening(hand[k], best)) {
                choice.seat = static_cast<int>(i);
                best = hand[k];
            }
        }
    }
    choice.bestTile = best;
    if (best >= 0) {
        const auto v = TileValues(best);
        choice.bestIsDouble = v[0] == v[1];
    }
    return choice;
}
