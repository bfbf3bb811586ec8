#pragma once
// The table controller: one hand on the screen. The rules' decisions are the match flow's
// (match/flow.h): the table steps it with every action and presents the events with the game's
// timing; its own records (hands, chain, boneyard list) follow the flow for the screen.
// The operations are defined in the file of the subsystem they belong to:
//   gm_flow.cpp      the flow's steps, the deal, the flow rebuilt from the records (match)
//   gm_setup.cpp     scene creation and start, tile set, first player          (match)
//   gm_chain.cpp     laying and legal moves                                    (match)
//   gm_turns.cpp     the turn cycle and passing                                (match)
//   gm_scoring.cpp   All Fives count                                           (match)
//   gm_hand_end.cpp  hand end, tally, match end, count-up, continue, restart   (match)
//   gm_save.cpp      saved match and resume                                    (match)
//   gm_board.cpp     layout pass, glides, camera framing, score pop-up         (board)
//   gm_opponent.cpp  opponent play                                             (table)
//   gm_hands.cpp     screen layout and hand widgets                            (table)
//   gm_touch.cpp     touch play and highlighting                               (table)
//   gm_boneyard.cpp  boneyard panel and drawing                                (table)
//   gm_shell.cpp     loading cover, settings panel, panels, going to the menu  (shell duties)

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/framing.h"
#include "board/layout.h"
#include "match/flow.h"
#include "match/levels.h"
#include "match/records.h"
#include "match/stats.h"
#include "platform/base_names.h"
#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/estimate_look.h"
#include "table/services.h"
#include "table/table_layout.h"
#include "table/target_marks.h"

class TextHelp;

namespace base {
class Clock;
class Random;
}  // namespace base
namespace plat {
class PrefsStore;
}  // namespace plat

// The touch record on every touchable tile widget (the human's hand and the boneyard panel).
class Announcer;

struct DominoManagerUI {
    int domino_id = 0;
    plat::Vec2 initPosition{0, 0};
    plat::Image* dominoImg = nullptr;
};

// One tile's object on the table (made by InstantiateDominoes, owned by the scene) and the pose
// it last came to rest at in the board's frame, where its next glide starts.
struct TileObject {
    plat::Transform* trans = nullptr;
    plat::SpriteRenderer* dominoBody = nullptr;  // its body sprite (tinted when a target)
    Float3 lastLocalPosition;
    Float3 lastLocalEulerAngles;
};

// Everything the table needs from outside the scene.
struct TableContext {
    plat::Engine* engine = nullptr;
    StaticData* data = nullptr;
    plat::PrefsStore* prefs = nullptr;
    base::Random* random = nullptr;
    base::Clock* clock = nullptr;
    SoundEffects* sound = nullptr;      // the scene's effect player; may be null
    TableAds* ads = nullptr;            // may be null: no ad requests
    RatingPrompt* rating = nullptr;     // may be null: never prompts
    TableObserver* observer = nullptr;  // may be null
    // Tells a screen reader what changed; empty: nobody listens (no announcements made).
    std::function<void(const std::string&)> announce;
    Announcer* announcer = nullptr;  // made by the scene from announce; may be null

    // Where the table's log lines go, one per call; may be empty.
    std::function<void(const std::string&)> log;
    // True while a message box is on screen (the back key is its then); may be empty.
    std::function<bool()> modalShowing = nullptr;
    // The player chose another language (its code); may be empty.
    std::function<void(const std::string&)> languageChanged = nullptr;
    // Turns the music on or off (the pause panel's switch); may be empty.
    std::function<void(bool on)> setMusic = nullptr;
};

class GameManager {
  public:
    GameManager(TableContext ctx, plat::Scene& scene, TableLayout& layout, TextHelp& textHelp);
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Scene creation and start (the engine calls these through the table scene).
    void Awake();
    void Start();
    void Update();
    void OnApplicationPause(bool paused);

