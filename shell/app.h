#pragma once
// The app: owns the process-wide state (StaticData), the preferences store, the audio clips and
// the long-lived services, and registers the three scenes on the engine. The desktop game, the
// web game and the simulator all start it the same way: they hand over what their platform
// supplies (engine, random source, clock, preferences medium, app services, advertising SDK)
// and call Launch.
//
// Backends report the app going to the background through AppServices::NotifyPause; the app
// passes it on to the current scene (the table saves its match).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "match/records.h"
#include "platform/audio.h"
#include "platform/routine.h"
#include "shell/clips.h"
#include "shell/rating.h"
#include "shell/settings.h"

namespace base {
class Clock;
class Random;
}  // namespace base
namespace plat {
class AdSdk;
class AppServices;
class Engine;
class PrefsStore;
class StoreMedium;
}  // namespace plat
class AdManager;
class AlertMessageBox;
class Language;
class MusicManager;
class TableObserver;

// What a platform hands to the app.
struct AppEnvironment {
    plat::Engine* engine = nullptr;
    base::Random* random = nullptr;
    base::Clock* clock = nullptr;
    std::unique_ptr<plat::StoreMedium> prefsMedium;
    plat::AppServices* services = nullptr;
    plat::AdSdk* adSdk = nullptr;              // null: no advertising
    plat::AudioOutput* audioOutput = nullptr;  // null: plays are logged, not heard
    // The deployment settings: settingsText when given (a build that embeds them), else the
    // file at settingsPath.
    std::optional<std::string> settingsText;
    std::string settingsPath;
    // The system's language: a locale ("es_MX.UTF-8") or a browser's language tag ("pt-BR");
    // empty means English. A language chosen in the settings wins over it.
    std::string locale;
    TableObserver* tableObserver = nullptr;  // hears the table's events (the simulator)
    // Told the number of every scene about to be made, before anything of it exists (the
    // simulator logs scene loads in order with what the new scene does first).
    std::function<void(int scene)> sceneComing;
};

class DominoesApp {
  public:
    // Loads the preferences store and the deployment settings; nothing is shown yet.
    explicit DominoesApp(AppEnvironment env);
    // Unloads the current scene, then the services; the store saves what is pending.
    ~DominoesApp();
    DominoesApp(const DominoesApp&) = delete;
    DominoesApp& operator=(const DominoesApp&) = delete;

    // Registers scenes 0, 1 and 2 and asks for scene 0 (it comes with the next frame).
    void Launch();
    // Creates the long-lived services that do not exist yet: text table, music player, message
    // box and (with an SDK and settings) the ad manager. The loading scene calls it; the menu
    // and the table do too, so a test may start at either.
    void EnsureServices();

    plat::Engine& engine() { return *env_.engine; }
    StaticData& data() { return data_; }
    plat::PrefsStore& prefs() { return *prefs_; }
    plat::Audio& audio() { return audio_; }
    const GameClips& clips() const { return clips_; }
    RatingCheck& rating() { return rating_; }
    MusicManager* music() { return music_.get(); }
    AlertMessageBox* messageBox() { return messageBox_.get(); }
    AdManager* ads() { return ads_.get(); }
    // The settings, when the file was readable.
    const std::optional<ExternalSettings>& settings() const { return settings_; }

  private:
    // Shows the store's notice (a failed save, a store kept untouched) in the message box, once
    // per run, whenever it comes.
    plat::Routine TellStoreNotice();

    AppEnvironment env_;
    StaticData data_;
    std::unique_ptr<plat::PrefsStore> prefs_;
    plat::Audio audio_;
    GameClips clips_;
    RatingCheck rating_;
    std::optional<ExternalSettings> settings_;
    std::unique_ptr<Language> language_;
    std::unique_ptr<MusicManager> music_;
    std::unique_ptr<AlertMessageBox> messageBox_;
    std::unique_ptr<AdManager> ads_;
    int pauseListener_ = 0;
    bool servicesMade_ = false;
    plat::RoutineId noticeRoutine_ = plat::kNoRoutine;
};
