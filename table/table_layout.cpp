// The table scene's widget tree and table objects, built in code.
#include "table/table_layout.h"

#include <algorithm>
#include <string>

#include "art/sprites.h"
#include "kit/help_page.h"
#include "kit/widgets.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui.h"
#include "table/language.h"

namespace {

using namespace kit;
using plat::Vec2;
using plat::Widget;

// The score table shared by the two end panels: titles, round and total columns.
struct ScoreTable {
    plat::Text *youTitle, *oppTitle, *youRoundLabel, *oppRoundLabel, *youTotalLabel, *oppTotalLabel;
    plat::Text *youHand, *oppHand, *youTotal, *oppTotal;
};

ScoreTable BuildScoreTable(Widget* body, float top) {
    ScoreTable t{};
    const float colL = -130, colR = 130;
    t.youTitle = TextNode(body, "you_title", {220, 70}, {colL, top}, 28, kGold);
    t.oppTitle = TextNode(body, "opp_title", {220, 70}, {colR, top}, 28, kGold);
    t.youRoundLabel = TextNode(body, "you_round_label", {220, 36}, {colL, top - 70}, 22);
    t.oppRoundLabel = TextNode(body, "opp_round_label", {220, 36}, {colR, top - 70}, 22);
    t.youHand = TextNode(body, "you_round", {220, 50}, {colL, top - 110}, 40);
    t.oppHand = TextNode(body, "opp_round", {220, 50}, {colR, top - 110}, 40);
    t.youTotalLabel = TextNode(body, "you_total_label", {220, 36}, {colL, top - 160}, 22);
    t.oppTotalLabel = TextNode(body, "opp_total_label", {220, 36}, {colR, top - 160}, 22);
    t.youTotal = TextNode(body, "you_total", {220, 50}, {colL, top - 200}, 40);
    t.oppTotal = TextNode(body, "opp_total", {220, 50}, {colR, top - 200}, 40);
    return t;
}

// Table layer: the board's frame and the table plane the ray casts hit.
void BuildTableObjects(TableLayout& L, plat::Transform& world) {
    L.boardFrame = world.CreateChild("board");
    L.groundTrans = world.CreateChild("ground");
    L.groundTrans->SetCollider(true);
    L.groundTrans->colliderSize = {0, 0};
}

// Background picture behind the table (drawn under the table layer by the backends), and the
// centred full-screen layer that holds the hands.
void BuildScreenLayers(TableLayout& L, Widget* root) {
    L.root = root;
    L.bgImgWidget = Stretch(root, "background");
    L.bgImg = L.bgImgWidget->AddImage();
    L.bgImg->raycastTarget = false;

    L.fullScreen = Stretch(root, "screen");
    L.handsParent = L.fullScreen;
}

// The four hand rows: the human's across the bottom edge, the top row, and the side rows that
// run vertically; with the shadow behind the top row for the end-of-hand panel.
void BuildHands(TableLayout& L) {
    // Human's hand area across the bottom edge; its origin is the bottom centre.
    L.mainPlayerHandParent = L.handsParent->CreateChild("main_hand_area");
    L.mainPlayerHandParent->anchorMin = {0, 0};
    L.mainPlayerHandParent->anchorMax = {1, 0};
    L.mainPlayerHandParent->pivot = {0.5f, 0};
    L.mainPlayerHandParent->sizeDelta = {0, 250};
    {
        Widget* shade = Stretch(L.mainPlayerHandParent, "hand_shade");
        plat::Image* img = shade->AddImage();
        img->sprite = art::kSpriteWhitePixel;
        img->color = kHandShade;
        img->raycastTarget = false;
    }
    L.mainPlayerHandHolder = L.mainPlayerHandParent->CreateChild("main_hand_holder");
    L.mainPlayerHandHolder->anchorMin = L.mainPlayerHandHolder->anchorMax = {0.5f, 0};
    L.mainPlayerHandHolder->sizeDelta = {0, 0};
    L.mainPlayerHand = Node(L.mainPlayerHandHolder, "main_hand");

    // Top row, anchored to the top edge.
    L.topOpponentHandHolder = L.handsParent->CreateChild("top_hand_holder");
    L.topOpponentHandHolder->anchorMin = L.topOpponentHandHolder->anchorMax = {0.5f, 1};
    L.topOpponentHandHolder->sizeDelta = {0, 0};
    L.topOpponentHand = Node(L.topOpponentHandHolder, "top_hand");
    // Side rows run vertically.
    L.leftOpponentHandHolder = L.handsParent->CreateChild("left_hand_holder");
    L.leftOpponentHandHolder->anchorMin = L.leftOpponentHandHolder->anchorMax = {0, 0.5f};
    L.leftOpponentHandHolder->sizeDelta = {0, 0};
    L.leftOpponentHand = Node(L.leftOpponentHandHolder, "left_hand");
    L.leftOpponentHand->localRotation = -90;
    L.rightOpponentHandHolder = L.handsParent->CreateChild("right_hand_holder");
    L.rightOpponentHandHolder->anchorMin = L.rightOpponentHandHolder->anchorMax = {1, 0.5f};
    L.rightOpponentHandHolder->sizeDelta = {0, 0};
    L.rightOpponentHand = Node(L.rightOpponentHandHolder, "right_hand");
    L.rightOpponentHand->localRotation = 90;

    // The tray behind the top row while the end-of-hand panel shows its tiles (sized to the row
    // when it shows).
    L.shadowEndofhandTopPlayer =
        ImageNode(L.topOpponentHandHolder, "shadow_top", art::kSpriteButton, {600, 150}, {0, 0},
                  {0, 0, 0, 0.45f});
    L.shadowEndofhandTopPlayer->SetAsFirstSibling();
    L.shadowEndofhandTopPlayer->SetActive(false);
}

// The top bar's rows and text sizes (the level column is added by BuildTopBarMatchLabels).
constexpr float kLabelY = 14, kCountY = -13, kLabelFont = 22, kCountFont = 30;
constexpr float xLevel = -100;

// Top bar: the two scores, the hand number, the match's target and the settings button. Its
// texts are at least 22 UI units high and the settings button takes touches over a square of
// 72 units around its gear, so both stay readable and easy to hit on a phone.
void BuildTopBar(TableLayout& L) {
    L.topPartTransform = L.fullScreen->CreateChild("top_bar");
    L.topPartTransform->anchorMin = {0, 1};
    L.topPartTransform->anchorMax = {1, 1};
    L.topPartTransform->pivot = {0.5f, 1};
    L.topPartTransform->sizeDelta = {0, kTopBarHeight};
    {
        plat::Image* bar = L.topPartTransform->AddImage();
        bar->sprite = art::kSpriteWhitePixel;
        bar->color = kTopBarShade;
        bar->raycastTarget = false;
    }
    // Columns: your score, (the level, added after), the hand number, the target, the other
    // side's score, and the gear at the right edge.
    constexpr float xYou = -222, xRound = -10, xTarget = 80, xOpp = 178;
    TextNode(L.topPartTransform, "you_label", {150, 28}, {xYou, kLabelY}, kLabelFont, plat::kWhite,
             Text(texts::kYou));
    L.yourPointsCountWidget = Node(L.topPartTransform, "you_points", {150, 34}, {xYou, kCountY});
    L.yourPointsCount = L.yourPointsCountWidget->AddText();
    L.yourPointsCount->fontSize = kCountFont;
    L.yourPointsCount->color = kGold;
    L.yourPointsCount->text = "0";
    TextNode(L.topPartTransform, "hand_label", {88, 28}, {xRound, kLabelY}, kLabelFont,
             plat::kWhite, Text(texts::kRound));
    L.handCount = TextNode(L.topPartTransform, "hand_count", {88, 34}, {xRound, kCountY},
                           kCountFont, plat::kWhite, "1");
    L.targetLabel = TextNode(L.topPartTransform, "target_label", {88, 28}, {xTarget, kLabelY},
                             kLabelFont, plat::kWhite, Text(texts::kTargetLabel));
    L.targetCount = TextNode(L.topPartTransform, "target_count", {88, 34}, {xTarget, kCountY},
                             kCountFont, plat::kWhite, "100");
    TextNode(L.topPartTransform, "opp_label", {100, 28}, {xOpp, kLabelY}, kLabelFont, plat::kWhite,
             Text(texts::kOpponent));
    L.yourOpponentCountWidget = Node(L.topPartTransform, "opp_points", {100, 34}, {xOpp, kCountY});
    L.yourOpponentCount = L.yourOpponentCountWidget->AddText();
    L.yourOpponentCount->fontSize = kCountFont;
    L.yourOpponentCount->color = kGold;
    L.yourOpponentCount->text = "0";
    // The touch area is an invisible square; the gear is drawn inside it.
    L.settingsButton = ImageNode(L.topPartTransform, "settings_button", art::kSpriteWhitePixel,
                                 {68, 68}, {266, -kTopBarHeight / 2}, {1, 1, 1, 0}, true);
    L.settingsButton->anchorMin = L.settingsButton->anchorMax = {0.5f, 1};
    ImageNode(L.settingsButton, "settings_gear", art::kSpriteIconSettings, {48, 48}, {0, 0});
    // The labels above were placed about the bar's middle line; they hang from its top edge.
    for (Widget* child : L.topPartTransform->children()) {
        if (child == L.settingsButton) continue;
        child->anchorMin = child->anchorMax = {0.5f, 1};
        child->anchoredPosition = child->anchoredPosition + Vec2{0, -kTopBarHeight / 2};
    }
}

// The top bar's match labels: the level column between your score and the hand number, and the
// name labels of both sides, which the table rewrites for four players.
void BuildTopBarMatchLabels(TableLayout& L) {
    Widget* bar = L.topPartTransform;
    if (Widget* you = bar->Find("you_label")) {
        L.youLabel = you->text();
        // Room for "You & partner" at the label's own size.
        you->sizeDelta.x = std::max(you->sizeDelta.x, 150.0f);
    }
    if (Widget* opponent = bar->Find("opp_label")) L.opponentLabel = opponent->text();
    L.levelLabel = TextNode(bar, "level_label", {88, 28}, {xLevel, kLabelY - kTopBarHeight / 2},
                            kLabelFont, plat::kWhite, Text(texts::kLevelChoice));
    L.levelText = TextNode(bar, "level_value", {88, 34}, {xLevel, kCountY - kTopBarHeight / 2}, 26,
                           kGold, Text(texts::kLevelEasy));
    for (const char* name : {"level_label", "level_value"}) {
        Widget* w = bar->Find(name);
        w->anchorMin = w->anchorMax = {0.5f, 1};
    }
}

// The lasting turn marker: a gold pill over the player's row while the player is on turn, a
// grey one under the top row while another seat thinks (SetUISizes places both).
void BuildTurnMarkers(TableLayout& L) {
    L.turnMarkerYou = ImageNode(L.mainPlayerHandParent, "turn_marker_you", art::kSpriteButton,
                                {190, 38}, {0, 0}, kGold);
    L.turnMarkerYou->anchorMin = L.turnMarkerYou->anchorMax = {0.5f, 1};
    L.turnMarkerYouText = TextNode(L.turnMarkerYou, "turn_marker_you_text", {180, 34}, {0, 0}, 24,
                                   {0.1f, 0.08f, 0.02f, 1});
    L.turnMarkerYou->SetActive(false);
    L.turnMarkerOther = ImageNode(L.handsParent, "turn_marker_other", art::kSpriteButton, {300, 38},
                                  {0, 0}, {0.1f, 0.12f, 0.15f, 0.9f});
    L.turnMarkerOther->anchorMin = L.turnMarkerOther->anchorMax = {0.5f, 1};
    L.turnMarkerOtherText =
        TextNode(L.turnMarkerOther, "turn_marker_other_text", {290, 34}, {0, 0}, 22, plat::kWhite);
    L.turnMarkerOther->SetActive(false);
    // The side seats' markers: the same grey pill, shorter, in each side row's holder.
    for (plat::Widget** side : {&L.turnMarkerLeft, &L.turnMarkerRight}) {
        const bool left = side == &L.turnMarkerLeft;
        plat::Widget* holder = left ? L.leftOpponentHandHolder : L.rightOpponentHandHolder;
        *side =
            ImageNode(holder, left ? "turn_marker_left" : "turn_marker_right", art::kSpriteButton,
                      {kSideTurnMarkerWidth, 38}, {0, 0}, {0.1f, 0.12f, 0.15f, 0.9f});
        TextNode(*side, left ? "turn_marker_left_text" : "turn_marker_right_text",
                 {kSideTurnMarkerWidth - 10, 34}, {0, 0}, 22, plat::kWhite,
                 Text(texts::kTurnMarkerSide));
        (*side)->SetActive(false);
    }
}

// Hint banner (placed above the hand area by SetUISizes; origin is the bottom centre). Its band
// is tall enough for three lines of text; the text fits inside it and never slides out of it.
void BuildHintBanner(TableLayout& L) {
    L.textHelpRoot = L.fullScreen->CreateChild("hint_banner");
    L.textHelpRoot->anchorMin = L.textHelpRoot->anchorMax = {0.5f, 0};
    L.textHelpRoot->pivot = {0.5f, 0};
    L.textHelpRoot->sizeDelta = {600, kHintBandHeight};
    L.textHelpShadow = ImageNode(L.textHelpRoot, "hint_shadow", art::kSpriteBannerBackdrop,
                                 {600, kHintBandHeight}, {0, 0}, {1, 1, 1, 0});
    L.textHelpShadowImg = L.textHelpShadow->image();
    L.textHelpShadow->SetActive(false);
    L.textHelpLine = ImageNode(L.textHelpRoot, "hint_line", art::kSpriteBannerLine, {0, 1},
                               {0, kHintBandHeight / 2 - 1});
    Widget* clip = Node(L.textHelpRoot, "hint_text_holder", {600, kHintBandHeight}, {0, 0});
    L.textHelpTextRect =
        Node(clip, "hint_text", {560, kHintBandHeight - 2 * kHintTextSlide - 4}, {0, 0});
    L.textHelpText = L.textHelpTextRect->AddText();
    L.textHelpText->fontSize = 24;
    L.textHelpText->color = plat::kWhite;
}

// All Fives: the points label under the top bar and the pool of estimate labels.
void BuildAllFivesLabels(TableLayout& L) {
    L.topPartAllFivePtText = Node(L.topPartTransform, "all_fives_points", {160, 60}, {0, -220});
    L.topPartAllFivePtText->anchorMin = L.topPartAllFivePtText->anchorMax = {0.5f, 1};
    L.topPartAllFivePtGroup = L.topPartAllFivePtText->AddGroup();
    L.topPartAllFivePtGroup->blocksRaycasts = false;
    L.topPartAllFivePtTextText = TextNode(L.topPartAllFivePtText, "all_fives_points_text",
                                          {160, 60}, {0, 0}, 46, kGold, "+0");
    L.allFivesLabelContainer = Stretch(L.fullScreen, "estimate_labels");
    L.allFivesLabelContainer->pivot = {0, 0};
    for (int i = 0; i < 6; ++i) {
        Widget* label =
            ImageNode(L.allFivesLabelContainer, "estimate_" + std::to_string(i),
                      art::kSpriteRoundButton, {44, 44}, {0, 0}, {0.1f, 0.1f, 0.1f, 0.85f});
        label->anchorMin = label->anchorMax = {0, 0};
        TextNode(label, "estimate_text_" + std::to_string(i), {44, 44}, {0, 0}, 22, kGold);
        label->SetActive(false);
    }
}

// Boneyard panel: slides in from the right; its tile area grows with the screen's height.
void BuildBoneyardPanel(TableLayout& L, float uiy) {
    L.boneYardContainer = Stretch(L.handsParent, "boneyard_container");
    Widget* panel = PanelBody(L.boneYardContainer, "boneyard_panel", {560, uiy * 0.46f}, {0, 40});
    TextNode(panel, "boneyard_title", {500, 40}, {0, uiy * 0.23f - 30}, 28, kGold,
             Text(texts::kBoneyard));
    L.boneYardHint =
        TextNode(panel, "boneyard_hint", {500, 34}, {0, -uiy * 0.23f + 26}, 24, plat::kWhite);
    L.boneYard = Node(panel, "boneyard_tiles", {540, uiy * 0.46f - 110}, {0, -5});
    L.boneYardContainer->anchoredPosition = {580, 0};
}

// Settings (pause) panel: resume or leave for the menu.
void BuildPausePanel(TableLayout& L) {
    L.settingsContainer = Panel(L.root, "settings_container", "settings_body", {460, 610}, {0, 0},
                                &L.settingsContainerImg, &L.settingsBody);
    TextNode(L.settingsBody, "settings_title", {400, 50}, {0, 225}, 34, kGold,
             Text(texts::kPaused));
    L.settingsResumeButton = Button(L.settingsBody, "settings_resume", {300, 70}, {0, 125}, kGreen,
                                    Text(texts::kResume));
    L.settingsMenuButton =
        Button(L.settingsBody, "settings_menu", {300, 70}, {0, 25}, kBlue, Text(texts::kMenu));
    // A row under the two: sound, "How to play", music; targets large enough for a thumb on a
    // phone (72 units are 47 CSS px at 390 px wide).
    auto roundIcon = [&L](const char* name, float x, int icon, plat::Image** iconOut) {
        Widget* b = ImageNode(L.settingsBody, name, art::kSpriteRoundButton, {72, 72}, {x, -60},
                              kGrey, true);
        Widget* i = ImageNode(b, std::string(name) + "_icon", icon, {44, 44}, {0, 0});
        if (iconOut) *iconOut = i->image();
        return b;
    };
    L.settingsSoundButton =
        roundIcon("settings_sound", -150, art::kSpriteSoundOn, &L.settingsSoundImg);
    L.settingsHelpButton = Button(L.settingsBody, "settings_help", {190, 72}, {0, -60}, kGrey,
                                  Text(texts::kHowToPlay));
    L.settingsMusicButton =
        roundIcon("settings_music", 150, art::kSpriteMusicOn, &L.settingsMusicImg);
    // Then the language (named in itself) and less motion, and under them larger tiles.
    L.settingsLanguageButton = Button(L.settingsBody, "settings_language", {200, 72}, {-105, -150},
                                      kGrey, Text(texts::kLanguageName));
    L.settingsMotionButton = Button(L.settingsBody, "settings_motion", {200, 72}, {105, -150},
                                    kGrey, Text(texts::kReducedMotionOff));
    L.settingsLargeTilesButton = Button(L.settingsBody, "settings_large_tiles", {410, 72},
                                        {0, -240}, kGrey, Text(texts::kLargeTilesOff));
    // Their texts run longer in some languages: the smallest size a phone reads well, two
    // lines at most.
    for (Widget* b : {L.settingsLanguageButton, L.settingsMotionButton, L.settingsLargeTilesButton})
        for (Widget* part : b->children())
            if (part->text()) part->text()->fontSize = 22;
    L.howToPlay = kit::BuildHelpPage(L.root, "how_to_play");
}

// End-of-hand panel: slides up from below, with the hand's score table and the continue button.
void BuildEndOfHandPanel(TableLayout& L) {
    L.endOfHandContainer = Stretch(L.root, "end_of_hand_container");
    Widget* body = PanelBody(L.endOfHandContainer, "end_of_hand_body", {520, 470}, {0, -60});
    L.endOfHandTitle = TextNode(body, "end_of_hand_title", {480, 50}, {0, 195}, 36, plat::kWhite);
    ScoreTable t = BuildScoreTable(body, 130);
    L.endOfHandYouTitle = t.youTitle;
    L.endOfHandOpponentTitle = t.oppTitle;
    L.endOfHandYouRoundLabel = t.youRoundLabel;
    L.endOfHandOpponentRoundLabel = t.oppRoundLabel;
    L.endOfHandYouTotalLabel = t.youTotalLabel;
    L.endOfHandOpponentTotalLabel = t.oppTotalLabel;
    L.endOfHandYouHandCount = t.youHand;
    L.endOfHandOpponentHandCount = t.oppHand;
    L.endOfHandYouTotalCount = t.youTotal;
    L.endOfHandOpponentTotalCount = t.oppTotal;
    L.endOfHandRule =
        TextNode(body, "end_of_hand_rule", {490, 34}, {0, -110}, 22, {0.8f, 0.8f, 0.8f, 1});
    L.continueButton =
        Button(body, "continue_button", {280, 70}, {0, -180}, kGreen, Text(texts::kContinue));
}

// End-of-match panel: won or lost, the final score table, a new match or the menu.
void BuildEndOfMatchPanel(TableLayout& L) {
    L.endOfGameContainer = Panel(L.root, "end_of_game_container", "end_of_game_body", {520, 560},
                                 {0, 0}, &L.endOfGameContainerImg, &L.endOfGameBody);
    Widget* body = L.endOfGameBody;
    L.endOfGameTitleWonImage = Node(body, "won_title", {480, 70}, {0, 220});
    TextNode(L.endOfGameTitleWonImage, "won_text", {480, 70}, {0, 0}, 48, kGold,
             Text(texts::kMatchWon));
    L.endOfGameTitleLoseImage = Node(body, "lost_title", {480, 70}, {0, 220});
    TextNode(L.endOfGameTitleLoseImage, "lost_text", {480, 70}, {0, 0}, 48, kRed,
             Text(texts::kMatchLost));
    ScoreTable t = BuildScoreTable(body, 140);
    L.endOfGameYouTitle = t.youTitle;
    L.endOfGameOpponentTitle = t.oppTitle;
    L.endOfGameYouRoundLabel = t.youRoundLabel;
    L.endOfGameOpponentRoundLabel = t.oppRoundLabel;
    L.endOfGameYouTotalLabel = t.youTotalLabel;
    L.endOfGameOpponentTotalLabel = t.oppTotalLabel;
    L.endOfGameYouHandCount = t.youHand;
    L.endOfGameOpponentHandCount = t.oppHand;
    L.endOfGameYouTotalCount = t.youTotal;
    L.endOfGameOpponentTotalCount = t.oppTotal;
    L.restartButton = Button(body, "restart_button", {300, 70}, {0, -130}, kGreen,
                             Text(texts::kNewMatchAfterEnd));
    L.endOfGameMenuButton =
        Button(body, "end_menu_button", {300, 70}, {0, -220}, kBlue, Text(texts::kMenu));
}

// Loading cover over everything of the scene.
void BuildLoadingCover(TableLayout& L) {
    L.loadingContainer = Stretch(L.root, "loading_cover");
    L.loadingGroup = L.loadingContainer->AddGroup();
    L.loadingImg = L.loadingContainer->AddImage();
    L.loadingImg->raycastTarget = true;
}

}  // namespace

// The widget steps run in drawing order: what is built later is drawn over what came before.
TableLayout BuildTableLayout(plat::Scene& scene, Vec2 screenPixels) {
    TableLayout L;
    scene.canvas().SetScreenSize(screenPixels);
    scene.camera().SetScreenSize(screenPixels);
    scene.camera().position = {0, 10, 0};
    scene.camera().orthographicSize = 10;
    const float uiy = screenPixels.y * 600.0f / screenPixels.x;

    BuildTableObjects(L, scene.root());
    BuildScreenLayers(L, &scene.canvas().root());
    BuildHands(L);
    BuildTopBar(L);
    BuildTopBarMatchLabels(L);
    BuildTurnMarkers(L);
    BuildHintBanner(L);
    BuildAllFivesLabels(L);
    BuildBoneyardPanel(L, uiy);
    BuildPausePanel(L);
    BuildEndOfHandPanel(L);
    BuildEndOfMatchPanel(L);
    BuildLoadingCover(L);
    return L;
}
