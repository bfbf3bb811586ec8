// The frame loop in the browser and the page's calls into the game.
#include <emscripten.h>

#include <algorithm>

#include "platform/web/browser.h"

// clang-format off
EM_JS(void, dominoes_js_size, (int* out), {
    Module.rt.resize();
    HEAP32[out >> 2] = Module.canvas.width;
    HEAP32[(out >> 2) + 1] = Module.canvas.height;
    HEAPF32[(out >> 2) + 2] = Module.rt.dpr;
});
// f is a byte address, so f >> 2 is its index among the heap's floats. Each command takes 16
// floats: three commands make a view of 48. The view shares the game's memory, nothing is copied.
EM_JS(void, dominoes_js_draw, (const float* f, int n), {
    Module.rt.draw(HEAPF32.subarray(f >> 2, (f >> 2) + n * 16), n);
});
EM_JS(void, dominoes_js_started, (), { Module.rt.started(); });
EM_JS(void, dominoes_js_buttons, (const char* s), { Module.rt.buttons(UTF8ToString(s)); });
// clang-format on

namespace plat::web {

namespace {

// A frame after a stall (a hidden page, a slow phone) steps animations no further than this.
constexpr double kMaxStep = 0.1;

double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

}  // namespace

// The exported web_ functions reach the backend through this and do nothing while it is null.
WebBackend* WebBackend::current_ = nullptr;

WebBackend::WebBackend() {
    current_ = this;
    UpdateLayout();
}

// The loop holds a raw pointer to this object, so it is cancelled here. The check keeps a newer
// backend current when an older one is destroyed after it.
WebBackend::~WebBackend() {
    emscripten_cancel_main_loop();
    if (current_ == this) current_ = nullptr;
}

void WebBackend::UpdateLayout() {
    // Three 4-byte slots in the order dominoes_js_size fills them: two ints, then a float.
    struct {
        int w;
        int h;
        float dpr;
    } size{1, 1, 1};
    static_assert(sizeof size == 12);
    dominoes_js_size(reinterpret_cast<int*>(&size));
    // DrawableToCss divides by this, so zero or less becomes 1.
    dpr_ = size.dpr > 0 ? size.dpr : 1;
    const draw::WindowLayout next = draw::ComputeWindowLayout(size.w, size.h, false);
    const bool changed = next.game != layout_.game || next.drawableW != layout_.drawableW ||
                         next.drawableH != layout_.drawableH;
    layout_ = next;
    if (changed) {
        redraw_ = true;
        if (engine_) engine_->SetScreenSize(layout_.gameSize());
    }
}

Vec2 WebBackend::DrawableToCss(Vec2 drawable) const {
    return drawable / dpr_;
}

void WebBackend::Run(Engine& engine, AppServices& services, std::function<void()> beforeFrame) {
    engine_ = &engine;
    services_ = &services;
    beforeFrame_ = std::move(beforeFrame);
    UpdateLayout();
    // UpdateLayout passes the size on when it changes, and the constructor has already measured
    // once without an engine, so the first size is handed over here.
    engine.SetScreenSize(layout_.gameSize());
    start_ = last_ = NowSeconds();
    dominoes_js_started();
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop_arg(&WebBackend::FrameThunk, this, 0, 0);
}

void WebBackend::FrameThunk(void* self) {
    static_cast<WebBackend*>(self)->Frame();
}

void WebBackend::Frame() {
    const double now = NowSeconds();
    // A 5 s stall steps 0.1 s, a normal 0.016 s passes unchanged, and a clock that went backwards
    // gives 0.
    const double elapsed = std::clamp(now - last_, 0.0, kMaxStep);
    last_ = now;
    if (hidden_) return;
    UpdateLayout();
    if (beforeFrame_) beforeFrame_();
    // A zero step becomes 1/60 s, so the step is always positive. The second argument is the
    // unclamped time since Run, stalls and hidden time included.
    engine_->Frame(static_cast<float>(elapsed > 0 ? elapsed : 1.0 / 60.0), now - start_);
    const bool changed = builder_.Build(*engine_, layout_);
    // An unchanged picture is not sent again; redraw_ forces it when the same commands must be
    // drawn anew, as after a resize.
    if (changed || redraw_) {
        PackDrawList(builder_.commands(), packed_);
        dominoes_js_draw(packed_.data(), static_cast<int>(packed_.size() / kFloatsPerCommand));
        redraw_ = false;
    }
    textures_.EndFrame();

    // The page mirrors the buttons a tap can reach, by name, for screen readers.
    std::string names;
    // The order matters: the page reports a press by its index in this list.
    for (const std::string& n : KeyFocus::NamesOf(KeyFocus::Reachable(*engine_))) {
        names += n;
        names += '\n';
    }
    if (names != buttonNames_) {
        buttonNames_ = names;
        dominoes_js_buttons(names.c_str());
    }
}

void WebBackend::OnPointer(PointerKind kind, Vec2 drawable) {
    if (engine_) pointer_.Handle(kind, drawable, layout_, engine_->input());
}

void WebBackend::OnBack() {
    if (engine_) engine_->input().PushBack();
}

void WebBackend::OnKey(int key) {
    // The range check comes before the cast; Key::Activate is the highest number let through, so a
    // key numbered above it would be dropped here.
    if (!engine_ || key < 0 || key > static_cast<int>(Key::Activate)) return;
    engine_->input().PushKey(static_cast<Key>(key));
}

void WebBackend::OnReducedMotion(bool reduce) {
    if (engine_) engine_->SetSystemReducedMotion(reduce);
}

void WebBackend::OnPress(int index) {
    // A negative index is dropped before the cast, which would turn -1 into a huge number.
    if (engine_ && index >= 0) KeyFocus::PressReachable(*engine_, static_cast<std::size_t>(index));
}

void WebBackend::OnWheel(float lines) {
    if (engine_) engine_->input().PushScroll(lines);
}

void WebBackend::OnVisibility(bool hidden) {
    // A repeated report stops here, so the services hear of each change once.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (!hidden) {
        // Restarts the step clock, so the hidden time is not taken as one long step.
        last_ = NowSeconds();
        redraw_ = true;
    }
    if (services_) services_->NotifyPause(hidden);
}

