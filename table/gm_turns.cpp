// The turn cycle: end of hand checks, handing the turn on, drawing or passing.
#include "table/game_manager.h"
#include "table/language.h"

void GameManager::NextTurn(bool advance) {
    if (players[playerTurn].dominoes_in_hand < 1) {
        EndOfHand();
        return;
    }
    bool allPassed = true;
    for (const auto& p : players) allPassed = allPassed && p.hasPassed;
    if (allPassed) {
        EndOfHand();
        return;
    }
    if (advance) {
        ++playerTurn;
        if (playerTurn == data().playerCount) {
            playerTurn = 0;
        } else if (playerTurn > 0) {
            for (int id : players[0].idsInHand) SetHandWidgetColours(id, false);
        }
    }
    BuildListOfPossibleMoves();

    if (possibleMoves.empty()) {
        bool canDraw = gameHasBoneyard && !boneyardDominoes.empty();
        if (playerTurn > 0) {
            if (canDraw) {
                StartRoutine(OpponnentPickFromBoneYard());
                return;
            }
            DisplayMsg(Text(texts::kOpponentPasses), false);
        } else {
            if (canDraw) {
                ShowBoneYard();
                return;
            }
            DisplayMsg(Text(texts::kYouPass), false);
        }
        players[playerTurn].hasPassed = true;
        RecordObservation(playerTurn, false);
        if (ctx_.observer) ctx_.observer->OnPass(playerTurn);
        StartRoutine(DelayThenPass());
        return;
    }

    players[playerTurn].hasPassed = false;
    if (ctx_.observer) ctx_.observer->OnTurn(playerTurn);
    if (playerTurn > 0) {
        StartRoutine(DelayAndPlayOpponent());
    } else {
        showItsYourTurnHint = true;
        tItsYourTurnHint = 0;
    }
}

plat::Routine GameManager::DelayThenPass() {
    co_await plat::wait_seconds(1.0f);
    NextTurn(true);
}
