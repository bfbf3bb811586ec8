// The opponent's turn on the table, timed: a one-second pause before a lay; without a move a
// wordless banner after half a second, then a tile drawn every half second plus its glide, the
// fitting one laid half a second after it lands, and a silent pass when the boneyard runs dry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "touch_stage.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGlide = 1.0 / 3;

struct OpponentCase {
    const char* name;
    std::vector<int> opponent;
    std::vector<int> yard;
    std::vector<double> drawsAt;  // seconds after the turn began
    double laysAt;                // -1: no lay
    double passesAt;              // -1: no pass
};

void PrintTo(const OpponentCase& c, std::ostream* os) {
    *os << c.name;
}

// On the board a lone [2|4]; [1|1], [0|0] and [3|3] fit nowhere, [4|5] and [2|6] do.
const OpponentCase kCases[] = {
    {"LaysAfterOneSecond", {TileId(1, 1), TileId(4, 5)}, {TileId(3, 3)}, {}, 1.0, -1},
    {"DrawsTheTileThatFitsAndLaysIt",
     {TileId(1, 1)},
     {TileId(2, 6)},
     {1.0},
     1.0 + kGlide + 0.5,
     -1},
    {"RunsTheBoneyardDryAndPassesSilently",
     {TileId(1, 1)},
     {TileId(0, 0), TileId(3, 3)},
     {1.0, 1.0 + kGlide + 0.5},
     -1,
     1.0 + 2 * (kGlide + 0.5)},
};

class OpponentTurn : public ::testing::TestWithParam<OpponentCase> {};

TEST_P(OpponentTurn, PausesDrawsAndPassesOnTime) {
    const OpponentCase& c = GetParam();
    TableFixture f;
    f.Load();
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 6), TileId(5, 5)};  // [4|6] fits: the human's turn then waits
    p.opponent = c.opponent;
    p.yard = c.yard;
    p.turn = 1;
    Stage(f, p);
    GameManager& gm = f.gm();
    const double t0 = f.backend.engine().time();

    std::vector<double> drawsAt;
    double laysAt = -1, passesAt = -1, bannerAt = -1;
    size_t held = gm.players[1].idsInHand.size();
    while (f.backend.engine().time() - t0 < 4 && gm.playerTurn == 1) {
        f.Step();
        const double now = f.backend.engine().time() - t0;
        if (gm.players[1].idsInHand.size() > held) drawsAt.push_back(now);
        held = gm.players[1].idsInHand.size();
        if (laysAt < 0 && gm.Chain().layed_ids.size() > 1) laysAt = now;
        if (bannerAt < 0 && !f.observer.messages.empty()) bannerAt = now;
        if (gm.playerTurn != 1 && laysAt < 0) passesAt = now;
    }
    ASSERT_EQ(gm.playerTurn, 0);

    ASSERT_EQ(drawsAt.size(), c.drawsAt.size());
    for (size_t i = 0; i < drawsAt.size(); ++i) EXPECT_NEAR(drawsAt[i], c.drawsAt[i], 3 * kFrame);
    if (c.laysAt < 0) {
        EXPECT_LT(laysAt, 0);
    } else {
        EXPECT_NEAR(laysAt, c.laysAt, 3 * kFrame);
    }
    if (c.passesAt < 0) {
        EXPECT_LT(passesAt, 0);
        EXPECT_FALSE(gm.players[1].hasPassed);
    } else {
        EXPECT_NEAR(passesAt, c.passesAt, 4 * kFrame);
        EXPECT_TRUE(gm.players[1].hasPassed);
        EXPECT_EQ(f.observer.passes, std::vector<int>{1});
    }
    // The only banner of the turn: the wordless one before drawing, half a second in.
    if (c.drawsAt.empty()) {
        EXPECT_TRUE(f.observer.messages.empty());
    } else {
        EXPECT_EQ(f.observer.messages, std::vector<std::string>{""});
        EXPECT_NEAR(bannerAt, 0.5, 1.5 * kFrame);
    }
    // Drawn tiles sit face down in the opponent's row, untouchable.
    for (int id : gm.players[1].idsInHand) {
        const plat::Widget& w = *gm.dominosUIRects.at(id);
        EXPECT_EQ(w.parent(), gm.layout().topOpponentHand);
        EXPECT_TRUE(w.children().empty());
        EXPECT_FALSE(w.RespondsToTouch());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpponentTurn, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
