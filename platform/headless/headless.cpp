/*
 * Runs the engine without a display, on frame times the caller chooses, and describes what is on
 * screen as lists or text. Running and tapping both go through Step, so app time and real time
 * advance together and no wall clock is read. Snapshot walks the scene's widgets, its sprites and
 * then the overlay, copying what is shown; ToText prints all widgets before the sprites.
 */
#include "platform/headless/headless.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace plat {

HeadlessBackend::HeadlessBackend(Vec2 screenPixels) : engine_(screenPixels) {}

void HeadlessBackend::Step(float dt) {
    real_ += static_cast<double>(dt);
    engine_.Frame(dt, real_);
}

void HeadlessBackend::RunFor(double seconds, float dt) {
    if (dt <= 0) return;
    // Whole frames, with the same slack the routines use, so 1 s at 1/60 s is 60 frames.
    const auto frames = static_cast<long long>(std::ceil(seconds / dt - 1e-4));
    // The slack absorbs float error: 0.01f is slightly below 0.01, so 1 s divided by it is just
    // over 100 and would round up to 101 frames. A real remainder still gets a frame: 0.25 s at
    // 0.1 s runs 3. Zero or negative seconds run none.
    for (long long i = 0; i < frames; ++i) Step(dt);
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    // Without a positive dt the elapsed time would never reach the limit, so the condition is
    // asked just once.
    if (dt <= 0) return done();
    double elapsed = 0;
    // The condition is tested before the time limit, so a run can succeed without any frame, and
    // the last frame's result still counts.
    while (!done()) {
        if (elapsed >= maxSeconds) return false;
        Step(dt);
        elapsed += static_cast<double>(dt);
    }
    return true;
}

// Press and release need a frame each: the engine notes the button in the frame the touch begins
// and calls its handler in the frame it ends. A tap therefore advances the clock by 2 * dt.
void HeadlessBackend::Tap(Vec2 pixel, float dt) {
    TouchDown(pixel);
    Step(dt);
    TouchUp(pixel);
    Step(dt);
}

Vec2 HeadlessBackend::PixelOf(const Widget& widget) const {
    const Canvas* c = widget.canvas();
    const Vec2 centre = widget.LocalToCanvas(widget.localRect().center());
    return c ? c->CanvasToScreen(centre) : centre;
}

// The tap goes through normal hit testing, so whatever covers the widget's centre receives it
// instead.
void HeadlessBackend::TapWidget(const Widget& widget, float dt) {
    Tap(PixelOf(widget), dt);
}

namespace {
void AddWidgets(Widget* w, const std::string& prefix, bool overlay, float parentAlpha,
                std::vector<WidgetView>& out) {
    if (!w->activeSelf() || w->destroyed()) return;
    // Group alpha multiplies down the tree: two nested groups at 0.5 give 0.25, and an image
    // colour with alpha 0.8 below them is reported as 0.2.
    const float alpha = parentAlpha * (w->group() ? w->group()->alpha : 1.0f);
    const std::string path = prefix.empty() ? w->name : prefix + "/" + w->name;
    const Image* img = w->image();
    const Text* txt = w->text();
    const bool showsImage = img && img->enabled;
    const bool showsText = txt && txt->enabled && !txt->text.empty();
    // A widget that shows nothing gets no entry, but its name stays in the paths of its children,
    // which are still visited.
    if (showsImage || showsText) {
        WidgetView v;
        v.path = path;
        v.widget = w;
        v.rect = w->CanvasRect();
        v.rotation = w->canvasRotation();
        v.overlay = overlay;
        v.alpha = alpha;
        if (showsImage) {
            v.hasImage = true;
            v.sprite = img->sprite;
            v.color = img->color;
            v.color.a *= alpha;
        }
        if (showsText) {
            v.hasText = true;
            v.text = txt->text;
            v.textColor = txt->color;
            v.textColor.a *= alpha;
        }
        out.push_back(std::move(v));
    }
    for (std::size_t i = 0; i < w->childCount(); ++i)
        AddWidgets(w->child(i), path, overlay, alpha, out);
}

void AddSprites(Transform* t, const std::string& prefix, std::vector<SpriteView>& out) {
    if (!t->activeSelf() || t->destroyed()) return;
    const std::string path = prefix.empty() ? t->name : prefix + "/" + t->name;
    const auto sprites = t->sprites();
    if (!sprites.empty()) {
        const Vec3 scale = t->lossyScale();
        const Vec3 euler = t->eulerAngles();
        for (const SpriteRenderer* s : sprites) {
            if (!s->enabled) continue;
            SpriteView v;
            v.path = path;
            v.transform = t;
            v.sprite = s->sprite;
            v.color = s->color;
            v.sortingOrder = s->sortingOrder;
            // Sprites lie in the transform's local xz plane, so the offset's y goes to z and the
            // height below is scaled by scale.z. Mirroring by a negative scale still gives a
            // positive size.
            v.position = t->TransformPoint({s->offset.x, 0, s->offset.y});
            v.eulerAngles = euler;
            v.size = {s->size.x * std::fabs(scale.x), s->size.y * std::fabs(scale.z)};
            out.push_back(std::move(v));
        }
    }
    for (std::size_t i = 0; i < t->childCount(); ++i) AddSprites(t->child(i), path, out);
}

std::string Num(float v) {
    // Rounded to 3 decimals and never "-0", so the text is stable across compilers.
    float r = std::round(v * 1000.0f) / 1000.0f;
    // Negative zero compares equal to 0, so -0.0003, which rounds to -0, is replaced here and
    // prints as 0.
    if (r == 0) r = 0;
    char buf[32];
    // %g keeps six significant digits, so larger values lose decimals: 1234.567 prints as 1234.57.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(r));
    return buf;
}

std::string ColorText(Color c) {
    return "(" + Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a) + ")";
}
}  // namespace

