/*
 * Rebuilds the list of pressable buttons from both widget trees whenever it is needed, and applies
 * the frame's keys to it. Step checks the remembered button against that fresh list, moves or
 * presses for each key in turn, then places the ring. When the scene takes the keys, Step clears
 * focus and hides the ring, so a RingAround call has to come later in the same frame to show.
 * Nothing is cached between frames except the focused pointer and the ring's four bars.
 */
#include "platform/focus.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui.h"

namespace plat {

namespace {

constexpr Color kRingColor{1.0f, 0.84f, 0.0f, 1.0f};  // gold, seen on every table colour
constexpr float kRingThickness = 5;                   // UI units
constexpr float kRingGap = 4;                         // between the ring and what it marks

// Without a canvas there is nothing to convert with, so canvas coordinates are returned unchanged.
Vec2 CentrePixel(const Widget& w) {
    const Vec2 c = w.LocalToCanvas(w.localRect().center());
    return w.canvas() ? w.canvas()->CanvasToScreen(c) : c;
}

// The button a touch at this pixel would press (as the engine's tap handling decides).
const Widget* PressedAt(Engine& engine, Vec2 pixel) {
    const std::vector<Widget*> hits = engine.HitTest(pixel);
    if (hits.empty()) return nullptr;
    // The nearest widget with a handler decides alone: if it is not interactable the result is
    // null, even when a button further up could be pressed.
    for (const Widget* w = hits.front(); w; w = w->parent())
        if (w->onClick) return w->interactable ? w : nullptr;
    return nullptr;
}

void AddButtons(Widget& w, std::vector<Widget*>& out) {
    // An inactive or destroyed widget hides its whole subtree. One that merely has no handler or
    // is not interactable is left out, but its children are still visited.
    if (!w.activeSelf() || w.destroyed()) return;
    if (w.onClick && w.interactable) out.push_back(&w);
    for (std::size_t i = 0; i < w.childCount(); ++i) AddButtons(*w.child(i), out);
}

}  // namespace

std::vector<Widget*> KeyFocus::Reachable(Engine& engine) {
    std::vector<Widget*> all;
    AddButtons(engine.overlay().root(), all);
    if (Scene* s = engine.scenes().current()) AddButtons(s->canvas().root(), all);
    std::vector<std::pair<Vec2, Widget*>> reachable;
    for (Widget* w : all) {
        const Vec2 at = CentrePixel(*w);
        // Only the centre is tested. A label on top of the button still counts, since PressedAt
        // climbs from it to the button; another button or panel over the centre rules it out.
        if (PressedAt(engine, at) == w) reachable.emplace_back(at, w);
    }
    // Reading order: higher on screen first (pixels count up from the bottom), then leftmost.
    std::stable_sort(reachable.begin(), reachable.end(), [](const auto& a, const auto& b) {
        if (a.first.y != b.first.y) return a.first.y > b.first.y;
        return a.first.x < b.first.x;
    });
    std::vector<Widget*> out;
    out.reserve(reachable.size());
    for (const auto& r : reachable) out.push_back(r.second);
    return out;
}

namespace {
const std::string* FirstText(const Widget& w) {
    // Disabled or empty text does not count, so the search goes on into the active children.
    if (w.text() && w.text()->enabled && !w.text()->text.empty()) return &w.text()->text;
    for (std::size_t i = 0; i < w.childCount(); ++i)
        if (w.child(i)->activeSelf())
            if (const std::string* t = FirstText(*w.child(i))) return t;
    return nullptr;
}
}  // namespace

std::vector<std::string> KeyFocus::NamesOf(const std::vector<Widget*>& buttons) {
    std::vector<std::string> names;
    names.reserve(buttons.size());
    for (const Widget* w : buttons) {
        const std::string* t = FirstText(*w);
        std::string name = t ? *t : w->name;
        for (char& c : name)
            if (c == '\n') c = ' ';
        names.push_back(std::move(name));
    }
    return names;
}

bool KeyFocus::PressReachable(Engine& engine, std::size_t index) {
    const std::vector<Widget*> buttons = Reachable(engine);
    if (index >= buttons.size()) return false;
    const std::function<void()> handler = buttons[index]->onClick;
    handler();
    return true;
}

void KeyFocus::Step(Engine& engine, bool sceneTakesKeys) {
    const Input& input = engine.input();
    if (sceneTakesKeys && input.keyboardActive()) {
        // A message box over the scene is answered first.
        std::vector<Widget*> overlayButtons;
        AddButtons(engine.overlay().root(), overlayButtons);
        // One overlay button that can really be pressed is enough to keep the keys from the scene;
        // a covered one is not.
        for (Widget* w : overlayButtons)
            if (PressedAt(engine, CentrePixel(*w)) == w) sceneTakesKeys = false;
    }
    sceneHasKeys_ = sceneTakesKeys;
    if (sceneTakesKeys || !input.keyboardActive()) {
        // A scene that takes the keys places the ring itself in its update, every frame.
        focused_ = nullptr;
        PlaceRing(engine, nullptr);
        return;
    }
    std::vector<Widget*> buttons = Reachable(engine);
    // The remembered widget may have been destroyed since the last frame, so its address is only
    // compared here. Following it is allowed once it is found in the list.
    auto at = std::find(buttons.begin(), buttons.end(), focused_);
    if (at == buttons.end()) focused_ = nullptr;
    for (Key key : input.keys()) {
        if (buttons.empty()) break;
        const auto n = static_cast<long>(buttons.size());
        // Looked up again for each key, because an Activate earlier in the same frame may have
        // replaced the list. No focus gives -1.
        long i =
            focused_ ? std::find(buttons.begin(), buttons.end(), focused_) - buttons.begin() : -1;
        switch (key) {
            case Key::Right:
            case Key::Down:
            case Key::Next:
                // From -1 this lands on 0, the first button; with three buttons, 2 wraps to 0.
                i = (i + 1) % n;
                focused_ = buttons[static_cast<std::size_t>(i)];
                break;
            case Key::Left:
            case Key::Up:
            case Key::Previous:
                // No focus needs its own case to start at the last button: with n = 3, the formula
                // would turn -1 into 1. From 0 it gives 2.
                i = i < 0 ? n - 1 : (i + n - 1) % n;
                focused_ = buttons[static_cast<std::size_t>(i)];
                break;
            case Key::Activate:
                if (focused_) {
                    // A copy: the handler may replace or clear onClick, or destroy the button.
                    const std::function<void()> handler = focused_->onClick;
                    handler();
                    // What the press opened or closed decides what can be reached next.
                    buttons = Reachable(engine);
                    if (std::find(buttons.begin(), buttons.end(), focused_) == buttons.end())
                        focused_ = nullptr;
                }
                break;
        }
    }
    PlaceRing(engine, focused_);
}

void KeyFocus::RingAround(Engine& engine, const Widget* w) {
    PlaceRing(engine, engine.input().keyboardActive() ? w : nullptr);
}

void KeyFocus::PlaceRing(Engine& engine, const Widget* w) {
    Canvas& overlay = engine.overlay();
    if (!w || w->destroyPending() || !w->activeInHierarchy()) {
        for (Widget* bar : ring_)
            if (bar) bar->SetActive(false);
        return;
    }
    // The bars are made once and then only moved, shown or hidden. Their anchors at (0, 0) make
    // positions count from the overlay's lower left corner, and raycastTarget is off so that a bar
    // lying over a neighbouring button does not take its touches or make it unreachable.
    if (!ring_[0]) {
        for (std::size_t i = 0; i < ring_.size(); ++i) {
            Widget* bar = overlay.root().CreateChild("focus_ring");
            bar->anchorMin = bar->anchorMax = {0, 0};
            Image* img = bar->AddImage();
            img->color = kRingColor;
            img->raycastTarget = false;
            ring_[i] = bar;
        }
    }
    // The marked rectangle in the overlay's units (both canvases span the same screen).
    const Rect r = w->CanvasRect();
    const float scale = w->canvas() ? w->canvas()->scaleFactor() / overlay.scaleFactor() : 1.0f;
    const Vec2 lo{r.min.x * scale - kRingGap, r.min.y * scale - kRingGap};
    const Vec2 hi{r.max.x * scale + kRingGap, r.max.y * scale + kRingGap};
    const float t = kRingThickness;
    // The horizontal bars are longer by one thickness at each end, which fills the corners. For a
    // widget from x = 100 to 300 at scale 1, lo.x is 96, hi.x is 304 and the width is 218.
    const Vec2 width{hi.x - lo.x + 2 * t, t}, height{t, hi.y - lo.y};
    const std::array<std::pair<Vec2, Vec2>, 4> bars{{
        {{(lo.x + hi.x) / 2, lo.y - t / 2}, width},   // bottom
        {{(lo.x + hi.x) / 2, hi.y + t / 2}, width},   // top
        {{lo.x - t / 2, (lo.y + hi.y) / 2}, height},  // left
        {{hi.x + t / 2, (lo.y + hi.y) / 2}, height},  // right
    }};
    for (std::size_t i = 0; i < ring_.size(); ++i) {
        ring_[i]->anchoredPosition = bars[i].first;
        ring_[i]->sizeDelta = bars[i].second;
        ring_[i]->SetActive(true);
        // Repeated on each placement, since overlay children added after the bars would otherwise
        // follow them in the order.
        ring_[i]->SetAsLastSibling();
    }
}

}  // namespace plat
