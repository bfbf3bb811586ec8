#include "platform/sdl/backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <vector>

#include "art/files.h"
#include "art/render.h"
#include "art/sprites.h"
#include "platform/sdl/pacing.h"

namespace plat::sdl {

namespace {

// Frames kept at full rate after input or a change of the window, so a tap's down and up
// frames, the drop that follows and the redraw all come at once.
constexpr int kHoldFrames = 6;
double Now() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

// Frames without a change of the picture after which it counts as still.
constexpr int kStillFrames = 10;

// With DOMINOES_FRAME_STATS set, how many frames ran and how many drew a new picture, printed
// when the loop ends (to see the pacing at work).
struct FrameStats {
    long frames = 0;
    long renders = 0;
    double start = 0;
    FrameStats() : start(Now()) {}
    ~FrameStats() {
        if (!SDL_getenv("DOMINOES_FRAME_STATS")) return;
        const double s = Now() - start;
        std::fprintf(stderr, "dominoes: %ld frames, %ld drawn, in %.1f s (%.1f frames/s)\n", frames,
                     renders, s, s > 0 ? frames / s : 0.0);
    }
};

bool IsInput(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_WINDOWEVENT:
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<Key> PlayKeyOf(SDL_Keycode key, uint16_t mod) {
    switch (key) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? Key::Previous : Key::Next;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return Key::Activate;
        default:
            return std::nullopt;
    }
}

WindowPlacement PlaceWindow(const WindowConfig& config) {
    WindowPlacement at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height};
    SDL_Rect screen{};
    // Full screen: the window is made as large as the screen from the start. A window manager
    // would resize it anyway; without one (a bare X server) nobody does, and SDL would report
    // the screen's size for a window that kept the default one.
    if (config.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0)
        at = {screen.x, screen.y, screen.w, screen.h};
    return at;
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool SdlBackend::Open(const WindowConfig& config, std::string& error) {
    config_ = config;
    // One touch only: no mouse events made up from touches, nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Without a display server SDL falls back to drivers that show nothing; those count only
    // when asked for by name (SDL_VIDEODRIVER=offscreen for tests).
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool explicitDriver = asked && *asked;
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!explicitDriver && !(x11 && *x11) && !(wayland && *wayland)) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoInit_ = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!explicitDriver && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "only the " + driver + " video driver is available";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const WindowPlacement at = PlaceWindow(config);
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(config.title.c_str(), at.x, at.y, at.w, at.h, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 240);
    const art::Image icon = art::RenderSprite(art::kSpriteAppIcon, 64);
    if (icon.width > 0) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()),
                                                            icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
#if defined(__GLIBC__)
    // Pictures come and go in large buffers (a rendered sprite, its upload, the driver's copy);
    // a fixed threshold keeps every buffer of 128 KiB or more in its own mapping, returned to
    // the system when freed, where glibc's rising default would leave them in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    if (config.software) {
        // The window's own pixels go straight to the display: by default SDL would show them
        // through an OpenGL texture, loading the very driver this avoids.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    scene_ = std::make_unique<SceneRenderer>(renderer_, config.fontPath);
    UpdateLayout(nullptr);
    return true;
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "no";
    return info.name;
}

void SdlBackend::UpdateLayout(Engine* engine) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    const draw::WindowLayout next = draw::ComputeWindowLayout(w, h, config_.bannerStrip);
    const bool changed = next.game != layout_.game || next.drawableW != layout_.drawableW ||
                         next.drawableH != layout_.drawableH;
    layout_ = next;
    if (engine && changed) engine->SetScreenSize(layout_.gameSize());
}

Vec2 SdlBackend::WindowToDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(layout_.drawableW) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(layout_.drawableH) / static_cast<float>(std::max(wh, 1));
    return {x * sx, y * sy};
}

void SdlBackend::SetPaused(bool paused, const LoopHooks& hooks, HouseAdSdk* ads) {
    if (paused == paused_) return;
    paused_ = paused;
    if (hooks.onPause) hooks.onPause(paused);
    if (ads) ads->SendAppState(paused ? AppState::Background : AppState::Foreground);
}

void SdlBackend::PointerDown(Vec2 p, Engine& engine, HouseAdSdk* ads) {
    if (ads && ads->View().fullScreen) {
        pointerToAd_ = true;
        return;
    }
    pointerToAd_ = false;
    if (!layout_.game.Contains(p)) {
        pointer_ = Pointer::None;  // a press on a band or the banner strip is not the game's
        return;
    }
    engine.input().PushTouchDown(layout_.DrawableToGame(p));
}

