// The table screen's layout from the screen size, and the rows of tile widgets of every hand.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "art/sprites.h"
#include "board/layout.h"
#include "kit/widgets.h"
#include "match/deal.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/prefs_keys.h"

namespace {

// Larger hand tiles grow by this much where the hand area leaves room for it.
constexpr float kLargeTileScale = 1.3f;
// The band a larger tile stands in: a small margin over the screen's bottom edge, and under the
// player's turn marker at the top of the hand area (38 high, 3 under the area's top edge, and 3
// more to spare).
constexpr float kHandBottomMargin = 6;
constexpr float kTurnMarkerRoom = 44;

}  // namespace

void GameManager::SetUISizes() {
    if (gameEnded || handEnded) return;
    const float uix = screenSizeUI.x, uiy = screenSizeUI.y;
    const float s = 300 - 270 * screenRatio;
    widthDominoMainPlayerUI = s * 0.5f;
    widthDominoOpponentsUI = s * 0.5f / 3 * 2;
    const float wMain = widthDominoMainPlayerUI, wOpp = widthDominoOpponentsUI;

    layout_.mainPlayerHandParent->sizeDelta = {0, s + 100};  // stretched across the width
    layout_.textHelpRoot->anchoredPosition = {0, s + 100 + 20};
    const float topY = screenRatio * 100 - 175;
    layout_.topOpponentHandHolder->anchoredPosition = {0, topY};
    // The top row hangs low enough in its holder that its tiles clear the top bar.
    const float restTop = topY + 0.27f * wMain + wOpp;
    const float rowY = std::min(0.0f, -(kTopBarHeight + 6) - restTop);
    layout_.topOpponentHand->anchoredPosition = {0, rowY};
    boardRatio = (uix - 2 * wOpp) / (uiy - 100 - 3 * wOpp);
    paddingDownUI = s + 100;
    SetHandTileWidth();
    // The board area lies between the top row and the human's hand; with four players the same
    // band is used, and the framing narrows it by the side rows.
    boardHeightUI = uiy - paddingDownUI - std::fabs(topY);
    centerBoardFromCenterScreenUI = paddingDownUI + boardHeightUI / 2 - uiy / 2;
    if (data().playerCount <= 2) boardRatio = uix / boardHeightUI;
    // Side rows for four players: centred vertically on the board band.
    layout_.leftOpponentHandHolder->anchoredPosition = {0.75f * wOpp,
                                                        centerBoardFromCenterScreenUI};
    layout_.rightOpponentHandHolder->anchoredPosition = {-0.75f * wOpp,
                                                         centerBoardFromCenterScreenUI};

    // The turn markers: the player's on the top edge of the hand area, the other seats' just
    // under the top row.
    if (layout_.turnMarkerYou) layout_.turnMarkerYou->anchoredPosition = {0, -22};
    if (layout_.turnMarkerOther)
        layout_.turnMarkerOther->anchoredPosition = {0, topY + rowY + 0.27f * wMain - wOpp - 26};

    layoutState.maxX = 20;
    double q = 20.0 / boardRatio;
    layoutState.maxY = std::isfinite(q) ? RoundHalfToEven(q) : std::numeric_limits<int32_t>::min();
    if (board.layed_increment_id > 0) AdjustCamera();
}

// Normal tiles are the main width, centred mid-area. Larger ones are kLargeTileScale times it,
// at most what the band between the bottom margin and the turn marker holds with the lowered
// tiles that cannot be laid, and stand from the band's top, so they cover neither the board nor
// the marker and the lowered ones stay on screen.
// A row too long for the screen shrinks as a whole (DisplayPlayerHands), so with many tiles held
// larger tiles fall back to the row's width, never below the normal size's.
void GameManager::SetHandTileWidth() {
    const float wMain = widthDominoMainPlayerUI;
    float w = wMain;
    float centreY = paddingDownUI * 0.5f;
    const float bandLow = kHandBottomMargin, bandHigh = paddingDownUI - kTurnMarkerRoom;
    // The band holds a playable tile (2 w tall) and, beside it, one that cannot be laid and
    // sits kUnplayableDrop w lower: 2 + kUnplayableDrop tile widths in all.
    const float largest =
        std::min(kLargeTileScale * wMain, (bandHigh - bandLow) / (2 + kUnplayableDrop));
    if (ctx_.prefs && ctx_.prefs->HasKey(keys::kLargeTiles) && largest > wMain) {
        w = largest;
        centreY = bandHigh - w;  // a playable tile's top on the band's upper edge
    }
    widthDominoHandUI = w;
    // Tiles rest at -0.87 w in the row, so at full scale their centres sit on centreY.
    layout_.mainPlayerHandHolder->anchoredPosition = {0, centreY + 0.87f * w};
    minValidDropY = paddingDownUI + w * -0.5f;
}

void GameManager::PlaceInRow(plat::Widget* w, plat::Widget* row, float y) {
    w->SetParent(row, false);
    w->anchorMin = w->anchorMax = w->pivot = {0.5f, 0.5f};
    w->localRotation = 90;
    w->localScale = {1, 1, 1};
    w->anchoredPosition = {0, y};
}

