#pragma once
// The whole app on the headless engine: the simulated ad SDK, recorded app services, a manual
// calendar clock and a store medium the test keeps (memory, or a file reopened across runs).

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/app.h"
#include "shell/menu_scene.h"
#include "table/table_scene.h"

inline constexpr const char* kTestSettings =
    R"({"android_bannerad_id":"and-banner","android_appopenad_id":"and-appopen",)"
    R"("android_interstitial_id":"and-inter","ios_bannerad_id":"ios-banner",)"
    R"("ios_appopenad_id":"ios-appopen","ios_interstitial_id":"ios-inter",)"
    R"("store_page_prefix":"https://store.example/details?id="})";

class AppFixture {
  public:
    // medium: the store (null: a fresh memory store); settings: the deployment settings text;
    // locale: the system's language.
    explicit AppFixture(std::unique_ptr<plat::StoreMedium> medium = nullptr,
                        std::optional<std::string> settings = std::string(kTestSettings),
                        uint64_t seed = 5, std::string locale = "")
        : random(seed), clock(1767225600) {
        AppEnvironment env;
        env.locale = std::move(locale);
        env.engine = &backend.engine();
        env.random = &random;
        env.clock = &clock;
        if (!medium) {
            auto m = std::make_unique<plat::MemoryMedium>();
            memory = m.get();
            medium = std::move(m);
        }
        env.prefsMedium = std::move(medium);
        env.services = &services;
        env.adSdk = &sdk;
        env.settingsText = std::move(settings);
        app = std::make_unique<DominoesApp>(std::move(env));
        backend.engine().scenes().AddLoadListener(
            [this](int n, plat::Scene&) { loads.emplace_back(n, backend.engine().time()); });
    }
    ~AppFixture() { app.reset(); }

    // One frame after the SDK's worker has answered whatever was due.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            sdk.WaitIdle();
            backend.Step(dt);
        }
    }
    void RunFor(double seconds) {
        const double end = backend.engine().time() + seconds - 1e-9;
        while (backend.engine().time() < end) Step();
    }
    template <class F>
    bool RunUntil(F done, double maxSeconds = 30) {
        const double end = backend.engine().time() + maxSeconds;
        while (!done()) {
            if (backend.engine().time() >= end) return false;
            Step();
        }
        return true;
    }
    void Tap(const plat::Widget* w) { backend.TapWidget(*w, dt); }
    int scene() { return backend.engine().scenes().currentIndex(); }
    MenuScene& menu() { return *static_cast<MenuScene*>(backend.engine().scenes().current()); }
    TableScene& table() { return *static_cast<TableScene*>(backend.engine().scenes().current()); }
    // The player closes the full-screen ad on screen, if any (its close reaches the app in
    // the frames after).
    void CloseShownAd() {
        if (sdk.CloseFullScreenAd()) Step(2);
    }
    // Launches and runs until the menu has started; the app-open ad shown there is closed, as
    // a player does before touching the menu.
    void LaunchToMenu() {
        app->Launch();
        RunUntil([this] { return scene() == 1; }, 5);
        Step();
        CloseShownAd();
    }
    // From the menu: opens mode and starts a new match; runs until the table has started (an
    // ad over it closed) and its loading cover has faded out.
    void NewMatch(int mode) {
        Tap(menu().layout().modeButtons[static_cast<size_t>(mode)]);
        RunFor(0.5);
        Tap(menu().layout().newGameButton);
        RunUntil([this] { return scene() == 2; }, 5);
        Step();
        CloseShownAd();
        RunUntil([this] { return !table().layout().loadingContainer->activeSelf(); }, 2);
    }

    float dt = 1.0f / 60.0f;
    plat::HeadlessBackend backend;
    base::SeededRandom random;
    base::ManualClock clock;
    plat::RecordingAppServices services;
    plat::SimulatedAdSdk sdk{backend.engine().mainThread()};
    plat::MemoryMedium* memory = nullptr;  // when the fixture made the store
    std::unique_ptr<DominoesApp> app;
    std::vector<std::pair<int, double>> loads;  // (scene, app time) of every load
};