void SdlBackend::PointerMove(Vec2 p, Engine& engine) {
    if (pointerToAd_) return;
    engine.input().PushTouchMove(layout_.DrawableToGameClamped(p));
}

void SdlBackend::PointerUp(Vec2 p, Engine& engine, HouseAdSdk* ads) {
    if (pointerToAd_) {
        pointerToAd_ = false;
        if (ads && ads->View().fullScreen) {
            const FullScreenAdLayout a = LayoutFullScreenAd(layout_);
            // A generous target: the button and a margin of half its size around it.
            const draw::PixelRect hit{a.close.x - a.close.w / 2, a.close.y - a.close.h / 2,
                                      a.close.w * 2, a.close.h * 2};
            if (hit.Contains(p)) ads->CloseFullScreen();
        }
        return;
    }
    engine.input().PushTouchUp(layout_.DrawableToGameClamped(p));
}

bool SdlBackend::Handle(const SDL_Event& ev, Engine& engine, HouseAdSdk* ads,
                        const LoopHooks& hooks) {
    switch (ev.type) {
        case SDL_QUIT:
            if (!quit_) quitAt_ = Now();
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateLayout(&engine);
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    hidden_ = false;
                    redraw_ = true;
                    break;
                default:
                    // A change of focus is not a pause: the game goes on behind another
                    // window, and coming back to it is no return to the foreground.
                    break;
            }
            SetPaused(hidden_, hooks, ads);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            hidden_ = true;
            SetPaused(true, hooks, ads);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            hidden_ = false;
            SetPaused(false, hooks, ads);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (pointer_ != Pointer::None) break;
            pointer_ = Pointer::Mouse;
            PointerDown(
                WindowToDrawable(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                engine, ads);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || pointer_ != Pointer::Mouse) break;
            PointerMove(
                WindowToDrawable(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)),
                engine);
            break;
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            engine.input().PushScroll(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                          ? -ev.wheel.preciseY
                                          : ev.wheel.preciseY);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (pointer_ != Pointer::Mouse) break;
            pointer_ = Pointer::None;
            PointerUp(
                WindowToDrawable(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)),
                engine, ads);
            break;
        case SDL_FINGERDOWN:
            if (pointer_ != Pointer::None) break;
            pointer_ = Pointer::Finger;
            finger_ = ev.tfinger.fingerId;
            PointerDown({ev.tfinger.x * static_cast<float>(layout_.drawableW),
                         ev.tfinger.y * static_cast<float>(layout_.drawableH)},
                        engine, ads);
            break;
        case SDL_FINGERMOTION:
            if (pointer_ != Pointer::Finger || ev.tfinger.fingerId != finger_) break;
            PointerMove({ev.tfinger.x * static_cast<float>(layout_.drawableW),
                         ev.tfinger.y * static_cast<float>(layout_.drawableH)},
                        engine);
            break;
        case SDL_FINGERUP:
            if (pointer_ != Pointer::Finger || ev.tfinger.fingerId != finger_) break;
            pointer_ = Pointer::None;
            PointerUp({ev.tfinger.x * static_cast<float>(layout_.drawableW),
                       ev.tfinger.y * static_cast<float>(layout_.drawableH)},
                      engine, ads);
            break;
        case SDL_KEYDOWN:
            if (const std::optional<Key> key = PlayKeyOf(ev.key.keysym.sym, ev.key.keysym.mod)) {
                // Held arrows repeat, as in any list; a held Enter does not press twice.
                if (!ev.key.repeat || *key != Key::Activate) engine.input().PushKey(*key);
                break;
            }
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                if (ads && ads->View().fullScreen)
                    ads->CloseFullScreen();
                else
                    engine.input().PushBack();
            }
            break;
        default:
            break;
    }
    return IsInput(ev);
}

bool SdlBackend::ProcessEvents(Engine& engine, HouseAdSdk* ads, const LoopHooks& hooks) {
    bool input = false;
    SDL_Event ev;
    while (!quit_ && SDL_PollEvent(&ev)) input = Handle(ev, engine, ads, hooks) || input;
    return input;
}