    // --- Tile set, players, rules (gm_setup.cpp) ---
    void InstantiateDominoes();
    void InstantiatePlayers();
    void SetRules();
    int GetFaceSprite(int value) const;
    // Deals the next hand through the match flow (`opener`: the seat a resumed ended hand opens
    // with; -1: the rules choose) and lays it out: hands, boneyard panel.
    void DistributeStartDominoes(int opener = -1);
    void DecideWhichPlayerStarts();
    void WriteTopBar();
    // Shows the lasting marker of whose turn it is (every frame, from the turn state).
    void ShowTurnMarker();
    // Shows or hides a side seat's marker under its row (`left`: the left row).
    void ShowSideTurnMarker(plat::Widget* marker, const plat::Widget* row, bool left, bool show);

    // --- Match flow (gm_flow.cpp) ---
    // Applies an action of the seat on turn to the match flow and brings the table's mirrors of
    // the rules (pass flags, observations, scores) up to date. Every rule decision of the table
    // comes from here: the touch and key play, the opponents, draws and passes.
    flow::StepResult StepFlow(const flow::Action& action);
    // Lays `id` against `connectedId` as the seat on turn's move: the flow's step, then the
    // chain on the table (LayDomino).
    void PlayTile(int id, int connectedId);
    // The match flow rebuilt from the table's records (after a resume, or a position staged by
    // hand): hands, boneyard order, board, turn, passes, observations and the scores. False
    // (and a log line) when the records are no hand the rules allow. With `chooseOpener` the
    // hand is a fresh one and its opener is chosen as the deal chooses it.
    bool RebuildFlowFromTable(bool chooseOpener = false);
    // The flow's view of the match around the hand, from StaticData (mode, seats, levels,
    // scores, hand number, the seat that ended the last hand).
    flow::HandSetup FlowSetupFromData() const;

    // --- Chain (gm_chain.cpp) ---
    // Links a tile into the table's chain and shows it (the rules' step is PlayTile's).
    void LayDomino(int id, int connectedId);
    // Shows a tile linked into the chain on the table, drawn over the tiles laid before it.
    void ShowLaidTile(int id);
    void BuildListOfPossibleMoves();

    // --- Turns (gm_turns.cpp) ---
    void NextTurn(bool advance);
    plat::Routine DelayThenPass();

    // --- All Fives (gm_scoring.cpp) ---
    int CalculateAllFivesPoints(bool estimation, int connected_id);
    // The screen pixel at which the estimate label of `target` (`sizeUI` canvas units) stands:
    // beside the target's open end, off every laid tile's face and the boxes in `placed`, to
    // which it adds its own.
    plat::Vec2 PlaceEstimateLabelFor(int target, plat::Vec2 sizeUI,
                                     std::vector<PixelBox>& placed) const;

    // --- Hand and match end (gm_hand_end.cpp) ---
    void EndOfHand();
    void EndOfGame();
    plat::Routine showEndOfGameContainer();
    plat::Routine IncrementScore();
    // A short shower of confetti behind the end-of-match panel of a won match.
    plat::Routine Celebrate();
    void ContinueBtn();
    void RestartGame();

    // --- Record of play (gm_hand_end.cpp) ---
    // A hand was dealt: a first hand starts a fresh tally of the match; the deal is kept for
    // the look-back.
    void NoteDeal();
    // An All Fives count was credited to seat.
    void NoteCount(int seat, int points);
    // Writes the tally of the match in progress into the store (with the play time so far).
    void StoreMatchTally();
    // Opens or closes the look-back at the hands of the deal on the end-of-hand panel.
    void ToggleLookBack();

    // --- Saved match (gm_save.cpp) ---
    void SaveGame();
    void ResumeSavedGame();
    // Saves the match and writes the store out at once. A kill or a power cut cannot be
    // caught, so the table does this after each of the player's turns and at every hand's end:
    // at most the move in progress is lost.
    void SaveAndWriteOut();

