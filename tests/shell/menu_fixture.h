#pragma once
// A menu scene on the headless engine with its own StaticData, an in-memory store, a recorded
// audio log and a stand-in table scene that only counts its loads.

#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "match/records.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/ad_manager.h"
#include "shell/clips.h"
#include "shell/menu_scene.h"
#include "shell/music_manager.h"
#include "shell/sound_manager.h"
#include "table/language.h"

// Scene 2 in menu tests: records that it was loaded.
struct StandInTable : plat::Scene {
    explicit StandInTable(int& loads) { ++loads; }
};

class MenuFixture {
  public:
    MenuFixture() : audio([this] { return backend.engine().time(); }), clock(1767225600) {
        language.Register();
        auto m = std::make_unique<plat::MemoryMedium>();
        memory = m.get();
        prefs = std::make_unique<plat::PrefsStore>(std::move(m));
        clips = RegisterGameClips(audio);
        plat::SceneManager& scenes = backend.engine().scenes();
        scenes.RegisterScene(1, [this] {
            MenuContext ctx;
            ctx.engine = &backend.engine();
            ctx.data = &data;
            ctx.prefs = prefs.get();
            ctx.clock = &clock;
            // The services a test made before loading the menu, as the app hands them over.
            ctx.ads = AdManager::Instance;
            ctx.music = MusicManager::Instance();
            return std::make_unique<MenuScene>(ctx, [this] {
                return std::make_unique<SoundManager>(audio, clips, data, random, "menu_sfx");
            });
        });
        scenes.RegisterScene(2, [this] { return std::make_unique<StandInTable>(tableLoads); });
    }

    // The scene's effect player uses audio, which goes before the engine does.
    ~MenuFixture() { backend.engine().scenes().UnloadCurrent(); }

    // Loads the menu and steps one frame so it has started.
    void Load() {
        backend.engine().scenes().LoadScene(1);
        backend.Step(dt);
    }
    MenuScene& scene() { return *static_cast<MenuScene*>(backend.engine().scenes().current()); }
    MenuManager& menu() { return scene().menuManager(); }
    MenuLayout& layout() { return scene().layout(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) backend.Step(dt);
    }
    void RunFor(double seconds) { backend.RunFor(seconds, dt); }
    void Tap(const plat::Widget* w) { backend.TapWidget(*w, dt); }
    // Names of the effects played so far.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& p : audio.plays())
            if (p.source.rfind("menu_sfx", 0) == 0) out.push_back(p.clip);
        return out;
    }
    int currentScene() { return backend.engine().scenes().currentIndex(); }

    float dt = 1.0f / 60.0f;
    plat::HeadlessBackend backend;
    plat::Audio audio;
    GameClips clips;
    base::SeededRandom random{11};
    base::ManualClock clock;
    Language language;
    StaticData data;
    plat::MemoryMedium* memory = nullptr;
    std::unique_ptr<plat::PrefsStore> prefs;
    int tableLoads = 0;
};
