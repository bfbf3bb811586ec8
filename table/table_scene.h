#pragma once
// The table scene (scene 2): its layout, hint banner and table controller, created with the
// scene and destroyed with it.

#include <functional>
#include <memory>

#include "platform/scene.h"
#include "table/announcer.h"
#include "table/game_manager.h"
#include "table/table_layout.h"
#include "table/text_help.h"

class TableScene : public plat::Scene {
  public:
    // makeSound builds the scene's own effect player (may be empty: silent table).
    using SoundFactory = std::function<std::unique_ptr<SoundEffects>(plat::Scene&)>;
    TableScene(TableContext ctx, SoundFactory makeSound = {});
    ~TableScene() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    bool TakesKeys() const override { return gameManager_ && gameManager_->TakesKeys(); }

    GameManager& gameManager() { return *gameManager_; }
    TextHelp& textHelp() { return *textHelp_; }
    TableLayout& layout() { return layout_; }

  private:
    TableContext ctx_;
    SoundFactory makeSound_;
    std::unique_ptr<SoundEffects> sound_;
    std::unique_ptr<Announcer> announcer_;
    TableLayout layout_;
    std::unique_ptr<TextHelp> textHelp_;
    std::unique_ptr<GameManager> gameManager_;
};
