// dominoes: the desktop game. The app shell on the SDL2 backend: a portrait window, mouse or
// touch, synthesised sound through SDL_mixer, house ads in place of an ad network.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "match/level.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/gl_probe.h"
#include "platform/sdl/house_ads.h"
#include "platform/sdl/mixer_output.h"
#include "platform/sdl/options.h"
#include "platform/sdl/signals.h"
#include "shell/app.h"
#include "shell/menu_scene.h"
#include "shell/message_box.h"
#include "shell/settings.h"
#include "sim/table_bot.h"
#include "table/table_scene.h"

namespace {

// The deployment settings: the usual search (next to the program or in the source tree), then
// the copy an installed game keeps in <prefix>/share/dominoes.
std::string SettingsPath(const char* argv0) {
    namespace fs = std::filesystem;
    const std::string found = DefaultSettingsPath(argv0);
    std::error_code ec;
    if (fs::is_regular_file(found, ec)) return found;
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) {
        const fs::path installed =
            self.parent_path().parent_path() / "share" / "dominoes" / "settings.json";
        if (fs::is_regular_file(installed, ec)) return installed.string();
    }
    return found;
}

plat::Vec2 PixelOf(const plat::Widget& w) {
    return w.canvasPosition() * w.canvas()->scaleFactor();
}

// --autoplay: plays the whole app as a person would, through synthetic touches: starts a Draw
// match from the menu (at the table size and level stored for Draw), plays seat 0 with the
// table bot, closes full-screen ads and message boxes after a moment.
class AutoPlayer {
  public:
    AutoPlayer(plat::Engine& engine, plat::sdl::HouseAdSdk& ads, uint64_t seed,
               BotPolicy policy = BotPolicy::Random)
        : engine_(engine), ads_(ads), random_(seed ^ 0x5DEECE66Dull), bot_(random_, policy) {
        engine.scenes().AddLoadListener([this](int, plat::Scene&) {
            bot_.Reset();
            cooldown_ = 0;
        });
    }

    // Once per frame, before the engine's frame.
    void Act() {
        const double now = engine_.time();
        if (ads_.View().fullScreen) {
            if (adSince_ < 0) adSince_ = now;
            if (now - adSince_ > 1.0) ads_.CloseFullScreen();
            return;
        }
        adSince_ = -1;
        if (AlertMessageBox::IsShowingDialog()) {
            if (boxSince_ < 0) boxSince_ = now;
            if (now - boxSince_ > 1.0) {
                engine_.input().PushBack();
                boxSince_ = -1;
            }
            return;
        }
        boxSince_ = -1;
        plat::Scene* scene = engine_.scenes().current();
        if (!scene || !scene->started() || engine_.scenes().loadPending()) return;
        if (auto* table = dynamic_cast<TableScene*>(scene)) {
            if (auto err = bot_.Act(engine_, table->gameManager()))
                std::fprintf(stderr, "dominoes: autoplay: %s\n", err->c_str());
            return;
        }
        if (auto* menu = dynamic_cast<MenuScene*>(scene)) {
            if (cooldown_ > 0) {
                --cooldown_;
                return;
            }
            MenuLayout& L = menu->layout();
            if (menu->menuManager().animatingContainer) return;
            const bool panelOpen = L.newGameContainer && L.newGameContainer->activeInHierarchy();
            // The mode panel stays up a second, as a person reads its choices, before the new
            // match (the stored table size and level) starts.
            if (!panelOpen) {
                panelSince_ = -1;
            } else if (panelSince_ < 0) {
                panelSince_ = now;
                return;
            } else if (now - panelSince_ < 1.0) {
                return;
            }
            plat::Widget* target = panelOpen ? L.newGameButton : L.modeButtons[0];
            if (!target) return;
            const plat::Vec2 p = PixelOf(*target);
            engine_.input().PushTouchDown(p);
            engine_.input().PushTouchUp(p);
            cooldown_ = 30;
        }
    }

  private:
    plat::Engine& engine_;
    plat::sdl::HouseAdSdk& ads_;
    base::SeededRandom random_;
    TableBot bot_;
    int cooldown_ = 0;
    double panelSince_ = -1;
    double adSince_ = -1;
    double boxSince_ = -1;
};

// The seat-0 bot's policy for "--autoplay LEVEL"; plain --autoplay keeps the random bot. Each
// level plays your seat as the computer seats play at it (Easy: the first legal tile of the
// hand at its earliest target).
BotPolicy AutoplayPolicy(const std::string& levelName) {
    const std::optional<Level> level = ParseLevel(levelName);
    if (!level) return BotPolicy::Random;
    switch (*level) {
        case Level::Medium:
            return BotPolicy::Medium;
        case Level::Hard:
            return BotPolicy::Hard;
        case Level::Easy:
            break;
    }
    return BotPolicy::Easy;
}

// Tells the player why the game cannot start: on stderr, and in a message window when there is
// a display and a person to close it (not in an autoplay run).
void TellCannotStart(const std::string& why, bool window) {
    std::fprintf(stderr, "dominoes: %s\n", why.c_str());
    if (window) {
        const std::string text = "The game cannot start: " + why + ".";
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Dominoes", text.c_str(), nullptr);
    }
}