bool SdlBackend::WriteScreenshot(const std::string& path) {
    art::Image img;
    img.width = layout_.drawableW;
    img.height = layout_.drawableH;
    img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                             img.width * 4) != 0) {
        std::fprintf(stderr, "dominoes: cannot read the window's pixels: %s\n", SDL_GetError());
        return false;
    }
    // The window is opaque; some drivers leave alpha undefined.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    if (!art::WritePng(img, path)) {
        std::fprintf(stderr, "dominoes: cannot write the screenshot %s\n", path.c_str());
        return false;
    }
    return true;
}

int SdlBackend::Run(Engine& engine, HouseAdSdk* ads, MixerAudioOutput* audio,
                    const LoopHooks& hooks) {
    UpdateLayout(nullptr);
    engine.SetScreenSize(layout_.gameSize());
    const double start = Now();
    double last = start;
    FramePlan plan;
    int hold = kHoldFrames;
    int stillFrames = 0;
    redraw_ = true;
    FrameStats stats;
    quit_ = false;
    while (!quit_) {
        // Wait for the next frame's time, or for input when idle.
        double target = last + plan.interval;
        SDL_Event ev;
        while (!quit_) {
            const double remaining = target - Now();
            if (remaining <= 0) break;
            const int ms = std::max(1, static_cast<int>(std::ceil(remaining * 1000.0)));
            if (SDL_WaitEventTimeout(&ev, ms)) {
                if (Handle(ev, engine, ads, hooks)) {
                    hold = kHoldFrames;
                    // Input ends an idle wait, but frames still come at most 60 a second.
                    target = std::min(target, last + kFrameSeconds);
                }
            }
        }
        if (ProcessEvents(engine, ads, hooks)) hold = kHoldFrames;
        if (quit_) break;

        const double now = Now();
        const double elapsed = now - last;
        last = now;
        // Hidden: nothing to show and the app is in the background; the game waits.
        if (hidden_ && hooks.screenshotPath.empty()) {
            plan = FramePlan{kIdleTickSeconds, 0, true};
            continue;
        }
        if (ads) ads->Pump();
        if (audio) audio->Pump(now - start);
        if (hooks.beforeFrame) hooks.beforeFrame();
        engine.Frame(StepFor(plan, elapsed), now - start);

        std::optional<HouseAdView> view;
        if (ads) view = ads->View();
        const bool changed = scene_->Prepare(engine, layout_, view ? &*view : nullptr);
        const bool shoot =
            !hooks.screenshotPath.empty() && engine.time() + 1e-9 >= hooks.screenshotAfter;
        // An unchanged picture is left on screen as it is, unless the window lost it.
        if (changed || redraw_ || shoot) {
            scene_->Render();
            redraw_ = false;
            if (shoot) {
                const bool ok = WriteScreenshot(hooks.screenshotPath);
                SDL_RenderPresent(renderer_);
                if (hooks.onPause) hooks.onPause(true);
                return ok ? 0 : 1;
            }
            SDL_RenderPresent(renderer_);
        }
        stillFrames = changed ? 0 : stillFrames + 1;
        ++stats.frames;
        if (changed) ++stats.renders;

        PacingInput in = ReadPacing(engine);
        in.busy = in.busy || hooks.alwaysBusy || hold > 0 || pointer_ != Pointer::None ||
                  engine.input().touchCount() > 0 || (ads && ads->HasPending());
        in.still = stillFrames >= kStillFrames;
        if (hold > 0) --hold;
        plan = PlanNextFrame(in);
    }
    // Closing the window: the app goes to the background first, so the match is kept. Also
    // when it is there already: the game went on behind another window since it was told.
    if (hooks.onPause) hooks.onPause(true);
    const double saved = Now();
    // Then the window goes and the sound stops at once: what is left (the app, the audio and
    // the window's own teardown, an audio device draining its buffer) happens out of sight.
    SDL_HideWindow(window_);
    if (audio) SDL_PauseAudio(1);
    if (SDL_getenv("DOMINOES_QUIT_STATS") && quitAt_ > 0) {
        std::fprintf(stderr,
                     "dominoes: quit: match saved %.1f ms, window hidden %.1f ms after the close\n",
                     (saved - quitAt_) * 1000.0, (Now() - quitAt_) * 1000.0);
    }
    return 0;
}

void DesktopAppServices::Log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

void DesktopAppServices::Info(const std::string& line) {
    if (verbose_) Log(line);
}

void DesktopAppServices::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "dominoes: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

std::string DesktopAppServices::deviceModel() {
    return std::string("Desktop ") + SDL_GetPlatform();
}

}  // namespace plat::sdl
