#pragma once
// The page's pointer as the engine's one touch. The page hands over the first pointer that
// went down (finger, pen or the mouse's main button) until it lifts, in drawable pixels of the
// canvas (top-left origin, y down). A press that begins outside the game area (on a band of a
// wide screen) is not the game's and is ignored to its end; a drag that leaves the game area
// keeps to its edge.

#include <cstdint>

#include "platform/draw/window_layout.h"
#include "platform/input.h"

namespace plat::web {

enum class PointerKind : uint8_t { Down, Move, Up, Cancel };

class PointerInput {
  public:
    void Handle(PointerKind kind, Vec2 drawable, const draw::WindowLayout& layout, Input& input);
    // A touch of the game is in progress.
    bool down() const { return down_; }

  private:
    bool down_ = false;
};

}  // namespace plat::web
