/*
 * Puts the table together and passes the scene's calls on to the game manager. Awake fills the
 * context with the engine, sound and announcer, builds the layout, makes the hint banner and the
 * game manager from them, and wires the buttons. The parts point at one another, so each is made
 * after those it uses. Start, Update and the pause call need Awake to have run, because they use
 * gameManager_ without a check.
 */
#include "table/table_scene.h"

#include "platform/engine.h"

TableScene::TableScene(TableContext ctx, SoundFactory makeSound)
    : ctx_(ctx), makeSound_(std::move(makeSound)) {}

TableScene::~TableScene() {
    // Routines can hold references to the members, so they stop here, before the members are
    // destroyed.
    StopAllRoutines();
}

void TableScene::Awake() {
    ctx_.engine = &engine();
    if (makeSound_) {
        sound_ = makeSound_(*this);
        ctx_.sound = sound_.get();
    }
    // The announcer hears the table first and hands every event on.
    if (ctx_.announce && ctx_.data) {
        // The announcer is given the old observer before ctx_.observer is replaced; swapped round,
        // it would be handed no original observer to pass events to.
        announcer_ = std::make_unique<Announcer>(ctx_.announce, ctx_.observer, *ctx_.data);
        ctx_.observer = announcer_.get();
        ctx_.announcer = announcer_.get();
    }
    layout_ = BuildTableLayout(*this, engine().screenSize());
    textHelp_ = std::make_unique<TextHelp>(engine(), *this, layout_.textHelpShadowImg,
                                           layout_.textHelpShadow, layout_.textHelpLine,
                                           layout_.textHelpTextRect, layout_.textHelpText);
    if (ctx_.observer) {
        // Read after the swap above, so banner messages also go through the announcer when there
        // is one.
        TableObserver* obs = ctx_.observer;
        textHelp_->onRequest = [obs](const std::string& text) { obs->OnMessage(text); };
    }
    gameManager_ = std::make_unique<GameManager>(ctx_, *this, layout_, *textHelp_);
    if (announcer_) announcer_->Attach(gameManager_->board);
    // The handlers keep a plain pointer, valid while gameManager_ holds this object.
    GameManager* gm = gameManager_.get();
    layout_.continueButton->onClick = [gm] { gm->ContinueBtn(); };
    layout_.restartButton->onClick = [gm] { gm->RestartGame(); };
    layout_.endOfGameMenuButton->onClick = [gm] { gm->GoToMenuBtn(); };
    layout_.settingsButton->onClick = [gm] { gm->ShowSettings(); };
    layout_.settingsResumeButton->onClick = [gm] { gm->HideSettings(); };
    layout_.settingsMenuButton->onClick = [gm] { gm->GoToMenuBtn(); };
    layout_.settingsSoundButton->onClick = [gm] { gm->ToggleSoundFromPause(); };
    layout_.settingsMusicButton->onClick = [gm] { gm->ToggleMusicFromPause(); };
    layout_.settingsHelpButton->onClick = [gm] { gm->ShowHowToPlay(); };
    layout_.settingsLanguageButton->onClick = [gm] { gm->CycleLanguageFromPause(); };
    layout_.settingsMotionButton->onClick = [gm] { gm->ToggleReducedMotionFromPause(); };
    layout_.settingsLargeTilesButton->onClick = [gm] { gm->ToggleLargeTilesFromPause(); };
    layout_.howToPlay.closeButton->onClick = [gm] { gm->HideHowToPlay(); };
    // Runs last, when the context, banner and buttons are ready.
    gameManager_->Awake();
}

void TableScene::Start() {
    gameManager_->Start();
}

void TableScene::Update() {
    gameManager_->Update();
}

void TableScene::OnApplicationPause(bool paused) {
    gameManager_->OnApplicationPause(paused);
}

void TableScene::OnDestroy() {
    StopAllRoutines();
}
