/*
 * Builds the menu when the scene wakes and turns button taps into controller calls. Awake makes
 * the effect player, then the layout, then the controller that is handed both, and binds the
 * buttons once the controller exists, because the handlers keep a raw pointer to it. Start and
 * Update are passed on to the controller.
 */
#include "shell/menu_scene.h"

#include "platform/engine.h"
#include "shell/sound_manager.h"

MenuScene::MenuScene(MenuContext ctx, SoundFactory makeSound)
    : ctx_(ctx), makeSound_(std::move(makeSound)) {}

// Stops the routines before the members are destroyed; menu_ is declared last, so it goes before
// the layout and sound it was given.
MenuScene::~MenuScene() {
    StopAllRoutines();
}

void MenuScene::Awake() {
    // Set before menu_ is built, since the controller takes the context by value.
    ctx_.engine = &engine();
    if (makeSound_) sound_ = makeSound_();
    layout_ = BuildMenuLayout(*this, engine().screenSize());
    menu_ = std::make_unique<MenuManager>(ctx_, *this, layout_, sound_.get());
    BindButtons();
    menu_->Awake();
}

void MenuScene::Start() {
    if (sound_) sound_->Start();
    menu_->Start();
}

void MenuScene::Update() {
    menu_->Update();
}

void MenuScene::OnDestroy() {
    StopAllRoutines();
}

void MenuScene::BindButtons() {
    MenuManager* m = menu_.get();
    for (int mode = 0; mode < 3; ++mode)
        layout_.modeButtons[static_cast<size_t>(mode)]->onClick = [m, mode] {
            m->OpenNewGameContainer(mode);
        };
    layout_.newGameCloseButton->onClick = [m] { m->HideNewGameContainer(); };
    layout_.newGameButton->onClick = [m] { m->StartNewGame(); };
    layout_.newGameLoadSaveGameBtn->onClick = [m] { m->LoadSavedGame(); };
    for (size_t i = 0; i < layout_.playersButtons.size(); ++i) {
        // Index 0 gives 2 players, index 1 gives 4.
        const int players = static_cast<int>(2 + 2 * i);
        layout_.playersButtons[i]->onClick = [m, players] { m->ChoosePlayers(players); };
    }
    for (size_t i = 0; i < layout_.levelButtons.size(); ++i) {
        // The buttons must stand in the order of Level's values.
        const Level level = static_cast<Level>(i);
        layout_.levelButtons[i]->onClick = [m, level] { m->ChooseLevel(level); };
    }
    layout_.designButton->onClick = [m] { m->ShowDesignContainer(); };
    layout_.designCloseButton->onClick = [m] { m->HideDesign(); };
    for (int i = 0; i < 6; ++i) {
        layout_.bgBtns[static_cast<size_t>(i)]->onClick = [m, i] { m->ChangeBackground(i); };
        layout_.dominoesBtns[static_cast<size_t>(i)]->onClick = [m, i] { m->ChangeDominoes(i); };
    }
    layout_.soundButton->onClick = [m] { m->ToggleSound(); };
    layout_.musicButton->onClick = [m] { m->ToggleMusic(); };
    layout_.howToPlayButton->onClick = [m] { m->ShowHowToPlay(); };
    layout_.howToPlay.closeButton->onClick = [m] { m->HideHowToPlay(); };
}
