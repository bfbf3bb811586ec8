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
#include "table/scene_numbers.h"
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

// One run of the whole app: the engine, the simulated services and ad network, the app itself,
// the bot that plays it, and the bookkeeping of the loop.
class AppRun {
  public:
    AppRun(const AppRunOptions& opt, const char* argv0);
    RunResult Run();

  private:
    static constexpr uint64_t kMaxFrames = 2000000000ull;
    // Game seconds without a scene load or a hand end before the run counts as stuck.
    static constexpr double kStall = 900;

    void BuildApp(const char* argv0);
    // Each load: the bot forgets the old scene, the log follows the table; the first load also
    // hooks the message box and the ad manager into the log.
    void HookScenes();
    void HookPromptsAndAds();
    void TableLoaded(plat::Scene& scene);
    // Before a frame: a full-screen ad is closed after a moment, else the bot acts; false at a
    // touch-play fault.
    bool Act();
    // The invariants after the frame (with --check); false at the first fault.
    bool CheckFrame();
    // True when nothing moved on for kStall seconds of game time.
    bool Stalled();
    // Counts a match that ended; true when the run has played what it was asked for.
    bool Done();
    RunResult Finish();

    const AppRunOptions& opt_;
    const std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    plat::HeadlessBackend backend_;
    plat::Engine& engine_;
    base::SeededRandom gameRandom_;
    base::SeededRandom botRandom_;
    base::SeededRandom adRandom_;
    // 2026-01-01 00:00:00 UTC: runs do not depend on the date.
    base::ManualClock clock_{1767225600};
    plat::RecordingAppServices services_;
    plat::SimulatedAdSdk sdk_;
    EventLog log_;
    ObserverPair observers_;  // the log, then the statistics check and the match flow's replay
    long sceneLoads_ = 0;
    std::optional<InvariantCheck> check_;
    std::unique_ptr<DominoesApp> app_;
    AppBot bot_;
    long prompts_ = 0;
    long adsShown_ = 0;
    bool hooked_ = false;
    uint64_t frames_ = 0;
    long matchesDone_ = 0;
    int exitCode_ = 0;
    double adShownAt_ = -1;
    double adCloseAfter_ = 0;
    double lastProgress_ = 0;
    long lastSceneLoads_ = 0;
    long lastHands_ = 0;
};

AppRun::AppRun(const AppRunOptions& opt, const char* argv0)
    : opt_(opt),
      backend_(GameScreen(opt.screen)),
      engine_(backend_.engine()),
      gameRandom_(opt.seed),
      botRandom_(opt.seed ^ 0x5DEECE66Dull),
      adRandom_(opt.seed ^ 0x9E3779B97F4A7C15ull),
      sdk_(engine_.mainThread()),
      log_(engine_, opt.events, opt.eventSink),
      bot_(botRandom_, opt.policy, opt.mode) {
    // Ad answers asked for during a frame land in that same frame, whatever the machine's load.
    engine_.SetBeforeMainThreadActions([this] { sdk_.WaitIdle(); });
    BuildApp(argv0);
    HookScenes();
}

void AppRun::BuildApp(const char* argv0) {
    AppEnvironment env;
    env.engine = &engine_;
    env.random = &gameRandom_;
    env.clock = &clock_;
    if (opt_.prefsPath.empty())
        env.prefsMedium = std::make_unique<plat::MemoryMedium>();
    else
        env.prefsMedium = std::make_unique<plat::FileMedium>(opt_.prefsPath, &clock_);
    env.services = &services_;
    env.adSdk = &sdk_;
    env.settingsPath = DefaultSettingsPath(argv0);
    observers_.first = &log_;
    env.tableObserver = &observers_;
    env.sceneComing = [this](int n) {
        if (check_) check_->SceneComing(n);
        ++sceneLoads_;
        log_.Emit({{"ev", "scene"}, {"n", n}});
    };
    app_ = std::make_unique<DominoesApp>(std::move(env));
    app_->data().playerCount = opt_.players;
    if (opt_.check) {
        check_.emplace(engine_, app_->prefs(), app_->data(), true);
        observers_.second = &check_->followers();
    }
}

void AppRun::HookScenes() {
    engine_.scenes().AddLoadListener([this](int n, plat::Scene& scene) {
        bot_.SceneLoaded(n);
        if (!hooked_) {
            hooked_ = true;
            HookPromptsAndAds();
        }
        if (n == kTableScene)
            TableLoaded(scene);
        else
            log_.gm = nullptr;
        if (n != kTableScene && check_) check_->flowFollower().gm = nullptr;
    });
}

void AppRun::HookPromptsAndAds() {
    if (AlertMessageBox* box = app_->messageBox()) {
        box->onClosed = [this](const MessageBoxMessage& m, MessageBoxButton b) {
            ++prompts_;
            log_.Emit({{"ev", "prompt"},
                       {"kind", m.isRatePopup ? "rate" : "alert"},
                       {"button", ButtonEventName(b)}});
        };
    }
    if (AdManager* ads = app_->ads()) {
        ads->trace = [this](plat::AdKind kind, AdAction act) {
            if (act == AdAction::Show) ++adsShown_;
            log_.Emit(
                {{"ev", "ad"}, {"kind", AdKindEventName(kind)}, {"act", AdActionEventName(act)}});
        };
    }
}

