// The computer seats at Medium and Hard on the real table: every draw and pass is noted with the
// pips the board took then (the human's too), Hard's search fits in the one-second pause, and
// whatever the level, the seat lays a legal tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "match/levels.h"
#include "touch_stage.h"

namespace {

constexpr double kFrame = 1.0 / 60;

levels::Observation Seen(int seat, bool drew, std::initializer_list<int> pips) {
    unsigned mask = 0;
    for (int p : pips) mask |= 1u << p;
    return {static_cast<int8_t>(seat), drew, static_cast<uint8_t>(mask)};
}

// On the board a lone [2|4]: the opponent holds [1|1] only and the boneyard [0|0], [3|3]: it
// draws twice on 2 and 4, then passes on them; the human, with nothing that fits and nothing
// left to draw, passes too.
TEST(OpponentObservations, DrawsAndPassesOfEverySeatAreNotedWithTheOpenPips) {
    for (Level level : {Level::Easy, Level::Medium, Level::Hard}) {
        TableFixture f;
        f.data.opponentLevel = level;
        f.Load();
        Position p;
        p.laid = {{TileId(2, 4), kStartOfBoard}};
        p.human = {TileId(5, 5), TileId(0, 6)};
        p.opponent = {TileId(1, 1)};
        p.yard = {TileId(0, 0), TileId(3, 3)};
        p.turn = 1;
        f.gm().observations.clear();
        Stage(f, p);
        GameManager& gm = f.gm();
        ASSERT_TRUE(f.RunUntil([&] { return gm.handEnded; }, 20)) << LevelName(level);
        const std::vector<levels::Observation> want = {Seen(1, true, {2, 4}), Seen(1, true, {2, 4}),
                                                       Seen(1, false, {2, 4}),
                                                       Seen(0, false, {2, 4})};
        EXPECT_EQ(gm.observations, want) << LevelName(level);
    }
}

// The human draws from the panel: each tap is noted as a draw on the open pips.
TEST(OpponentObservations, TheHumansDrawsAreNoted) {
    TableFixture f;
    f.Load();
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(5, 5)};
    p.opponent = {TileId(1, 1), TileId(3, 6)};
    p.yard = {TileId(0, 0), TileId(1, 4)};
    p.turn = 0;
    f.gm().observations.clear();
    Stage(f, p);
    GameManager& gm = f.gm();
    ASSERT_TRUE(f.RunUntil([&] { return gm.onBoneYard; }, 5));
    // Draw the tiles straight from the records, as a tap on the panel does.
    const std::vector<int> yard = gm.boneyardDominoes;
    f.RunFor(1.5);
    size_t taps = 0;
    for (int id : yard) {
        if (gm.playerTurn != 0 || !gm.possibleMoves.empty()) break;
        ASSERT_NE(gm.dominosUIRects.count(id), 0u);
        f.backend.Tap(f.PixelOf(*gm.dominosUIRects[id]), f.dt);
        ++taps;
        f.Step(3);
    }
    ASSERT_GT(taps, 0u);
    ASSERT_EQ(gm.observations.size(), taps);
    for (const levels::Observation& o : gm.observations) EXPECT_EQ(o, Seen(0, true, {2, 4}));
}

// Hard, with several tiles to choose from, lays after the same one-second pause as Easy.
TEST(OpponentHard, SearchesWithinThePauseAndLaysALegalTile) {
    TableFixture f;
    f.data.gameType = static_cast<int>(GameType::AllFives);
    f.data.opponentLevel = Level::Hard;
    f.Load();
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 6), TileId(5, 5)};
    p.opponent = {TileId(2, 3), TileId(4, 5), TileId(1, 4), TileId(2, 6), TileId(0, 0)};
    p.yard = {TileId(3, 3), TileId(1, 1)};
    p.turn = 1;
    Stage(f, p);
    GameManager& gm = f.gm();
    const std::vector<int> before = gm.players[1].idsInHand;
    const MoveMap legal = gm.possibleMoves;
    ASSERT_GT(legal.size(), 2u);
    const double t0 = f.backend.engine().time();
    ASSERT_TRUE(f.RunUntil([&] { return gm.Chain().layed_ids.size() > 1; }, 3));
    EXPECT_NEAR(f.backend.engine().time() - t0, 1.0, 3 * kFrame);
    const int laid = gm.Chain().layed_ids.back();
    EXPECT_TRUE(legal.contains(laid));
    EXPECT_EQ(gm.Chain().dominoManagers[laid].first_connected_id, TileId(2, 4));
}

}  // namespace
