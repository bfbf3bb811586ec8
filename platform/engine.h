#pragma once
// The engine: clocks, input, scenes, the overlay canvas and the frame step. One Engine per
// app, passed by reference to whoever needs it (there is no global accessor). A backend owns
// it and calls Frame once per displayed frame.
//
// Order within a frame:
//   1. clocks advance (deltaTime, time, realtimeSinceStartup, frameCount)
//   2. input: raw events become this frame's touch and back-key state
//   3. button clicks (a tap that began and ended on a button)
//   4. the current scene: Start (first frame only), then Update
//   5. routines: the scene's scheduler, then the engine's own (long-lived services)
//   6. actions posted from other threads with RunOnMainThread
//   7. destroyed objects and widgets are removed
//   8. a pending scene load takes effect

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base_names.h"
#include "platform/focus.h"
#include "platform/input.h"
#include "platform/main_thread.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace plat {

class Engine {
  public:
    explicit Engine(Vec2 screenPixels = {1080, 1920});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Input& input() { return input_; }
    // Keyboard focus over the buttons (and the ring a scene may show).
    KeyFocus& focus() { return focus_; }
    SceneManager& scenes() { return scenes_; }
    // The widget layer above every scene; it survives scene loads (the message box lives here).
    Canvas& overlay() { return overlay_; }
    // Routines of long-lived services, kept across scene loads.
    Scheduler& routines() { return routines_; }

    // Seconds of the current frame.
    float deltaTime() const { return deltaTime_; }
    // Real seconds since start-up, as the backend measured them.
    double realtimeSinceStartup() const { return realtime_; }
    // The app clock: the sum of all frame times.
    double time() const { return time_; }
    uint64_t frameCount() const { return frameCount_; }

    Vec2 screenSize() const { return screen_; }
    // Resizes every canvas and camera.
    void SetScreenSize(Vec2 pixels);

    // Touch-responsive widgets under the pixel, topmost first: the overlay's, then the
    // current scene's.
    std::vector<Widget*> HitTest(Vec2 screenPixel) const;

    // One frame of dt seconds; realNow is the real time since start-up.
    void Frame(float dt, double realNow);

    // Thread safe: runs action on the main thread in step 6 of the next frame.
    void RunOnMainThread(std::function<void()> action) { mainThread_.Post(std::move(action)); }
    MainThreadQueue& mainThread() { return mainThread_; }
    // Called in every frame right before the actions posted from other threads run. A
    // simulation waits here for its simulated services to answer, so that what they post always
    // lands in the same frame and a seed replays the same run.
    void SetBeforeMainThreadActions(std::function<void()> hook) {
        beforeMainThread_ = std::move(hook);
    }

    // Reduced motion: asked by the player (a setting) or by the system (the browser's
    // prefers-reduced-motion). Glides, slides and camera moves then jump to where they end;
    // they take as long as ever, so the turns keep their timing.
    void SetReducedMotion(bool byPlayer) { playerReducedMotion_ = byPlayer; }
    void SetSystemReducedMotion(bool bySystem) { systemReducedMotion_ = bySystem; }
    bool reducedMotion() const { return playerReducedMotion_ || systemReducedMotion_; }
    // The progress of a motion that is t of its way (0..1): t, or its end with reduced motion.
    float MotionProgress(float t) const { return reducedMotion() ? 1.0f : t; }

    // The app went to the background (true) or came back (false): tells the current scene.
    void NotifyApplicationPause(bool paused);

  private:
    friend class SceneManager;
    void ProcessClicks();
    void AttachScene(Scene& scene);

    Vec2 screen_;
    Input input_;
    KeyFocus focus_;
    Canvas overlay_;
    Scheduler routines_;
    SceneManager scenes_;
    MainThreadQueue mainThread_;
    std::function<void()> beforeMainThread_;
    float deltaTime_ = 0;
    double time_ = 0;
    double realtime_ = 0;
    uint64_t frameCount_ = 0;
    bool playerReducedMotion_ = false;
    bool systemReducedMotion_ = false;
    Widget* pressed_ = nullptr;  // the button a touch began on, until it ends
};

}  // namespace plat
