// The boneyard panel: the undealt tiles face down in two rows, sliding in from the right edge
// when the human must draw and out again once a tile fits or nothing is left to draw.
#include <utility>

#include "art/sprites.h"
#include "base/random.h"
#include "match/deal.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"

namespace {

// The container's x when the panel is out of view to the right, and when it is fully shown.
constexpr float kHiddenX = 580;
// The gap between the tiles of a row on phones too tall for tiles of the hand's width to fit
// across the panel: close to what a 16:9 phone leaves (2.7 units), so tall phones look alike.
constexpr float kTightGap = 2.5f;

}  // namespace

void GameManager::InstantiateBoneyard(bool shuffle) {
    // The panel shows the tiles in list order, so the list is shuffled first (Fisher-Yates from
    // the back, one draw per place).
    const int n = static_cast<int>(boneyardDominoes.size());
    if (shuffle) ShuffleForPanel(std::span<int>(boneyardDominoes), *ctx_.random);
    if (n == 0) return;

    const plat::Vec2 area = layout_.boneYard->rectSize();
    float w = widthDominoHandUI;
    // The first row takes the larger half; tiles stand upright, 2w tall and w wide, with equal
    // gaps between and around them.
    const int e = (n + 1) / 2;
    float f = (area.x - w * static_cast<float>(e)) / static_cast<float>(e + 1);
    if (f < 0) {
        // A tall phone: at the hand's width the tiles would overlap and stick out of the panel.
        // They shrink to fit; a drawn tile takes the hand's size again.
        f = kTightGap;
        w = (area.x - f * static_cast<float>(e + 1)) / static_cast<float>(e);
    }
    float g = (area.y - 4 * w) / 3;
    if (g < 0) {
        // Larger hand tiles on a short screen: the two rows would overlap, so they shrink to the
        // panel's height.
        g = kTightGap;
        w = (area.y - 3 * g) / 4;
        f = (area.x - w * static_cast<float>(e)) / static_cast<float>(e + 1);
    }
    const float firstX = -area.x / 2 + f + w / 2;
    float x = firstX;
    float y = area.y / 2 - g - w;

    for (int k = 0; k < n; ++k) {
        const int id = boneyardDominoes[static_cast<size_t>(k)];
        plat::Widget* tile = MakeTileWidget(layout_.boneYard, id, true);
        // Face down until drawn: the back of the tile shows, faces and line are off.
        for (plat::Widget* part : tile->children())
            if (part->image()) part->image()->enabled = false;
        tile->image()->sprite = art::TileBackSprite(data().dominoIdx);
        dominosUIRects[id] = tile;
        tile->sizeDelta = {2 * w, w};
        tile->anchoredPosition = {x, y};
        if (k == e - 1) {
            y -= g + 2 * w;
            x = firstX;
        } else {
            x += f + w;
        }
    }
}

void GameManager::ShowBoneYard() {
    if (onBoneYard) return;
    DisplayMsg(Text(texts::kBoneyardOpened), false);
    // The panel itself tells the player what to do.
    if (layout_.boneYardHint) layout_.boneYardHint->text = Text(texts::kBoneyardTapToDraw);
    onBoneYard = true;
    StartRoutine(ShowingHidingBoneYard(true));
}

void GameManager::HideBoneYard() {
    if (!onBoneYard) return;
    onBoneYard = false;
    StartRoutine(ShowingHidingBoneYard(false));
}

plat::Routine GameManager::ShowingHidingBoneYard(bool show) {
    plat::Widget* container = layout_.boneYardContainer;
    if (show) {
        // A second's pause lets the "no move" moment register before the panel arrives.
        co_await plat::wait_seconds(1.0f);
        PlaySound("hint", 0.8f);
        container->SetActive(true);
        float t = 0;
        while (t < 1) {
            const float e = plat::bloopOut(engine().MotionProgress(t));
            container->anchoredPosition = {kHiddenX - e * kHiddenX, 0};
            t += engine().deltaTime() * 3;
            co_await plat::next_frame();
        }
        container->anchoredPosition = {0, 0};
    } else {
        float t = 1;
        while (t > 0) {
            const float e = plat::bloopOut(1 - engine().MotionProgress(1 - t));
            container->anchoredPosition = {kHiddenX - e * kHiddenX, 0};
            t -= engine().deltaTime() * 3;
            co_await plat::next_frame();
        }
        container->SetActive(false);
        container->anchoredPosition = {kHiddenX, 0};
    }
}
