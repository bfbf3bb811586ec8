#pragma once
// Touch and back-key input. Backends push raw events as they come; once per frame the engine
// turns them into the state the game reads, the first finger only:
//   Began in the frame the finger went down, Moved or Stationary while it stays down, Ended in
//   the frame it lifted (touchCount still 1 then), and no touch from the next frame on.
// Each raw down and up gets its own frame: a down and an up inside one frame still give a
// Began frame and then an Ended frame.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/base_names.h"

namespace plat {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// The keys of keyboard play, as the backends map them: the arrows; Next and Previous for Tab
// and Shift+Tab; Activate for Enter and Space. (Escape is the back key.)
enum class Key : uint8_t { Left, Right, Up, Down, Next, Previous, Activate };

// Position in screen pixels, (0, 0) at the bottom-left.
struct Touch {
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Ended;
};

class Input {
  public:
    // This frame's state.
    int touchCount() const { return touching_ ? 1 : 0; }
    // The touch of index i (only 0 exists); any other index gives the last known position
    // with phase Ended.
    Touch GetTouch(int i) const;
    // True in the frame the back key (Esc on the desktop) was pressed.
    bool backKeyDown() const { return backDown_; }
    // Takes this frame's back press for the caller: true once, and backKeyDown is false after.
    bool TakeBack() {
        const bool was = backDown_;
        backDown_ = false;
        return was;
    }
    // Mouse wheel turns in this frame, in lines (positive: turned away from the player, which
    // scrolls a list back towards its top); 0 in most frames.
    float scrollLines() const { return scroll_; }

    // Raw events from the backend, in pixels; called on the main thread.
    void PushTouchDown(Vec2 pixel);
    void PushTouchMove(Vec2 pixel);
    void PushTouchUp(Vec2 pixel);
    // The system took the touch away (a call, a gesture): Canceled instead of Ended.
    void PushTouchCancel();
    void PushBack();
    void PushKey(Key key);

    // The keys pressed in this frame, in order (key repeat included).
    const std::vector<Key>& keys() const { return keys_; }
    // True once a key was pressed, until the next touch: what shows the keyboard focus.
    bool keyboardActive() const { return keyboardActive_; }
    void PushScroll(float lines);

    // Engine, once per frame: consumes raw events into this frame's state.
    void BeginFrame();

  private:
    enum class RawKind : uint8_t { Down, Move, Up, Cancel };
    struct Raw {
        RawKind kind;
        Vec2 position;
    };
    std::deque<Raw> queue_;
    int backPresses_ = 0;
    std::vector<Key> keyQueue_;
    std::vector<Key> keys_;
    bool keyboardActive_ = false;
    bool touching_ = false;
    bool backDown_ = false;
    float pendingScroll_ = 0;
    float scroll_ = 0;
    Touch touch_{};
};

}  // namespace plat
