// Touch play of the human (seat 0): picking up a playable tile, dragging it over the table with
// its targets highlighted, laying it on release, quick taps, drawing from the open boneyard
// panel, and the "It's your turn" reminder. One input step runs per frame.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/sprites.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/estimate_look.h"
#include "table/game_manager.h"
#include "table/language.h"

namespace {

// The reminder shows after this many seconds of the human's turn without a touch.
constexpr float kReminderSeconds = 4.0f;
// A release this soon after the pick-up counts as a tap.
constexpr double kQuickTapSeconds = 0.3;
// The held tile slides under the finger within this time.
constexpr double kCatchUpSeconds = 0.1;
// The longest ray cast from the camera to the table.
constexpr float kDropRayLength = 20.0f;

// The touch record of a hit widget, or null. A widget's userData may belong to someone else
// (the overlay's message box, for one), so only records the table itself made are accepted.
DominoManagerUI* RecordOf(const std::map<int, std::unique_ptr<DominoManagerUI>>& records,
                          const plat::Widget* w) {
    if (!w || !w->userData) return nullptr;
    for (const auto& entry : records)
        if (entry.second.get() == w->userData) return entry.second.get();
    return nullptr;
}

}  // namespace

void GameManager::InputStep() {
    // While a scoring lay's pop-up runs the turn has not passed yet, but the move is made: the
    // human must not lay a second tile in it.
    if (gamePaused || handEnded || playerTurn > 0 || allFivesPopupRunning || waitingForAd) return;

    ReadFirstTouch();
    // Boneyard mode: a touch on a face-down panel tile draws it, and nothing else happens.
    if (onBoneYard) {
        if (fingerDown) BoneyardTapStep();
        return;
    }
    ReminderStep();
    if (fingerIsDown) {
        showItsYourTurnHint = false;
        if (fingerDown) PickUpStep();
        if (touchedDomino) DragStep();
        return;
    }
    if (fingerUp) ReleaseStep();
}

void GameManager::ReadFirstTouch() {
    const plat::Input& input = engine().input();
    const bool hasTouch = input.touchCount() > 0;
    const plat::Touch touch = hasTouch ? input.GetTouch(0) : plat::Touch{};
    fingerUp = false;
    if (hasTouch && touch.phase == plat::TouchPhase::Began) {
        fingerIsDown = true;
        fingerDown = true;
    } else if (fingerDown) {
        fingerDown = false;
    }
    if (hasTouch && touch.phase == plat::TouchPhase::Ended) {
        fingerUp = true;
        fingerIsDown = false;
    }
    if (fingerIsDown) {
        if (!hasTouch) {
            // The touch vanished without an ended phase: a release all the same.
            fingerUp = true;
            fingerIsDown = false;
        } else {
            touchPosition = touch.position;
        }
    }
}

void GameManager::BoneyardTapStep() {
    raycastResults = engine().HitTest(touchPosition);
    for (plat::Widget* hit : raycastResults) {
        touchedDM = RecordOf(dominoUIRecords, hit);
        if (!touchedDM) continue;
        const int id = touchedDM->domino_id;
        if (std::find(boneyardDominoes.begin(), boneyardDominoes.end(), id) ==
            boneyardDominoes.end())
            continue;
        DrawBoneyardTile(hit, id);
        break;  // one touch draws at most one tile
    }
    touchedDM = nullptr;
}

void GameManager::DrawBoneyardTile(plat::Widget* tile, int id) {
    PlaySound("domino", 0.8f);
    if (!StepFlow(flow::Action::Draw(0, id)).ok()) return;
    GiveFromBoneyard(boneyardDominoes, players, id, 0);
    if (ctx_.observer) ctx_.observer->OnDraw(0, id);
    for (plat::Widget* part : tile->children())
        if (part->image()) part->image()->enabled = true;
    if (tile->image()) tile->image()->sprite = art::TileBodySprite(data().dominoIdx);
    const float wMain = widthDominoHandUI;
    PlaceInRow(tile, layout_.mainPlayerHand, -0.87f * wMain);
    tile->sizeDelta = {2 * wMain, wMain};
    DisplayPlayerHands();
    touchedDM = nullptr;
    touchedDomino = nullptr;
    BuildListOfPossibleMoves();

    if (possibleMoves.empty()) {
        if (!flow::MustDraw(matchFlow)) {
            DisplayMsg(Text(texts::kYouPass), false);
            StepFlow(flow::Action::Pass(0));
            if (ctx_.observer) ctx_.observer->OnPass(0);
            HideBoneYard();
            NextTurn(true);
        }
    } else {
        HideBoneYard();
    }
}

