// The desktop backend's input and app states, on SDL's offscreen video driver: SDL events in,
// the engine's touches, back key and pauses out. The window is 800 x 600, wider than 3:4, so
// the game column is 450 px wide from x = 175, with a 58 px banner strip under a 542 px game.
#include "platform/sdl/backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace plat::sdl {
namespace {

struct Backend : ::testing::Test {
    SdlBackend backend;
    std::unique_ptr<Engine> engine;
    MainThreadQueue queue;
    HouseAdSdk ads{queue};
    LoopHooks hooks;
    std::vector<bool> pauses;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // SDL's software renderer, so no GL library is loaded (Mesa leaves allocations behind
        // at exit, which a sanitizer build would report).
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        WindowConfig config;
        config.width = 800;
        config.height = 600;
        std::string why;
        if (!backend.Open(config, why)) GTEST_SKIP() << "no offscreen video: " << why;
        ASSERT_EQ(backend.layout().game, (draw::PixelRect{175, 0, 450, 542}));
        engine = std::make_unique<Engine>(backend.layout().gameSize());
        hooks.onPause = [this](bool p) { pauses.push_back(p); };
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void Push(SDL_Event ev) {
        SDL_PushEvent(&ev);
        backend.ProcessEvents(*engine, &ads, hooks);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = x;
            ev.button.y = y;
        }
        Push(ev);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        Push(ev);
    }
    void Key(SDL_Keycode key) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = key;
        Push(ev);
    }
    void Window(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        Push(ev);
    }
    // One engine frame; returns the touch it saw (phase Ended and count 0 when none).
    std::pair<int, Touch> Frame() {
        engine->Frame(1.0f / 60, engine->time());
        return {engine->input().touchCount(), engine->input().GetTouch(0)};
    }
};

TEST_F(Backend, MouseIsTheTouchInGamePixels) {
    Mouse(SDL_MOUSEBUTTONDOWN, 175 + 45, 100);
    auto [n, t] = Frame();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // y from the bottom of the game area (542 px high).
    EXPECT_EQ(t.position, (Vec2{45, 442}));

    // Dragged out of the window: the touch keeps to the game's edge.
    Mouse(SDL_MOUSEMOTION, 20, 590);
    std::tie(n, t) = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vec2{0, 0}));

    Mouse(SDL_MOUSEBUTTONUP, 700, 10);
    std::tie(n, t) = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, (Vec2{450, 532}));
    EXPECT_EQ(Frame().first, 0);
}

TEST_F(Backend, PressesOutsideTheGameAreNotTouches) {
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 300);  // the left band
    Mouse(SDL_MOUSEBUTTONUP, 50, 300);
    EXPECT_EQ(Frame().first, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 570);  // the banner strip
    Mouse(SDL_MOUSEMOTION, 400, 300);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300);
    EXPECT_EQ(Frame().first, 0);
    EXPECT_EQ(Frame().first, 0);
}

TEST_F(Backend, TheFirstFingerIsTheTouchAndOthersAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);  // drawable (400, 300)
    auto [n, t] = Frame();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(t.position, (Vec2{225, 242}));
    // A second finger and the mouse change nothing while the first is down.
    Finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 100);
    Finger(SDL_FINGERUP, 8, 0.3f, 0.3f);
    Mouse(SDL_MOUSEBUTTONUP, 300, 100);
    std::tie(n, t) = Frame();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    std::tie(n, t) = Frame();
    EXPECT_EQ(t.position, (Vec2{225, 392}));
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    std::tie(n, t) = Frame();
    EXPECT_EQ(t.phase, TouchPhase::Ended);
}

TEST_F(Backend, EscapeIsTheBackKey) {
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(engine->input().backKeyDown());
    Frame();
    EXPECT_FALSE(engine->input().backKeyDown());
    Key(SDLK_AC_BACK);
    Frame();
    EXPECT_TRUE(engine->input().backKeyDown());
    Key(SDLK_SPACE);
    Frame();
    EXPECT_FALSE(engine->input().backKeyDown());
}

TEST_F(Backend, AFullScreenAdTakesTheInputUntilClosed) {
    std::shared_ptr<InterstitialAd> ad;
    ads.LoadInterstitial(
        "u", {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
    ads.Pump();
    ASSERT_NE(ad, nullptr);
    ad->Show();
    // A tap on the card (not its close button) reaches neither the game nor the ad.
    Mouse(SDL_MOUSEBUTTONDOWN, 400, 300);
    Mouse(SDL_MOUSEBUTTONUP, 400, 300);
    EXPECT_EQ(Frame().first, 0);
    EXPECT_TRUE(ads.View().fullScreen.has_value());
    // The close button closes it.
    const FullScreenAdLayout a = LayoutFullScreenAd(backend.layout());
    const int cx = a.close.x + a.close.w / 2, cy = a.close.y + a.close.h / 2;
    Mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    Mouse(SDL_MOUSEBUTTONUP, cx, cy);
    EXPECT_FALSE(ads.View().fullScreen.has_value());
    EXPECT_EQ(Frame().first, 0);

    // With an ad up, the back key closes the ad and is not the game's.
    std::shared_ptr<AppOpenAd> open;
    ads.LoadAppOpen("o", ScreenOrientation::Portrait, {},
                    [&](std::shared_ptr<AppOpenAd> o, std::optional<AdError>) { open = o; });
    ads.Pump();
    open->Show();
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(ads.View().fullScreen.has_value());
    Frame();
    EXPECT_FALSE(engine->input().backKeyDown());
}

TEST_F(Backend, HiddenOrMinimisedIsThePause) {
    std::vector<AppState> states;
    ads.SetAppStateListener([&](AppState s) { states.push_back(s); });
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(backend.paused());
    Window(SDL_WINDOWEVENT_HIDDEN);  // still paused: no second notification
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(backend.paused()) << "still minimised";
    Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(backend.paused());
    Window(SDL_WINDOWEVENT_HIDDEN);
    Window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
    ads.Pump();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground,
                                             AppState::Background, AppState::Foreground}));
}

// Another window taking the focus (for any time) is no trip to the background: no pause, no
// app-state change for the ads (which would greet the return with an app-open ad), and the
// game keeps stepping.
TEST_F(Backend, AFocusChangeIsNotAPause) {
    std::vector<AppState> states;
    ads.SetAppStateListener([&](AppState s) { states.push_back(s); });
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(backend.paused());
    Window(SDL_WINDOWEVENT_EXPOSED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(backend.paused());
    // Minimised while unfocused is a pause, and restoring it ends the pause although the
    // focus is elsewhere.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(backend.paused());
    Window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(backend.paused());
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    ads.Pump();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

TEST_F(Backend, ResizingChangesTheEnginesScreen) {
    SDL_SetWindowSize(backend.window(), 540, 960);
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(ev);
    EXPECT_EQ(backend.layout().game, (draw::PixelRect{0, 0, 540, 891}));
    EXPECT_EQ(engine->screenSize(), (Vec2{540, 891}));
}

TEST_F(Backend, ClosingTheWindowEndsTheLoop) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    Push(ev);
    EXPECT_TRUE(backend.quitRequested());
}

}  // namespace
}  // namespace plat::sdl
