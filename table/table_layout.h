#pragma once
// The table scene's layout: every widget and table object the table controller drives, built in
// code (there are no scene files). Sizes that depend on the screen are set by SetUISizes.

#include <vector>

#include "kit/help_page.h"
#include "platform/base_names.h"

namespace plat {
class Scene;
class Widget;
class Image;
class Text;
class Group;
class Transform;
}  // namespace plat

// Height of the top bar (hand number, scores, settings) in UI units.
inline constexpr float kTopBarHeight = 64;

// The hint banner's band, and how far its text rises into place and sinks away inside it.
inline constexpr float kHintBandHeight = 116;
inline constexpr float kHintTextSlide = 8;

// Width of the side seats' turn marker, in UI units.
inline constexpr float kSideTurnMarkerWidth = 170;

struct TableLayout {
    // Table layer.
    plat::Transform* boardFrame = nullptr;   // the board's frame; tiles are its children
    plat::Transform* groundTrans = nullptr;  // the table plane the ray casts hit
    plat::Transform* tableBackground = nullptr;

    // Full-screen layers (origin at the screen centre).
    plat::Widget* root = nullptr;        // canvas root
    plat::Widget* fullScreen = nullptr;  // centred full-screen layer, grandparent of the hands
    plat::Widget* bgImgWidget = nullptr;
    plat::Image* bgImg = nullptr;
    plat::Widget* handsParent = nullptr;  // holds the hands and the boneyard tiles

    // Hands.
    plat::Widget* mainPlayerHandParent = nullptr;  // bottom area across the width
    plat::Widget* mainPlayerHandHolder = nullptr;  // parent of mainPlayerHand
    plat::Widget* mainPlayerHand = nullptr;
    plat::Widget* topOpponentHandHolder = nullptr;
    plat::Widget* topOpponentHand = nullptr;
    plat::Widget* leftOpponentHandHolder = nullptr;
    plat::Widget* leftOpponentHand = nullptr;
    plat::Widget* rightOpponentHandHolder = nullptr;
    plat::Widget* rightOpponentHand = nullptr;

    // Top bar.
    plat::Widget* topPartTransform = nullptr;
    plat::Text* handCount = nullptr;
    plat::Text* yourPointsCount = nullptr;
    plat::Text* yourOpponentCount = nullptr;
    plat::Widget* yourPointsCountWidget = nullptr;
    plat::Widget* yourOpponentCountWidget = nullptr;
    plat::Widget* settingsButton = nullptr;
    // The sides' names ("You", "Opponent"; "You & partner", "Opponents" with four players)
    // and the computer seats' level, written with the scores.
    plat::Text* youLabel = nullptr;
    plat::Text* opponentLabel = nullptr;
    plat::Text* levelLabel = nullptr;
    plat::Text* levelText = nullptr;
    plat::Text* targetLabel = nullptr;  // the match's target: "Target" over the points
    plat::Text* targetCount = nullptr;

    // The lasting turn marker: over the player's row, or under the top row for the other seats.
    plat::Widget* turnMarkerYou = nullptr;
    plat::Text* turnMarkerYouText = nullptr;
    plat::Widget* turnMarkerOther = nullptr;
    plat::Text* turnMarkerOtherText = nullptr;
    // At a table of four, under the side row of the opponent who thinks (placed as it shows).
    plat::Widget* turnMarkerLeft = nullptr;
    plat::Widget* turnMarkerRight = nullptr;

    // Hint banner.
    plat::Widget* textHelpRoot = nullptr;
    plat::Widget* textHelpShadow = nullptr;
    plat::Image* textHelpShadowImg = nullptr;
    plat::Widget* textHelpLine = nullptr;
    plat::Widget* textHelpTextRect = nullptr;
    plat::Text* textHelpText = nullptr;

    // All Fives: the points label and the estimate labels.
    plat::Widget* topPartAllFivePtText = nullptr;
    plat::Text* topPartAllFivePtTextText = nullptr;
    plat::Group* topPartAllFivePtGroup = nullptr;
    plat::Widget* allFivesLabelContainer = nullptr;

    // Boneyard panel.
    plat::Widget* boneYardContainer = nullptr;
    plat::Widget* boneYard = nullptr;
    plat::Text* boneYardHint = nullptr;  // the panel's instruction under the tiles

    // Settings panel.
    plat::Widget* settingsContainer = nullptr;
    plat::Image* settingsContainerImg = nullptr;
    plat::Widget* settingsBody = nullptr;
    plat::Widget* settingsResumeButton = nullptr;
    plat::Widget* settingsMenuButton = nullptr;
    // The pause panel's sound and music switches and its "How to play" button, and the page.
    plat::Widget* settingsSoundButton = nullptr;
    plat::Image* settingsSoundImg = nullptr;
    plat::Widget* settingsMusicButton = nullptr;
    plat::Image* settingsMusicImg = nullptr;
    plat::Widget* settingsHelpButton = nullptr;
    // The language (tapped: the next one) and the less-motion switch.
    plat::Widget* settingsLanguageButton = nullptr;
    plat::Widget* settingsMotionButton = nullptr;
    plat::Widget* settingsLargeTilesButton = nullptr;
    kit::HelpPage howToPlay;

    // End-of-hand panel.
    plat::Widget* endOfHandContainer = nullptr;
    plat::Text* endOfHandTitle = nullptr;
    plat::Text* endOfHandYouTitle = nullptr;
    plat::Text* endOfHandOpponentTitle = nullptr;
    plat::Text* endOfHandYouRoundLabel = nullptr;
    plat::Text* endOfHandOpponentRoundLabel = nullptr;
    plat::Text* endOfHandYouTotalLabel = nullptr;
    plat::Text* endOfHandOpponentTotalLabel = nullptr;
    plat::Text* endOfHandYouHandCount = nullptr;
    plat::Text* endOfHandOpponentHandCount = nullptr;
    plat::Text* endOfHandYouTotalCount = nullptr;
    plat::Text* endOfHandOpponentTotalCount = nullptr;
    plat::Text* endOfHandRule = nullptr;
    plat::Widget* continueButton = nullptr;
    plat::Widget* shadowEndofhandTopPlayer = nullptr;

    // End-of-match panel.
    plat::Widget* endOfGameContainer = nullptr;
    plat::Image* endOfGameContainerImg = nullptr;
    plat::Widget* endOfGameBody = nullptr;
    plat::Widget* endOfGameTitleWonImage = nullptr;
    plat::Widget* endOfGameTitleLoseImage = nullptr;
    plat::Text* endOfGameYouTitle = nullptr;
    plat::Text* endOfGameOpponentTitle = nullptr;
    plat::Text* endOfGameYouRoundLabel = nullptr;
    plat::Text* endOfGameOpponentRoundLabel = nullptr;
    plat::Text* endOfGameYouTotalLabel = nullptr;
    plat::Text* endOfGameOpponentTotalLabel = nullptr;
    plat::Text* endOfGameYouHandCount = nullptr;
    plat::Text* endOfGameOpponentHandCount = nullptr;
    plat::Text* endOfGameYouTotalCount = nullptr;
    plat::Text* endOfGameOpponentTotalCount = nullptr;
    plat::Widget* restartButton = nullptr;
    plat::Widget* endOfGameMenuButton = nullptr;

    // Loading cover.
    plat::Widget* loadingContainer = nullptr;
    plat::Group* loadingGroup = nullptr;
    plat::Image* loadingImg = nullptr;
};

// Builds the table scene's widgets and objects for a screen of the given size in pixels.
TableLayout BuildTableLayout(plat::Scene& scene, plat::Vec2 screenPixels);