ScreenSnapshot HeadlessBackend::Snapshot() const {
    ScreenSnapshot snap;
    Engine& e = const_cast<Engine&>(engine_);
    snap.sceneIndex = e.scenes().currentIndex();
    if (Scene* s = e.scenes().current()) {
        AddWidgets(&s->canvas().root(), "", false, 1, snap.widgets);
        Transform& root = s->root();
        // Starting at the root's children keeps the root's name out of sprite paths, whereas
        // widget paths begin with the canvas root's name.
        for (std::size_t i = 0; i < root.childCount(); ++i)
            AddSprites(root.child(i), "", snap.sprites);
        snap.cameraPosition = s->camera().position;
        snap.cameraSize = s->camera().orthographicSize;
    }
    // Added after the scene's widgets, so FindWidget returns a scene match before an overlay one.
    AddWidgets(&e.overlay().root(), "", true, 1, snap.widgets);
    return snap;
}

std::string HeadlessBackend::SnapshotText() const {
    return Snapshot().ToText();
}

const WidgetView* ScreenSnapshot::FindWidget(const std::string& suffix) const {
    for (const WidgetView& v : widgets) {
        // The suffix is compared by characters, not by path parts: "Button" also matches
        // "Panel/OkButton". The returned pointer refers into this snapshot's list and must not
        // outlive it.
        if (v.path.size() >= suffix.size() &&
            v.path.compare(v.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &v;
    }
    return nullptr;
}

std::vector<const WidgetView*> ScreenSnapshot::WithText(const std::string& text) const {
    std::vector<const WidgetView*> out;
    for (const WidgetView& v : widgets)
        if (v.hasText && v.text == text) out.push_back(&v);
    return out;
}

std::string ScreenSnapshot::ToText() const {
    std::ostringstream os;
    os << "scene " << sceneIndex << " camera (" << Num(cameraPosition.x) << ","
       << Num(cameraPosition.y) << "," << Num(cameraPosition.z) << ") size " << Num(cameraSize)
       << "\n";
    for (const WidgetView& v : widgets) {
        os << (v.overlay ? "overlay " : "widget ") << v.path << " rect (" << Num(v.rect.min.x)
           << "," << Num(v.rect.min.y) << ")-(" << Num(v.rect.max.x) << "," << Num(v.rect.max.y)
           << ")";
        if (v.rotation != 0) os << " rot " << Num(v.rotation);
        if (v.hasImage) os << " sprite " << v.sprite << " color " << ColorText(v.color);
        if (v.hasText) os << " text \"" << v.text << "\" color " << ColorText(v.textColor);
        os << "\n";
    }
    for (const SpriteView& v : sprites) {
        os << "sprite " << v.path << " #" << v.sprite << " at (" << Num(v.position.x) << ","
           << Num(v.position.y) << "," << Num(v.position.z) << ") rot (" << Num(v.eulerAngles.x)
           << "," << Num(v.eulerAngles.y) << "," << Num(v.eulerAngles.z) << ") size ("
           << Num(v.size.x) << "," << Num(v.size.y) << ") order " << v.sortingOrder << " color "
           << ColorText(v.color) << "\n";
    }
    return os.str();
}

}  // namespace plat