void GameManager::ReminderStep() {
    // Armed by the turn cycle when the human's turn starts with a move.
    if (!showItsYourTurnHint) return;
    tItsYourTurnHint += engine().deltaTime();
    if (tItsYourTurnHint > kReminderSeconds) {
        DisplayMsg(Text(texts::kYourTurn), false);
        showItsYourTurnHint = false;
    }
}

void GameManager::PickUpStep() {
    // In the frame the touch began: the topmost playable hand tile under it.
    touchedDomino = nullptr;
    touchedDM = nullptr;
    raycastResults = engine().HitTest(touchPosition);
    for (plat::Widget* hit : raycastResults) {
        touchedDM = RecordOf(dominoUIRecords, hit);
        if (!touchedDM) continue;
        const std::vector<int>* targets = possibleMoves.find(touchedDM->domino_id);
        if (!targets) {
            touchedDM = nullptr;
            continue;
        }
        tTouch = engine().realtimeSinceStartup();
        touchedDomino = hit;
        touchedDM->initPosition = hit->anchoredPosition;
        currentClosestMove = -1;
        closestMove = -1;
        touchedDominoMovesCount = static_cast<int>(targets->size());
        possibleMatchUIPosition.clear();
        if (board.layed_increment_id > 0) {
            const plat::Camera& cam = scene_.camera();
            for (int target : *targets) {
                const plat::Vec3 vp =
                    cam.WorldToViewportPoint(tileObjects[target].trans->position());
                possibleMatchUIPosition.push_back(
                    {screenSizeUI.x * vp.x - screenSizeUI.x / 2, vp.y * screenSizeUI.y});
            }
        }
        HighLightPossibleMoves(true);
        // Lifted out of the row so it moves in bottom-centre coordinates.
        hit->SetParent(layout_.mainPlayerHandParent, true);
        initDiffFingerDomino = pixelToBottomCenterUI(touchPosition) - hit->localPosition();
        break;
    }
}

void GameManager::DragStep() {
    // The tile follows the finger, and the target nearest to it is marked.
    plat::Vec2 p = pixelToBottomCenterUI(touchPosition);
    const double elapsed = engine().realtimeSinceStartup() - tTouch;
    if (elapsed < kCatchUpSeconds)
        p -= initDiffFingerDomino *
             static_cast<float>((kCatchUpSeconds - elapsed) / kCatchUpSeconds);
    touchedDomino->SetLocalPosition(p);
    targetMarks.Follow();
    if (board.layed_increment_id < 1) return;  // fewer than two laid tiles: nothing to choose

    closestMove = -1;
    const plat::Vec2 at = touchedDomino->localPosition();
    if (at.y > minValidDropY) {
        for (int k = 0; k < static_cast<int>(possibleMatchUIPosition.size()); ++k) {
            distanceCheck_tmp = plat::Distance(at, possibleMatchUIPosition[static_cast<size_t>(k)]);
            if (k == 0 || distanceCheck_tmp < distanceCheck) {
                distanceCheck = distanceCheck_tmp;
                closestMove = k;
            }
        }
    }
    if (closestMove != currentClosestMove) {
        currentClosestMove = closestMove;
        HighLightClosestMove();
    }
}

void GameManager::ReleaseStep() {
    // Lay the held tile, or send it back to its place in the row.
    if (touchedDomino && touchedDM) {
        HighLightPossibleMoves(false);
        plat::Camera& cam = scene_.camera();
        const bool hit =
            cam.Raycast(cam.ScreenPointToRay(touchPosition), kDropRayLength, groundHit);
        const bool onTable = hit && groundHit.transform == layout_.groundTrans;
        const bool valid = onTable && touchedDomino->localPosition().y >= minValidDropY;
        const bool quick = engine().realtimeSinceStartup() - tTouch < kQuickTapSeconds;
        const bool quickRules = data().gameType != static_cast<int>(GameType::AllFives);
        bool lay = valid;
        if (quick && quickRules) lay = valid || touchedDominoMovesCount == 1;

        const std::vector<int>* targets = possibleMoves.find(touchedDM->domino_id);
        if (lay && targets && !targets->empty()) {
            // The marked target, or the first when none is marked.
            int index = currentClosestMove;
            if (index < 0 || index >= static_cast<int>(targets->size())) index = 0;
            LayHeldTile((*targets)[static_cast<size_t>(index)]);
        } else {
            // All Fives lays only on the target the tile is dragged to: a quick tap says so.
            if (quick && !quickRules && !valid && targets && !targets->empty())
                DisplayMsg(Text(texts::kDragOntoTarget), false);
            PlaceInRow(touchedDomino, layout_.mainPlayerHand, touchedDM->initPosition.y);
            touchedDomino->anchoredPosition = touchedDM->initPosition;
            touchedDomino = nullptr;
            touchedDM = nullptr;
        }
    }
    fingerIsDown = false;
    fingerDown = false;
}