void WebBackend::OnContextRestored() {
    // The next frame's draw list uploads what it needs again and is drawn.
    textures_.Forget();
    // The rebuilt commands may equal the last ones and count as unchanged, so the draw is forced.
    redraw_ = true;
}

}  // namespace plat::web

extern "C" {

// Clamping keeps the cast within 0 to 3: a kind of 7 becomes 3, and -1 becomes 0.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, float x, float y) {
    if (auto* b = plat::web::WebBackend::current())
        b->OnPointer(static_cast<plat::web::PointerKind>(std::clamp(kind, 0, 3)), {x, y});
}

EMSCRIPTEN_KEEPALIVE void web_wheel(float lines) {
    if (auto* b = plat::web::WebBackend::current()) b->OnWheel(lines);
}

EMSCRIPTEN_KEEPALIVE void web_back() {
    if (auto* b = plat::web::WebBackend::current()) b->OnBack();
}

EMSCRIPTEN_KEEPALIVE void web_key(int key) {
    if (auto* b = plat::web::WebBackend::current()) b->OnKey(key);
}

EMSCRIPTEN_KEEPALIVE void web_reduced_motion(int reduce) {
    if (auto* b = plat::web::WebBackend::current()) b->OnReducedMotion(reduce != 0);
}

EMSCRIPTEN_KEEPALIVE void web_press(int index) {
    if (auto* b = plat::web::WebBackend::current()) b->OnPress(index);
}

EMSCRIPTEN_KEEPALIVE void web_context_restored() {
    if (auto* b = plat::web::WebBackend::current()) b->OnContextRestored();
}

EMSCRIPTEN_KEEPALIVE void web_visibility(int hidden) {
    if (auto* b = plat::web::WebBackend::current()) b->OnVisibility(hidden != 0);
}

}  // extern "C"
