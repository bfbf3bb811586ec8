/*
 * Builds a table scene as scene 2 of a headless backend and records the sounds and table events it
 * produces, so a test can check them afterwards. The fixture owns the services and hands the scene
 * pointers to them through one context. Construction only registers the scene: a test may still
 * change the data, then calls Load, and only after that reaches the scene and its game manager.
 * ClearTable comes after Load and empties the table for a staged position.
 */
#pragma once
// A table scene on the headless engine with its own StaticData, a seeded random source, an
// in-memory preferences store and recorded effects, for tests that step it frame by frame.

#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/table_scene.h"

struct RecordedSound {
    std::string name;
    float volume;
    double time;
};

// Writes into a vector owned elsewhere, so the records outlast this object, which the scene's
// factory creates.
class RecordingSound final : public SoundEffects {
  public:
    explicit RecordingSound(plat::Engine& e, std::vector<RecordedSound>& out)
        : engine_(e), out_(out) {}
    void PlaySound(std::string_view sound, float volume) override {
        // Copies the name, since a string_view may point at text that is gone by the time a test
        // reads the record.
        out_.push_back({std::string(sound), volume, engine_.time()});
    }

  private:
    plat::Engine& engine_;
    std::vector<RecordedSound>& out_;
};

struct RecordingObserver final : TableObserver {
    std::vector<std::string> messages;
    std::vector<std::pair<int, int>> draws;  // seat, tile
    std::vector<int> passes;
    // Winner and award keep only the latest hand's values; -1 stands until a first hand ends.
    int handEnds = 0, matchEnds = 0, lastWinner = -1, lastAward = -1;
    std::vector<std::string> saves;
    void OnMessage(const std::string& t) override { messages.push_back(t); }
    void OnDraw(int seat, int tile) override { draws.emplace_back(seat, tile); }
    void OnPass(int seat) override { passes.push_back(seat); }
    void OnHandEnd(int w, int a) override {
        ++handEnds;
        lastWinner = w;
        lastAward = a;
    }
    void OnMatchEnd() override { ++matchEnds; }
    void OnSave(const std::string& r) override { saves.push_back(r); }
};

class TableFixture {
  public:
    explicit TableFixture(int gameType = 0, int playerCount = 2, uint64_t seed = 7,
                          plat::Vec2 screen = {1080, 1920})
        : backend(screen), random(seed), clock(1767225600) {
        language.Register();
        data.gameType = gameType;
        data.playerCount = playerCount;
        auto medium = std::make_unique<plat::MemoryMedium>();
        // Taken before the move: the store owns the medium afterwards, and this pointer is valid
        // only as long as it does.
        memory = medium.get();
        prefs = std::make_unique<plat::PrefsStore>(std::move(medium));
        ctx.engine = &backend.engine();
        ctx.data = &data;
        ctx.prefs = prefs.get();
        ctx.random = &random;
        ctx.clock = &clock;
        ctx.observer = &observer;
        // The factory captures this, so the fixture must stay at its address while the scene can
        // be loaded.
        backend.engine().scenes().RegisterScene(2, [this]() {
            return std::make_unique<TableScene>(ctx, [this](plat::Scene&) {
                return std::make_unique<RecordingSound>(backend.engine(), sounds);
            });
        });
    }

    // Loads the table scene and steps one frame so it has started.
    void Load() {
        backend.engine().scenes().LoadScene(2);
        backend.Step(dt);
    }
    // The cast is unchecked, so this holds only while scene 2 is current, not before Load or once
    // another scene has replaced it.
    TableScene& scene() { return *static_cast<TableScene*>(backend.engine().scenes().current()); }
    GameManager& gm() { return scene().gameManager(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) backend.Step(dt);
    }
    void RunFor(double seconds) { backend.RunFor(seconds, dt); }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
        return backend.RunUntil(done, maxSeconds, dt);
    }
    plat::Vec2 PixelOf(const plat::Widget& w) const { return backend.PixelOf(w); }

    // Sixty frames make one second: Step(30) advances the table by about 0.5 s.
    float dt = 1.0f / 60.0f;
    plat::HeadlessBackend backend;
    base::SeededRandom random;
    base::ManualClock clock;
    Language language;
    StaticData data;
    plat::MemoryMedium* memory = nullptr;
    std::unique_ptr<plat::PrefsStore> prefs;
    std::vector<RecordedSound> sounds;
    RecordingObserver observer;
    TableContext ctx;
};

// Stops everything the loaded table is doing and gives it a fresh tile set and empty seats (no
// widgets, no banner, no loading cover), so a test can stage a position of its own.
inline void ClearTable(TableFixture& f) {
    GameManager& gm = f.gm();
    // Routines stop first, so none resumes on the widgets destroyed below.
    f.scene().StopAllRoutines();
    // A stopped routine cannot lower these flags itself, and the banner must count as idle for the
    // next message.
    f.scene().textHelp().isDisplaying = false;
    f.scene().textHelp().newRequest = false;
    gm.layout().textHelpShadow->SetActive(false);
    gm.layout().textHelpLine->SetActive(false);
    gm.layout().textHelpTextRect->SetActive(false);
    gm.layout().loadingContainer->SetActive(false);
    for (auto& entry : gm.dominosUIRects) entry.second->Destroy();
    // Cleared at once, as the entries now point at destroyed widgets.
    gm.dominosUIRects.clear();
    gm.dominoUIRecords.clear();
    for (TileObject& obj : gm.tileObjects)
        if (obj.trans) obj.trans->Destroy();
    gm.InstantiateDominoes();
    gm.SetRules();
    gm.InstantiatePlayers();
}