void AppRun::TableLoaded(plat::Scene& scene) {
    const StaticData& sd = app_->data();
    log_.gm = &static_cast<TableScene&>(scene).gameManager();
    if (check_) {
        check_->statsFollower().gm = log_.gm;
        check_->flowFollower().gm = log_.gm;
    }
    if (sd.handCount == 1 && !sd.pleaseLoadMe)
        log_.Emit({{"ev", "match"},
                   {"mode", sd.gameType},
                   {"players", sd.playerCount},
                   {"seed", opt_.seed}});
}

bool AppRun::Act() {
    if (sdk_.fullScreenAdShowing()) {
        // The ad covers the screen: nobody touches the game until it is closed.
        if (adShownAt_ < 0) {
            adShownAt_ = engine_.time();
            adCloseAfter_ = 1.0 + adRandom_.Range(3000) / 1000.0;
        } else if (engine_.time() - adShownAt_ >= adCloseAfter_) {
            sdk_.CloseFullScreenAd();
            adShownAt_ = -1;
        }
    } else if (auto err = bot_.Act(engine_)) {
        std::cerr << "dominoes-sim: touch-play fault: " << *err << "\n";
        exitCode_ = 1;
        return false;
    }
    return true;
}

bool AppRun::CheckFrame() {
    if (!check_) return true;
    plat::Scene* scene = engine_.scenes().current();
    const bool table = scene && scene->started() && engine_.scenes().currentIndex() == kTableScene;
    check_->AfterFrame(table ? &static_cast<TableScene*>(scene)->gameManager() : nullptr);
    return !check_->fault();
}

bool AppRun::Stalled() {
    if (sceneLoads_ != lastSceneLoads_ || log_.hands != lastHands_) {
        lastSceneLoads_ = sceneLoads_;
        lastHands_ = log_.hands;
        lastProgress_ = engine_.time();
        return false;
    }
    if (engine_.time() - lastProgress_ <= kStall) return false;
    std::cerr << "dominoes-sim: the app made no progress for " << kStall
              << " s of game time (scene " << engine_.scenes().currentIndex() << ")\n";
    plat::Scene* scene = engine_.scenes().current();
    if (scene && scene->started() && engine_.scenes().currentIndex() == kTableScene) {
        // What the table stands on, to tell a stuck routine from a turn nobody takes.
        const GameManager& gm = static_cast<TableScene*>(scene)->gameManager();
        std::cerr << "dominoes-sim: the table: turn " << gm.playerTurn << ", moves "
                  << gm.possibleMoves.size() << ", laid " << gm.Chain().layed_ids.size()
                  << ", boneyard " << gm.boneyardDominoes.size() << ", hands";
        for (const auto& p : gm.players) std::cerr << ' ' << p.idsInHand.size();
        std::cerr << "; paused " << gm.gamePaused << ", hand ended " << gm.handEnded
                  << ", match ended " << gm.gameEnded << ", waiting for an ad " << gm.waitingForAd
                  << ", leaving " << gm.leavingTable << ", moving on " << gm.movingToNextHand
                  << ", pop-up " << gm.allFivesPopupRunning << ", scoring " << gm.incrementingScore
                  << ", panel sliding " << gm.animatingContainer << ", boneyard open "
                  << gm.onBoneYard << ", finger down " << gm.fingerIsDown << ", ad showing "
                  << sdk_.fullScreenAdShowing() << "\n";
    }
    exitCode_ = 1;
    return true;
}

bool AppRun::Done() {
    if (log_.matchEnded) {
        log_.matchEnded = false;
        if (++matchesDone_ >= opt_.matches) return true;
    }
    return opt_.hands > 0 && log_.hands >= opt_.hands;
}

RunResult AppRun::Run() {
    app_->Launch();
    while (frames_ < kMaxFrames) {
        if (!Act()) break;
        sdk_.WaitIdle();
        backend_.Step(opt_.dt);
        ++frames_;
        if (!CheckFrame() || Stalled() || Done()) break;
    }
    return Finish();
}

RunResult AppRun::Finish() {
    RunResult r;
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    app_.reset();  // the store saves what is pending
    if (check_) {
        check_->AtExit();
        if (check_->fault()) {
            std::cerr << "dominoes-sim: check failed " << *check_->fault() << "\n";
            exitCode_ = 1;
        }
    }
    r.exitCode = exitCode_;
    if (check_) r.flowTurns = check_->flowFollower().turns();
    r.app = true;
    r.matches = log_.matches;
    r.hands = log_.hands;
    r.frames = frames_;
    r.scenes = sceneLoads_;
    r.prompts = prompts_;
    r.adsShown = adsShown_;
    r.settingsOpened = bot_.settingsOpened;
    r.menuTripsMidHand = bot_.menuTripsMidHand;
    return r;
}

}  // namespace

RunResult RunApp(const AppRunOptions& opt, const char* argv0) {
    return AppRun(opt, argv0).Run();
}

}  // namespace sim
