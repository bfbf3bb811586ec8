// The turn cycle on the table: which seat opens a later hand, and how the human's tiles are lit
// or dimmed as the turn goes round.
#include <gtest/gtest.h>

#include <string>

#include "kit/widgets.h"
#include "table/turn_messages.h"
#include "touch_stage.h"

namespace {

struct OpeningCase {
    const char* name;
    int mode, players;
    int lastTurn;   // the seat on turn when the previous hand ended
    int opensSeat;  // -1: the deal decides, with the first-player message
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

const OpeningCase kOpenings[] = {
    {"DrawAfterSeat0", Draw, 2, 0, 1},       {"DrawAfterSeat1", Draw, 2, 1, 0},
    {"BlockAfterSeat0", Block, 2, 0, 1},     {"BlockAfterSeat1OfFour", Block, 4, 1, 2},
    {"DrawAfterSeat3OfFour", Draw, 4, 3, 0}, {"AllFivesDecidesByTheDeal", AllFives, 2, 0, -1},
};

class LaterHand : public ::testing::TestWithParam<OpeningCase> {};

// In Draw and Block a later hand is opened by the seat after the one that was on turn when the
// previous hand ended, without the first-player message; All Fives decides by the deal.
TEST_P(LaterHand, OpensWithTheNextSeat) {
    const OpeningCase& c = GetParam();
    TableFixture f(c.mode, c.players);
    f.data.handCount = 2;
    f.data.playerTurn = c.lastTurn;
    f.Load();
    GameManager& gm = f.gm();
    // The first message names the opening seat: with its tile when the deal decided.
    ASSERT_FALSE(f.observer.messages.empty());
    const std::string& first = f.observer.messages.front();
    if (c.opensSeat < 0) {
        EXPECT_NE(first.find(" start"), std::string::npos) << first;
        return;
    }
    EXPECT_EQ(first, LaterHandMessage(c.opensSeat, c.players));
    EXPECT_EQ(gm.playerTurn, c.opensSeat);
    ASSERT_FALSE(gm.possibleMoves.empty());  // any tile opens an empty board
    if (c.opensSeat == 0) {
        EXPECT_TRUE(gm.showItsYourTurnHint);
    } else {
        // The opponent on turn lays after its pause.
        f.RunFor(1.1);
        EXPECT_EQ(gm.Chain().layed_ids.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaterHand, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// Lit: a white body and the first line colour; dimmed: grey 0.5 and the second line colour.
void ExpectLit(GameManager& gm, int tile, bool lit) {
    SCOPED_TRACE(tile);
    const plat::Widget& w = *gm.dominosUIRects.at(tile);
    ASSERT_NE(w.image(), nullptr);
    ASSERT_GE(w.children().size(), 3u);
    const plat::Image* line = w.children()[2]->image();
    ASSERT_NE(line, nullptr);
    const plat::Color body = lit ? plat::Color{1, 1, 1, 1} : plat::Color{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(w.image()->color, body);
    EXPECT_EQ(line->color, gm.lineColors[lit ? 0 : 1]);
    // The pips dim with the body (light pips on a dark tile would not dim otherwise), and a
    // playable tile carries its glow.
    const plat::Color face = lit ? kit::kTileLit : kit::kFaceDimmed;
    EXPECT_EQ(w.children()[0]->image()->color, face);
    EXPECT_EQ(w.children()[1]->image()->color, face);
    ASSERT_GE(w.children().size(), 4u);
    EXPECT_EQ(w.children()[3]->activeSelf(), lit);
}

// [2|4] then [4|6]: open ends 2 and 6. The human's [2|6] and [6|6] fit, [1|1] never does; the
// opponent answers with [2|2].
TEST(HandColours, PlayableLitOthersDimmedAndAllDimmedOnTheOpponentsTurn) {
    TableFixture f;
    f.Load();
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}, {TileId(4, 6), TileId(2, 4)}};
    p.human = {TileId(2, 6), TileId(6, 6), TileId(1, 1)};
    p.opponent = {TileId(2, 2), TileId(0, 3)};
    p.yard = {TileId(3, 3)};
    Stage(f, p);
    GameManager& gm = f.gm();
    ExpectLit(gm, TileId(2, 6), true);
    ExpectLit(gm, TileId(6, 6), true);
    ExpectLit(gm, TileId(1, 1), false);

    Drag(f, PixelOfHandTile(f, TileId(6, 6)), PixelOfUI(f, {0, gm.minValidDropY + 200}));
    ASSERT_TRUE(IsLaid(gm, TileId(6, 6)));
    ASSERT_EQ(gm.playerTurn, 1);
    ExpectLit(gm, TileId(2, 6), false);
    ExpectLit(gm, TileId(1, 1), false);

    ASSERT_TRUE(f.RunUntil([&] { return gm.playerTurn == 0; }, 3));
    ASSERT_TRUE(IsLaid(gm, TileId(2, 2)));
    ExpectLit(gm, TileId(2, 6), true);
    ExpectLit(gm, TileId(1, 1), false);
}

}  // namespace
