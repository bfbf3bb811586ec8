// All Fives: the open ends are counted after every lay; multiples of five score at once.
#include <string>

#include "match/allfives.h"
#include "platform/ui.h"
#include "table/game_manager.h"

int GameManager::CalculateAllFivesPoints(bool estimation, int connected_id) {
    if (estimation)
        return EstimateAllFives(board, connected_id, touchedDM ? touchedDM->domino_id : -1);
    if (layed_ids.empty()) return 0;
    OpenEnds ends = CountOpenEnds(board);
    allFivesEndsToAnimate.clear();
    for (int id : ends.ends) allFivesEndsToAnimate.push_back(dominoManagers[id].trans);
    layout_.topPartAllFivePtTextText->text = "+" + std::to_string(ends.sum);
    int points = AllFivesScore(ends.sum);
    if (points == 0) return 0;
    CreditAllFives(data(), playerTurn, data().playerCount, points, pointsTarget);
    if (ctx_.observer) ctx_.observer->OnScore(playerTurn, points);
    NoteCount(playerTurn, points);
    return points;
}
