/*
 * Drives the menu from scene creation to the jump to the table. Awake brings the stored choices
 * into the shared StaticData and paints the widgets from it; after that the button handlers write
 * the player's picks to StaticData or choice, and mostly to the prefs store as well, and repaint.
 * The mode and design panels open and close through the AnimatingContainer routine, whose
 * animatingContainer flag keeps a second fade or a back press out until it ends. A new match and a
 * resumed one both leave through StartingNewGame, and pleaseLoadMe tells them apart.
 */
#include "shell/menu_manager.h"

#include "art/sprites.h"
#include "base/dates.h"
#include "base/json.h"
#include "kit/widgets.h"
#include "match/records.h"
#include "match/text_keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/ad_manager.h"
#include "shell/message_box.h"
#include "shell/music_manager.h"
#include "shell/saved_summary.h"
#include "shell/stats_panel.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/services.h"
#include "table/sound_switch.h"

namespace {

// Equals the length of the design arrays in the class and the layout, which the loops below index
// up to this bound; change them together.
constexpr int kDesigns = 6;

// The look of a choice button: the chosen one of its row stands out.
void MarkChosen(plat::Widget* button, bool chosen) {
    if (!button) return;
    if (plat::Image* image = button->image()) image->color = chosen ? kit::kGreen : kit::kGrey;
}

// Accepts 0 to 5. Callers test an index here before it is stored or cast to size_t, where -1 would
// turn into a huge array position.
bool IsDesignIndex(int i) {
    return i >= 0 && i < kDesigns;
}

// Appends each integer element of the array member key of object to out.
void AppendOwned(const base::Json& object, const char* key, std::vector<int>& out) {
    // A missing key or a value that is not an array adds nothing, so out keeps the entries it
    // already had.
    const base::Json* list = base::Member(object, key);
    if (!list || !list->is_array()) return;
    for (const base::Json& element : *list)
        if (const std::optional<int32_t> v = base::AsInt(element)) out.push_back(*v);
}

}  // namespace

// Copies the widget pointers out of layout, so the layout must be built before the controller. It
// must also outlive it, since layout_ is a reference that later calls still use.
MenuManager::MenuManager(MenuContext ctx, plat::Scene& scene, MenuLayout& layout,
                         SoundEffects* sound)
    : _SM(sound), ctx_(ctx), scene_(scene), layout_(layout) {
    bgImg = layout.bgImg;
    for (int i = 0; i < kDesigns; ++i) bgSprites[static_cast<size_t>(i)] = art::BackgroundSprite(i);
    loadingContainer = layout.loadingContainer;
    loadingGroup = layout.loadingGroup;
    loadingImg = layout.loadingImg;
    newGameContainer = layout.newGameContainer;
    newGameBody = layout.newGameBody;
    newGameTitleImage = layout.newGameTitleImage;
    newGameTitleText = layout.newGameTitleText;
    for (int m = 0; m < 3; ++m) newtitleSprites[static_cast<size_t>(m)] = art::ModeTitleSprite(m);
    newGameLoadSaveGameBtn = layout.newGameLoadSaveGameBtn;
    designContainer = layout.designContainer;
    designBody = layout.designBody;
    bgBorderImgs = layout.bgBorderImgs;
    dominoBorderImgs = layout.dominoBorderImgs;
    bgBtns = layout.bgBtns;
    dominoesBtns = layout.dominoesBtns;
    soundImg = layout.soundImg;
    musicImg = layout.musicImg;
    hasSoundSprite = art::kSpriteSoundOn;
    hasNoSoundSprite = art::kSpriteSoundOff;
    hasMusicSprite = art::kSpriteMusicOn;
    hasNoMusicSprite = art::kSpriteMusicOff;
    // Without an engine or a store no statistics panel is built; statsPanel_ then stays null,
    // which ShowStatsPanel checks for.
    if (ctx_.engine && ctx_.prefs) {
        statsPanel_ =
            std::make_unique<StatsPanel>(*ctx_.engine, scene, layout.root, scene.canvas().size().y,
                                         *ctx_.prefs, ctx_.clock, ctx_.log);
        statsPanel_->openButton->onClick = [this] { ShowStatsPanel(); };
    }
}

// Defaulted here and not in the header, because unique_ptr needs the full StatsPanel type to
// delete it and the header only declares the name.
MenuManager::~MenuManager() = default;

