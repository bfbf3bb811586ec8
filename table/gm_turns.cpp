// The turn cycle: end of hand checks, handing the turn on, drawing or passing.
#include "table/game_manager.h"
#include "table/language.h"

void GameManager::NextTurn(bool advance) {
    // The player's turn ends here, after a lay or a pass. (A hand's first turn may also come
    // with advance from the player's seat, but nothing is laid then, and a turn on an empty
    // board always lays.)
    const bool yourTurnEnded = advance && playerTurn == 0 && !layed_ids.empty();
    // The rules ended the hand with the last step (a seat went out, or every seat passed): its
    // end is shown now, once the step's own presentation is over.
    if (matchFlow.phase != flow::Phase::Playing) {
        EndOfHand();
        SaveAndWriteOut();
        return;
    }
    // The flow has handed the turn on already; the table follows it once the last seat's turn
    // has been shown.
    if (advance) {
        playerTurn = matchFlow.Turn();
        if (playerTurn > 0)
            for (int id : players[0].idsInHand) SetHandWidgetColours(id, false);
        // The seat's new turn decides its flag again (a move clears it, a pass sets it); the
        // rules cleared it as the turn came, so a save made before then says that no pass is
        // under way.
        players[playerTurn].hasPassed = false;
    }
    // Saved with the turn already handed on: a resume goes on with the next seat.
    if (yourTurnEnded) SaveAndWriteOut();
    BuildListOfPossibleMoves();

    if (possibleMoves.empty()) {
        const bool canDraw = flow::MustDraw(matchFlow);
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
        StepFlow(flow::Action::Pass(playerTurn));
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
