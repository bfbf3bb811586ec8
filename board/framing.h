#pragma once
// Camera framing and tile motion as pure steps: the targets that make the line of play fill the
// board area of the screen, the per-frame easing of the camera towards them, and the per-frame
// step of a tile's glide. The table controller's routines call these once per frame with the
// engine's frame time. No engine header here.

#include "board/layout.h"
#include "match/records.h"

// A size in UI units (the screen is 600 UI units wide).
struct UISize {
    float x = 600;
    float y = 0;
};

// What the framing needs from the table layout and the match.
struct FramingInputs {
    float screenRatio = 0.5625f;              // screen width / height, pixels
    UISize screenSizeUI;                      // (600, 600 * height / width)
    float boardHeightUI = 1;                  // height of the board area; must be positive
    float centerBoardFromCenterScreenUI = 0;  // board area's centre above the screen's centre
    float widthDominoOpponentsUI = 50;        // width of a tile in an opponent's hand
    int playerCount = 2;
    float cameraHeight = 0;  // the camera's height above the table (kept)
};

// Where the camera should end up, and the box of half centres it frames.
struct FramingTargets {
    float targetCameraSize = 10;  // orthographic size: half the visible height, table units
    Float3 targetCameraPos;       // (box centre x, cameraHeight, box centre y - board offset)
    GridPoint min_point, max_point;
};

// The bounding box of every laid tile's half centres (their `places`), origin included.
void BoardBox(const Board& board, const BoardPlaces& places, GridPoint& min_point,
              GridPoint& max_point);

// The framing targets of the laid tiles at their `places`: the larger of the visible heights
// that fit the box's height plus 4 into the board area and the box's width plus 3 into the
// screen's width, never below 20 units of height; the box's centre on the centre of the board
// area.
FramingTargets ComputeFraming(const Board& board, const BoardPlaces& places,
                              const FramingInputs& in);

// The share of the remaining gap an easing step closes after a frame of `dt` seconds.
float EaseShare(float dt);

// One step of the camera size easing. Within 0.05 of `target` it returns `target` exactly and
// sets `done`; otherwise it closes EaseShare(dt) of the gap and clears `done`.
float EaseCameraSize(float cameraSize, float target, float dt, bool& done);

// One step of the camera position easing, likewise: stops within a distance of 0.05.
Float3 EaseCameraPos(Float3 position, Float3 target, float dt, bool& done);

// One tile's glide to a new pose: straight, at even speed, in about a third of a second.
// `diffPos` and `diffRot` are fixed at the start; the start pose is the pose the tile's object
// last came to rest at (its `lastLocalPosition` and `lastLocalEulerAngles`, kept by the table),
// read anew at every step, so a glide started while an earlier one runs follows it.
struct Glide {
    Float3 pos;  // target position in the board's frame
    Float3 rot;  // target Euler angles, degrees
    float t = 0;
    Float3 diffPos;
    Float3 diffRot;
};

// Starts a glide from the rest pose `lastLocalPosition` / `lastLocalEulerAngles` to the pose.
Glide StartGlide(Float3 lastLocalPosition, Float3 lastLocalEulerAngles, Float3 pos, Float3 rot);

// One frame of a glide from the tile's rest pose. While it runs it writes into `shown` the pose
// to show this frame and returns true (the first step shows the start pose). When t has reached
// 1 it sets the rest pose to the target, writes the exact target into `shown` and returns
// false. Angles are interpolated as plain numbers, without taking the shorter way round.
bool StepGlide(Glide& glide, Float3& lastLocalPosition, Float3& lastLocalEulerAngles, float dt,
               TilePose& shown);
