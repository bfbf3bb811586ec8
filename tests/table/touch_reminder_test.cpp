// The "It's your turn" reminder: 4 seconds into the human's turn without a touch, once.
#include <gtest/gtest.h>

#include "touch_stage.h"

namespace {

const std::string kReminder = "It's your turn";

Position HumanHasAMove() {
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 5), TileId(1, 1)};
    p.opponent = {TileId(0, 0), TileId(6, 6)};
    p.yard = {TileId(3, 3), TileId(1, 3)};
    return p;
}

TEST(TurnReminder, ShowsOnceFourSecondsIntoTheTurn) {
    TableFixture f;
    f.Load();
    Stage(f, HumanHasAMove());
    ASSERT_TRUE(f.gm().showItsYourTurnHint);
    f.RunFor(3.9);
    EXPECT_EQ(CountMessages(f, kReminder), 0);
    f.RunFor(0.2);
    EXPECT_EQ(CountMessages(f, kReminder), 1);
    f.RunFor(10);
    EXPECT_EQ(CountMessages(f, kReminder), 1);
}

TEST(TurnReminder, AnyTouchCancelsItForTheTurn) {
    TableFixture f;
    f.Load();
    Stage(f, HumanHasAMove());
    f.RunFor(3.5);
    // A tap on the bare table, not on a tile.
    f.backend.Tap(PixelOfUI(f, {0, f.gm().minValidDropY + 300}), f.dt);
    f.RunFor(10);
    EXPECT_EQ(CountMessages(f, kReminder), 0);
    EXPECT_FALSE(f.gm().showItsYourTurnHint);
}

TEST(TurnReminder, DoesNotRunWhileTheBoneyardIsOpen) {
    TableFixture f;
    f.Load();
    Position p = HumanHasAMove();
    p.human = {TileId(1, 1), TileId(0, 1)};  // nothing fits [2|4]: the panel opens
    Stage(f, p);
    GameManager& gm = f.gm();
    ASSERT_TRUE(gm.onBoneYard);
    // Left armed from earlier: the open panel keeps its clock still.
    gm.showItsYourTurnHint = true;
    gm.tItsYourTurnHint = 0;
    f.RunFor(10);
    EXPECT_EQ(CountMessages(f, kReminder), 0);
    EXPECT_EQ(gm.tItsYourTurnHint, 0);
}

TEST(TurnReminder, StandsStillDuringTheOpponentsTurn) {
    TableFixture f;
    f.Load();
    Stage(f, HumanHasAMove());
    GameManager& gm = f.gm();
    f.RunFor(2);
    gm.playerTurn = 1;  // frozen: the step does nothing at all
    const float before = gm.tItsYourTurnHint;
    f.RunFor(5);
    EXPECT_EQ(gm.tItsYourTurnHint, before);
    EXPECT_EQ(CountMessages(f, kReminder), 0);
}

}  // namespace
