#pragma once
// The menu controller (scene 1): loads the player's stored choices once per run, offers the
// three modes with a new or a saved match each, the design panel with six backgrounds and six
// tile designs, and the sound and music switches. Its buttons are bound by the menu scene.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "base/json.h"
#include "match/level.h"
#include "platform/easing.h"
#include "platform/routine.h"
#include "shell/menu_layout.h"

namespace base {
class Clock;
}  // namespace base
namespace plat {
class Engine;
class PrefsStore;
class Scene;
}  // namespace plat
class AdManager;
class MusicManager;
class SoundEffects;
class StatsPanel;
struct StaticData;

// What the menu needs from outside its scene. The long-lived services are handed in by whoever
// builds the scene (the app passes the registered ones), as the table gets its own.
struct MenuContext {
    plat::Engine* engine = nullptr;
    StaticData* data = nullptr;
    plat::PrefsStore* prefs = nullptr;
    base::Clock* clock = nullptr;   // UTC now, for the age of a saved match
    AdManager* ads = nullptr;       // may be null: no ad requests (the flags are still reset)
    MusicManager* music = nullptr;  // may be null: the music switch only stores the choice
    std::function<void(const std::string&)> log;  // one line per call; may be empty
};

// What a new match of a mode starts with: the table size and the computer seats' level.
struct ModeChoice {
    int players = 2;  // 2, or 4: you and a computer partner against two computer opponents
    Level level = Level::Easy;
    friend bool operator==(const ModeChoice&, const ModeChoice&) = default;
};

class MenuManager {
  public:
    MenuManager(MenuContext ctx, plat::Scene& scene, MenuLayout& layout, SoundEffects* sound);
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // Scene creation: stored choices, background, panels hidden, banner.
    void Awake();
    // Scene start: the app-open and interstitial chances signalled by the previous scene.
    void Start();
    // Every frame: the back key (Esc) closes what is open, the top-most first: the rules
    // page, then the design or the mode panel. A message box on screen takes it instead.
    void Update();

    // Bound to the menu's buttons.
    void OpenNewGameContainer(int mode);
    void HideNewGameContainer();
    void StartNewGame();
    void LoadSavedGame();
    // The choice rows of the mode panel: each tap stores the choice for the opened mode.
    void ChoosePlayers(int players);
    void ChooseLevel(Level level);
    void ShowDesignContainer();
    void HideDesign();
    void ChangeBackground(int idx);
    void ChangeDominoes(int idx);
    void ToggleSound();
    void ToggleMusic();
    // The statistics button: opens the statistics panel on the mode last chosen.
    void ShowStatsPanel();
    StatsPanel* statsPanel() { return statsPanel_.get(); }
    // The rules page of the mode whose panel is open.
    void ShowHowToPlay();
    void HideHowToPlay();

    // Once per run: "stars", "bgIdx", "dominoIdx" and the owned designs ("purchases").
    void LoadSavedData();
    void SetThemeAndBackground();
    void SetDesignBtnBorders();
    // The choice stored for mode ("players_" and "level_" + mode). A mode with nothing stored,
    // or with a value that is not a table size or a level, keeps what the last match had (two
    // players at Easy in a fresh run), so a store without these keys plays as before.
    ModeChoice StoredChoice(int mode) const;
    // Marks the chosen button of each row.
    void ShowChoice();
    // Fades a panel's dimming background in or out (the body stays where it is).
    plat::Routine AnimatingContainer(bool show, plat::Widget* container, plat::Widget* body);
    // Covers the menu and loads the table.
    plat::Routine StartingNewGame();

    // Layout references.
    plat::Image* bgImg = nullptr;
    std::array<int, 6> bgSprites{};
    plat::Widget* loadingContainer = nullptr;
    plat::Group* loadingGroup = nullptr;
    plat::Image* loadingImg = nullptr;
    plat::Widget* newGameContainer = nullptr;
    plat::Widget* newGameBody = nullptr;
    plat::Image* newGameTitleImage = nullptr;
    plat::Text* newGameTitleText = nullptr;
    std::array<int, 3> newtitleSprites{};
    plat::Widget* newGameLoadSaveGameBtn = nullptr;
    plat::Widget* designContainer = nullptr;
    plat::Widget* designBody = nullptr;
    std::array<plat::Image*, 6> bgBorderImgs{};
    std::array<plat::Image*, 6> dominoBorderImgs{};
    std::array<plat::Widget*, 6> bgBtns{};
    std::array<plat::Widget*, 6> dominoesBtns{};
    plat::Image* soundImg = nullptr;
    plat::Image* musicImg = nullptr;
    int hasSoundSprite = 0;
    int hasNoSoundSprite = 0;
    int hasMusicSprite = 0;
    int hasNoMusicSprite = 0;
    plat::EasingCurve smoothInSmoothOut{plat::Ease::SmoothInSmoothOut};
    bool animatingContainer = false;
    ModeChoice choice;  // what the opened mode panel shows and a new match starts with
    SoundEffects* _SM = nullptr;

    StaticData& data() { return *ctx_.data; }
    MenuLayout& layout() { return layout_; }

  private:
    void PlaySound(const char* name, float volume);
    // Fills the summary beside the resume button from a usable record.
    void ShowSavedSummary(const base::Json& record);
    // Replaces the mode's saved match (if any) with a new one and goes to the table.
    void BeginNewMatch();

    MenuContext ctx_;
    plat::Scene& scene_;
    MenuLayout& layout_;
    std::unique_ptr<StatsPanel> statsPanel_;
};
