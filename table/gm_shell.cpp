// The table's shell duties: background, loading cover, the settings panel, the slide of the
// table's panels, leaving for the menu and moving on to the next hand.
#include <algorithm>

#include "art/sprites.h"
#include "match/text_keys.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/sound_switch.h"
#include "table/translations.h"

namespace {

// Sets a one-shot scene flag for the arriving scene and writes the store out at once.
void SetFlushed(plat::PrefsStore* prefs, const char* key, int value) {
    if (!prefs) return;
    prefs->SetInt(key, value);
    prefs->Save();
}

}  // namespace

namespace {
void SetButtonText(plat::Widget* button, const std::string& text) {
    if (!button) return;
    for (plat::Widget* part : button->children())
        if (part->text()) part->text()->text = text;
}
}  // namespace

void GameManager::SetThemeAndBackground() {
    const int sprite = art::BackgroundSprite(data().bgIdx);
    if (layout_.bgImg) layout_.bgImg->sprite = sprite;
    if (layout_.loadingImg) layout_.loadingImg->sprite = sprite;
}

plat::Routine GameManager::AnimationLoadingContainer(bool show) {
    plat::Widget* cover = layout_.loadingContainer;
    plat::Group* group = layout_.loadingGroup;
    cover->SetActive(true);
    float t = 0;
    while (t < 1) {
        group->alpha = show ? t : 1 - t;
        t += engine().deltaTime() * 3;
        co_await plat::next_frame();
    }
    if (show) {
        group->alpha = 1;
        co_await plat::wait_seconds(0.2f);
    } else {
        cover->SetActive(false);
    }
}

plat::Routine GameManager::WaitAndLoadScene() {
    co_await plat::wait_seconds(1.0f);
    // The rating prompt, when due, shows over the opaque cover; closing it loads the table.
    if (ctx_.rating && ctx_.rating->ShowRating([this] { callback(); })) co_return;
    SetFlushed(ctx_.prefs, keys::kShowFullScreen, 1);
    engine().scenes().LoadScene(kTableScene);
}

void GameManager::ShowSettings() {
    if (handEnded || gameEnded || animatingContainer) return;
    PlaySound("click", 0.8f);
    gamePaused = true;
    ShowSwitchStates();
    StartRoutine(AnimatingContainer(true, layout_.settingsContainer, layout_.settingsBody));
}

void GameManager::HideSettings() {
    if (animatingContainer) return;
    PlaySound("click", 0.8f);
    gamePaused = false;
    StartRoutine(AnimatingContainer(false, layout_.settingsContainer, layout_.settingsBody));
}

void GameManager::BackKeyStep() {
    if (!engine().input().backKeyDown()) return;
    if (ctx_.modalShowing && ctx_.modalShowing()) return;
    if (animatingContainer || waitingForAd) return;
    engine().input().TakeBack();  // this press is the table's
    if (layout_.howToPlay.open()) {
        HideHowToPlay();
    } else if (layout_.settingsContainer->activeSelf()) {
        HideSettings();
    } else if (!onBoneYard) {
        // During play the back key pauses; the boneyard panel must be drawn from, and the end
        // panels wait for their buttons (ShowSettings refuses once the hand has ended).
        ShowSettings();
    }
}

void GameManager::ShowSwitchStates() {
    SetButtonText(
        layout_.settingsMotionButton,
        Text(engine().reducedMotion() ? texts::kReducedMotionOn : texts::kReducedMotionOff));
    SetButtonText(layout_.settingsLanguageButton, Text(texts::kLanguageName));
    const bool large = ctx_.prefs && ctx_.prefs->HasKey(keys::kLargeTiles);
    SetButtonText(layout_.settingsLargeTilesButton,
                  Text(large ? texts::kLargeTilesOn : texts::kLargeTilesOff));
    if (layout_.settingsSoundImg)
        layout_.settingsSoundImg->sprite =
            data().hasSound ? art::kSpriteSoundOn : art::kSpriteSoundOff;
    if (layout_.settingsMusicImg)
        layout_.settingsMusicImg->sprite =
            data().hasMusic ? art::kSpriteMusicOn : art::kSpriteMusicOff;
}

// Less motion, kept in the store; the browser's own wish counts as well.
void GameManager::ToggleReducedMotionFromPause() {
    const bool on = !(ctx_.prefs && ctx_.prefs->HasKey(keys::kReducedMotion));
    if (ctx_.prefs) {
        if (on)
            ctx_.prefs->SetInt(keys::kReducedMotion, 1);
        else
            ctx_.prefs->DeleteKey(keys::kReducedMotion);
    }
    engine().SetReducedMotion(on);
    PlaySound("click", 0.8f);
    ShowSwitchStates();
}

namespace {
// Sizes every part of a tile widget by r: faces, line, glow and whatever else it carries.
void ScaleTileParts(plat::Widget* tile, float r) {
    for (plat::Widget* part : tile->children()) {
        part->sizeDelta = part->sizeDelta * r;
        part->anchoredPosition = part->anchoredPosition * r;
        ScaleTileParts(part, r);
    }
}
}  // namespace

