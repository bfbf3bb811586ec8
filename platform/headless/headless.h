#pragma once
// The deterministic backend: an Engine driven by a manual clock, with touches injected in
// pixels and a plain description of what is on screen. Tests and the simulator run the real
// game on it as fast as the CPU allows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base_names.h"
#include "platform/engine.h"

namespace plat {

// One widget that would be drawn this frame.
struct WidgetView {
    std::string path;  // names from the canvas root down, joined by '/'
    Widget* widget = nullptr;
    Rect rect;           // canvas-space bounds of its corners
    float rotation = 0;  // degrees on the canvas
    bool overlay = false;
    bool hasImage = false;
    int sprite = -1;
    Color color;  // the image's colour with the group alpha applied
    bool hasText = false;
    std::string text;
    Color textColor;
    float alpha = 1;  // product of the group alphas
};

// One sprite on the table that would be drawn this frame.
struct SpriteView {
    std::string path;  // names from below the scene root down, joined by '/'
    Transform* transform = nullptr;
    int sprite = -1;
    Color color;
    int sortingOrder = 0;
    Vec3 position;     // world position of the sprite's centre
    Vec3 eulerAngles;  // world rotation of its object
    Vec2 size;         // world size (scaled)
};

// What is shown: widgets in drawing order (scene canvas, then overlay), table sprites in
// object order, and the camera.
struct ScreenSnapshot {
    std::vector<WidgetView> widgets;
    std::vector<SpriteView> sprites;
    Vec3 cameraPosition;
    float cameraSize = 0;
    int sceneIndex = -1;

    // The first visible widget whose path ends with the given suffix, or null.
    const WidgetView* FindWidget(const std::string& pathSuffix) const;
    // Every visible widget showing exactly this text.
    std::vector<const WidgetView*> WithText(const std::string& text) const;
    // One line per item, stable across runs (for golden comparisons and failure messages).
    std::string ToText() const;
};

class HeadlessBackend {
  public:
    explicit HeadlessBackend(Vec2 screenPixels = {1080, 1920});

    Engine& engine() { return engine_; }

    // One frame of dt seconds; real time advances by dt too.
    void Step(float dt = kDefaultDt);
    // Frames of dt until at least seconds have passed (rounded to whole frames).
    void RunFor(double seconds, float dt = kDefaultDt);
    // Frames of dt until done() is true (checked before each frame) or maxSeconds have
    // passed; returns whether done() became true.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, float dt = kDefaultDt);

    // Touches in screen pixels, (0, 0) at the bottom-left; they take effect in the next Step.
    void TouchDown(Vec2 pixel) { engine_.input().PushTouchDown(pixel); }
    void TouchMove(Vec2 pixel) { engine_.input().PushTouchMove(pixel); }
    void TouchUp(Vec2 pixel) { engine_.input().PushTouchUp(pixel); }
    // Down, one frame, up, one frame: a quick tap complete with its Began and Ended frames.
    void Tap(Vec2 pixel, float dt = kDefaultDt);
    // Taps the centre of a widget.
    void TapWidget(const Widget& widget, float dt = kDefaultDt);
    // The back key; takes effect in the next Step.
    void Back() { engine_.input().PushBack(); }
    // The screen pixel at a widget's centre.
    Vec2 PixelOf(const Widget& widget) const;

    double realTime() const { return real_; }
    // What is on screen now.
    ScreenSnapshot Snapshot() const;
    // Same as Snapshot().ToText().
    std::string SnapshotText() const;

    static constexpr float kDefaultDt = 1.0f / 60.0f;

  private:
    Engine engine_;
    double real_ = 0;
};

}  // namespace plat