plat::Widget* GameManager::MakeTileWidget(plat::Widget* parent, int id, bool faceUp) {
    const float wMain = widthDominoHandUI;
    plat::Widget* w = parent->CreateChild("tile_" + std::to_string(id));
    w->localRotation = 90;  // long side upright on screen
    plat::Image* img = w->AddImage();
    img->sprite = art::TileBodySprite(data().dominoIdx);
    img->raycastTarget = faceUp;
    if (!faceUp) {
        img->sprite = art::TileBackSprite(data().dominoIdx);
        return w;
    }
    const auto& v = dominoManagers[id].values;
    plat::Widget* f0 = w->CreateChild("face0");
    f0->AddImage()->sprite = GetFaceSprite(v[0]);
    f0->image()->raycastTarget = false;
    f0->sizeDelta = {0.93f * wMain, 0.93f * wMain};
    f0->anchoredPosition = {0.47f * wMain, 0};
    plat::Widget* f1 = w->CreateChild("face1");
    f1->AddImage()->sprite = GetFaceSprite(v[1]);
    f1->image()->raycastTarget = false;
    f1->sizeDelta = {0.93f * wMain, 0.93f * wMain};
    f1->anchoredPosition = {-0.46f * wMain, 0};
    plat::Widget* line = w->CreateChild("line");
    line->AddImage()->sprite = art::kSpriteDividerLine;
    line->image()->raycastTarget = false;
    line->image()->color = lineColors[0];
    line->sizeDelta = {2, 0.8f * wMain};
    // The glow that marks a playable tile (off until the turn cycle lights the tile).
    plat::Widget* glow = w->CreateChild("glow");
    glow->AddImage()->sprite = art::kSpriteHighlightGlow;
    glow->image()->raycastTarget = false;
    glow->image()->color = kit::kPlayableGlow;
    glow->sizeDelta = {2 * wMain * kit::kPlayableGlowScale, wMain * kit::kPlayableGlowScale};
    glow->SetActive(false);
    auto rec = std::make_unique<DominoManagerUI>();
    rec->domino_id = id;
    rec->dominoImg = img;
    w->userData = rec.get();
    dominoUIRecords[id] = std::move(rec);
    return w;
}

float GameManager::HandRowY(bool playable) const {
    return (kHandRestY - (playable ? 0.0f : kUnplayableDrop)) * widthDominoHandUI;
}

void GameManager::MarkPlayable(plat::Widget* w, bool playable) {
    const auto& parts = w->children();
    for (size_t i = 0; i < 2 && i < parts.size(); ++i)
        if (parts[i]->image())
            parts[i]->image()->color = playable ? kit::kTileLit : kit::kFaceDimmed;
    if (parts.size() >= 4) parts[3]->SetActive(playable);
    // A tile that cannot be laid also sits lower in the row, so the playable ones stand raised
    // above it, which reads without any colour. The held tile is left where the finger or the
    // keys have it.
    if (w->parent() == layout_.mainPlayerHand && w != touchedDomino)
        w->anchoredPosition.y = HandRowY(playable);
}

void GameManager::InstantiateDominoesInHand(int picked_id, int i) {
    GiveFromBoneyard(boneyardDominoes, players, picked_id, i);
    if (i < 0 || i >= static_cast<int>(players.size())) return;
    plat::Widget* hand = i == 0   ? layout_.mainPlayerHand
                         : i == 1 ? layout_.topOpponentHand
                         : i == 2 ? layout_.leftOpponentHand
                         : i == 3 ? layout_.rightOpponentHand
                                  : nullptr;
    if (!hand) return;
    plat::Widget* w = MakeTileWidget(hand, picked_id, i == 0);
    dominosUIRects[picked_id] = w;
    if (i == 0) {
        w->sizeDelta = {2 * widthDominoHandUI, widthDominoHandUI};
        w->anchoredPosition = {0, HandRowY(true)};
    } else {
        w->sizeDelta = {2 * widthDominoOpponentsUI, widthDominoOpponentsUI};
        w->anchoredPosition = {0, 0.27f * widthDominoMainPlayerUI};
    }
}

void GameManager::DisplayPlayerHands() {
    for (int i = 0; i < data().playerCount && i < static_cast<int>(players.size()); ++i) {
        const float w = i == 0 ? widthDominoHandUI : widthDominoOpponentsUI;
        const int n = players[i].dominoes_in_hand;
        const float b = w * n + 5.0f * (n - 1);
        const float c = (i <= 1 && b > 595) ? 595 / b : 1.0f;
        plat::Widget* row = i == 0   ? layout_.mainPlayerHand
                            : i == 1 ? layout_.topOpponentHand
                            : i == 2 ? layout_.leftOpponentHand
                                     : layout_.rightOpponentHand;
        row->localScale = {c, c, 1};
        float x = -b / 2;
        for (int id : players[i].idsInHand) {
            auto it = dominosUIRects.find(id);
            if (it != dominosUIRects.end()) {
                plat::Widget* tile = it->second;
                tile->anchoredPosition = {x + w / 2, tile->anchoredPosition.y};
                tile->localScale = {1, 1, 1};
            }
            x += w + 5;
        }
    }
}

plat::Vec2 GameManager::pixelToBottomCenterUI(plat::Vec2 vec) const {
    return {-screenSizeUI.x / 2 + screenSizeUI.x * vec.x / screenSize.x,
            vec.y / screenSize.y * screenSizeUI.y};
}
