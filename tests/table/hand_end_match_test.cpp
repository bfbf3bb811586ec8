// The end of the match: stars and the saved match of the mode, the end-of-match panel, and a
// table that stays still once the match is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hand_end_stage.h"

namespace {

struct MatchEndCase {
    const char* name;
    GameType mode;
    int you, opponent;                    // before the last hand
    std::vector<std::vector<int>> hands;  // the last hand's leftovers
    int turn;
    bool won;
    int youAfter, opponentAfter;
};

void PrintTo(const MatchEndCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const MatchEndCase kMatchEndCases[] = {
    {"WonDraw", GameType::Draw, 90, 40, {{}, {TileId(6, 6), TileId(5, 6), TileId(0, 2)}}, 0, true,
     100, 40},
    {"WonAllFives", GameType::AllFives, 140, 20, {{}, {TileId(6, 6)}}, 0, true, 150, 20},
    {"LostDraw", GameType::Draw, 10, 95, {{TileId(6, 6)}, {}}, 1, false, 10, 100},
    {"LostBlock", GameType::Block, 99, 99, {{TileId(6, 6)}, {}}, 1, false, 99, 100},
};
// clang-format on

class MatchEnd : public ::testing::TestWithParam<MatchEndCase> {};

TEST_P(MatchEnd, StarsSavedMatchAndPanel) {
    const MatchEndCase& c = GetParam();
    TableFixture f(static_cast<int>(c.mode), 2);
    f.data.yourPoints = c.you;
    f.data.opponentPoints = c.opponent;
    const std::string mine = "savedgame_" + std::to_string(static_cast<int>(c.mode));
    const std::string other = c.mode == GameType::Draw ? "savedgame_1" : "savedgame_0";
    f.prefs->SetString(mine, "{\"handcount\":\"4\"}");
    f.prefs->SetString(other, "{\"handcount\":\"2\"}");
    f.Load();
    Freeze(f, {c.hands, {}, {}, c.turn});
    GameManager& gm = f.gm();

    gm.EndOfHand();

    EXPECT_TRUE(gm.gameEnded);
    EXPECT_EQ(f.observer.matchEnds, 1);
    EXPECT_EQ(f.data.stars, c.won ? 1001 : 1000);
    EXPECT_EQ(f.prefs->HasKey("stars"), c.won);
    EXPECT_EQ(f.prefs->GetInt("stars"), c.won ? 1001 : 0);
    EXPECT_EQ(f.prefs->HasKey(mine), !c.won);
    EXPECT_EQ(f.prefs->GetString(other), "{\"handcount\":\"2\"}");

    const TableLayout& L = gm.layout();
    EXPECT_EQ(L.endOfGameTitleWonImage->activeSelf(), c.won);
    EXPECT_EQ(L.endOfGameTitleLoseImage->activeSelf(), !c.won);
    EXPECT_EQ(L.endOfGameYouTitle->text, "Your\npoints");
    EXPECT_EQ(L.endOfGameOpponentTitle->text, "Your\nopponent");
    EXPECT_EQ(L.endOfGameYouRoundLabel->text, "This Round");
    EXPECT_EQ(L.endOfGameOpponentTotalLabel->text, "Total");
    EXPECT_EQ(L.endOfGameYouHandCount->text, std::to_string(gm.playersHandPoints[0]));
    EXPECT_EQ(L.endOfGameOpponentHandCount->text, std::to_string(gm.playersHandPoints[1]));
    EXPECT_EQ(L.endOfGameYouTotalCount->text, std::to_string(c.youAfter));
    EXPECT_EQ(L.endOfGameOpponentTotalCount->text, std::to_string(c.opponentAfter));
    // The top bar behind the panel agrees with it at once.
    EXPECT_EQ(L.yourPointsCount->text, std::to_string(c.youAfter));
    EXPECT_EQ(L.yourOpponentCount->text, std::to_string(c.opponentAfter));
    // A won match is celebrated: the "win" sound and a shower of confetti that is gone again
    // a few seconds later.
    EXPECT_EQ(std::count_if(f.sounds.begin(), f.sounds.end(),
                            [](const RecordedSound& s) { return s.name == "win"; }),
              c.won ? 1 : 0);
    EXPECT_EQ(gm.celebrating, c.won);
    const size_t panelParts = L.endOfGameContainer->childCount();

    // The panel slides in over about a third of a second and rests with the dimmed backdrop.
    EXPECT_TRUE(L.endOfGameContainer->activeSelf());
    EXPECT_TRUE(gm.animatingContainer);
    f.RunFor(0.4);
    EXPECT_FALSE(gm.animatingContainer);
    EXPECT_EQ(L.endOfGameBody->anchoredPosition, (plat::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(L.endOfGameContainerImg->color.a, 0.75f);
    f.RunFor(3.0);
    EXPECT_FALSE(gm.celebrating);
    f.Step();  // destroyed widgets leave at the end of the frame
    EXPECT_EQ(L.endOfGameContainer->childCount(), c.won ? panelParts - 48 : panelParts);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchEnd, ::testing::ValuesIn(kMatchEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An All Fives match ended by in-hand points (the score pop-up calls EndOfGame): from then on
// touches lay nothing, the settings panel stays shut, and neither the app pausing nor leaving
// for the menu writes a saved match.
TEST(MatchEnd, EndedDuringAHandTheTableStaysStill) {
    TableFixture f(static_cast<int>(GameType::AllFives), 2);
    f.backend.engine().scenes().RegisterScene(1, [] { return std::make_unique<EmptyScene>(); });
    f.data.yourPoints = 20;
    f.data.opponentPoints = 150;
    f.prefs->SetString("savedgame_2", "earlier");
    f.Load();
    Freeze(f, {{{TileId(1, 4), TileId(2, 3)}, {TileId(6, 6)}}, {}, {}, 0});
    GameManager& gm = f.gm();
    gm.BuildListOfPossibleMoves();
    ASSERT_FALSE(gm.possibleMoves.empty());

    gm.EndOfGame();
    EXPECT_TRUE(gm.handEnded);
    f.RunFor(0.5);

    // A drag of a playable tile onto the middle of the board.
    const plat::Vec2 from = f.PixelOf(*gm.dominosUIRects.at(TileId(1, 4)));
    const plat::Vec2 to{540, 1000};
    f.backend.TouchDown(from);
    f.Step();
    for (int i = 1; i <= 10; ++i) {
        f.backend.TouchMove(from + (to - from) * (static_cast<float>(i) / 10.0f));
        f.Step();
    }
    f.backend.TouchUp(to);
    f.RunFor(0.5);
    EXPECT_TRUE(gm.Chain().layed_ids.empty());
    EXPECT_EQ(gm.players[0].idsInHand.size(), 2u);

    gm.ShowSettings();
    EXPECT_FALSE(gm.layout().settingsContainer->activeSelf());
    EXPECT_FALSE(gm.gamePaused);

    f.backend.engine().NotifyApplicationPause(true);
    gm.SaveGame();
    gm.GoToMenuBtn();
    EXPECT_TRUE(f.observer.saves.empty());
    EXPECT_EQ(f.prefs->GetString("savedgame_2"), "earlier");
    f.RunFor(1.0);
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 1);
    EXPECT_EQ(f.prefs->GetString("savedgame_2"), "earlier");
}

}  // namespace
