#pragma once
// How an All Fives estimate label looks beside a target while a tile is held: a lay that would
// score shows "+points" in the scoring colour, any other the open ends' sum it would leave,
// greyed, so the two can be told apart at a glance.

#include <string>
#include <vector>

#include "platform/base_names.h"

// How far from the target's centre line (in table units; a tile is 2 units wide) the label
// stands, beyond the tiles laid beside the target.
inline constexpr float kEstimateLabelOffset = 2.8f;

struct EstimateLook {
    bool scores = false;
    std::string text;
    plat::Color textColor;
    plat::Color backColor;
};

// The look of the label for the open ends' sum a lay would leave (a positive multiple of five
// scores that sum).
EstimateLook EstimateLookFor(int sum);

// An axis-aligned box in screen pixels.
struct PixelBox {
    plat::Vec2 min{0, 0};
    plat::Vec2 max{0, 0};
};

// Whether two boxes share more than `margin` pixels both ways (boxes that only touch do not).
bool BoxesOverlap(const PixelBox& a, const PixelBox& b, float margin = 0);

// Where one label goes, as the centre of a box of `size` pixels: at `preferred` when that box
// is free, otherwise at the free place nearest to `anchor` (the open end it belongs to), the
// side of `preferred` first. Free means inside `area` and off every box of `blocked` (the tile
// faces and the labels placed before it). Places are tried on rings around `anchor` growing by
// `step` pixels out to `reach`; with none free the label stays at `preferred`.
plat::Vec2 PlaceEstimateLabel(plat::Vec2 preferred, plat::Vec2 anchor, plat::Vec2 size,
                              const std::vector<PixelBox>& blocked, const PixelBox& area,
                              float step, float reach);