// How long the renderer question may take before the game stops waiting (a hung driver).
constexpr int kGlProbeDeadlineMs = 3000;

}  // namespace

int main(int argc, char** argv) {
    using namespace plat::sdl;
    const ParseResult parsed = ParseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "dominoes: %s\n%s", parsed.error.c_str(), DesktopUsage());
        return 2;
    }
    const DesktopOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(DesktopUsage(), stdout);
        return 0;
    }

    // Whether OpenGL here is a real graphics card or runs on the processor is asked in a child
    // process, now, while this one has a single thread and holds nothing; the answer is read
    // just before the window is made.
    plat::sdl::GlProbe glProbe =
        ShouldProbeGl(opt.renderer) ? plat::sdl::GlProbe::Start() : plat::sdl::GlProbe();

    // One copy of the game owns the store for the whole run; a second one stops here, before it
    // reads or writes anything of it.
    const std::string prefsPath = opt.prefsPath.empty() ? plat::DefaultPrefsPath() : opt.prefsPath;
    plat::StoreLock storeLock = plat::StoreLock::Take(prefsPath);
    if (storeLock.result() == plat::StoreLock::Result::Busy ||
        storeLock.result() == plat::StoreLock::Result::NotAFile) {
        TellCannotStart(storeLock.message(), !opt.autoplay && opt.screenshotPath.empty());
        return 1;
    }

    SdlBackend backend;
    WindowConfig window;
    window.width = opt.width;
    window.height = opt.height;
    window.fullscreen = opt.fullscreen;
    window.bannerStrip = !opt.noAds;
    const std::optional<std::string> glRenderer = glProbe.Finish(kGlProbeDeadlineMs);
    window.software = DrawInSoftware(opt.renderer, glRenderer);
    std::string why;
    if (!backend.Open(window, why)) {
        std::fprintf(stderr,
                     "dominoes: no display to open a window on (%s); try ./dominoes web for the "
                     "browser game or ./dominoes sim for the headless simulator\n",
                     why.c_str());
        return 1;
    }
    // TERM, INT, HUP, QUIT, USR1 and USR2 end the game as closing the window does, so the
    // match is saved; PIPE is ignored.
    StopSignals stopSignals;

    const uint64_t seed =
        opt.seed
            ? *opt.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                  (static_cast<uint64_t>(getpid()) << 32);

    plat::Engine engine(backend.layout().gameSize());
    DesktopAppServices services(opt.verbose);
    services.Info("dominoes: drawing with SDL's " + backend.RendererName() +
                  " renderer (OpenGL: " + glRenderer.value_or("not asked or no answer") + ")");
    base::SystemClock clock;
    base::SeededRandom random(seed);
    std::unique_ptr<MixerAudioOutput> audio;
    if (!opt.mute)
        audio = std::make_unique<MixerAudioOutput>(
            [&services](const std::string& line) { services.Log(line); });
    HouseAdSdk ads(engine.mainThread());

    AppEnvironment env;
    env.engine = &engine;
    env.random = &random;
    env.clock = &clock;
    env.prefsMedium = std::make_unique<plat::FileMedium>(prefsPath);
    env.services = &services;
    env.adSdk = opt.noAds ? nullptr : &ads;
    env.audioOutput = audio && audio->ok() ? audio.get() : nullptr;
    env.settingsPath = SettingsPath(argc > 0 ? argv[0] : nullptr);
    // The language of messages, as the C library looks it up.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            env.locale = value;
            break;
        }
    }
    DominoesApp app(std::move(env));
    // A lost X connection goes through the same save before the process ends.
    LostDisplaySave lostDisplay([&services] { services.NotifyPause(true); });

    std::unique_ptr<AutoPlayer> autoplayer;
    if (opt.autoplay)
        autoplayer =
            std::make_unique<AutoPlayer>(engine, ads, seed, AutoplayPolicy(opt.autoplayLevel));

    LoopHooks hooks;
    hooks.onPause = [&services](bool paused) { services.NotifyPause(paused); };
    if (autoplayer) {
        hooks.alwaysBusy = true;
        hooks.beforeFrame = [&autoplayer] { autoplayer->Act(); };
    }
    if (opt.openStats) {
        // Once the menu has started, its statistics panel opens (a look at the record, or a
        // screenshot of it).
        auto before = hooks.beforeFrame;
        hooks.beforeFrame = [&engine, before, opened = false]() mutable {
            if (before) before();
            if (opened) return;
            auto* menu = dynamic_cast<MenuScene*>(engine.scenes().current());
            if (!menu || !menu->started() || engine.scenes().loadPending()) return;
            menu->menuManager().ShowStatsPanel();
            opened = true;
        };
    }
    hooks.screenshotPath = opt.screenshotPath;
    hooks.screenshotAfter = opt.screenshotAfter;

    app.Launch();
    return backend.Run(engine, opt.noAds ? nullptr : &ads,
                       audio && audio->ok() ? audio.get() : nullptr, hooks);
}
