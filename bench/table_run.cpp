#include "bench/table_run.h"

#include <string>

#include "table/scene_numbers.h"

namespace bench {

// The bot draws from its own generator, so its draws cannot shift the game's sequence.
TableRun::TableRun(int gameType, int playerCount, uint64_t seed, float dt)
    : dt_(dt),
      gameRandom_(seed),
      botRandom_(seed ^ 0x5DEECE66Dull),
      clock_(1767225600),
      prefs_(std::make_unique<plat::MemoryMedium>()),
      bot_(botRandom_, BotPolicy::First) {
    language_.Register();
    data_.gameType = gameType;
    data_.playerCount = playerCount;
    ctx_.engine = &backend_.engine();
    ctx_.data = &data_;
    ctx_.prefs = &prefs_;
    ctx_.random = &gameRandom_;
    ctx_.clock = &clock_;
    ctx_.observer = &observer_;
    plat::SceneManager& scenes = backend_.engine().scenes();
    scenes.RegisterScene(kTableScene, [this]() { return std::make_unique<TableScene>(ctx_); });
    // Added before the first LoadScene so that load is caught too. Every reload replaces the
    // scene, so the pointer is renewed and the bot starts afresh.
    scenes.AddLoadListener([this](int, plat::Scene& scene) {
        scene_ = static_cast<TableScene*>(&scene);
        bot_.Reset();
    });
    scenes.LoadScene(kTableScene);
    backend_.Step(dt_);
}

TableRun::~TableRun() {
    // Members are destroyed in reverse order, so backend_ would outlive the data, prefs and
    // observer that the scene reaches through ctx_. Unloading here ends the scene while they still
    // exist.
    backend_.engine().scenes().UnloadCurrent();
}

GameManager* TableRun::table() {
    return scene_ ? &scene_->gameManager() : nullptr;
}

long TableRun::PlayHand() {
    const long target = observer_.hands + 1;
    // An hour of game time in frames: about 216000 at a dt of 1/60.
    const auto maxFrames = static_cast<long>(3600.0f / dt_);
    long frames = 0;
    while (observer_.hands < target) {
        if (frames >= maxFrames) return -1;
        if (scene_ && bot_.Act(backend_.engine(), scene_->gameManager())) return -1;
        backend_.Step(dt_);
        ++frames;
    }
    return frames;
}

}  // namespace bench
