// Laying tiles into the chain and the legal moves of the seat on turn.
#include "match/chain.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"

void GameManager::LayDomino(int id, int connectedId) {
    const bool spinner = ::LayDomino(board, id, connectedId);
    ShowLaidTile(id);
    if (spinner) DisplayMsg(Text(texts::kSpinnerLaid), false);
}

void GameManager::ShowLaidTile(int id) {
    plat::Transform* trans = tileObjects[id].trans;
    if (!trans) return;
    trans->SetActive(true);
    // Later tiles cover earlier ones: body at 2k, faces and groove at 2k + 1.
    const int k = DrawingOrderBase(board, id);
    const auto& sprites = trans->sprites();
    for (size_t s = 0; s < sprites.size(); ++s)
        sprites[s]->sortingOrder = s == 0 ? 2 * k : 2 * k + 1;
}

void GameManager::SetHandWidgetColours(int id, bool playable) {
    auto it = dominosUIRects.find(id);
    if (it == dominosUIRects.end()) return;
    plat::Widget* w = it->second;
    if (w->image())
        w->image()->color = playable ? plat::Color{1, 1, 1, 1} : plat::Color{0.5f, 0.5f, 0.5f, 1};
    // The divider line is the widget's third child (after the two face halves).
    if (w->children().size() >= 3 && w->children()[2]->image())
        w->children()[2]->image()->color = lineColors[playable ? 0 : 1];
    MarkPlayable(w, playable);
}

void GameManager::BuildListOfPossibleMoves() {
    // The rules' lays of the seat: in hand order, each tile's targets in laying order.
    possibleMoves.clear();
    flow::ActionList lays;
    flow::LaysOf(matchFlow, playerTurn, lays);
    std::vector<int>* targets = nullptr;
    int tile = -1;
    for (const flow::Action& lay : lays) {
        if (lay.tile != tile) {
            tile = lay.tile;
            targets = &possibleMoves.Add(tile);
        }
        targets->push_back(lay.target);
    }
    if (playerTurn != 0) return;
    for (int id : players[0].idsInHand) SetHandWidgetColours(id, possibleMoves.contains(id));
}
