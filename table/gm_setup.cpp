// Scene creation and start, the tile set, the players, the deal and the first player.
#include <algorithm>
#include <cmath>
#include <string>

#include "art/sprites.h"
#include "base/random.h"
#include "match/chain.h"
#include "match/deal.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/text_help.h"
#include "table/turn_messages.h"

// Takes the table from scene creation to the first turn, then drives it frame by frame. Awake
// sizes the screen and resets the panels, Start builds the tiles and begins the hand, and
// BeginHand either deals afresh or passes control to ResumeSavedGame. The steps share the board,
// the seats and the list of undealt tiles, so their order matters: tiles come before rules,
// because building them resets the board, and rules and seats come before the deal that reads
// them. Update then polls input and refreshes the turn marker, but stays idle while an ad holds
// the hand back or the table is being left.
GameManager::GameManager(TableContext ctx, plat::Scene& scene, TableLayout& layout,
                         TextHelp& textHelp)
    : dominoManagers(board.dominoManagers),
      layed_ids(board.layed_ids),
      ctx_(ctx),
      scene_(scene),
      layout_(layout),
      textHelp_(textHelp) {}

GameManager::~GameManager() = default;

plat::Camera& GameManager::SceneCamera() {
    return scene_.camera();
}

void GameManager::StartRoutine(plat::Routine r) {
    scene_.StartRoutine(std::move(r));
}

void GameManager::PlaySound(std::string_view sound, float volume) {
    if (ctx_.sound) ctx_.sound->PlaySound(sound, volume);
}

void GameManager::DisplayMsg(const std::string& msg, bool extraLong) {
    textHelp_.DisplayMsg(msg, extraLong);
}

// Scene creation: screen sizes, panels hidden, layout, camera values, background, ad chances.
void GameManager::Awake() {
    plat::Vec2 px = engine().screenSize();
    screenRatio = px.x / px.y;
    screenSize = px;
    // The UI is a fixed 600 units wide and its height follows the screen's shape: 1080 x 1920
    // pixels give 600 x about 1067 units.
    screenSizeUI = {600.0f, px.y * 600.0f / px.x};

    layout_.settingsContainer->SetActive(false);
    layout_.endOfHandContainer->SetActive(false);
    layout_.endOfGameContainer->SetActive(false);
    layout_.boneYardContainer->SetActive(false);
    layout_.boneYardContainer->anchoredPosition = {580, 0};
    onBoneYard = false;
    // The seats are made later, in BeginHand, so the table size comes from playerCount here.
    // ResumeSavedGame switches the side rows again if the record holds another count.
    if (players.empty() && data().playerCount <= 2) {
        layout_.leftOpponentHandHolder->SetActive(false);
        layout_.rightOpponentHandHolder->SetActive(false);
    }
    layout_.topPartAllFivePtText->SetActive(false);

    SetUISizes();

    plat::Camera& cam = scene_.camera();
    cameraSize = cam.orthographicSize;
    // The targets start at the camera's present values, so no move is pending until something
    // changes them.
    targetCameraSize = cam.orthographicSize;
    targetCameraPos = cam.position;
    adjustingCamera = false;
    adjustingCameraPos = false;

    SetThemeAndBackground();

    // The All Fives estimate labels.
    allFivesTextRect.clear();
    allFivesTextText.clear();
    if (data().gameType == static_cast<int>(GameType::AllFives)) {
        layout_.allFivesLabelContainer->SetActive(true);
        for (plat::Widget* label : layout_.allFivesLabelContainer->children()) {
            // The two lists are filled in step, so one index finds both a label and its text. The
            // text sits on the label's first child if it has children, otherwise on the label
            // itself.
            allFivesTextRect.push_back(label);
            allFivesTextText.push_back(label->children().empty() ? label->text()
                                                                 : label->children()[0]->text());
            label->SetActive(false);
        }
    } else {
        layout_.allFivesLabelContainer->SetActive(false);
    }

    if (ctx_.ads) ctx_.ads->RequestBannerAd();
    // A one-shot flag, set just before a scene is loaded. It is cleared and written out before the
    // ad is shown, so a restart during the ad does not bring up another.
    if (ctx_.prefs && ctx_.prefs->GetInt(keys::kShowFullScreen) == 1) {
        ctx_.prefs->SetInt(keys::kShowFullScreen, 0);
        ctx_.prefs->Save();
        if (ctx_.ads) ctx_.ads->ShowInterstitialAd();
    }
}

