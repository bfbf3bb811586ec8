// The simulator on screens of any shape: the table is laid out for portrait, so a wider screen is
// played in its 3:4 column as the desktop and web games play a wide window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/base_names.h"
#include "sim/sim_app.h"
#include "sim/sim_run.h"
#include "sim/sim_table.h"

namespace {

struct ScreenCase {
    const char* name;
    plat::Vec2 screen;
    plat::Vec2 game;  // the column the game is played in
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTest, TableRunPlaysAWholeMatch) {
    const ScreenCase& c = GetParam();
    const plat::Vec2 game = sim::GameScreen(c.screen);
    EXPECT_EQ(game.x, c.game.x);
    EXPECT_EQ(game.y, c.game.y);

    sim::TableRunOptions opt;
    opt.screen = c.screen;
    opt.check = true;
    const sim::RunResult r = sim::RunTable(opt);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.matches, 1);
    EXPECT_GT(r.hands, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest,
                         ::testing::Values(ScreenCase{"Phone", {1080, 1920}, {1080, 1920}},
                                           ScreenCase{"TallPhone", {1080, 2340}, {1080, 2340}},
                                           ScreenCase{
                                               "ExactlyThreeByFour", {750, 1000}, {750, 1000}},
                                           ScreenCase{"Square", {1000, 1000}, {750, 1000}},
                                           ScreenCase{"Landscape", {1200, 1000}, {750, 1000}},
                                           ScreenCase{"WideMonitor", {1920, 1080}, {810, 1080}},
                                           ScreenCase{"Strip", {20000, 100}, {75, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole app takes the same column: menu, table and panels are pressed through by the bot.
TEST(ScreenTest, AppRunPlaysOnALandscapeScreen) {
    sim::AppRunOptions opt;
    opt.screen = {1200, 1000};
    opt.hands = 3;
    opt.check = true;
    const sim::RunResult r = sim::RunApp(opt, nullptr);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.hands, 3);
}

}  // namespace
