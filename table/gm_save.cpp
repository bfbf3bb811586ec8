// The saved match: writing the record of the current mode, and rebuilding a saved hand when
// the table starts with one.
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "match/saved.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"

int GameManager::turnToStore() const {
    return SavedTurnDuringScorePopup(players, playerTurn, data().playerCount);
}

void GameManager::SaveGame() {
    if (gameEnded || waitingForAd || !ctx_.prefs) return;
    // The seats are made when the table starts, by the deal or by rebuilding a saved match.
    // Before that (the app sent to the background in the frames after Resume was tapped) a
    // save would write an empty table over the match the store holds.
    if (players.empty()) return;

    base::SystemClock systemClock;
    base::Clock& clock = ctx_.clock ? *ctx_.clock : systemClock;
    SaveInput input;
    input.started = base::FormatDateTime(base::UtcNow(clock));
    input.handEnded = handEnded;
    if (!handEnded) {
        input.laid = LaidEntries(board);
        input.hands = HandsOf(players);
    }
    // After the continue button the hand number already counts the next hand, which the
    // record of an ended hand adds once more: store the hand that ended.
    input.handCount = data().handCount - (movingToNextHand ? 1 : 0);
    input.you = data().yourPoints;
    input.opponent = data().opponentPoints;
    input.playerCount = data().playerCount;
    input.level = data().opponentLevel;
    // While the All Fives pop-up runs, the seat on turn has already laid: the match resumes
    // with the seat the pop-up would hand the turn to.
    input.turn = allFivesPopupRunning ? turnToStore() : playerTurn;
    if (!handEnded) {
        // A set flag of the seat to resume with says that its pass is under way (the turn cycle
        // clears a seat's flag when its turn comes). During the pop-up that seat's turn has
        // not begun yet: a flag it holds is from its last turn and is left out, or the resume
        // would take the turn it is owed.
        for (const PlayerManager& player : players) input.passed.push_back(player.hasPassed);
        if (allFivesPopupRunning && input.turn < static_cast<int>(input.passed.size()))
            input.passed[static_cast<size_t>(input.turn)] = false;
        input.observations = observations;
    }

    const std::string record = BuildSavedRecord(input);
    ctx_.prefs->SetString(keys::SavedGameKey(data().gameType), record);
    StoreMatchTally();
    if (ctx_.observer) ctx_.observer->OnSave(record);
}

void GameManager::SaveAndWriteOut() {
    SaveGame();
    if (ctx_.prefs) ctx_.prefs->Save();
}

void GameManager::ResumeSavedGame() {
    StaticData& sd = data();
    sd.pleaseLoadMe = false;

    const std::optional<SavedMatch> saved =
        ParseSavedRecord(sd.savedGame, sd.gameType, sd.playerCount);
    if (!saved) {
        // A damaged record is not resumed: a fresh match starts, and the stored text stays
        // where it is, untouched.
        sd.RefreshDataForNewGame();
        SetRules();
        InstantiatePlayers();
        DistributeStartDominoes();
        DisplayPlayerHands();
        DecideWhichPlayerStarts();
        return;
    }

    const int seatsBefore = sd.playerCount;
    if (saved->playerCount) sd.playerCount = *saved->playerCount;
    InstantiatePlayers();
    SetRules();
    if (sd.playerCount != seatsBefore) {
        // The scene was laid out for the other table size: the side rows and the board band
        // follow the restored count.
        layout_.leftOpponentHandHolder->SetActive(sd.playerCount > 2);
        layout_.rightOpponentHandHolder->SetActive(sd.playerCount > 2);
        SetUISizes();
    }

    if (saved->handCount) sd.handCount = *saved->handCount;
    if (saved->you) sd.yourPoints = *saved->you;
    if (saved->opponent) sd.opponentPoints = *saved->opponent;
    if (saved->turn) playerTurn = *saved->turn;
    // A record without a level was written by an Easy match (or before levels existed).
    sd.opponentLevel = saved->level.value_or(Level::Easy);

    bool passUnderWay = false;
    if (saved->hands) {
        // The pass flags and what every seat saw come back with the hand (a record written
        // before they were kept resumes with none, as it always did).
        for (size_t seat = 0; seat < saved->passed.size() && seat < players.size(); ++seat)
            players[seat].hasPassed = saved->passed[seat];
        observations = saved->observations;
        passUnderWay = static_cast<size_t>(playerTurn) < players.size() &&
                       players[static_cast<size_t>(playerTurn)].hasPassed;
        // The chain is laid again in its laying order, so links, laying numbers and the
        // spinner come back exactly as they were played.
        const bool spinner = ReplayLaid(board, saved->laid);
        for (const LaidEntry& entry : saved->laid) {
            ShowLaidTile(entry.first);
            std::erase(boneyardDominoes, entry.first);
        }
        if (spinner) DisplayMsg(Text(texts::kSpinnerLaid), false);
        const auto& hands = *saved->hands;
        for (size_t seat = 0; seat < hands.size(); ++seat)
            for (int id : hands[seat]) InstantiateDominoesInHand(id, static_cast<int>(seat));
        InstantiateBoneyard();
        LayDominoesOnBoard();
        // The rules go on from the hand as it was saved.
        RebuildFlowFromTable();
    } else {
        // The saved hand had ended: the next one is dealt, opened by the stored seat.
        DistributeStartDominoes(playerTurn);
    }
    DisplayPlayerHands();
    if (ctx_.observer) ctx_.observer->OnResume();

    // Saved while the All Fives pop-up ran with points that reached the target: the match
    // ends here as the pop-up would have ended it.
    if (sd.yourPoints >= pointsTarget || sd.opponentPoints >= pointsTarget) {
        EndOfGame();
        return;
    }
    // Saved while the seat on turn was passing (its flag is set): the pass was shown and heard
    // already, so the turn is handed on as the end of the pass's pause would have done.
    NextTurn(passUnderWay);
}
