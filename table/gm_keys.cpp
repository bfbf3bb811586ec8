// Keyboard play of the human (seat 0): the arrows or Tab walk a focus over the playable tiles
// of the hand, Enter or Space chooses one and its targets light up as in a drag; the arrows then
// walk the targets (the nearest-target mark follows), Enter or Space lays the tile, Escape puts
// it back. With the boneyard panel open the keys walk its tiles and Enter draws one. The lay
// and the draw are the very operations of touch play.
#include <algorithm>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/announcer.h"
#include "table/game_manager.h"

namespace {

constexpr float kRayLength = 20.0f;

// +1 for the keys that walk forward, -1 backward, 0 for the others.
int StepOf(plat::Key key, bool targets) {
    switch (key) {
        case plat::Key::Right:
        case plat::Key::Next:
            return 1;
        case plat::Key::Left:
        case plat::Key::Previous:
            return -1;
        // Over the board, up walks forward like right; over the hand both walk the row.
        case plat::Key::Up:
            return targets ? 1 : -1;
        case plat::Key::Down:
            return targets ? -1 : 1;
        case plat::Key::Activate:
            break;
    }
    return 0;
}

plat::Vec2 CentrePixel(const plat::Widget& w) {
    const plat::Vec2 c = w.LocalToCanvas(w.localRect().center());
    return w.canvas() ? w.canvas()->CanvasToScreen(c) : c;
}

// The widgets of ids, left to right on screen.
std::vector<int> LeftToRight(std::vector<int> ids, const std::map<int, plat::Widget*>& widgets) {
    std::vector<std::pair<float, int>> placed;
    for (int id : ids) {
        auto it = widgets.find(id);
        if (it == widgets.end() || !it->second->activeInHierarchy()) continue;
        placed.emplace_back(CentrePixel(*it->second).x, id);
    }
    std::stable_sort(placed.begin(), placed.end());
    std::vector<int> out;
    for (const auto& p : placed) out.push_back(p.second);
    return out;
}

int Walk(const std::vector<int>& ids, int current, int step) {
    if (ids.empty()) return -1;
    const auto n = static_cast<int>(ids.size());
    auto it = std::find(ids.begin(), ids.end(), current);
    if (it == ids.end()) return ids[step < 0 ? ids.size() - 1 : 0];
    const int i = static_cast<int>(it - ids.begin());
    return ids[static_cast<size_t>((i + step + n) % n)];
}

}  // namespace

bool GameManager::KeyFocusStillPlayable() const {
    if (std::find(players[0].idsInHand.begin(), players[0].idsInHand.end(), keyFocusTile) ==
            players[0].idsInHand.end() ||
        !possibleMoves.find(keyFocusTile))
        return false;
    auto it = dominosUIRects.find(keyFocusTile);
    return it != dominosUIRects.end() && it->second->activeInHierarchy();
}

bool GameManager::TakesKeys() const {
    return !leavingTable && !gamePaused && !handEnded && playerTurn == 0 && !allFivesPopupRunning &&
           !animatingContainer;
}

