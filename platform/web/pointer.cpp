/*
 * Turns the page's pointer events into touches for the engine's input, with down_ letting through
 * only the moves and the end of a press that began in the game area.
 */
#include "platform/web/pointer.h"

namespace plat::web {

void PointerInput::Handle(PointerKind kind, Vec2 p, const draw::WindowLayout& layout,
                          Input& input) {
    switch (kind) {
        case PointerKind::Down:
            // A second Down during a touch is dropped too, so touches never overlap.
            if (down_ || !layout.game.Contains(p)) return;
            down_ = true;
            input.PushTouchDown(layout.DrawableToGame(p));
            return;
        case PointerKind::Move:
            if (down_) input.PushTouchMove(layout.DrawableToGameClamped(p));
            return;
        case PointerKind::Up:
            if (!down_) return;
            down_ = false;
            input.PushTouchUp(layout.DrawableToGameClamped(p));
            return;
        case PointerKind::Cancel:
            if (!down_) return;
            down_ = false;
            input.PushTouchCancel();
            return;
    }
}

}  // namespace plat::web
