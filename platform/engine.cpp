#include "platform/engine.h"

namespace plat {

Engine::Engine(Vec2 screenPixels) : screen_(screenPixels), overlay_(screenPixels), scenes_(*this) {
    overlay_.root().name = "Overlay";
}

Engine::~Engine() {
    scenes_.UnloadCurrent();
    routines_.StopAll();
}

void Engine::SetScreenSize(Vec2 pixels) {
    screen_ = pixels;
    overlay_.SetScreenSize(pixels);
    if (Scene* s = scenes_.current()) {
        s->canvas().SetScreenSize(pixels);
        s->camera().SetScreenSize(pixels);
    }
}

void Engine::AttachScene(Scene& scene) {
    scene.engine_ = this;
    scene.canvas().SetScreenSize(screen_);
    scene.camera().SetScreenSize(screen_);
    scene.scheduler().SetTime(time_);
}

std::vector<Widget*> Engine::HitTest(Vec2 screenPixel) const {
    std::vector<Widget*> hits = overlay_.HitTest(screenPixel);
    if (const Scene* s = scenes_.current()) {
        const std::vector<Widget*> below = s->canvas().HitTest(screenPixel);
        hits.insert(hits.end(), below.begin(), below.end());
    }
    return hits;
}

namespace {
// The button a touch at this point goes to: the topmost touch-responsive widget takes the
// touch, and the nearest widget with onClick from it up the tree handles it. A topmost widget
// with no handler above it swallows the touch.
Widget* ClickTarget(const std::vector<Widget*>& hits) {
    if (hits.empty()) return nullptr;
    for (Widget* w = hits.front(); w; w = w->parent()) {
        if (w->onClick) return w->interactable ? w : nullptr;
    }
    return nullptr;
}
}  // namespace

void Engine::ProcessClicks() {
    if (input_.touchCount() == 0) return;
    const Touch t = input_.GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began:
            pressed_ = ClickTarget(HitTest(t.position));
            break;
        case TouchPhase::Ended: {
            Widget* pressed = pressed_;
            pressed_ = nullptr;
            // A release clicks only the button the touch began on.
            if (!pressed) break;
            Widget* target = ClickTarget(HitTest(t.position));
            if (target && target == pressed) {
                // A copy: the handler may replace or clear onClick, or destroy the widget.
                const std::function<void()> handler = target->onClick;
                handler();
            }
            break;
        }
        case TouchPhase::Canceled:
            pressed_ = nullptr;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
    }
}

void Engine::Frame(float dt, double realNow) {
    ++frameCount_;
    deltaTime_ = dt;
    time_ += static_cast<double>(dt);
    realtime_ = realNow;
    // The very first load (before any scene exists) happens at once, so frame 1 has a scene.
    if (!scenes_.current() && scenes_.loadPending()) scenes_.ApplyPendingLoad();
    if (Scene* s = scenes_.current()) s->scheduler().SetTime(time_);
    routines_.SetTime(time_);

    input_.BeginFrame();
    ProcessClicks();
    {
        const Scene* s = scenes_.current();
        focus_.Step(*this, s && s->started_ && s->TakesKeys());
    }

    if (Scene* s = scenes_.current()) {
        if (!s->started_) {
            s->started_ = true;
            s->Start();
        }
        s->Update();
        s->scheduler().Tick(time_);
    }
    routines_.Tick(time_);

    if (beforeMainThread_) beforeMainThread_();
    mainThread_.Drain();

    if (pressed_ && pressed_->destroyPending()) pressed_ = nullptr;
    if (Scene* s = scenes_.current()) {
        s->root().CollectDestroyed();
        s->canvas().CollectDestroyed();
    }
    overlay_.CollectDestroyed();

    scenes_.ApplyPendingLoad();
}

void Engine::NotifyApplicationPause(bool paused) {
    if (Scene* s = scenes_.current()) s->OnApplicationPause(paused);
}

}  // namespace plat
