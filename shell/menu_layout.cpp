/*
 * Builds the menu's widget tree in one pass and hands back plain pointers to the parts that change
 * or react later. Nothing is wired here: no button gets a handler, and what is chosen, saved or
 * switched on is filled in by MenuManager. Positions are offsets from the parent's centre, in
 * units of a canvas 600 wide. The order of creation matters, because later children of the root
 * lie over earlier ones: main screen, panels, rules page, loading cover.
 */
#include "shell/menu_layout.h"

#include <string>

#include "art/sprites.h"
#include "kit/widgets.h"
#include "match/level.h"
#include "match/text_keys.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/language.h"

using namespace kit;
using plat::Color;
using plat::Vec2;
using plat::Widget;

namespace {

// Room kept free at the bottom for the banner.
constexpr float kBannerRoom = 110;

// A round button carrying an icon image; returns the icon's image through iconOut.
Widget* IconButton(Widget* parent, const std::string& name, Vec2 pos, int icon, Color color,
                   plat::Image** iconOut = nullptr) {
    // The icon is a child of the round body, so it moves with it. iconOut is given where the
    // picture must change later, as for sound and music on and off.
    Widget* b = ImageNode(parent, name, art::kSpriteRoundButton, {100, 100}, pos, color, true);
    Widget* i = ImageNode(b, name + "_icon", icon, {60, 60}, {0, 0});
    if (iconOut) *iconOut = i->image();
    return b;
}

}  // namespace