void GameManager::Start() {
    textHelp_.Start();
    StartRoutine(AnimationLoadingContainer(false));
    InstantiateDominoes();
    // An ad shown as the table came up covers it: the hand (its deal and opening message)
    // begins only once the player has closed it.
    if (ctx_.ads && ctx_.ads->FullScreenAdShowing()) {
        // Until the routine clears this flag, Update does nothing and SaveGame refuses to write,
        // so the stored match is not touched while there is no hand.
        waitingForAd = true;
        StartRoutine(BeginHandAfterAd());
    } else {
        BeginHand();
    }
    WriteTopBar();
}

plat::Routine GameManager::BeginHandAfterAd() {
    while (ctx_.ads && ctx_.ads->FullScreenAdShowing()) co_await plat::next_frame();
    // Cleared before the hand begins, so that anything BeginHand sets off already finds the table
    // live.
    waitingForAd = false;
    BeginHand();
}

void GameManager::BeginHand() {
    StaticData& sd = data();
    // Resuming needs both the request flag and a stored text; with either missing, a new hand is
    // dealt.
    if (!sd.pleaseLoadMe || sd.savedGame.empty()) {
        SetRules();
        InstantiatePlayers();
        DistributeStartDominoes();
        DisplayPlayerHands();
        // All Fives chooses the opener from the dealt tiles on each new hand, other modes only on
        // hand 1. In another mode, hand 3 with a stored playerTurn of 1 is opened by seat 1.
        // NextTurn may end the hand at once, so the opener's message waits for that check.
        if (sd.gameType == static_cast<int>(GameType::AllFives) || sd.handCount == 1) {
            DecideWhichPlayerStarts();
        } else {
            playerTurn = sd.playerTurn;
            NextTurn(true);
            // The rule names no message here; the player is still told who opens.
            if (!handEnded) DisplayMsg(LaterHandMessage(playerTurn, sd.playerCount), false);
        }
    } else {
        ResumeSavedGame();
    }
}

void GameManager::WriteTopBar() {
    layout_.handCount->text = std::to_string(data().handCount);
    layout_.yourPointsCount->text = std::to_string(data().yourPoints);
    layout_.yourOpponentCount->text = std::to_string(data().opponentPoints);
    // Which side is yours, and the level the computer seats play at.
    const bool partners = data().playerCount > 2;
    if (layout_.youLabel)
        layout_.youLabel->text = Text(partners ? texts::kYouAndPartner : texts::kYou);
    if (layout_.opponentLabel)
        layout_.opponentLabel->text = Text(partners ? texts::kOpponents : texts::kOpponent);
    if (layout_.levelLabel) layout_.levelLabel->text = Text(texts::kLevelChoice);
    if (layout_.levelText)
        layout_.levelText->text = Text(texts::LevelNameKey(data().opponentLevel));
    if (layout_.targetLabel) layout_.targetLabel->text = Text(texts::kTargetLabel);
    if (layout_.targetCount) layout_.targetCount->text = std::to_string(pointsTarget);
}

void GameManager::Update() {
    // Under an ad at the table's creation there is no hand yet: nothing to play or choose.
    if (leavingTable || waitingForAd) return;
    KeyStep();
    BackKeyStep();
    InputStep();
    // Drawn last, so the marker reflects a turn that changed during this frame's input.
    ShowTurnMarker();
}

void GameManager::ShowTurnMarker() {
    // Both values are worked out afresh from the turn and the end flags, and each marker is set on
    // or off accordingly, so one left from the previous turn goes out without separate clearing.
    const TurnMarker marker = TurnMarkerFor(playerTurn, data().playerCount, handEnded, gameEnded);
    const TurnMarkerPlace place =
        TurnMarkerPlaceFor(playerTurn, data().playerCount, handEnded, gameEnded);
    const bool you = marker == TurnMarker::You;
    const bool other = place == TurnMarkerPlace::TopRow;
    ShowSideTurnMarker(layout_.turnMarkerLeft, layout_.leftOpponentHand, true,
                       place == TurnMarkerPlace::LeftRow);
    ShowSideTurnMarker(layout_.turnMarkerRight, layout_.rightOpponentHand, false,
                       place == TurnMarkerPlace::RightRow);
    if (layout_.turnMarkerYou) {
        layout_.turnMarkerYou->SetActive(you);
        if (you && layout_.turnMarkerYouText)
            layout_.turnMarkerYouText->text = TurnMarkerText(marker);
    }
    if (layout_.turnMarkerOther) {
        layout_.turnMarkerOther->SetActive(other);
        if (other && layout_.turnMarkerOtherText)
            layout_.turnMarkerOtherText->text = TurnMarkerText(marker);
    }
}

