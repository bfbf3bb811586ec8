#pragma once
// How an All Fives estimate label looks beside a target while a tile is held: a lay that would
// score shows "+points" in the scoring colour, any other the open ends' sum it would leave,
// greyed, so the two can be told apart at a glance.

#include <string>

#include "base/math.h"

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