void MenuManager::ShowStatsPanel() {
    if (animatingContainer || !statsPanel_) return;
    PlaySound("click", 0.8f);
    statsPanel_->Open(data().gameType);
}

void MenuManager::PlaySound(const char* name, float volume) {
    if (_SM) _SM->PlaySound(name, volume);
}

// LoadSavedData comes first: the background and both icons are painted from the values it puts
// into StaticData.
void MenuManager::Awake() {
    LoadSavedData();
    SetThemeAndBackground();
    newGameContainer->SetActive(false);
    designContainer->SetActive(false);
    loadingContainer->SetActive(false);
    // The icons show the switches really in force (effects may have been turned off in an
    // earlier run, music by "nomusic").
    soundImg->sprite = data().hasSound ? hasSoundSprite : hasNoSoundSprite;
    musicImg->sprite = data().hasMusic ? hasMusicSprite : hasNoMusicSprite;
    if (ctx_.ads) ctx_.ads->RequestBannerAd();
}

void MenuManager::Start() {
    plat::PrefsStore& prefs = *ctx_.prefs;
    // Each flag is cleared and saved before its ad is shown, so one request gives one chance, even
    // when there is no ad manager to use it.
    if (prefs.GetInt(keys::kAppOpenAds) == 1) {
        prefs.SetInt(keys::kAppOpenAds, 0);
        prefs.Save();
        if (ctx_.ads) ctx_.ads->ShowAppOpenAd();
    }
    // StartingNewGame raises this flag on the way to the table, so the next start of the menu
    // finds it.
    if (prefs.GetInt(keys::kShowFullScreen) == 1) {
        prefs.SetInt(keys::kShowFullScreen, 0);
        prefs.Save();
        if (ctx_.ads) ctx_.ads->ShowInterstitialAd();
    }
}

void MenuManager::LoadSavedData() {
    StaticData& sd = data();
    // On later visits to the menu StaticData already holds the current values. Reading again would
    // also append the owned designs a second time.
    if (sd.gameHasStarted) return;
    sd.gameHasStarted = true;
    plat::PrefsStore& prefs = *ctx_.prefs;
    // Only a stored integer counts: a text under "stars" (a hand-edited store) would read as 0
    // and the next win would write 1 over it.
    sd.stars = prefs.GetInt(keys::kStars, sd.stars);
    // A design index outside the six designs (a damaged store) would pick no picture at all;
    // it is ignored and the default kept.
    if (prefs.HasKey(keys::kBgIdx) && IsDesignIndex(prefs.GetInt(keys::kBgIdx, -1)))
        sd.bgIdx = prefs.GetInt(keys::kBgIdx);
    if (prefs.HasKey(keys::kDominoIdx) && IsDesignIndex(prefs.GetInt(keys::kDominoIdx, -1)))
        sd.dominoIdx = prefs.GetInt(keys::kDominoIdx);
    // Design 0 is owned without a purchase. It is added before the purchases are read, so the
    // early returns below still leave both lists with one entry.
    sd.bgAvailables.push_back(0);
    sd.dominoesAvailables.push_back(0);
    if (!prefs.HasKey(keys::kPurchases)) return;
    const std::optional<base::Json> purchases = base::ParseJson(prefs.GetString(keys::kPurchases));
    // Text that does not parse to an object is dropped from the store, and the player keeps only
    // design 0.
    if (!purchases || !purchases->is_object()) {
        prefs.DeleteKey(keys::kPurchases);
        return;
    }
    AppendOwned(*purchases, "backgrounds", sd.bgAvailables);
    AppendOwned(*purchases, "dominoes", sd.dominoesAvailables);
}

void MenuManager::SetThemeAndBackground() {
    // An index out of range shows picture 0 but is not corrected in StaticData. The loading cover
    // gets the same picture as the menu.
    const int idx = IsDesignIndex(data().bgIdx) ? data().bgIdx : 0;
    bgImg->sprite = bgSprites[static_cast<size_t>(idx)];
    loadingImg->sprite = bgSprites[static_cast<size_t>(idx)];
}

