// Keyboard play on the headless table: the focus walk over the playable tiles, choosing a tile
// and walking its targets, laying with the keys (the same lay as touch play), putting a tile
// back with the back key, drawing from the boneyard panel, and the keys going to the buttons
// when it is not the player's turn.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "match/chain.h"
#include "platform/input.h"
#include "touch_stage.h"

namespace {

using plat::Key;

void Press(TableFixture& f, std::initializer_list<Key> keys) {
    for (Key k : keys) f.backend.engine().input().PushKey(k);
    f.Step();
}

struct LayCase {
    int mode;
    int tile;
    int targetSteps;  // Up presses after choosing
    int target;       // the laid tile it must attach to
};

class KeyLay : public ::testing::TestWithParam<LayCase> {};

// The focus walks the playable tiles only; the chosen tile's targets light up and the arrows
// walk the mark; Enter lays it where the mark is, as a drop there would.
TEST_P(KeyLay, LaysTheChosenTileOnTheMarkedTarget) {
    const LayCase c = GetParam();
    TableFixture f(c.mode);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    ASSERT_TRUE(gm.TakesKeys());

    std::set<int> seen;
    for (int i = 0; i < 6; ++i) {
        Press(f, {Key::Right});
        seen.insert(gm.keyFocusTile);
    }
    EXPECT_EQ(seen, (std::set<int>{TileId(2, 6), TileId(6, 6)}));
    while (gm.keyFocusTile != c.tile) Press(f, {Key::Next});

    Press(f, {Key::Activate});
    ASSERT_TRUE(gm.keyChosen);
    EXPECT_EQ(gm.currentClosestMove, 0);
    const std::vector<int>& targets = *gm.possibleMoves.find(c.tile);
    for (int t : targets)
        EXPECT_NE(gm.tileObjects[t].dominoBody->color, plat::kWhite) << "target " << t;
    for (int i = 0; i < c.targetSteps; ++i) Press(f, {Key::Up});
    const int marked = targets[static_cast<size_t>(gm.currentClosestMove)];
    EXPECT_EQ(marked, c.target);
    EXPECT_EQ(gm.tileObjects[marked].dominoBody->color, gm.hightLightColor[0]);

    Press(f, {Key::Activate});
    EXPECT_TRUE(IsLaid(gm, c.tile));
    EXPECT_FALSE(InHand(gm, c.tile));
    EXPECT_EQ(gm.Chain().dominoManagers[c.tile].connected_dominoes.count(c.target), 1u);
    EXPECT_EQ(gm.dominosUIRects.count(c.tile), 0u);
    EXPECT_EQ(CountSounds(f, "domino"), 1);
    EXPECT_FALSE(gm.keyChosen);
    // The highlights are gone again.
    for (int t : {TileId(2, 4), TileId(4, 6)})
        EXPECT_EQ(gm.tileObjects[t].dominoBody->color, plat::kWhite) << "tile " << t;
    if (c.mode != AllFives) {
        EXPECT_EQ(gm.playerTurn, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyLay,
                         ::testing::Values(LayCase{Draw, TileId(2, 6), 0, TileId(2, 4)},
                                           LayCase{Draw, TileId(2, 6), 1, TileId(4, 6)},
                                           LayCase{Block, TileId(2, 6), 3, TileId(4, 6)},
                                           LayCase{Block, TileId(6, 6), 2, TileId(4, 6)},
                                           LayCase{AllFives, TileId(2, 6), 1, TileId(4, 6)}));

TEST(KeyPlay, BackKeyPutsTheChosenTileBackWithoutPausing) {
    TableFixture f(Block);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    Press(f, {Key::Next, Key::Activate});
    ASSERT_TRUE(gm.keyChosen);
    const int tile = gm.keyFocusTile;
    f.backend.engine().input().PushBack();
    f.Step();
    EXPECT_FALSE(gm.keyChosen);
    EXPECT_FALSE(gm.gamePaused);
    EXPECT_TRUE(InHand(gm, tile));
    EXPECT_EQ(gm.keyFocusTile, tile);  // the focus stays on it
    for (int t : {TileId(2, 4), TileId(4, 6)})
        EXPECT_EQ(gm.tileObjects[t].dominoBody->color, plat::kWhite);
    EXPECT_EQ(gm.playerTurn, 0);
    // A second back press is the table's own again.
    f.backend.engine().input().PushBack();
    f.Step();
    EXPECT_FALSE(gm.keyChosen);
}

TEST(KeyPlay, ATouchTakesOverFromTheKeys) {
    TableFixture f(Block);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    Press(f, {Key::Next, Key::Activate});
    ASSERT_TRUE(gm.keyChosen);
    // A tap on [2|6] (two targets): touch play's own rule, it stays in the hand.
    const plat::Vec2 from = PixelOfHandTile(f, TileId(2, 6));
    FingerDown(f, from);
    EXPECT_FALSE(gm.keyChosen);
    EXPECT_EQ(gm.touchedDM->domino_id, TileId(2, 6));
    FingerUp(f, from);
    EXPECT_EQ(gm.playerTurn, 0);
    EXPECT_TRUE(InHand(gm, TileId(2, 6)));
}

TEST(KeyPlay, EnterDrawsTheFocusedBoneyardTileUntilOneFits) {
    TableFixture f(Draw);
    f.Load();
    Stage(f, MustDraw());
    GameManager& gm = f.gm();
    f.RunFor(1.6);  // the panel is open
    ASSERT_TRUE(gm.onBoneYard);
    int draws = 0;
    while (gm.onBoneYard && draws < 3) {
        Press(f, {Key::Right});
        ASSERT_NE(gm.keyFocusTile, -1);
        const int focused = gm.keyFocusTile;
        Press(f, {Key::Activate});
        ++draws;
        ASSERT_EQ(f.observer.draws.size(), static_cast<size_t>(draws));
        EXPECT_EQ(f.observer.draws.back(), (std::pair<int, int>{0, focused}));
        EXPECT_TRUE(InHand(gm, focused));
        f.RunFor(0.6);
    }
    // Drawn until [5|6] came: then the panel closes and the tile can be laid with the keys.
    EXPECT_FALSE(gm.onBoneYard);
    ASSERT_TRUE(InHand(gm, TileId(5, 6)));
    while (gm.keyFocusTile != TileId(5, 6)) Press(f, {Key::Next});
    Press(f, {Key::Activate});
    Press(f, {Key::Activate});
    EXPECT_TRUE(IsLaid(gm, TileId(5, 6)));
}

TEST(KeyPlay, KeysGoToTheButtonsOutsideThePlayersTurn) {
    TableFixture f(Block);
    f.Load();
    Position p = TwoEnds();
    p.turn = 1;
    Stage(f, p);
    GameManager& gm = f.gm();
    EXPECT_FALSE(gm.TakesKeys());
    Press(f, {Key::Next});
    EXPECT_EQ(gm.keyFocusTile, -1);
    ASSERT_NE(f.backend.engine().focus().focused(), nullptr);  // a button of the table
}

}  // namespace