void GameManager::LayHeldTile(int target) {
    const int id = touchedDM->domino_id;
    PlaySound("domino", 0.8f);
    TileObject& obj = tileObjects[id];
    obj.lastLocalPosition = {groundHit.point.x, 0, groundHit.point.z};
    obj.lastLocalEulerAngles = {0, 90, 0};
    if (ctx_.observer) ctx_.observer->OnLay(0, id, target, layed_ids.empty());
    PlayTile(id, target);
    LayDominoesOnBoard();

    touchedDomino->userData = nullptr;
    touchedDomino->Destroy();
    touchedDomino = nullptr;
    touchedDM = nullptr;
    dominosUIRects.erase(id);
    dominoUIRecords.erase(id);
    players[0].RemoveFromHand(id);
    DisplayPlayerHands();

    if (data().gameType == static_cast<int>(GameType::AllFives)) {
        if (CalculateAllFivesPoints(false, 0) < 1) {
            NextTurn(true);
        } else {
            StartRoutine(DisplayAllFivePoints());
        }
    } else {
        NextTurn(true);
    }
}

void GameManager::HighLightPossibleMoves(bool set) {
    const bool allFives = data().gameType == static_cast<int>(GameType::AllFives);
    size_t nextLabel = 0;
    size_t nextMark = 0;
    if (set) targetMarks.Build(layout_.boardFrame);
    const std::vector<int>* targets =
        touchedDM ? possibleMoves.find(touchedDM->domino_id) : nullptr;
    if (targets) {
        std::vector<PixelBox> placedLabels;
        for (int target : *targets) {
            if (target == kStartOfBoard) continue;
            TileObject& obj = tileObjects[target];
            if (!set) {
                if (obj.dominoBody) obj.dominoBody->color = plat::kWhite;
                continue;
            }
            if (obj.dominoBody) obj.dominoBody->color = hightLightColor[0];
            // Every target is framed thinly until one is nearest.
            targetMarks.Show(nextMark++, obj.trans, false);
            if (!allFives) continue;

            const int estimate = EstimateLabel(board, touchedDM->domino_id, target);
            if (estimate == 0 || nextLabel >= allFivesTextRect.size()) continue;
            // A lay that would score shows its points in the scoring colour; any other shows
            // the open ends' sum it would leave, greyed. The label sits beside the target's
            // open end, off the pips of every laid tile and the labels placed before it.
            const EstimateLook look = EstimateLookFor(estimate);
            const plat::Vec2 size = look.scores ? plat::Vec2{64, 44} : plat::Vec2{44, 44};
            const plat::Vec2 s = PlaceEstimateLabelFor(target, size, placedLabels);
            plat::Widget* label = allFivesTextRect[nextLabel];
            label->anchoredPosition = {s.x / screenSize.x * screenSizeUI.x,
                                       s.y / screenSize.y * screenSizeUI.y};
            if (allFivesTextText[nextLabel]) {
                allFivesTextText[nextLabel]->text = look.text;
                allFivesTextText[nextLabel]->color = look.textColor;
            }
            if (label->image()) label->image()->color = look.backColor;
            label->sizeDelta = size;
            label->SetActive(true);
            ++nextLabel;
        }
    }
    if (allFives)
        for (size_t i = nextLabel; i < allFivesTextRect.size(); ++i)
            allFivesTextRect[i]->SetActive(false);
    targetMarks.HideFrom(nextMark);
}

void GameManager::HighLightClosestMove() {
    const std::vector<int>* targets =
        touchedDM ? possibleMoves.find(touchedDM->domino_id) : nullptr;
    if (!targets) return;
    size_t nextMark = 0;
    for (int k = 0; k < static_cast<int>(targets->size()); ++k) {
        const int target = (*targets)[static_cast<size_t>(k)];
        if (target == kStartOfBoard) continue;
        const TileObject& obj = tileObjects[target];
        // The nearest target gets the thick frame; with none nearest all stay thin.
        targetMarks.Show(nextMark++, obj.trans, k == currentClosestMove);
        if (!obj.dominoBody) continue;
        const bool nearest = currentClosestMove < 0 || k == currentClosestMove;
        obj.dominoBody->color = hightLightColor[nearest ? 0 : 1];
    }
}
