// The table screen's layout on a 1080 x 1920 screen, and the hand rows: tiles in hand order with
// gaps of 5 units, the bottom and top rows shrunk to fit 595 units, the side rows never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_end_stage.h"

namespace {

struct ScreenCase {
    int players;
    float boardRatio;
    int maxY;
};

class TableScreen : public ::testing::TestWithParam<ScreenCase> {};

// The expected numbers hang together in a canvas 600 units wide: the help text sits 20 above the
// 248.125 bottom padding, and the lowest valid drop is half a tile width under it, 248.125 -
// 37.03125 = 211.09375.
TEST_P(TableScreen, SizesOfA1080By1920Screen) {
    const ScreenCase c = GetParam();
    TableFixture f(static_cast<int>(GameType::Draw), c.players);
    f.Load();
    const GameManager& gm = f.gm();
    const TableLayout& ui = f.scene().layout();
    EXPECT_FLOAT_EQ(gm.screenRatio, 0.5625f);
    EXPECT_FLOAT_EQ(gm.screenSizeUI.y, 600.0f * 1920 / 1080);
    EXPECT_FLOAT_EQ(gm.widthDominoMainPlayerUI, 74.0625f);
    EXPECT_FLOAT_EQ(gm.widthDominoOpponentsUI, 49.375f);
    EXPECT_FLOAT_EQ(gm.paddingDownUI, 248.125f);
    EXPECT_FLOAT_EQ(ui.mainPlayerHandParent->rectSize().y, 248.125f);
    EXPECT_FLOAT_EQ(ui.textHelpRoot->anchoredPosition.y, 268.125f);
    EXPECT_FLOAT_EQ(ui.topOpponentHandHolder->anchoredPosition.y, -118.75f);
    EXPECT_FLOAT_EQ(gm.minValidDropY, 211.09375f);
    // The ratio is board width over height, 600 / 699.79 = 0.8574 for two players. maxY agrees
    // with maxX / boardRatio rounded to nearest: 20 / 0.8574 = 23.3 gives 23, and 20 / 0.6124 =
    // 32.7 gives 33.
    EXPECT_NEAR(gm.boardRatio, c.boardRatio, 1e-4);
    EXPECT_EQ(gm.layoutState.maxX, 20);
    EXPECT_EQ(gm.layoutState.maxY, c.maxY);
    if (c.players == 2) {
        // The height left between the paddings: 1066.67 - 248.125 - 118.75 = 699.79. The bottom
        // padding is the larger, so the board's centre is off the screen's by half the difference,
        // (248.125 - 118.75) / 2 = 64.6875.
        EXPECT_NEAR(gm.boardHeightUI, 699.79, 1e-2);
        EXPECT_FLOAT_EQ(gm.centerBoardFromCenterScreenUI, 64.6875f);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, TableScreen,
                         ::testing::Values(ScreenCase{2, 0.8574f, 23}, ScreenCase{4, 0.6124f, 33}),
                         [](const auto& info) { return std::to_string(info.param.players); });

struct RowCase {
    const char* name;
    int players, seat, tiles;
    float scale;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Cases come in pairs around the 595 limit, the last count that fits and the first that doesn't. A
// side row of twelve is 647.5 units long, just like the top one, yet keeps scale 1.
const RowCase kRows[] = {
    {"SevenOfYoursFit", 2, 0, 7, 1},                // 548.4375 units
    {"EightOfYoursShrink", 2, 0, 8, 595 / 627.5f},  // about 0.948
    {"ElevenOnTopFit", 2, 1, 11, 1},                // 593.125 units
    {"TwelveOnTopShrink", 2, 1, 12, 595 / 647.5f},
    {"TwelveOnTheLeftNeverShrink", 4, 2, 12, 1},
    {"TwelveOnTheRightNeverShrink", 4, 3, 12, 1},
};

class HandRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(HandRow, TilesInOrderWithGapsScaledToFit) {
    const RowCase& c = GetParam();
    TableFixture f(static_cast<int>(GameType::Draw), c.players);
    f.Load();
    std::vector<std::vector<int>> hands(static_cast<size_t>(c.players));
    // Ids run downwards, 27 to 16 for twelve tiles, so a row laid out by ascending id instead of
    // hand order would fail the position checks.
    for (int id = 0; id < c.tiles; ++id) hands[static_cast<size_t>(c.seat)].push_back(27 - id);
    Freeze(f, {hands, {}, {}, 0});
    GameManager& gm = f.gm();
    const TableLayout& ui = gm.layout();
    // Indexed by seat; a two-player table checks just the first two.
    const plat::Widget* rows[] = {ui.mainPlayerHand, ui.topOpponentHand, ui.leftOpponentHand,
                                  ui.rightOpponentHand};
    for (int seat = 0; seat < c.players; ++seat) {
        SCOPED_TRACE(seat);
        // Empty hands stay at scale 1.
        const float scale = seat == c.seat ? c.scale : 1.0f;
        EXPECT_NEAR(rows[seat]->localScale.x, scale, 1e-5);
        EXPECT_NEAR(rows[seat]->localScale.y, scale, 1e-5);
    }

    const float w = c.seat == 0 ? gm.widthDominoMainPlayerUI : gm.widthDominoOpponentsUI;
    // The resting height uses the main player's tile width for the opponents' rows as well,
    // although their tiles are narrower.
    const float restY =
        c.seat == 0 ? -0.87f * gm.widthDominoMainPlayerUI : 0.27f * gm.widthDominoMainPlayerUI;
    const float length = w * static_cast<float>(c.tiles) + 5.0f * static_cast<float>(c.tiles - 1);
    // Ties the scale written in the case to the live tile width: 627.5 * (595 / 627.5) = 595.
    if (c.scale < 1) {
        EXPECT_NEAR(length * c.scale, 595, 1e-3);
    }
    const std::vector<int>& hand = gm.players[static_cast<size_t>(c.seat)].idsInHand;
    ASSERT_EQ(static_cast<int>(hand.size()), c.tiles);
    for (int k = 0; k < c.tiles; ++k) {
        SCOPED_TRACE(k);
        const plat::Widget& tile = *gm.dominosUIRects.at(hand[static_cast<size_t>(k)]);
        EXPECT_EQ(tile.parent(), rows[c.seat]);
        // Positions are in the row's own unscaled units, since shrinking is done by the parent's
        // scale. Seven tiles of yours run from -274.21875 + 37.03125 = -237.1875 in steps of
        // 79.0625 to +237.1875, centred on zero.
        EXPECT_NEAR(tile.anchoredPosition.x, -length / 2 + w / 2 + static_cast<float>(k) * (w + 5),
                    1e-3);
        EXPECT_NEAR(tile.anchoredPosition.y, restY, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HandRow, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
