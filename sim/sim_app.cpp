#include "sim/sim_app.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/dates.h"
#include "base/random.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/ad_manager.h"
#include "shell/app.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "sim/app_bot.h"
#include "sim/sim_check.h"
#include "sim/sim_events.h"
#include "table/table_scene.h"

namespace sim {
namespace {

const char* AdKindEventName(plat::AdKind kind) {
    switch (kind) {
        case plat::AdKind::Banner:
            return "banner";
        case plat::AdKind::Interstitial:
            return "interstitial";
        case plat::AdKind::AppOpen:
            return "appopen";
    }
    return "unknown";
}

const char* AdActionEventName(AdAction act) {
    switch (act) {
        case AdAction::Request:
            return "request";
        case AdAction::Load:
            return "load";
        case AdAction::Show:
            return "show";
        case AdAction::Close:
            return "close";
    }
    return "unknown";
}

const char* ButtonEventName(MessageBoxButton b) {
    switch (b) {
        case MessageBoxButton::Send:
            return "send";
        case MessageBoxButton::Later:
            return "later";
        case MessageBoxButton::Never:
            return "never";
        case MessageBoxButton::Back:
            return "back";
    }
    return "unknown";
}

}  // namespace

// Runs the app until enough matches or hands are played; the exit code of the simulator.
int RunApp(const AppRunOptions& opt, const char* argv0) {
    const auto wallStart = std::chrono::steady_clock::now();
    plat::HeadlessBackend backend(opt.screen);
    plat::Engine& engine = backend.engine();
    plat::SeededRandom gameRandom(opt.seed);
    plat::SeededRandom botRandom(opt.seed ^ 0x5DEECE66Dull);
    plat::SeededRandom adRandom(opt.seed ^ 0x9E3779B97F4A7C15ull);
    plat::ManualClock clock(1767225600);  // 2026-01-01 00:00:00 UTC: runs do not depend on the date
    plat::RecordingAppServices services;
    plat::SimulatedAdSdk sdk(engine.mainThread());
    // Ad answers asked for during a frame land in that same frame, whatever the machine's load.
    engine.SetBeforeMainThreadActions([&sdk] { sdk.WaitIdle(); });
    EventLog log(engine, opt.events);

    AppEnvironment env;
    env.engine = &engine;
    env.random = &gameRandom;
    env.clock = &clock;
    if (opt.prefsPath.empty())
        env.prefsMedium = std::make_unique<plat::MemoryMedium>();
    else
        env.prefsMedium = std::make_unique<plat::FileMedium>(opt.prefsPath, &clock);
    env.services = &services;
    env.adSdk = &sdk;
    env.settingsPath = DefaultSettingsPath(argv0);
    env.tableObserver = &log;
    long sceneLoads = 0;
    std::optional<InvariantCheck> check;
    env.sceneComing = [&](int n) {
        if (check) check->SceneComing(n);
        ++sceneLoads;
        log.Emit({{"ev", "scene"}, {"n", n}});
    };
    auto app = std::make_unique<DominoesApp>(std::move(env));
    app->data().playerCount = opt.players;
    if (opt.check) check.emplace(engine, app->prefs(), app->data(), true);

    AppBot bot(botRandom, opt.policy, opt.mode);
    long prompts = 0, adsShown = 0;
    bool hooked = false;
    engine.scenes().AddLoadListener([&](int n, plat::Scene& scene) {
        bot.SceneLoaded(n);
        if (!hooked) {
            hooked = true;
            if (AlertMessageBox* box = app->messageBox()) {
                box->onClosed = [&](const MessageBoxMessage& m, MessageBoxButton b) {
                    ++prompts;
                    log.Emit({{"ev", "prompt"},
                              {"kind", m.isRatePopup ? "rate" : "alert"},
                              {"button", ButtonEventName(b)}});
                };
            }
            if (AdManager* ads = app->ads()) {
                ads->trace = [&](plat::AdKind kind, AdAction act) {
                    if (act == AdAction::Show) ++adsShown;
                    log.Emit({{"ev", "ad"},
                              {"kind", AdKindEventName(kind)},
                              {"act", AdActionEventName(act)}});
                };
            }
        }
        if (n == 2) {
            const StaticData& sd = app->data();
            log.gm = &static_cast<TableScene&>(scene).gameManager();
            if (sd.handCount == 1 && !sd.pleaseLoadMe)
                log.Emit({{"ev", "match"},
                          {"mode", sd.gameType},
                          {"players", sd.playerCount},
                          {"seed", opt.seed}});
        } else {
            log.gm = nullptr;
        }
    });

    app->Launch();
    uint64_t frames = 0;
    long matchesDone = 0;
    int exitCode = 0;
    double adShownAt = -1, adCloseAfter = 0;
    double lastProgress = 0;
    long lastSceneLoads = 0, lastHands = 0;
    const uint64_t kMaxFrames = 2000000000ull;
    // Game seconds without a scene load or a hand end before the run counts as stuck.
    const double kStall = 900;
    while (frames < kMaxFrames) {
        if (sdk.fullScreenAdShowing()) {
            // The ad covers the screen: nobody touches the game until it is closed.
            if (adShownAt < 0) {
                adShownAt = engine.time();
                adCloseAfter = 1.0 + adRandom.Range(3000) / 1000.0;
            } else if (engine.time() - adShownAt >= adCloseAfter) {
                sdk.CloseFullScreenAd();
                adShownAt = -1;
            }
        } else if (auto err = bot.Act(engine)) {
            std::cerr << "dominoes-sim: touch-play fault: " << *err << "\n";
            exitCode = 1;
            break;
        }
        sdk.WaitIdle();
        backend.Step(opt.dt);
        ++frames;
        if (check) {
            plat::Scene* scene = engine.scenes().current();
            const bool table = scene && scene->started() && engine.scenes().currentIndex() == 2;
            check->AfterFrame(table ? &static_cast<TableScene*>(scene)->gameManager() : nullptr);
            if (check->fault()) break;
        }
        if (sceneLoads != lastSceneLoads || log.hands != lastHands) {
            lastSceneLoads = sceneLoads;
            lastHands = log.hands;
            lastProgress = engine.time();
        } else if (engine.time() - lastProgress > kStall) {
            std::cerr << "dominoes-sim: the app made no progress for " << kStall
                      << " s of game time (scene " << engine.scenes().currentIndex() << ")\n";
            exitCode = 1;
            break;
        }
        if (log.matchEnded) {
            log.matchEnded = false;
            if (++matchesDone >= opt.matches) break;
        }
        if (opt.hands > 0 && log.hands >= opt.hands) break;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    app.reset();  // the store saves what is pending
    if (check) {
        check->AtExit();
        if (check->fault()) {
            std::cerr << "dominoes-sim: check failed " << *check->fault() << "\n";
            exitCode = 1;
        }
    }
    std::fflush(stdout);
    std::fprintf(stderr,
                 "matches %ld, hands %ld, frames %llu, wall %.3f s, %.1f hands/s; scenes %ld, "
                 "prompts %ld, ads shown %ld, settings opened %d, left mid-hand %d\n",
                 log.matches, log.hands, static_cast<unsigned long long>(frames), wall,
                 wall > 0 ? static_cast<double>(log.hands) / wall : 0.0, sceneLoads, prompts,
                 adsShown, bot.settingsOpened, bot.menuTripsMidHand);
    return exitCode;
}

}  // namespace sim