    // --- Board presentation (gm_board.cpp) ---
    void LayDominoesOnBoard();
    void LayDominoInItsCoordinates(int id);
    plat::Routine MoveDominoToNewPlace(int id, Float3 pos, Float3 rot);
    void AdjustCamera();
    plat::Routine AdjustCameraSize();
    plat::Routine AdjustCameraPos();
    plat::Routine DisplayAllFivePoints();

    // --- Opponents (gm_opponent.cpp) ---
    plat::Routine DelayAndPlayOpponent();
    void PlayOpponent();
    plat::Routine OpponnentPickFromBoneYard();
    // The move of the computer seat on turn at the match's level (Hard reads its finished
    // search).
    std::pair<int, int> ChooseOpponentMove();
    // Starts Hard's search for the seat on turn; the routine steps it a few play-outs a frame.
    void StartHardSearch();
    // What `seat` can see of the hand: its tiles, the board, the sizes of the other hands and
    // the boneyard, the observations.
    levels::SeatView SeatViewOf(int seat) const;

    // --- Screen layout and hands (gm_hands.cpp) ---
    void SetUISizes();
    // The human's tile width (normal, or larger when the player asked for it), the row's rest
    // height and the drop limit that follows it. Part of SetUISizes; the larger-tiles switch
    // calls it again.
    void SetHandTileWidth();
    void InstantiateDominoesInHand(int picked_id, int i);
    void DisplayPlayerHands();
    plat::Vec2 pixelToBottomCenterUI(plat::Vec2 vec) const;
    void SetHandWidgetColours(int id, bool playable);
    // The faces and the glow of a hand tile widget, lit or greyed with its body; a tile of the
    // human's row that cannot be laid also sinks below the playable ones.
    void MarkPlayable(plat::Widget* w, bool playable);
    // The rest height of a tile in the human's row: the others sit kUnplayableDrop tile widths
    // below the playable ones, which stay where a dealt tile rests.
    float HandRowY(bool playable) const;
    static constexpr float kHandRestY = -0.87f;
    static constexpr float kUnplayableDrop = 0.2f;
    // Puts a tile widget into a hand row at rest height y, turned upright in the row.
    void PlaceInRow(plat::Widget* w, plat::Widget* row, float y);
    // Builds a tile widget under parent: face-up (with faces, line and touch record) or plain.
    plat::Widget* MakeTileWidget(plat::Widget* parent, int id, bool faceUp);

    // --- Touch play (gm_touch.cpp) ---
    void InputStep();
    // Keyboard play of the human's turn (gm_keys.cpp), run each frame before InputStep.
    void KeyStep();
    // True while the keys play the table (the human's turn, nothing paused or ending).
    bool TakesKeys() const;
    // True while the key focus rests on a tile of the hand that can be laid and is on screen.
    bool KeyFocusStillPlayable() const;
    void HighLightPossibleMoves(bool set);
    void HighLightClosestMove();

    // --- Boneyard (gm_boneyard.cpp) ---
    // Lays the boneyard panel out from boneyardDominoes, shuffled first unless the order is
    // already the flow's (a fresh deal shuffles inside the flow).
    void InstantiateBoneyard(bool shuffle = true);
    void ShowBoneYard();
    void HideBoneYard();
    plat::Routine ShowingHidingBoneYard(bool show);

    // --- Shell duties (gm_shell.cpp) ---
    void SetThemeAndBackground();
    plat::Routine AnimationLoadingContainer(bool show);
    // Deals the first hand or resumes the saved one (Start, or once the ad is closed).
    void BeginHand();
    plat::Routine BeginHandAfterAd();
    plat::Routine WaitAndLoadScene();
    void ShowSettings();
    void HideSettings();
    // The back key (Esc, the browser's back): closes the rules page, else the pause panel, or
    // opens the pause panel during play. Once per frame, before touch play.
    void BackKeyStep();
    // The pause panel's switches and its "How to play" page.
    void ToggleSoundFromPause();
    void ToggleReducedMotionFromPause();
    // Larger tiles for the human's hand, kept in the store; the hand is laid again at once.
    void ToggleLargeTilesFromPause();
    void CycleLanguageFromPause();
    void ToggleMusicFromPause();
    void ShowHowToPlay();
    void HideHowToPlay();
    void ShowSwitchStates();
    plat::Routine AnimatingContainer(bool show, plat::Widget* container, plat::Widget* body);
    void GoToMenuBtn();
    plat::Routine GoingToMenu();
    void callback();