void GameManager::KeyStep() {
    plat::Input& input = engine().input();
    if (!TakesKeys() || !engine().focus().sceneHasKeys()) {
        if (keyChosen) PutBackKeyChoice();
        keyFocusTile = -1;
        return;
    }
    // A touch takes over from the keys.
    if (input.touchCount() > 0) {
        if (keyChosen) PutBackKeyChoice();
        return;
    }
    if (keyChosen && input.TakeBack()) PutBackKeyChoice();
    if (keyChosen) targetMarks.Follow();

    if (input.keys().empty()) {
        // No key this frame: only a focused tile that stopped being playable lets go, without
        // building the walk's lists (an idle frame stays free of allocations).
        if (!onBoneYard && !keyChosen && keyFocusTile >= 0 && !KeyFocusStillPlayable())
            keyFocusTile = -1;
    } else if (onBoneYard) {
        const std::vector<int> tiles = LeftToRight(boneyardDominoes, dominosUIRects);
        for (plat::Key key : input.keys()) {
            if (key == plat::Key::Activate) {
                auto it = dominosUIRects.find(keyFocusTile);
                if (it == dominosUIRects.end() ||
                    std::find(tiles.begin(), tiles.end(), keyFocusTile) == tiles.end())
                    continue;
                DrawBoneyardTile(it->second, keyFocusTile);
                keyFocusTile = -1;
                break;  // the panel may be gone now
            }
            keyFocusTile = Walk(tiles, keyFocusTile, StepOf(key, false));
            auto at = std::find(tiles.begin(), tiles.end(), keyFocusTile);
            if (ctx_.announcer && at != tiles.end())
                ctx_.announcer->FocusBoneyardTile(static_cast<int>(at - tiles.begin()),
                                                  static_cast<int>(tiles.size()));
        }
    } else {
        std::vector<int> playable;
        for (int id : players[0].idsInHand)
            if (possibleMoves.find(id)) playable.push_back(id);
        playable = LeftToRight(std::move(playable), dominosUIRects);
        for (plat::Key key : input.keys()) {
            if (key == plat::Key::Activate) {
                if (!keyChosen) {
                    ChooseKeyTile();
                } else {
                    LayKeyChoice();
                    break;  // the turn has moved on
                }
                continue;
            }
            const int step = StepOf(key, keyChosen);
            if (!keyChosen) {
                keyFocusTile = Walk(playable, keyFocusTile, step);
                if (const std::vector<int>* t = possibleMoves.find(keyFocusTile);
                    t && ctx_.announcer)
                    ctx_.announcer->FocusTile(keyFocusTile, *t);
                continue;
            }
            const std::vector<int>* targets = possibleMoves.find(keyFocusTile);
            if (!targets || targets->empty()) continue;
            const auto n = static_cast<int>(targets->size());
            currentClosestMove = ((currentClosestMove < 0 ? 0 : currentClosestMove) + step + n) % n;
            HighLightClosestMove();
            if (ctx_.announcer)
                ctx_.announcer->FocusTarget(keyFocusTile,
                                            (*targets)[static_cast<size_t>(currentClosestMove)]);
        }
        if (std::find(playable.begin(), playable.end(), keyFocusTile) == playable.end() &&
            !keyChosen)
            keyFocusTile = -1;
    }
    auto it = dominosUIRects.find(keyFocusTile);
    engine().focus().RingAround(engine(), it != dominosUIRects.end() ? it->second : nullptr);
}

void GameManager::ChooseKeyTile() {
    auto it = dominosUIRects.find(keyFocusTile);
    auto record = dominoUIRecords.find(keyFocusTile);
    const std::vector<int>* targets = possibleMoves.find(keyFocusTile);
    if (it == dominosUIRects.end() || record == dominoUIRecords.end() || !targets) return;
    showItsYourTurnHint = false;
    keyChosen = true;
    touchedDomino = it->second;
    touchedDM = record->second.get();
    touchedDM->initPosition = touchedDomino->anchoredPosition;
    touchedDominoMovesCount = static_cast<int>(targets->size());
    currentClosestMove = 0;
    HighLightPossibleMoves(true);
    HighLightClosestMove();
    if (ctx_.announcer) ctx_.announcer->FocusTarget(keyFocusTile, targets->front());
}

void GameManager::PutBackKeyChoice() {
    HighLightPossibleMoves(false);
    keyChosen = false;
    touchedDomino = nullptr;
    touchedDM = nullptr;
    currentClosestMove = -1;
}

void GameManager::LayKeyChoice() {
    const std::vector<int>* targets =
        touchedDM ? possibleMoves.find(touchedDM->domino_id) : nullptr;
    if (!touchedDomino || !targets || targets->empty()) {
        PutBackKeyChoice();
        return;
    }
    int index = currentClosestMove;
    if (index < 0 || index >= static_cast<int>(targets->size())) index = 0;
    const int target = (*targets)[static_cast<size_t>(index)];
    HighLightPossibleMoves(false);
    // The tile glides onto the board from where it stood in the hand.
    plat::Camera& cam = scene_.camera();
    if (!cam.Raycast(cam.ScreenPointToRay(CentrePixel(*touchedDomino)), kRayLength, groundHit) ||
        groundHit.transform != layout_.groundTrans)
        groundHit.point = {0, 0, 0};
    keyChosen = false;
    keyFocusTile = -1;
    LayHeldTile(target);
}