void MenuManager::SetDesignBtnBorders() {
    // With bgIdx 2 only bgBorderImgs[2] is enabled and the other five are switched off, so no
    // earlier choice has to be remembered.
    for (int i = 0; i < kDesigns; ++i) {
        const size_t k = static_cast<size_t>(i);
        bgBorderImgs[k]->enabled = i == data().bgIdx;
        if (bgBorderImgs[k]->enabled) bgBtns[k]->SetAsLastSibling();
        dominoBorderImgs[k]->enabled = i == data().dominoIdx;
        if (dominoBorderImgs[k]->enabled) dominoesBtns[k]->SetAsLastSibling();
    }
}

void MenuManager::OpenNewGameContainer(int mode) {
    // Tested before anything changes, so a tap during a fade cannot switch gameType under a panel
    // that is still on screen.
    if (animatingContainer) return;
    if (mode < 0 || mode > 2) return;
    PlaySound("click", 0.8f);
    StaticData& sd = data();
    // From here on the choice rows, the rules page, the statistics and the start of a match all
    // take their mode from gameType.
    sd.gameType = mode;
    newGameTitleImage->sprite = newtitleSprites[static_cast<size_t>(mode)];
    // The painted title is lettered in English; another language writes the mode's own name
    // over the same plaque without its word.
    const bool english = !Language::instance || Language::instance->code() == "en";
    // A layout without this text widget keeps the painted title in every language.
    if (newGameTitleText) {
        newGameTitleText->enabled = !english;
        if (!english) {
            static constexpr int kNames[3] = {texts::kModeDraw, texts::kModeBlock,
                                              texts::kModeAllFives};
            newGameTitleImage->sprite = art::ModePlaqueSprite(mode);
            newGameTitleText->text = Text(kNames[mode]);
        }
    }

    const std::string key = keys::SavedGameKey(mode);
    std::optional<base::Json> record;
    if (ctx_.prefs->HasKey(key))
        record = UsableSavedRecord(ctx_.prefs->GetString(key), mode, sd.playerCount);
    if (record) {
        // LoadSavedGame only raises pleaseLoadMe, so the record has to be placed in StaticData
        // here, before the resume button can be pressed.
        sd.savedGame = base::Compact(*record);
        ShowSavedSummary(*record);
    }
    // The visibility of this button doubles as the sign that a usable saved match exists:
    // StartNewGame reads it to decide whether to ask first.
    newGameLoadSaveGameBtn->SetActive(record.has_value());
    // Read afresh at each opening, so a pick made in another mode's panel does not carry over.
    // ShowChoice then paints it before the fade begins.
    choice = StoredChoice(mode);
    ShowChoice();
    scene_.StartRoutine(AnimatingContainer(true, newGameContainer, newGameBody));
}

void MenuManager::ShowSavedSummary(const base::Json& record) {
    if (layout_.savedSummaryText) layout_.savedSummaryText->text = SavedMatchSummary(record);
    if (layout_.savedElapsedText) {
        // Without a clock the text is emptied, so that an age from an earlier opening does not
        // stay on screen.
        layout_.savedElapsedText->text =
            ctx_.clock ? SavedElapsedText(record, base::UtcNow(*ctx_.clock)) : "";
    }
}

void MenuManager::HideNewGameContainer() {
    if (animatingContainer) return;
    PlaySound("click", 0.8f);
    scene_.StartRoutine(AnimatingContainer(false, newGameContainer, newGameBody));
}

void MenuManager::StartNewGame() {
    PlaySound("click", 0.8f);
    // A saved match of this mode is only replaced once the player says so.
    if (newGameLoadSaveGameBtn && newGameLoadSaveGameBtn->activeSelf() &&
        AlertMessageBox::Instance) {
        // The question is only queued, so this returns at once and BeginNewMatch runs later, or
        // not at all if the player cancels. With no registered box ShowConfirm would run nothing,
        // hence the test of Instance, which lets the match start unasked.
        AlertMessageBox::ShowConfirm(Text(texts::kNewMatchTitle), Text(texts::kReplaceSavedMatch),
                                     Text(texts::kReplace), Text(texts::kCancel),
                                     [this] { BeginNewMatch(); });
        return;
    }
    BeginNewMatch();
}