void GameManager::ShowSideTurnMarker(plat::Widget* marker, const plat::Widget* row, bool left,
                                     bool show) {
    if (!marker) return;
    marker->SetActive(show);
    if (!show) return;
    // Just under the row's last tile, its outer edge a little in from the screen's edge.
    float reach = 0;
    // The row's tiles are spaced along their own x, which is used here as distance down the
    // screen. A visible tile at x = -120 with sizeDelta.y = 40 gives a reach of 140, putting the
    // marker at y = -170. Hidden tiles don't count; with none visible the marker sits at -30.
    for (const plat::Widget* tile : row->children())
        if (tile->activeSelf())
            reach = std::max(reach, std::fabs(tile->anchoredPosition.x) + tile->sizeDelta.y / 2);
    const float inward = -0.75f * widthDominoOpponentsUI + 8 + kSideTurnMarkerWidth / 2;
    marker->anchoredPosition = {left ? inward : -inward, -reach - 30};
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

int GameManager::GetFaceSprite(int value) const {
    return art::FaceSprite(data().dominoIdx, value);
}

// The 28 tile objects on the table (hidden until laid), their records, and the full boneyard.
void GameManager::InstantiateDominoes() {
    board = Board();
    board.gameHasSpinner = false;
    boardPlaces = BoardPlaces{};
    tileObjects = {};
    boneyardDominoes.clear();
    for (int id = 0; id < kTileCount; ++id) {
        const DominoManager& dm = dominoManagers[id];
        plat::Transform* t = layout_.boardFrame->CreateChild("domino_" + std::to_string(id));
        // The tile model: body, the two faces, and a thin centre groove. Its local origin is the
        // centre of the values[0] half and its long axis runs along local +x.
        plat::SpriteRenderer* body = t->AddSprite();
        body->sprite = art::TileBodySprite(data().dominoIdx);
        body->size = {4.0f, 2.0f};
        body->offset = {1.0f, 0.0f};
        plat::SpriteRenderer* face0 = t->AddSprite();
        face0->sprite = GetFaceSprite(dm.values[0]);
        face0->size = {1.86f, 1.86f};
        face0->offset = {0.0f, 0.0f};
        plat::SpriteRenderer* face1 = t->AddSprite();
        face1->sprite = GetFaceSprite(dm.values[1]);
        face1->size = {1.86f, 1.86f};
        face1->offset = {2.0f, 0.0f};
        plat::SpriteRenderer* groove = t->AddSprite();
        groove->sprite = art::kSpriteDividerLine;
        groove->size = {0.08f, 1.6f};
        groove->offset = {1.0f, 0.0f};
        tileObjects[id].trans = t;
        tileObjects[id].dominoBody = body;
        t->SetActive(false);
        boneyardDominoes.push_back(id);
    }
}

void GameManager::InstantiatePlayers() {
    // Emptied first, so a repeated call still leaves one seat per player, numbered from 0. A
    // filled list is also what lets SaveGame write, and playerCount must be final by now.
    players.clear();
    for (int i = 0; i < data().playerCount; ++i) players.emplace_back(i);
}

void GameManager::SetRules() {
    // The leading :: picks the free function; without it the method would name itself.
    Rules r = ::SetRules(data().gameType, data().playerCount);
    gameHasBoneyard = r.gameHasBoneyard;
    board.gameHasSpinner = r.gameHasSpinner;
    pointsTarget = r.pointsTarget;
    startDominoCount = r.startDominoCount;
}

void GameManager::DecideWhichPlayerStarts() {
    // The deal made the choice: its event names the seat and the tile that won it.
    flow::Opening choice = flow::OpeningChoice(matchFlow);
    for (const flow::Event& e : lastEvents)
        if (e.kind == flow::EventKind::HandStarted) choice = {e.seat, e.tile};
    playerTurn = choice.seat;
    // The message names the seat and the tile that won the choice (the rule it follows stays
    // in the text table under its own key).
    if (choice.tile >= 0 && choice.tile < kTileCount) {
        DisplayMsg(
            OpeningMessage(choice.seat, data().playerCount, dominoManagers[choice.tile].values),
            false);
    } else {
        DisplayMsg(Text(texts::kFirstPlayerMostDots), false);
    }
    NextTurn(false);
}
