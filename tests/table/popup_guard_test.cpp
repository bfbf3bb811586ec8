// While a scoring lay's pop-up runs, the human has made the move of this turn: a drag must not
// lay a second tile before the pop-up passes the turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "table_fixture.h"

namespace {

// Drags seat 0's first playable tile to the middle of the board and lets go.
int DragFirstPlayable(TableFixture& f) {
    GameManager& gm = f.gm();
    int tile = gm.possibleMoves.front().first;
    plat::Vec2 from = f.PixelOf(*gm.dominosUIRects.at(tile));
    plat::Vec2 to{f.gm().screenSize.x * 0.5f, f.gm().screenSize.y * 0.55f};
    f.backend.TouchDown(from);
    f.Step();
    for (int i = 1; i <= 20; ++i) {
        f.backend.TouchMove(from + (to - from) * (i / 20.0f));
        f.Step();
    }
    f.backend.TouchUp(to);
    f.Step();
    return tile;
}

bool InHand(GameManager& gm, int tile) {
    const auto& hand = gm.players[0].idsInHand;
    return std::find(hand.begin(), hand.end(), tile) != hand.end();
}

TEST(PopupGuard, DragDuringScorePopupLaysNothing) {
    TableFixture f(/*gameType=*/2, 2, /*seed=*/5);
    f.Load();
    ASSERT_TRUE(f.RunUntil([&] {
        GameManager& gm = f.gm();
        return gm.playerTurn == 0 && !gm.possibleMoves.empty() && !gm.onBoneYard && !gm.handEnded;
    }));
    GameManager& gm = f.gm();
    const size_t laidBefore = gm.Chain().layed_ids.size();

    gm.allFivesPopupRunning = true;
    int held = DragFirstPlayable(f);
    EXPECT_TRUE(InHand(gm, held));
    EXPECT_EQ(gm.Chain().layed_ids.size(), laidBefore);

    gm.allFivesPopupRunning = false;
    int laid = DragFirstPlayable(f);
    EXPECT_FALSE(InHand(gm, laid));
    EXPECT_EQ(gm.Chain().layed_ids.size(), laidBefore + 1);
}

}  // namespace