void MenuManager::BeginNewMatch() {
    StaticData& sd = data();
    // An earlier resume in this run may have left the flag raised.
    sd.pleaseLoadMe = false;
    const std::string key = keys::SavedGameKey(sd.gameType);
    if (ctx_.prefs->HasKey(key)) ctx_.prefs->DeleteKey(key);
    // The refresh goes before the two assignments, so that the player's choice stands whatever the
    // refresh sets.
    sd.RefreshDataForNewGame();
    sd.playerCount = choice.players;
    sd.opponentLevel = choice.level;
    scene_.StartRoutine(StartingNewGame());
}

ModeChoice MenuManager::StoredChoice(int mode) const {
    const StaticData& sd = *ctx_.data;
    ModeChoice out;
    // Any count other than 4 becomes 2, so a playerCount of 3 gives 2. The stored value below must
    // likewise be 2 or 4 to replace it.
    out.players = sd.playerCount == 4 ? 4 : 2;
    out.level = sd.opponentLevel;
    const plat::PrefsStore& prefs = *ctx_.prefs;
    const std::string playersKey = keys::PlayersKey(mode);
    if (prefs.HasKey(playersKey)) {
        const int32_t players = prefs.GetInt(playersKey, 0);
        if (players == 2 || players == 4) out.players = players;
    }
    const std::string levelKey = keys::LevelKey(mode);
    if (prefs.HasKey(levelKey)) {
        if (const std::optional<Level> level = ParseLevel(prefs.GetString(levelKey)))
            out.level = *level;
    }
    return out;
}

void MenuManager::ShowChoice() {
    // Button 0 stands for 2 players and button 1 for 4. The level buttons must stand in the order
    // of the Level values, since their position is cast to a Level.
    for (size_t i = 0; i < layout_.playersButtons.size(); ++i)
        MarkChosen(layout_.playersButtons[i], choice.players == static_cast<int>(2 + 2 * i));
    for (size_t i = 0; i < layout_.levelButtons.size(); ++i)
        MarkChosen(layout_.levelButtons[i], choice.level == static_cast<Level>(i));
}

void MenuManager::ChoosePlayers(int players) {
    if (players != 2 && players != 4) return;
    PlaySound("click", 0.8f);
    // StaticData keeps the old player count until BeginNewMatch copies choice into it, so resuming
    // a saved match is not affected by a tap here.
    choice.players = players;
    ctx_.prefs->SetInt(keys::PlayersKey(data().gameType), players);
    ShowChoice();
}

void MenuManager::ChooseLevel(Level level) {
    if (static_cast<int>(level) >= kLevelCount) return;
    PlaySound("click", 0.8f);
    choice.level = level;
    // Stored by name, which StoredChoice reads back with ParseLevel; a name it no longer knows
    // falls back to the level of the last match.
    ctx_.prefs->SetString(keys::LevelKey(data().gameType), LevelName(level));
    ShowChoice();
}

void MenuManager::LoadSavedGame() {
    PlaySound("click", 0.8f);
    data().pleaseLoadMe = true;
    scene_.StartRoutine(StartingNewGame());
}

plat::Routine MenuManager::StartingNewGame() {
    loadingContainer->SetActive(true);
    float t = 0;
    // The cover fades in over about a third of a second. With frames of 0.1 s, alpha takes 0, 0.3,
    // 0.6 and 0.9, then t reaches 1.2 and the loop ends, which is why alpha is set to 1
    // afterwards.
    while (t < 1) {
        loadingGroup->alpha = t;
        t += ctx_.engine->deltaTime() * 3;
        co_await plat::next_frame();
    }
    loadingGroup->alpha = 1;
    co_await plat::wait_seconds(0.2f);
    ctx_.prefs->SetInt(keys::kShowFullScreen, 1);
    ctx_.prefs->Save();
    ctx_.engine->scenes().LoadScene(kTableScene);
}

void MenuManager::Update() {
    if (!ctx_.engine || !ctx_.engine->input().backKeyDown()) return;
    // Returns without taking the press, so an open message box can still receive it.
    if (AlertMessageBox::IsShowingDialog() || animatingContainer) return;
    if (loadingContainer && loadingContainer->activeSelf()) return;
    if (!layout_.howToPlay.open() && !(designContainer && designContainer->activeSelf()) &&
        !(newGameContainer && newGameContainer->activeSelf()))
        return;  // nothing of the menu's to close: the press is left for others
    // One of the three branches below is now sure to run, so the press is used up. They repeat the
    // test above; a further panel has to be added in both places.
    ctx_.engine->input().TakeBack();
    if (layout_.howToPlay.open()) {
        HideHowToPlay();
    } else if (designContainer && designContainer->activeSelf()) {
        HideDesign();
    } else if (newGameContainer && newGameContainer->activeSelf()) {
        HideNewGameContainer();
    }
}

