#pragma once
// The menu scene's widgets, built in code (there are no scene files): background, mode
// buttons, the mode panel (table size and level choices, new match, resume), the design panel,
// sound and music buttons and the loading cover.

#include <array>

#include "kit/help_page.h"
#include "platform/base_names.h"

namespace plat {
class Scene;
class Widget;
class Image;
class Text;
class Group;
}  // namespace plat

struct MenuLayout {
    plat::Widget* root = nullptr;
    plat::Image* bgImg = nullptr;

    // Main screen.
    std::array<plat::Widget*, 3> modeButtons{};  // Draw, Block, All Fives
    plat::Widget* designButton = nullptr;
    plat::Widget* soundButton = nullptr;
    plat::Image* soundImg = nullptr;
    plat::Widget* musicButton = nullptr;
    plat::Image* musicImg = nullptr;

    // Mode panel.
    plat::Widget* newGameContainer = nullptr;
    plat::Image* newGameContainerImg = nullptr;  // the dimming background
    plat::Widget* newGameBody = nullptr;
    plat::Image* newGameTitleImage = nullptr;
    // The mode's name lettered over a wordless plaque, in languages other than English.
    plat::Text* newGameTitleText = nullptr;
    plat::Widget* newGameButton = nullptr;
    plat::Widget* newGameLoadSaveGameBtn = nullptr;  // the resume button
    plat::Text* savedSummaryText = nullptr;          // beside the resume button
    plat::Text* savedElapsedText = nullptr;
    plat::Widget* newGameCloseButton = nullptr;
    // The table size (2 or 4 players) and the computer seats' level of the next new match.
    plat::Text* playersTitle = nullptr;
    std::array<plat::Widget*, 2> playersButtons{};  // 2 players, 4 players
    plat::Text* levelTitle = nullptr;
    std::array<plat::Widget*, 3> levelButtons{};  // Easy, Medium, Hard

    // Design panel.
    plat::Widget* designContainer = nullptr;
    plat::Image* designContainerImg = nullptr;
    plat::Widget* designBody = nullptr;
    std::array<plat::Widget*, 6> bgBtns{};
    std::array<plat::Image*, 6> bgBorderImgs{};
    std::array<plat::Widget*, 6> dominoesBtns{};
    std::array<plat::Image*, 6> dominoBorderImgs{};
    plat::Widget* designCloseButton = nullptr;

    // "How to play": the button on the mode panel and the rules page it opens.
    plat::Widget* howToPlayButton = nullptr;
    kit::HelpPage howToPlay;

    // Loading cover.
    plat::Widget* loadingContainer = nullptr;
    plat::Group* loadingGroup = nullptr;
    plat::Image* loadingImg = nullptr;
};

// Builds the menu's widgets on the scene's canvas for a screen of the given size in pixels.
MenuLayout BuildMenuLayout(plat::Scene& scene, plat::Vec2 screenPixels);
