/*
 * Owns the long-lived parts of the game and connects them to its scenes. The constructor sets up
 * preferences, audio and settings; EnsureServices makes language, music, message box and ads once,
 * at the first call from whichever scene needs them. Launch registers a factory for each scene and
 * loads the loading scene. The factories hand out pointers and references into this object, so the
 * destructor unloads the current scene before it frees the services.
 */
#include "shell/app.h"

#include <cstdio>

#include "art/sprites.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "shell/ad_manager.h"
#include "shell/loading_scene.h"
#include "shell/menu_scene.h"
#include "shell/message_box.h"
#include "shell/music_manager.h"
#include "shell/sound_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/table_scene.h"
#include "table/translations.h"

namespace {

// Gives PrefsStore a medium to work with even when the environment supplies none.
std::unique_ptr<plat::StoreMedium> MediumOrMemory(std::unique_ptr<plat::StoreMedium> m) {
    if (m) return m;
    return std::make_unique<plat::MemoryMedium>();
}

}  // namespace

// env_ takes over the argument first and the later initialisers read from env_. Members are
// initialised in the order of their declaration, so env_ has to stay declared ahead of them.
DominoesApp::DominoesApp(AppEnvironment env)
    : env_(std::move(env)),
      prefs_(std::make_unique<plat::PrefsStore>(
          MediumOrMemory(std::move(env_.prefsMedium)),
          [services = env_.services](const std::string& line) { services->Log(line); })),
      audio_([engine = env_.engine] { return engine->time(); }, env_.audioOutput),
      clips_(RegisterGameClips(audio_)),
      rating_(*prefs_) {
    // Settings text handed in by the environment wins; the file is read only when there is none.
    SettingsResult loaded = env_.settingsText ? ParseExternalSettings(*env_.settingsText)
                                              : ReadExternalSettings(env_.settingsPath);
    if (loaded.settings) {
        settings_ = std::move(loaded.settings);
    } else if (env_.adSdk) {
        // Reported only when there is an SDK, since without one there would be no advertising
        // anyway.
        env_.services->Log("Advertising is off: " + loaded.error + ".");
    }
    plat::Engine* engine = env_.engine;
    // Going to the background saves the match (the table writes it into the store); the store
    // is written out at once, since an app in the background may be killed without warning.
    plat::PrefsStore* prefs = prefs_.get();
    pauseListener_ = env_.services->AddPauseListener([engine, prefs](bool paused) {
        // The engine hears of the pause first, so that the match is already in the store when Save
        // writes it out.
        engine->NotifyApplicationPause(paused);
        if (paused) prefs->Save();
    });
}

DominoesApp::~DominoesApp() {
    // The listener holds a plain pointer to the store, so it must be gone before the store is.
    env_.services->RemovePauseListener(pauseListener_);
    // The notice routine reads prefs_ through this object and must not be resumed during the
    // teardown.
    env_.engine->routines().Stop(noticeRoutine_);
    // Scenes hold references into the app: they go first.
    env_.engine->scenes().UnloadCurrent();
    ads_.reset();
    messageBox_.reset();
    music_.reset();
    language_.reset();
    // This static hook outlives the app and still holds the app's services; the replacement writes
    // to stderr and needs nothing from them.
    AlertMessageBox::logWarning = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
}

void DominoesApp::EnsureServices() {
    if (servicesMade_) return;
    // Set before the work, so a call made while the services are being built returns at once.
    servicesMade_ = true;
    // Effects stay off in every run once the player turned them off.
    if (prefs_->HasKey(keys::kNoSound)) data_.hasSound = false;

    language_ = std::make_unique<Language>();
    // If registration fails the object is dropped, and the platform is not told of a language
    // below.
    if (!language_->Register()) {
        language_.reset();
    } else if (!language_->SetLanguage(prefs_->GetString(keys::kLanguage))) {
        // Nothing chosen (or a code this build does not know): the system's language.
        language_->SetLanguage(LanguageForLocale(env_.locale));
    }
    if (language_) env_.services->LanguageChanged(std::string(language_->code()));
    // Less motion, when the player asked for it (the system may ask too, on the web).
    env_.engine->SetReducedMotion(prefs_->HasKey(keys::kReducedMotion));

    music_ = MusicManager::Create(*env_.engine, audio_, data_, *prefs_, *env_.random, clips_.music);
    if (music_) music_->Start();

    plat::AppServices* services = env_.services;
    AlertMessageBox::logWarning = [services](const std::string& line) { services->Log(line); };
    messageBox_ = std::make_unique<AlertMessageBox>(*env_.engine, *prefs_, *env_.services,
                                                    settings_ ? settings_->store_page_prefix : "");
    // Started once language and message box have been made, because the notice is a translated
    // text in a dialog.
    noticeRoutine_ = env_.engine->routines().Start(TellStoreNotice());

    // Both are needed: the SDK loads the ads, and the settings hold the ad ids it is asked for.
    if (env_.adSdk && settings_) {
        ads_ =
            AdManager::Create(*env_.engine, *env_.adSdk, *env_.services, *env_.clock, *settings_);
        if (ads_) ads_->Start();
    }
}

