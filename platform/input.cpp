#include "platform/input.h"

namespace plat {

Touch Input::GetTouch(int i) const {
    if (i == 0 && touching_) return touch_;
    return {touch_.position, TouchPhase::Ended};
}

void Input::PushTouchDown(Vec2 pixel) {
    queue_.push_back({RawKind::Down, pixel});
}

void Input::PushTouchMove(Vec2 pixel) {
    queue_.push_back({RawKind::Move, pixel});
}

void Input::PushTouchUp(Vec2 pixel) {
    queue_.push_back({RawKind::Up, pixel});
}

void Input::PushTouchCancel() {
    queue_.push_back({RawKind::Cancel, touch_.position});
}

void Input::PushBack() {
    ++backPresses_;
}

void Input::PushKey(Key key) {
    keyQueue_.push_back(key);
}

void Input::PushScroll(float lines) {
    pendingScroll_ += lines;
}

void Input::BeginFrame() {
    keys_.swap(keyQueue_);
    keyQueue_.clear();
    if (!keys_.empty()) keyboardActive_ = true;
    // Every turn of the wheel since the last frame lands in this one.
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;

    // One back press per frame, so two quick presses are two frames with backKeyDown.
    backDown_ = backPresses_ > 0;
    if (backDown_) --backPresses_;

    // A touch that ended last frame is gone now.
    if (touching_ && (touch_.phase == TouchPhase::Ended || touch_.phase == TouchPhase::Canceled))
        touching_ = false;

    bool changed = false;  // this frame already has its phase event
    bool moved = false;
    while (!queue_.empty() && !changed) {
        const Raw ev = queue_.front();
        switch (ev.kind) {
            case RawKind::Down:
                if (touching_) {
                    // A second down without an up: the finger is simply elsewhere now.
                    touch_.position = ev.position;
                    moved = true;
                } else {
                    touching_ = true;
                    keyboardActive_ = false;
                    touch_ = {ev.position, TouchPhase::Began};
                    changed = true;
                }
                queue_.pop_front();
                continue;
            case RawKind::Move:
                if (touching_) {
                    touch_.position = ev.position;
                    moved = true;
                }
                queue_.pop_front();
                continue;
            case RawKind::Up:
            case RawKind::Cancel:
                if (touching_) {
                    if (ev.kind == RawKind::Up) touch_.position = ev.position;
                    touch_.phase =
                        ev.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                    changed = true;
                }
                queue_.pop_front();
                continue;
        }
    }
    if (touching_ && !changed) touch_.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
}

}  // namespace plat
