// The end of a hand on the table: who wins, what the banner says, where the points go, and
// which panel follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_end_stage.h"
#include "match/records.h"

namespace {

struct TallyCase {
    const char* name;
    GameType mode;
    int playerCount;
    std::vector<std::vector<int>> hands;  // what each seat still holds
    int turn;                             // the seat on turn when the hand ends
    int you, opponent;                    // scores before
    int winner, msgKey;
    int youAfter, opponentAfter;
    std::array<int, 2> handPoints;
    bool matchEnds;
};

void PrintTo(const TallyCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const TallyCase kTallyCases[] = {
    // Seat 0 lays its last tile; seat 1 keeps (3,4) and (6,6): 19 points.
    {"DominoDraw", GameType::Draw, 2, {{}, {TileId(3, 4), TileId(6, 6)}}, 0, 0, 0, 0, 6, 19, 0,
     {19, 0}, false},
    // The same in All Fives rounds 19 to 20.
    {"DominoAllFives", GameType::AllFives, 2, {{}, {TileId(3, 4), TileId(6, 6)}}, 0, 0, 0, 0, 6,
     20, 0, {20, 0}, false},
    // All Fives rounding of the opponent's award: 12 -> 10, 13 -> 15, 2 -> 0.
    {"AllFives12To10", GameType::AllFives, 2, {{TileId(6, 6)}, {}}, 1, 0, 0, 1, 7, 0, 10,
     {0, 10}, false},
    {"AllFives13To15", GameType::AllFives, 2, {{TileId(6, 6), TileId(0, 1)}, {}}, 1, 0, 0, 1, 7,
     0, 15, {0, 15}, false},
    {"AllFives2To0", GameType::AllFives, 2, {{TileId(0, 2)}, {}}, 1, 10, 20, 1, 7, 10, 20,
     {0, 0}, false},
    // Blocked with 10 against 10: the holder of the lowest tile, (0,1) at seat 1, wins.
    {"BlockedEqualLowestAtSeat1", GameType::Block, 2,
     {{TileId(4, 6)}, {TileId(0, 1), TileId(4, 5)}}, 0, 0, 0, 1, 9, 0, 10, {0, 10}, false},
    // ... and with the lowest tiles tied, (0,2) of seat 0 and (1,1) of seat 1, the earlier seat.
    {"BlockedEqualLowestTied", GameType::Block, 2,
     {{TileId(0, 2), TileId(3, 5)}, {TileId(1, 1), TileId(4, 4)}}, 1, 0, 0, 0, 9, 10, 0, {10, 0},
     false},
    // Four players blocked, sides 30 (18 + 12) against 24 (10 + 14): seat 2 wins 18 + 12 + 14.
    {"FourBlockedSides", GameType::Draw, 4,
     {{TileId(6, 6), TileId(0, 6)}, {TileId(5, 6), TileId(0, 1)}, {TileId(4, 6)},
      {TileId(5, 5), TileId(0, 4)}},
     3, 0, 0, 2, 10, 0, 44, {0, 44}, false},
    // Four players, seat 1 dominoes: seats 0, 2 and 3 go to the local side.
    {"FourPartnerDomino", GameType::Draw, 4,
     {{TileId(1, 2)}, {}, {TileId(2, 3), TileId(0, 0)}, {TileId(6, 6)}}, 1, 0, 0, 1, 6, 20, 0,
     {20, 0}, false},
    // 90 + 25 is capped at the target of 100 and the match ends.
    {"CapAtTarget", GameType::Draw, 2, {{}, {TileId(6, 6), TileId(5, 6), TileId(0, 2)}}, 0, 90,
     40, 0, 6, 100, 40, {25, 0}, true},
    // The opponent side reaching the target ends it too.
    {"OpponentReachesTarget", GameType::Draw, 2, {{TileId(6, 6)}, {}}, 1, 10, 95, 1, 7, 10, 100,
     {0, 12}, true},
};
// clang-format on

class TallyOnTable : public ::testing::TestWithParam<TallyCase> {};

TEST_P(TallyOnTable, DecidesCreditsAndShowsThePanel) {
    const TallyCase& c = GetParam();
    TableFixture f(static_cast<int>(c.mode), c.playerCount);
    f.data.yourPoints = c.you;
    f.data.opponentPoints = c.opponent;
    f.Load();
    Freeze(f, {c.hands, {}, {}, c.turn});
    GameManager& gm = f.gm();

    gm.EndOfHand();

    EXPECT_TRUE(gm.handEnded);
    EXPECT_EQ(gm.winningPlayer, c.winner);
    EXPECT_EQ(f.observer.lastWinner, c.winner);
    ASSERT_FALSE(f.observer.messages.empty());
    EXPECT_EQ(f.observer.messages.front(), Text(c.msgKey));
    EXPECT_EQ(f.data.yourPoints, c.youAfter);
    EXPECT_EQ(f.data.opponentPoints, c.opponentAfter);
    EXPECT_EQ(gm.playersHandPoints, c.handPoints);
    EXPECT_EQ(gm.gameEnded, c.matchEnds);
    EXPECT_EQ(f.observer.matchEnds, c.matchEnds ? 1 : 0);
    EXPECT_EQ(SoundCount(f, "hint"), 1);

    f.RunFor(6.0);  // panel up and the count-up done
    const TableLayout& L = gm.layout();
    EXPECT_EQ(L.endOfHandContainer->activeSelf(), !c.matchEnds);
    EXPECT_EQ(L.endOfGameContainer->activeSelf(), c.matchEnds);
    plat::Text* shownYou = c.matchEnds ? L.endOfGameYouTotalCount : L.endOfHandYouTotalCount;
    plat::Text* shownOpp =
        c.matchEnds ? L.endOfGameOpponentTotalCount : L.endOfHandOpponentTotalCount;
    EXPECT_EQ(shownYou->text, std::to_string(c.youAfter));
    EXPECT_EQ(shownOpp->text, std::to_string(c.opponentAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, TallyOnTable, ::testing::ValuesIn(kTallyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A blocked Block hand in which seat 1 keeps only the double blank: its pip total is 0, yet no
// one has laid a last tile, so the hand is blocked (key 9), not a domino (key 7).
TEST(HandEnd, DoubleBlankLeftInABlockedHandIsABlock) {
    TableFixture f(static_cast<int>(GameType::Block), 2);
    f.Load();
    Freeze(f, {{{TileId(1, 2)}, {TileId(0, 0)}}, {{TileId(5, 5), kStartOfBoard}}, {}, 0});
    GameManager& gm = f.gm();

    gm.NextTurn(false);  // seat 0 cannot move and passes; a second later seat 1 too
    ASSERT_TRUE(f.RunUntil([&] { return gm.handEnded; }, 5));

    EXPECT_EQ(f.observer.passes, (std::vector<int>{0, 1}));
    EXPECT_EQ(gm.winningPlayer, 1);
    EXPECT_EQ(Count(f.observer.messages, Text(9)), 1);
    EXPECT_EQ(Count(f.observer.messages, Text(7)), 0);
    EXPECT_EQ(f.data.opponentPoints, 3);
    EXPECT_EQ(f.data.yourPoints, 0);
}

// The end-of-hand panel: its texts, the rule line with the mode's target, seat 1's leftover
// tiles turned face up, and the panel resting in place once it has slid up.
class EndOfHandPanel : public ::testing::TestWithParam<std::pair<GameType, int>> {};

TEST_P(EndOfHandPanel, ShowsScoresRuleAndSeatOnesTiles) {
    const auto [mode, target] = GetParam();
    TableFixture f(static_cast<int>(mode), 2);
    f.data.yourPoints = 30;
    f.data.opponentPoints = 15;
    f.Load();
    const std::vector<int> left{TileId(2, 6), TileId(1, 3)};
    Freeze(f, {{{}, left}, {}, {}, 0});
    GameManager& gm = f.gm();
    TableLayout& L = gm.layout();
    const plat::Vec2 holderBefore = L.topOpponentHandHolder->anchoredPosition;

    gm.EndOfHand();
    f.RunFor(2.0);

    EXPECT_EQ(L.endOfHandTitle->text, "Round end");
    EXPECT_EQ(L.endOfHandYouTitle->text, "Your\npoints");
    EXPECT_EQ(L.endOfHandOpponentTitle->text, "Your\nopponent");
    EXPECT_EQ(L.endOfHandYouRoundLabel->text, "This Round");
    EXPECT_EQ(L.endOfHandOpponentTotalLabel->text, "Total");
    EXPECT_EQ(L.endOfHandRule->text,
              "First player to " + std::to_string(target) + " points wins the game");
    EXPECT_EQ(L.endOfHandYouHandCount->text, std::to_string(gm.playersHandPoints[0]));
    EXPECT_EQ(L.endOfHandOpponentHandCount->text, "0");
    EXPECT_EQ(L.endOfHandContainer->anchoredPosition, (plat::Vec2{0, 0}));

    EXPECT_TRUE(L.shadowEndofhandTopPlayer->activeSelf());
    {
        // The tray behind the turned tiles hugs their row: no dark band across the board.
        SCOPED_TRACE("tray");
        const plat::Widget* tray = L.shadowEndofhandTopPlayer;
        const plat::Widget* row = L.topOpponentHand;
        const float c = row->localScale.y;
        const float wOpp = gm.widthDominoOpponentsUI;
        const float tileY =
            row->anchoredPosition.y + gm.dominosUIRects.at(left[0])->anchoredPosition.y * c;
        EXPECT_NEAR(tray->anchoredPosition.y, tileY, 1.0f);
        EXPECT_LE(tray->sizeDelta.y, 2 * wOpp * c + 20);
        EXPECT_GE(tray->sizeDelta.y, 2 * wOpp * c);
        EXPECT_LE(tray->sizeDelta.x, (2 * wOpp + 5) * c + 30);
    }
    const plat::Vec2 holderAfter = L.topOpponentHandHolder->anchoredPosition;
    EXPECT_FLOAT_EQ(holderAfter.y, holderBefore.y - 0.87f * gm.widthDominoMainPlayerUI);
    for (int id : left) {
        plat::Widget* w = gm.dominosUIRects.at(id);
        ASSERT_EQ(w->childCount(), 3u) << "tile " << id;
        const auto v = TileValues(id);
        EXPECT_EQ(w->child(0)->image()->sprite, gm.GetFaceSprite(v[0]));
        EXPECT_EQ(w->child(1)->image()->sprite, gm.GetFaceSprite(v[1]));
        EXPECT_FLOAT_EQ(w->child(0)->sizeDelta.x, 0.93f * gm.widthDominoOpponentsUI);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EndOfHandPanel,
                         ::testing::Values(std::pair{GameType::Draw, 100},
                                           std::pair{GameType::AllFives, 150}),
                         [](const auto& info) {
                             const GameType mode = info.param.first;
                             return std::string(mode == GameType::Draw    ? "Draw"
                                                : mode == GameType::Block ? "Block"
                                                                          : "AllFives") +
                                    "_To" + std::to_string(info.param.second);
                         });

// With seat 1's hand empty nothing is turned over and the panel still comes up.
TEST(EndOfHandPanel, SeatOneEmptyShowsNoTiles) {
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    f.Load();
    Freeze(f, {{{TileId(6, 6)}, {}}, {}, {}, 1});
    GameManager& gm = f.gm();
    const plat::Vec2 holderBefore = gm.layout().topOpponentHandHolder->anchoredPosition;

    gm.EndOfHand();
    f.RunFor(1.2);
    EXPECT_FALSE(gm.layout().endOfHandContainer->activeSelf()) << "still in the 1.5 s wait";
    f.RunFor(1.0);
    EXPECT_TRUE(gm.layout().endOfHandContainer->activeSelf());
    EXPECT_FALSE(gm.layout().shadowEndofhandTopPlayer->activeSelf());
    EXPECT_EQ(gm.layout().topOpponentHandHolder->anchoredPosition, holderBefore);
}

}  // namespace
