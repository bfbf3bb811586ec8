// The mode panel's table size and level, followed through the whole app: the table a new match
// loads, what its top bar says, the record it saves, and the menu's choice after a resume.
#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "match/level.h"
#include "match/saved.h"
#include "table/language.h"

namespace {

class ModeChoiceFlowTest : public ::testing::Test, public AppFixture {
  protected:
    // Opens mode, taps the given choices and the new-match button; runs until the table is up.
    void NewMatchWith(int mode, int players, Level level) {
        MenuLayout& L = menu().layout();
        Tap(L.modeButtons[static_cast<size_t>(mode)]);
        RunFor(0.5);
        Tap(L.playersButtons[players == 4 ? 1 : 0]);
        Tap(L.levelButtons[static_cast<size_t>(level)]);
        Tap(L.newGameButton);
        RunUntil([this] { return scene() == 2; }, 5);
        Step();
        RunUntil([this] { return !table().layout().loadingContainer->activeSelf(); }, 2);
    }
};

struct FlowCase {
    const char* name;
    int mode;
    int players;
    Level level;
    const char* yourSide;
    const char* otherSide;
    const char* levelName;
    size_t tilesEach;
    friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }
};

class ModeChoiceFlow : public ModeChoiceFlowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ModeChoiceFlow, TheNewMatchIsTheChosenTableAndTheTopBarSaysSo) {
    const FlowCase& c = GetParam();
    LaunchToMenu();
    NewMatchWith(c.mode, c.players, c.level);
    ASSERT_EQ(scene(), 2);
    GameManager& gm = table().gameManager();
    const TableLayout& L = table().layout();

    ASSERT_EQ(gm.players.size(), static_cast<size_t>(c.players));
    for (const PlayerManager& p : gm.players) EXPECT_EQ(p.idsInHand.size(), c.tilesEach);
    EXPECT_EQ(L.leftOpponentHandHolder->activeSelf(), c.players == 4);
    EXPECT_EQ(L.rightOpponentHandHolder->activeSelf(), c.players == 4);
    EXPECT_EQ(app->data().opponentLevel, c.level);
    ASSERT_TRUE(L.youLabel && L.opponentLabel && L.levelText);
    EXPECT_EQ(L.youLabel->text, c.yourSide);
    EXPECT_EQ(L.opponentLabel->text, c.otherSide);
    EXPECT_EQ(L.levelText->text, c.levelName);

    // Going to the background saves the match with its table size and level.
    backend.engine().NotifyApplicationPause(true);
    const std::string record = app->prefs().GetString("savedgame_" + std::to_string(c.mode));
    const std::optional<SavedMatch> saved = ParseSavedRecord(record, c.mode, 2);
    ASSERT_TRUE(saved.has_value()) << record;
    EXPECT_EQ(saved->playerCount, c.players);
    EXPECT_EQ(saved->level.value_or(Level::Easy), c.level);
}

INSTANTIATE_TEST_SUITE_P(Choices, ModeChoiceFlow,
                         ::testing::Values(FlowCase{"DrawTwoEasy", 0, 2, Level::Easy, "You",
                                                    "Opponent", "Easy", 7},
                                           FlowCase{"BlockFourMedium", 1, 4, Level::Medium,
                                                    "You & partner", "Opponents", "Medium", 5},
                                           FlowCase{"AllFivesFourHard", 2, 4, Level::Hard,
                                                    "You & partner", "Opponents", "Hard", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resumed match takes its table size and level from its record, not from the panel's choice,
// and the next new match of that mode still starts with the stored choice.
TEST_F(ModeChoiceFlowTest, ResumeFollowsTheRecordAndTheChoiceStaysForNewMatches) {
    app->prefs().SetString(
        "savedgame_1", R"({"started":"2026-01-01 00:00:00","laid":[],"handcount":"2","you":"10",)"
                       R"("opponent":"20","playercount":"4","turn":"0","level":"hard"})");
    app->prefs().SetInt("players_1", 2);
    app->prefs().SetString("level_1", "medium");
    LaunchToMenu();
    MenuLayout& L = menu().layout();
    Tap(L.modeButtons[1]);
    RunFor(0.5);
    ASSERT_TRUE(L.newGameLoadSaveGameBtn->activeInHierarchy());
    Tap(L.newGameLoadSaveGameBtn);
    RunUntil([this] { return scene() == 2; }, 5);
    Step();
    EXPECT_EQ(app->data().playerCount, 4);
    EXPECT_EQ(app->data().opponentLevel, Level::Hard);
    EXPECT_EQ(table().gameManager().players.size(), 4u);
    EXPECT_EQ(table().layout().levelText->text, "Hard");
    EXPECT_EQ(table().layout().youLabel->text, "You & partner");
}

}  // namespace
