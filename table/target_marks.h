#pragma once
// The frames drawn round the board's targets while the player holds a tile (a drag or a key
// choice). Every target gets a thin frame and the nearest one a thick frame, so the two read
// apart by shape as well as by their tint; each frame is a light band inside a dark one, so it
// shows on light and dark tiles and on every table. The frames are made once and reused: showing,
// moving and hiding them allocates nothing.

#include <array>
#include <cstddef>

#include "platform/transform.h"

// The tints of a target tile's body: every target while none is nearest, then the nearest one,
// and the other targets once one is nearest. Warm yellow rather than green: it takes blue out,
// and the blue-yellow axis is the one red-green colour deficiencies keep; the other targets
// are the same hue a third darker, so that pair differs in lightness, which every eye sees.
inline constexpr plat::Color kTargetTint{1.0f, 0.95f, 0.4f, 1};
inline constexpr plat::Color kOtherTargetTint{0.65f, 0.62f, 0.26f, 1};

// The two bands of a frame.
inline constexpr plat::Color kMarkLight{1.0f, 0.97f, 0.85f, 1};
inline constexpr plat::Color kMarkDark{0.05f, 0.06f, 0.05f, 0.9f};

// Band widths in table units (a tile is 4 x 2): the light band of a frame, and the dark edge
// on each side of it.
inline constexpr float kThinMarkWidth = 0.1f;
inline constexpr float kThickMarkWidth = 0.32f;
inline constexpr float kMarkEdge = 0.05f;

// The draw order of the frames: over every laid tile (tiles use 0 .. 2 * 28 + 1).
inline constexpr int kMarkSortingOrder = 100;

class TargetMarks {
  public:
    // More than the open ends of any board (four with a spinner).
    static constexpr std::size_t kCapacity = 6;

    // Makes the frames under `board` (the tiles' parent) the first time; later calls do nothing.
    void Build(plat::Transform* board);
    // Frame `slot` round `tile` (a child of the same parent), thick when nearest.
    void Show(std::size_t slot, const plat::Transform* tile, bool nearest);
    // Hides the frames from `slot` on.
    void HideFrom(std::size_t slot);
    // Keeps each shown frame on its tile while the tile glides.
    void Follow();

    // What a frame shows now: its tile (null when hidden) and whether it is the thick one.
    const plat::Transform* TileOf(std::size_t slot) const { return tiles_[slot]; }
    bool IsThick(std::size_t slot) const { return thick_[slot]; }
    // The frame object of slot (null before Build).
    const plat::Transform* FrameOf(std::size_t slot) const { return frames_[slot]; }

  private:
    // Sets the bars of slot to a band of width w.
    void Shape(std::size_t slot, float w);

    std::array<plat::Transform*, kCapacity> frames_{};
    std::array<const plat::Transform*, kCapacity> tiles_{};
    std::array<bool, kCapacity> thick_{};
    // Per frame: four dark bars, then four light bars (top, bottom, left, right).
    std::array<std::array<plat::SpriteRenderer*, 8>, kCapacity> bars_{};
};
