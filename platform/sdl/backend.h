#pragma once
// The desktop backend: an SDL2 window in portrait, its input turned into the engine's touches
// and back key, the app's pauses, the frame loop with its pacing, drawing, and screenshots.
//
// Input: the left mouse button and the first finger on a touch screen are the one touch the
// game knows (down, move, up), in drawable pixels converted to the game area's bottom-left
// origin; Esc and the Android back key are the back key. A full-screen house ad takes all
// input until it is closed (its close button or the back key).
//
// Pause: the window hidden or minimised is the app going to the background; shown again, it
// comes back. Losing the focus to another window is no pause: the game goes on behind it and
// no app-open ad greets the player's return. While hidden the game does not step. Closing the
// window (or the end of a screenshot run) tells the game it goes to the background once more,
// so the match is saved as it stands; then the window is hidden and the sound paused before
// anything is torn down, so quitting looks and sounds instant.

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app.h"
#include "platform/draw/window_layout.h"
#include "platform/engine.h"
#include "platform/sdl/house_ads.h"
#include "platform/sdl/mixer_output.h"
#include "platform/sdl/renderer.h"

namespace plat::sdl {

// The key of keyboard play a pressed key stands for (arrows, Tab and Shift+Tab, Enter, the
// keypad's Enter and Space); nothing for any other key.
std::optional<Key> PlayKeyOf(SDL_Keycode key, uint16_t mod);

struct WindowConfig {
    int width = 540;  // screen points
    int height = 960;
    bool fullscreen = false;
    bool bannerStrip = true;  // reserve the strip at the bottom for the banner
    // Draw with SDL's software renderer (see gl_probe.h) instead of the accelerated one.
    bool software = false;
    std::string title = "Dominoes";
    std::string fontPath = kDefaultFontPath;
};

// Where the window is made, in screen points: centred at the configured size, or covering the
// first display for full screen. Needs SDL's video subsystem.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
WindowPlacement PlaceWindow(const WindowConfig& config);

// What the frame loop calls out to.
struct LoopHooks {
    // Before every engine frame (the autoplay bot feeds its touches here).
    std::function<void()> beforeFrame;
    // The app went to the background (true) or came back (false).
    std::function<void(bool paused)> onPause;
    // Run every frame at full rate, never sleeping (autoplay).
    bool alwaysBusy = false;
    // When set: after screenshotAfter seconds of game time, write a PNG of the window there and
    // leave the loop.
    std::string screenshotPath;
    double screenshotAfter = 0;
};

class SdlBackend {
  public:
    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and its renderer. False, with the reason in error, when there is no
    // display (or no renderer); nothing is left open then.
    bool Open(const WindowConfig& config, std::string& error);
    // The name of SDL's renderer that draws the window ("opengl", "software", ...).
    std::string RendererName() const;

    // The game area in drawable pixels, for the engine's screen size.
    const draw::WindowLayout& layout() const { return layout_; }

    // Runs frames until the window is closed or the screenshot is written. ads and audio may
    // be null. Returns the exit code: 0, or 1 when the screenshot could not be written.
    int Run(Engine& engine, HouseAdSdk* ads, MixerAudioOutput* audio, const LoopHooks& hooks);

    // Reads the drawable's pixels (call after drawing, before presenting) into a PNG file.
    bool WriteScreenshot(const std::string& path);

    // Handles every event waiting in SDL's queue (Run does this before each frame); returns
    // true when one was input or changed the window (the next frame should come soon). ads
    // may be null.
    bool ProcessEvents(Engine& engine, HouseAdSdk* ads, const LoopHooks& hooks);
    // Handles one event, the same way.
    bool Handle(const SDL_Event& ev, Engine& engine, HouseAdSdk* ads, const LoopHooks& hooks);
    bool paused() const { return paused_; }
    bool quitRequested() const { return quit_; }
    SDL_Window* window() { return window_; }

  private:
    void UpdateLayout(Engine* engine);
    void PointerDown(Vec2 drawable, Engine& engine, HouseAdSdk* ads);
    void PointerMove(Vec2 drawable, Engine& engine);
    void PointerUp(Vec2 drawable, Engine& engine, HouseAdSdk* ads);
    void SetPaused(bool paused, const LoopHooks& hooks, HouseAdSdk* ads);
    Vec2 WindowToDrawable(float x, float y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    WindowConfig config_;
    draw::WindowLayout layout_;
    bool videoInit_ = false;
    bool quit_ = false;
    double quitAt_ = 0;   // when the close arrived (performance-counter seconds)
    bool redraw_ = true;  // the window needs drawing even if the picture did not change

    // The one touch: the mouse, or the finger that went down first.
    enum class Pointer : uint8_t { None, Mouse, Finger };
    Pointer pointer_ = Pointer::None;
    SDL_FingerID finger_ = 0;
    bool pointerToAd_ = false;  // the touch began on a full-screen ad

    bool hidden_ = false;
    bool paused_ = false;
};

// The desktop's answers to the app: log lines on stderr, web pages through the desktop's
// browser (SDL_OpenURL, never a shell), and plain device facts.
class DesktopAppServices final : public AppServices {
  public:
    // verbose: routine lines (Info) are printed too; otherwise only warnings reach stderr.
    explicit DesktopAppServices(bool verbose = false) : verbose_(verbose) {}
    void Log(const std::string& line) override;
    void Info(const std::string& line) override;
    void OpenURL(const std::string& url) override;
    std::string deviceModel() override;
    bool networkReachable() override { return false; }
    std::string packageIdentifier() override { return "org.example.dominoes"; }

  private:
    bool verbose_;
};

}  // namespace plat::sdl
