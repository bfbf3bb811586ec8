// The frames round the board's targets.
#include "table/target_marks.h"

#include <string>

#include "art/sprites.h"

namespace {

// The tile body's extent in its own units: x from -1 to 3, z from -1 to 1.
constexpr float kBodyLeft = -1, kBodyRight = 3, kBodyHalfHeight = 1;

}  // namespace

void TargetMarks::Build(plat::Transform* board) {
    // The first frame stands for the whole set: once it exists, a second call would only add
    // duplicates.
    if (frames_[0] || !board) return;
    for (std::size_t k = 0; k < kCapacity; ++k) {
        plat::Transform* f = board->CreateChild("target_mark_" + std::to_string(k));
        for (std::size_t b = 0; b < 8; ++b) {
            plat::SpriteRenderer* bar = f->AddSprite();
            bar->sprite = art::kSpriteWhitePixel;
            const bool light = b >= 4;
            bar->color = light ? kMarkLight : kMarkDark;
            // Light bars draw at 101, over the dark ones at 100, since both cover the same band.
            bar->sortingOrder = kMarkSortingOrder + (light ? 1 : 0);
            bars_[k][b] = bar;
        }
        f->SetActive(false);
        frames_[k] = f;
    }
}

// With w = 0.1 the dark band is 0.2 wide and its centre lies 0.1 outside the body: the right side
// spans x 3 to 3.2, with light from 3.05 to 3.15.
void TargetMarks::Shape(std::size_t slot, float w) {
    const float e = kMarkEdge;
    const float len = kBodyRight - kBodyLeft, mid = (kBodyLeft + kBodyRight) / 2;
    const float h = kBodyHalfHeight;
    // The dark band from the body's edge out to 2e + w; the light one inside it, e from each side.
    const float dark = w + 2 * e, d = dark / 2;
    auto& bars = bars_[slot];
    bars[0]->size = {len + 2 * dark, dark};
    bars[0]->offset = {mid, h + d};
    bars[1]->size = {len + 2 * dark, dark};
    bars[1]->offset = {mid, -h - d};
    // The side bars stop where the top and bottom bars begin. The dark colour is partly
    // transparent, so overlapping corners would look darker.
    bars[2]->size = {dark, 2 * h};
    bars[2]->offset = {kBodyLeft - d, 0};
    bars[3]->size = {dark, 2 * h};
    bars[3]->offset = {kBodyRight + d, 0};
    bars[4]->size = {len + 2 * (e + w), w};
    bars[4]->offset = {mid, h + d};
    bars[5]->size = {len + 2 * (e + w), w};
    bars[5]->offset = {mid, -h - d};
    bars[6]->size = {w, 2 * (h + e)};
    bars[6]->offset = {kBodyLeft - d, 0};
    bars[7]->size = {w, 2 * (h + e)};
    bars[7]->offset = {kBodyRight + d, 0};
}

void TargetMarks::Show(std::size_t slot, const plat::Transform* tile, bool nearest) {
    if (slot >= kCapacity || !frames_[slot] || !tile) return;
    tiles_[slot] = tile;
    thick_[slot] = nearest;
    Shape(slot, nearest ? kThickMarkWidth : kThinMarkWidth);
    frames_[slot]->SetActive(true);
    // Places the frame at once, so a reused one is not left at its last tile. The tile must stay
    // alive until its slot is hidden or given another tile.
    Follow();
}

// Slot 0 hides the whole set; kCapacity or more hides nothing.
void TargetMarks::HideFrom(std::size_t slot) {
    for (std::size_t k = slot; k < kCapacity; ++k) {
        tiles_[k] = nullptr;
        thick_[k] = false;
        if (frames_[k]) frames_[k]->SetActive(false);
    }
}

void TargetMarks::Follow() {
    for (std::size_t k = 0; k < kCapacity; ++k) {
        if (!tiles_[k] || !frames_[k]) continue;
        // Local values can be copied as they are only because tile and frame share a parent.
        frames_[k]->localPosition = tiles_[k]->localPosition;
        frames_[k]->localEulerAngles = tiles_[k]->localEulerAngles;
        frames_[k]->localScale = tiles_[k]->localScale;
    }
}