    // Starts a routine owned by the table scene.
    void StartRoutine(plat::Routine r);
    void PlaySound(std::string_view sound, float volume);
    void DisplayMsg(const std::string& msg, bool extraLong);
    plat::Engine& engine() { return *ctx_.engine; }
    StaticData& data() { return *ctx_.data; }
    const StaticData& data() const { return *ctx_.data; }
    TableLayout& layout() { return layout_; }
    plat::Camera& SceneCamera();
    const TableContext& context() const { return ctx_; }
    // The seat the turn passes to after a scoring lay (what a save during the pop-up stores).
    int turnToStore() const;

    // ---- Read-only views for code outside the table (the simulator, tests, tools) ----
    // The rules' state of the match: hands, boneyard, laid tiles, turn, passes, scores, target.
    const flow::State& RuleState() const { return matchFlow; }
    // The table's chain as presented: the laid tiles in laying order and each tile's links.
    const Board& Chain() const { return board; }

    // ---- Match state (names as the rules speak of them) ----
    // The rules of the hand in progress and the match around it: the table presents its steps.
    flow::State matchFlow;
    // The events of the flow's last step, for the presentation that follows it (the opening
    // choice, an All Fives count's pop-up, the hand's end after a pass's delay).
    flow::Events lastEvents;
    // The last hand-end event of the flow, kept until EndOfHand presents it.
    std::optional<flow::Event> handEndEvent;
    // Actions of the table the rules refused (each also a log line): none in a sound table.
    int rulesRefusals = 0;
    // Every draw and pass of this hand with the pips the board took then (all seats see them).
    std::vector<levels::Observation> observations;
    // Hard's search for the seat on turn, stepped by the opponent's routines.
    levels::HardSearch hardSearch;
    // With four players, the partner's level when it differs from the opponents' (strength
    // measurements play a side of two at one level against a side at another).
    std::optional<Level> partnerLevel;
    // Hard's play-outs per move (lowered where the sanitizers make each one slow).
    int hardBudget = levels::kHardBudget;
    // The level seat `seat` plays at.
    Level LevelOfSeat(int seat) const;
    // Hard's own random source, seeded once from the game's, so the other levels' draws on the
    // game's source stay as they are.
    std::unique_ptr<base::SeededRandom> searchRandom;
    std::vector<PlayerManager> players;
    std::array<int, 2> playersHandPoints{0, 0};
    Board board;  // dominoManagers, layed_ids, layed_increment_id, spinnerPosed, gameHasSpinner
    std::array<DominoManager, kTileCount>& dominoManagers;
    std::vector<int>& layed_ids;
    // Where the last layout pass put each laid tile, indexed by domino_id.
    BoardPlaces boardPlaces;
    // The tiles' objects on the table, indexed by domino_id.
    std::array<TileObject, kTileCount> tileObjects{};
    std::vector<int> boneyardDominoes;
    std::map<int, plat::Widget*> dominosUIRects;
    std::map<int, std::unique_ptr<DominoManagerUI>> dominoUIRecords;
    bool gameHasBoneyard = true;
    bool gamePaused = false;
    bool handEnded = false;
    bool gameEnded = false;
    int startDominoCount = 7;
    int playerTurn = 0;
    MoveMap possibleMoves;
    int pointsTarget = 100;
    int winningPlayer = 0;
    bool incrementingScore = false;
    bool celebrating = false;  // the won match's confetti is falling
    bool showItsYourTurnHint = false;
    float tItsYourTurnHint = 0;
    int handCountShow = 6;
    // Board extent and grid limits (layout pass).
    LayoutState layoutState;
    float boardRatio = 1;
    // Screen layout values.
    float widthDominoMainPlayerUI = 75;
    float widthDominoOpponentsUI = 50;
    // The width of the human's hand tiles (and of a tile drawn from the boneyard): the main
    // width, or larger with the larger-tiles switch on. The other rows keep the main width.
    float widthDominoHandUI = 75;
    float paddingDownUI = 0;
    float boardHeightUI = 1;
    float centerBoardFromCenterScreenUI = 0;
    float minValidDropY = 0;
    float screenRatio = 0.5625f;
    plat::Vec2 screenSize{1080, 1920};
    plat::Vec2 screenSizeUI{600, 1066.67f};
    // Camera framing.
    float cameraSize = 10;
    float targetCameraSize = 10;
    plat::Vec3 targetCameraPos{0, 0, 0};
    bool adjustingCamera = false;
    bool adjustingCameraPos = false;
    // Touch play.
    bool fingerDown = false;
    bool fingerIsDown = false;
    bool fingerUp = false;
    plat::Vec2 touchPosition{0, 0};
    plat::Widget* touchedDomino = nullptr;
    DominoManagerUI* touchedDM = nullptr;
    double tTouch = 0;
    plat::Vec2 initDiffFingerDomino{0, 0};
    std::vector<plat::Vec2> possibleMatchUIPosition;
    int touchedDominoMovesCount = 0;
    int closestMove = -1;
    int currentClosestMove = -1;
    float distanceCheck = 0;
    float distanceCheck_tmp = 0;
    bool onBoneYard = false;
    // Keyboard play: the tile the focus is on (-1: none) and whether it is chosen (its targets
    // lit, currentClosestMove the marked one).
    int keyFocusTile = -1;
    bool keyChosen = false;
    std::array<plat::Color, 2> hightLightColor{kTargetTint, kOtherTargetTint};
    // The frames round the targets: thin on each, thick on the nearest.
    TargetMarks targetMarks;
    std::array<plat::Color, 2> lineColors{plat::Color{0.85f, 0.2f, 0.2f, 1},
                                          plat::Color{0.35f, 0.35f, 0.35f, 1}};
    std::vector<plat::Widget*> raycastResults;
    std::vector<plat::Widget*> allFivesTextRect;
    std::vector<plat::Text*> allFivesTextText;
    std::vector<plat::Transform*> allFivesEndsToAnimate;
    plat::RaycastHit groundHit{};
    // Shell duties.
    bool animatingContainer = false;
    // A scoring lay's pop-up is running (a save stores the seat it will pass the turn to).
    bool allFivesPopupRunning = false;
    // The continue button was pressed: the hand number already counts the next hand.
    bool movingToNextHand = false;
    // The menu button was pressed: the match is saved and stands still while the cover fades.
    bool leavingTable = false;
    // The tally of this mode's match in progress, read from the store when first needed.
    stats::MatchTally matchTally;
    bool matchTallyLoaded = false;
    double tallyTimeFrom = 0;  // engine time since which play time is not yet in the tally
    // A full-screen ad covered the new table: the hand is not dealt (or resumed) until it
    // closes; nothing is played or saved meanwhile.
    bool waitingForAd = false;

  private:
    // The steps of InputStep (gm_touch.cpp), in the order it runs them.
    void ReadFirstTouch();
    void BoneyardTapStep();
    void DrawBoneyardTile(plat::Widget* tile, int id);
    void ReminderStep();
    void PickUpStep();
    void DragStep();
    void ReleaseStep();
    void LayHeldTile(int target);
    void ChooseKeyTile();
    void PutBackKeyChoice();
    void LayKeyChoice();
    stats::MatchTally& MatchTallyNow();
    void RecordFinishedMatch();

    TableContext ctx_;
    plat::Scene& scene_;
    TableLayout& layout_;
    TextHelp& textHelp_;
};