plat::Routine DominoesApp::TellStoreNotice() {
    while (true) {
        // Looked at once a frame, because a save can fail at any point of the run. The routine
        // ends with its first dialog, so it shows one notice at most.
        const plat::StoreNotice notice = prefs_->TakeNotice();
        if (notice != plat::StoreNotice::None) {
            // Any notice other than ReadOnly and NotSaving is told as a failed save.
            const int32_t key = notice == plat::StoreNotice::ReadOnly    ? texts::kStoreReadOnly
                                : notice == plat::StoreNotice::NotSaving ? texts::kStoreNotSaving
                                                                         : texts::kStoreSaveFailed;
            AlertMessageBox::Show(false, Text(texts::kStoreNoticeTitle), Text(key));
            co_return;
        }
        co_await plat::next_frame();
    }
}

void DominoesApp::Launch() {
    plat::SceneManager& scenes = env_.engine->scenes();
    scenes.RegisterScene(kLoadingScene, [this]() {
        if (env_.sceneComing) env_.sceneComing(kLoadingScene);
        // The loading scene receives EnsureServices as a function to run when it chooses, whereas
        // the two factories below call it before they build their scene.
        return std::make_unique<LoadingScene>(
            *prefs_, *env_.services, [this] { EnsureServices(); }, art::BackgroundSprite(0));
    });
    scenes.RegisterScene(kMenuScene, [this]() -> std::unique_ptr<plat::Scene> {
        if (env_.sceneComing) env_.sceneComing(kMenuScene);
        // Does nothing if the loading scene has already run it. It must come before the context is
        // filled, which reads the ad and music managers it registers.
        EnsureServices();
        MenuContext ctx;
        ctx.engine = env_.engine;
        ctx.data = &data_;
        ctx.prefs = prefs_.get();
        ctx.clock = env_.clock;
        // Null when advertising is off, that is without an SDK or without settings.
        ctx.ads = AdManager::Instance;
        ctx.music = MusicManager::Instance();
        ctx.log = [services = env_.services](const std::string& line) { services->Log(line); };
        return std::make_unique<MenuScene>(ctx, [this] {
            return std::make_unique<SoundManager>(audio_, clips_, data_, *env_.random, "menu_sfx");
        });
    });
    scenes.RegisterScene(kTableScene, [this]() -> std::unique_ptr<plat::Scene> {
        if (env_.sceneComing) env_.sceneComing(kTableScene);
        EnsureServices();
        TableContext ctx;
        ctx.engine = env_.engine;
        ctx.data = &data_;
        ctx.prefs = prefs_.get();
        ctx.random = env_.random;
        ctx.clock = env_.clock;
        ctx.ads = AdManager::Instance;
        ctx.rating = &rating_;
        ctx.observer = env_.tableObserver;
        plat::AppServices* services = env_.services;
        ctx.announce = [services](const std::string& text) { services->Announce(text); };
        ctx.languageChanged = [services](const std::string& code) {
            services->LanguageChanged(code);
        };
        ctx.log = [services](const std::string& line) { services->Log(line); };
        ctx.modalShowing = [] { return AlertMessageBox::IsShowingDialog(); };
        ctx.setMusic = [](bool on) {
            // Looked up at each switch instead of captured, so with no music manager registered
            // the switch does nothing.
            if (MusicManager* music = MusicManager::Instance()) {
                if (on)
                    music->PlayMusic();
                else
                    music->StopMusic();
            }
        };
        return std::make_unique<TableScene>(ctx, [this](plat::Scene&) {
            // The table scene has no start hook for its effect player: its pool is made with
            // the scene.
            auto sm =
                std::make_unique<SoundManager>(audio_, clips_, data_, *env_.random, "table_sfx");
            sm->Start();
            return std::unique_ptr<SoundEffects>(std::move(sm));
        });
    });
    // Comes after all three registrations, so that a change to the menu or table finds its
    // factory.
    scenes.LoadScene(kLoadingScene);
}