void MenuManager::ShowHowToPlay() {
    PlaySound("click", 0.8f);
    // The page opens at once without a fade, so animatingContainer is neither checked nor set.
    layout_.howToPlay.Open(Text(texts::kHowToPlay), Text(texts::HowToPlayKey(data().gameType)));
}

void MenuManager::HideHowToPlay() {
    PlaySound("click", 0.8f);
    layout_.howToPlay.Close();
}

void MenuManager::ShowDesignContainer() {
    if (animatingContainer) return;
    PlaySound("click", 0.8f);
    // Set before the fade starts, so the panel appears with the current designs already marked.
    SetDesignBtnBorders();
    scene_.StartRoutine(AnimatingContainer(true, designContainer, designBody));
}

void MenuManager::HideDesign() {
    if (animatingContainer) return;
    PlaySound("click", 0.8f);
    scene_.StartRoutine(AnimatingContainer(false, designContainer, designBody));
}

void MenuManager::ChangeBackground(int idx) {
    if (!IsDesignIndex(idx)) return;
    PlaySound("hint", 0.8f);
    // Must precede the two repaint calls, which read the index from StaticData and not from idx.
    data().bgIdx = idx;
    SetThemeAndBackground();
    ctx_.prefs->SetInt(keys::kBgIdx, idx);
    SetDesignBtnBorders();
}

// Unlike ChangeBackground this swaps no picture: in the menu only the border shows the chosen
// tiles.
void MenuManager::ChangeDominoes(int idx) {
    if (!IsDesignIndex(idx)) return;
    data().dominoIdx = idx;
    ctx_.prefs->SetInt(keys::kDominoIdx, idx);
    SetDesignBtnBorders();
    PlaySound("hint", 0.8f);
}

// The switches themselves are the table's too (table/sound_switch.h); the menu shows them.
void MenuManager::ToggleSound() {
    const bool on = sound_switch::ToggleSound(data(), ctx_.prefs);
    soundImg->sprite = on ? hasSoundSprite : hasNoSoundSprite;
    // The click is heard only when effects have just been turned on; turning them off is silent.
    if (on) PlaySound("click", 0.8f);
}

void MenuManager::ToggleMusic() {
    MusicManager* music = ctx_.music;
    // PlayMusic returns at once while hasMusic is false, so the flag has to be set before this
    // callback runs. Without a music player the callback does nothing, and the icon still follows
    // the switch.
    const bool on = sound_switch::ToggleMusic(data(), ctx_.prefs, [music](bool playing) {
        if (!music) return;
        if (playing)
            music->PlayMusic();
        else
            music->StopMusic();
    });
    musicImg->sprite = on ? hasMusicSprite : hasNoMusicSprite;
}

plat::Routine MenuManager::AnimatingContainer(bool show, plat::Widget* container,
                                              plat::Widget* /*body*/) {
    animatingContainer = true;
    plat::Image* bg = container->image();
    // Only red, green and blue are kept from this colour; the fade works alpha out anew, between 0
    // and 0.5.
    const plat::Color c = bg ? bg->color : plat::Color{0, 0, 0, 0};
    if (show) container->SetActive(true);
    float t = 0;
    while (t < 1) {
        // Hiding runs the same curve backwards. With frames of 0.1 s, t is 0, 0.3, 0.6 and 0.9, so
        // showing evaluates those points and hiding evaluates 1, 0.7, 0.4 and 0.1.
        const float e = show ? smoothInSmoothOut.Evaluate(t) : smoothInSmoothOut.Evaluate(1 - t);
        if (bg) bg->color = {c.r, c.g, c.b, 0.5f * e};
        t += ctx_.engine->deltaTime() * 3;
        co_await plat::next_frame();
    }
    if (show) {
        // The last pass of the loop used a t below 1, so the full dimming is set here.
        if (bg) bg->color = {c.r, c.g, c.b, 0.5f};
    } else {
        // The panel stays active throughout the fade and is switched off only at its end.
        container->SetActive(false);
    }
    animatingContainer = false;
}
