/*
 * Turns the laid tiles' places into a camera target, then moves the camera and tiles towards their
 * targets a frame at a time. ComputeFraming needs places already filled by the layout pass. The
 * easings keep no state, so the caller feeds each result back in, while a glide carries its
 * progress in the Glide between StartGlide and StepGlide.
 */
#include "board/framing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The easings stop when this close to their target and snap onto it.
constexpr float kEaseStop = 0.05f;
// Easings close 4 x the frame time of the gap per frame; a glide advances 3 x the frame time.
constexpr float kEaseRate = 4.0f;
constexpr float kGlideRate = 3.0f;
// The view never shows less than 20 units of height.
constexpr float kMinCameraSize = 10.0f;

Float3 Add(Float3 a, Float3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Float3 Sub(Float3 a, Float3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Float3 Mul(Float3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}

}  // namespace

void BoardBox(const Board& board, const BoardPlaces& places, GridPoint& min_point,
              GridPoint& max_point) {
    LayoutState box;
    for (int id : board.layed_ids) {
        const TilePlace& tile = places[id];
        updateMinPointMaxPoint(box, tile.bottom_pos);
        updateMinPointMaxPoint(box, tile.top_pos);
    }
    min_point = box.min_point;
    max_point = box.max_point;
}

FramingTargets ComputeFraming(const Board& board, const BoardPlaces& places,
                              const FramingInputs& in) {
    FramingTargets out;
    BoardBox(board, places, out.min_point, out.max_point);
    const GridPoint lo = out.min_point;
    const GridPoint hi = out.max_point;

    // The box includes the origin, so lo is never positive and hi never negative, and the absolute
    // values add up to the width: -9 and 11 give 20, plus 3 of margin.
    float w = static_cast<float>(std::abs(lo.x) + std::abs(hi.x) + 3);
    if (in.playerCount > 2) {
        // The side hands cover part of the screen's width.
        w = w * in.screenSizeUI.x / (in.screenSizeUI.x - 3.5f * in.widthDominoOpponentsUI);
    }
    // Scales the box height up from the board area to the whole screen: 10 units in 800 of 1000 UI
    // units need 12.5.
    const float h = static_cast<float>(std::abs(lo.y) + std::abs(hi.y) + 4) / in.boardHeightUI *
                    in.screenSizeUI.y;

    out.targetCameraSize = std::max(0.5f * std::max(h, w / in.screenRatio), kMinCameraSize);
    // The visible height, twice the camera size, spans screenSizeUI.y, which converts the UI
    // offset to table units: size 10, offset 50 and height 1000 lower the camera by 1.
    out.targetCameraPos = {
        static_cast<float>(lo.x + hi.x) * 0.5f, in.cameraHeight,
        static_cast<float>(lo.y + hi.y) * 0.5f -
            out.targetCameraSize * 2 * in.centerBoardFromCenterScreenUI / in.screenSizeUI.y};
    return out;
}

float EaseShare(float dt) {
    // The cap stops a slow frame from overshooting: from 0.25 seconds on, the whole gap closes in
    // one step.
    return std::min(std::max(kEaseRate * dt, 0.0f), 1.0f);
}

float EaseCameraSize(float cameraSize, float target, float dt, bool& done) {
    const float d = target - cameraSize;
    if (std::abs(d) > kEaseStop) {
        done = false;
        return cameraSize + d * EaseShare(dt);
    }
    done = true;
    return target;
}

Float3 EaseCameraPos(Float3 position, Float3 target, float dt, bool& done) {
    const Float3 d = Sub(target, position);
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kEaseStop) {
        done = true;
        return target;
    }
    done = false;
    return Add(position, Mul(d, EaseShare(dt)));
}

Glide StartGlide(Float3 lastLocalPosition, Float3 lastLocalEulerAngles, Float3 pos, Float3 rot) {
    Glide g;
    g.pos = pos;
    g.rot = rot;
    g.t = 0;
    g.diffPos = Sub(pos, lastLocalPosition);
    g.diffRot = Sub(rot, lastLocalEulerAngles);
    return g;
}

bool StepGlide(Glide& glide, Float3& lastLocalPosition, Float3& lastLocalEulerAngles, float dt,
               TilePose& shown) {
    // Tested before t advances, so a t past 1 is never used to interpolate, and the exact target
    // replaces any rounding error.
    if (glide.t >= 1) {
        lastLocalPosition = glide.pos;
        lastLocalEulerAngles = glide.rot;
        shown = {glide.pos, glide.rot};
        return false;
    }
    shown = {Add(lastLocalPosition, Mul(glide.diffPos, glide.t)),
             Add(lastLocalEulerAngles, Mul(glide.diffRot, glide.t))};
    glide.t += kGlideRate * dt;
    return true;
}