// Larger tiles for the human's hand, kept in the store. The hand's tiles take the new size at
// once, and so do the parts of the boneyard's tiles, so a tile drawn later matches the hand; the
// boneyard panel keeps its tiles' places until the next hand.
void GameManager::ToggleLargeTilesFromPause() {
    if (!ctx_.prefs) return;
    if (ctx_.prefs->HasKey(keys::kLargeTiles))
        ctx_.prefs->DeleteKey(keys::kLargeTiles);
    else
        ctx_.prefs->SetInt(keys::kLargeTiles, 1);
    PlaySound("click", 0.8f);
    ShowSwitchStates();
    if (handEnded || gameEnded) return;  // the next hand's table reads the switch
    const float before = widthDominoHandUI;
    SetHandTileWidth();
    const float w = widthDominoHandUI;
    if (w == before || players.empty()) return;
    for (int id : players[0].idsInHand) {
        auto it = dominosUIRects.find(id);
        if (it == dominosUIRects.end()) continue;
        plat::Widget* tile = it->second;
        ScaleTileParts(tile, w / before);
        tile->sizeDelta = {2 * w, w};
        // Its height in the row (raised or lowered) is a multiple of the tile's width.
        tile->anchoredPosition = {tile->anchoredPosition.x, tile->anchoredPosition.y * w / before};
    }
    for (int id : boneyardDominoes)
        if (auto it = dominosUIRects.find(id); it != dominosUIRects.end())
            ScaleTileParts(it->second, w / before);
    DisplayPlayerHands();
}

// The next language of the game, kept in the store. The pause panel speaks it at once; the
// rest of the table's labels follow from the next hand's table on.
void GameManager::CycleLanguageFromPause() {
    Language* lang = Language::instance;
    if (!lang) return;
    auto at = std::find(kLanguageCodes.begin(), kLanguageCodes.end(), lang->code());
    const std::string_view next = at == kLanguageCodes.end() || at + 1 == kLanguageCodes.end()
                                      ? kLanguageCodes[0]
                                      : *(at + 1);
    lang->SetLanguage(next);
    if (ctx_.prefs) ctx_.prefs->SetString(keys::kLanguage, next);
    if (ctx_.languageChanged) ctx_.languageChanged(std::string(next));
    PlaySound("click", 0.8f);
    SetButtonText(layout_.settingsResumeButton, Text(texts::kResume));
    SetButtonText(layout_.settingsMenuButton, Text(texts::kMenu));
    SetButtonText(layout_.settingsHelpButton, Text(texts::kHowToPlay));
    if (plat::Widget* title = layout_.settingsBody->Find("settings_title"); title && title->text())
        title->text()->text = Text(texts::kPaused);
    ShowSwitchStates();
}

// The same switches as the menu's (table/sound_switch.h).
void GameManager::ToggleSoundFromPause() {
    if (sound_switch::ToggleSound(data(), ctx_.prefs)) PlaySound("click", 0.8f);
    ShowSwitchStates();
}

void GameManager::ToggleMusicFromPause() {
    sound_switch::ToggleMusic(data(), ctx_.prefs, ctx_.setMusic);
    PlaySound("click", 0.8f);
    ShowSwitchStates();
}

void GameManager::ShowHowToPlay() {
    PlaySound("click", 0.8f);
    layout_.howToPlay.Open(Text(texts::kHowToPlay), Text(texts::HowToPlayKey(data().gameType)));
}

void GameManager::HideHowToPlay() {
    PlaySound("click", 0.8f);
    layout_.howToPlay.Close();
}

plat::Routine GameManager::AnimatingContainer(bool show, plat::Widget* container,
                                              plat::Widget* body) {
    animatingContainer = true;
    plat::Image* dim = container->image();
    const plat::Color colour = dim ? dim->color : plat::kClear;
    if (show) container->SetActive(true);
    // The body rises from just below the screen to its resting place.
    const float h = body->rectSize().y;
    const float y = h + (screenSizeUI.y - h) * 0.5f;
    float t = 0;
    while (t < 1) {
        const float m = engine().MotionProgress(t);
        const float e = plat::smoothInSmoothOut(show ? m : 1 - m);
        body->anchoredPosition = {0, -y + e * y};
        if (dim) dim->color = {colour.r, colour.g, colour.b, 0.75f * e};
        t += engine().deltaTime() * 3;
        co_await plat::next_frame();
    }
    if (show) {
        body->anchoredPosition = {0, 0};
        if (dim) dim->color = {colour.r, colour.g, colour.b, 0.75f};
    } else {
        container->SetActive(false);
    }
    animatingContainer = false;
}

void GameManager::GoToMenuBtn() {
    PlaySound("click", 0.8f);
    SaveGame();
    // The saved match is the table as the player leaves it, so from here on the match stands
    // still: no opponent's pause, draw or pass, no pop-up or count-up, no touch play; only the
    // loading cover fades in.
    leavingTable = true;
    scene_.StopAllRoutines();
    StartRoutine(GoingToMenu());
}

plat::Routine GameManager::GoingToMenu() {
    plat::Widget* cover = layout_.loadingContainer;
    plat::Group* group = layout_.loadingGroup;
    cover->SetActive(true);
    float t = 0;
    while (t < 1) {
        group->alpha = t;
        t += engine().deltaTime() * 3;
        co_await plat::next_frame();
    }
    group->alpha = 1;
    SetFlushed(ctx_.prefs, keys::kShowFullScreen, 1);
    co_await plat::wait_seconds(0.2f);
    engine().scenes().LoadScene(kMenuScene);
}

void GameManager::callback() {
    engine().scenes().LoadScene(kTableScene);
}