MenuLayout BuildMenuLayout(plat::Scene& scene, Vec2 screenPixels) {
    MenuLayout L;
    scene.canvas().SetScreenSize(screenPixels);
    // Height of the canvas once its width is scaled to 600; the width in pixels must not be zero.
    // A screen of 1080 by 1920 gives about 1067, so the top edge lies near 533 and the title, 290
    // below it, near 243.
    const float uiy = screenPixels.y * 600.0f / screenPixels.x;
    Widget* root = &scene.canvas().root();
    L.root = root;

    Widget* bg = Stretch(root, "background");
    L.bgImg = bg->AddImage();
    // The background and the vignette fill the screen only as decoration, so they are kept from
    // catching presses.
    L.bgImg->raycastTarget = false;
    Widget* vignette = Stretch(root, "vignette");
    plat::Image* v = vignette->AddImage();
    v->sprite = art::kSpriteVignette;
    v->raycastTarget = false;

    // Title.
    ImageNode(root, "app_icon", art::kSpriteAppIcon, {150, 150}, {0, uiy * 0.5f - 170});
    // A dark plate under the title keeps the gold letters readable on every background (the
    // sand one is nearly as light as they are).
    ImageNode(root, "app_title_plate", art::kSpriteButton, {400, 84}, {0, uiy * 0.5f - 290},
              kTitlePlate);
    TextNode(root, "app_title", {560, 80}, {0, uiy * 0.5f - 290}, 56, kGold,
             Text(texts::kGameTitle));

    // Mode buttons.
    const std::string modeNames[3] = {Text(texts::kModeDraw), Text(texts::kModeBlock),
                                      Text(texts::kModeAllFives)};
    const Color modeColors[3] = {kGreen, kBlue, kOrange};
    // The index is the mode number used throughout the menu: 0 Draw, 1 Block, 2 All Fives. The
    // buttons stand at y 90, -40 and -170, which leaves 34 units between them.
    for (int m = 0; m < 3; ++m) {
        L.modeButtons[static_cast<size_t>(m)] =
            Button(root, std::string("mode_button_") + std::to_string(m), {380, 96},
                   {0, 90.0f - 130.0f * static_cast<float>(m)}, modeColors[m], modeNames[m]);
    }

    // Design, sound and music buttons along the bottom, above the banner.
    const float rowY = -uiy * 0.5f + kBannerRoom + 70;
    // With a canvas 1067 high, rowY is about -533 + 110 + 70 = -353. The buttons are 100 high, so
    // they end near -403, 20 units above the room kept for the banner.
    L.designButton =
        IconButton(root, "design_button", {-150, rowY}, art::kSpriteIconSettings, kGrey);
    L.soundButton =
        IconButton(root, "sound_button", {0, rowY}, art::kSpriteSoundOn, kGrey, &L.soundImg);
    L.musicButton =
        IconButton(root, "music_button", {150, rowY}, art::kSpriteMusicOn, kGrey, &L.musicImg);

    // Mode panel.
    L.newGameContainer = Panel(root, "mode_panel", "mode_panel_body", {500, 760}, {0, 0},
                               &L.newGameContainerImg, &L.newGameBody);
    {
        Widget* body = L.newGameBody;
        // Mode 0 is only a starting picture; OpenNewGameContainer sets the sprite of the chosen
        // mode before the panel appears, and turns the text on when the language needs it.
        Widget* title =
            ImageNode(body, "mode_title", art::ModeTitleSprite(0), {400, 100}, {0, 295});
        L.newGameTitleImage = title->image();
        L.newGameTitleText =
            TextNode(title, "mode_title_text", {350, 76}, {0, 2}, 46, plat::kWhite);
        L.newGameTitleText->enabled = false;
        // The choices of the next new match: a row of two table sizes, a row of three levels.
        L.playersTitle = TextNode(body, "players_title", {400, 36}, {0, 205}, 26, kGold,
                                  Text(texts::kPlayersChoice));
        // i = 0 gives 2 players at x -85, i = 1 gives 4 players at x 85. MenuManager::ShowChoice
        // repeats the 2 + 2 * i rule to find the chosen button, so the two must change together.
        for (int i = 0; i < 2; ++i) {
            const int count = 2 + 2 * i;
            L.playersButtons[static_cast<size_t>(i)] = Button(
                body, "players_button_" + std::to_string(count), {150, 64},
                {-85.0f + 170.0f * static_cast<float>(i), 155}, kGrey, std::to_string(count), 0);
        }
        L.levelTitle =
            TextNode(body, "level_title", {400, 36}, {0, 95}, 26, kGold, Text(texts::kLevelChoice));
        // The slot in levelButtons equals the Level's number, which ShowChoice relies on. The
        // array has three slots and the x positions run -150, 0, 150, so a further level needs a
        // larger array and a new spacing.
        for (int i = 0; i < kLevelCount; ++i) {
            const Level level = static_cast<Level>(i);
            L.levelButtons[static_cast<size_t>(i)] =
                Button(body, "level_button_" + std::string(LevelName(level)), {140, 64},
                       {-150.0f + 150.0f * static_cast<float>(i), 45}, kGrey,
                       Text(texts::LevelNameKey(level)), 0);
        }
        L.newGameButton =
            Button(body, "new_game_button", {340, 90}, {0, -60}, kGreen, Text(texts::kNewMatch), 0);
        L.newGameLoadSaveGameBtn =
            Button(body, "resume_button", {340, 90}, {0, -185}, kBlue, Text(texts::kResume), 0);
        // Both texts are children of the resume button, so hiding the button when there is no
        // saved match hides them too. Their offsets count from the button: -75 under its -185 puts
        // the summary at -260 in the panel.
        L.savedSummaryText = TextNode(L.newGameLoadSaveGameBtn, "saved_summary", {460, 34},
                                      {0, -75}, 22, plat::kWhite);
        L.savedElapsedText = TextNode(L.newGameLoadSaveGameBtn, "saved_elapsed", {460, 32},
                                      {0, -110}, 22, {0.8f, 0.85f, 0.9f, 1});
        L.newGameCloseButton = ImageNode(body, "mode_close_button", art::kSpriteIconClose, {72, 72},
                                         {205, 335}, plat::kWhite, true);
        L.howToPlayButton = Button(body, "how_to_play_button", {260, 68}, {0, -345}, kGrey,
                                   Text(texts::kHowToPlay), 0);
    }

    // Design panel: backgrounds above, tile designs below, three by two each.
    L.designContainer = Panel(root, "design_panel", "design_panel_body", {560, 760}, {0, 0},
                              &L.designContainerImg, &L.designBody);
    {
        Widget* body = L.designBody;
        TextNode(body, "backgrounds_title", {400, 50}, {0, 330}, 30, kGold,
                 Text(texts::kTableDesigns));
        Widget* bgGrid = Node(body, "backgrounds", {520, 300}, {0, 170});
        // Fills the grid row by row: i = 4 has i % 3 = 1 and is past the first three, so it lands
        // in the middle of the lower row at (0, -70).
        for (int i = 0; i < 6; ++i) {
            const float x = -170.0f + 170.0f * static_cast<float>(i % 3);
            const float y = i < 3 ? 70.0f : -70.0f;
            Widget* b = ImageNode(bgGrid, "bg_button_" + std::to_string(i),
                                  art::BackgroundSprite(i), {150, 120}, {x, y}, plat::kWhite, true);
            // The frame belongs to its button and is 8 units larger on each side.
            // SetDesignBtnBorders shows the frame of the chosen design and raises the button,
            // which takes the frame along.
            Widget* border = ImageNode(b, "bg_border_" + std::to_string(i),
                                       art::kSpriteSelectionFrame, {166, 136}, {0, 0});
            L.bgBtns[static_cast<size_t>(i)] = b;
            L.bgBorderImgs[static_cast<size_t>(i)] = border->image();
        }
        TextNode(body, "dominoes_title", {400, 50}, {0, 0}, 30, kGold, Text(texts::kTileDesigns));
        Widget* tileGrid = Node(body, "dominoes", {520, 240}, {0, -150});
        for (int i = 0; i < 6; ++i) {
            const float x = -170.0f + 170.0f * static_cast<float>(i % 3);
            const float y = i < 3 ? 60.0f : -60.0f;
            Widget* b = ImageNode(tileGrid, "domino_button_" + std::to_string(i),
                                  art::TileBodySprite(i), {140, 70}, {x, y}, plat::kWhite, true);
            // A sample tile lying on its side: the body is 140 wide, so its halves are centred at
            // -35 and 35. Each button draws its faces from its own design i.
            ImageNode(b, "domino_face_a", art::FaceSprite(i, 6), {65, 65}, {-35, 0});
            ImageNode(b, "domino_face_b", art::FaceSprite(i, 3), {65, 65}, {35, 0});
            Widget* border = ImageNode(b, "domino_border_" + std::to_string(i),
                                       art::kSpriteSelectionFrame, {160, 90}, {0, 0});
            L.dominoesBtns[static_cast<size_t>(i)] = b;
            L.dominoBorderImgs[static_cast<size_t>(i)] = border->image();
        }
        L.designCloseButton = ImageNode(body, "design_close_button", art::kSpriteIconClose,
                                        {72, 72}, {235, 335}, plat::kWhite, true);
    }

    // The rules page, over the mode panel.
    L.howToPlay = kit::BuildHelpPage(root, "how_to_play");

    // Loading cover over everything of the scene.
    L.loadingContainer = Stretch(root, "loading_cover");
    // The group's alpha fades the whole cover in StartingNewGame. The image catches presses, so
    // the menu below cannot be used while the cover is active; it starts hidden.
    L.loadingGroup = L.loadingContainer->AddGroup();
    L.loadingImg = L.loadingContainer->AddImage();
    L.loadingImg->raycastTarget = true;
    L.loadingContainer->SetActive(false);
    return L;
}
