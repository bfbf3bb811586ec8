// The table's cues that do not rest on colour, read from what the headless screen shows: the
// frames round the targets of a held tile (thin on each, thick on the nearest; the thick one
// follows the nearest target and all go when the tile is laid or put back), in a drag and in a
// key choice; and the hand's playable tiles standing raised above the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "match/chain.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "table/target_marks.h"
#include "touch_stage.h"

namespace {

// The frames on screen: for each laid tile that has one, the width of its light band (table
// units), from the sprites the screen shows.
std::map<int, float> FramesShown(TableFixture& f) {
    const plat::ScreenSnapshot snap = f.backend.Snapshot();
    struct Acc {
        plat::Vec3 sum{0, 0, 0};
        int n = 0;
        float band = 1e9f;
    };
    std::map<const plat::Transform*, Acc> frames;
    for (const plat::SpriteView& s : snap.sprites) {
        if (s.path.find("target_mark_") == std::string::npos) continue;
        if (s.sortingOrder != kMarkSortingOrder + 1) continue;  // the light bars
        Acc& a = frames[s.transform];
        a.sum = a.sum + s.position;
        ++a.n;
        a.band = std::min({a.band, s.size.x, s.size.y});
    }
    const GameManager& gm = f.gm();
    std::map<int, float> out;
    for (const auto& [t, a] : frames) {
        const plat::Vec3 centre = a.sum * (1.0f / static_cast<float>(a.n));
        int on = -1;
        for (int id : gm.Chain().layed_ids) {
            // The body's centre: one unit along the tile's long axis from its origin.
            const plat::Vec3 body = gm.tileObjects[id].trans->TransformPoint({1, 0, 0});
            if (plat::Distance(centre, body) < 0.01f) on = id;
        }
        EXPECT_NE(on, -1) << "a frame round no laid tile";
        EXPECT_EQ(out.count(on), 0u) << "two frames on tile " << on;
        out[on] = a.band;
    }
    return out;
}

// Both targets framed alike, or the nearest one thick and the other thin.
void ExpectFrames(TableFixture& f, const std::vector<int>& targets, int nearest) {
    const std::map<int, float> shown = FramesShown(f);
    ASSERT_EQ(shown.size(), targets.size());
    for (int t : targets) {
        SCOPED_TRACE(t);
        ASSERT_EQ(shown.count(t), 1u);
        const float want = t == nearest ? kThickMarkWidth : kThinMarkWidth;
        EXPECT_NEAR(shown.at(t), want, 1e-4);
    }
    // The thick frame is thick enough to tell at a glance: at least twice the thin one.
    if (nearest >= 0) {
        for (int t : targets)
            if (t != nearest) {
                EXPECT_GE(shown.at(nearest), 2 * shown.at(t));
            }
    }
}

class DragFrames : public ::testing::TestWithParam<int> {};

// A drag: both targets framed thinly once the tile is up, the nearest thickly as the tile
// nears it, the thick frame moving when the finger moves to the other target, and every frame
// gone with the lay.
TEST_P(DragFrames, ThickFrameFollowsTheNearestTargetAndGoesWithTheLay) {
    TableFixture f(GetParam());
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int tile = TileId(2, 6);
    const std::vector<int> targets = {TileId(2, 4), TileId(4, 6)};
    ASSERT_EQ(*gm.possibleMoves.find(tile), targets);
    EXPECT_TRUE(FramesShown(f).empty());

    const plat::Vec2 from = PixelOfHandTile(f, tile);
    const plat::Vec2 at0 = PixelOfLaid(f, targets[0]);
    const plat::Vec2 at1 = PixelOfLaid(f, targets[1]);
    FingerDown(f, from);
    ExpectFrames(f, targets, -1);

    FingerMove(f, from, at0, 0.5);
    ASSERT_EQ(gm.currentClosestMove, 0);
    ExpectFrames(f, targets, targets[0]);

    FingerMove(f, at0, at1, 0.5);
    ASSERT_EQ(gm.currentClosestMove, 1);
    ExpectFrames(f, targets, targets[1]);

    FingerUp(f, at1);
    ASSERT_TRUE(IsLaid(gm, tile));
    EXPECT_TRUE(FramesShown(f).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DragFrames, ::testing::Values(Draw, Block, AllFives),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

// A drag given up below the line: the tile goes back to its place in the row, raised as before,
// and the frames go with it.
TEST(DragFrames, GoWhenTheTileIsPutBack) {
    TableFixture f(Draw);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int tile = TileId(2, 6);
    plat::Widget* w = gm.dominosUIRects.at(tile);
    const plat::Vec2 rest = w->anchoredPosition;
    const plat::Vec2 from = PixelOfHandTile(f, tile);
    FingerDown(f, from);
    EXPECT_EQ(FramesShown(f).size(), 2u);
    FingerMove(f, from, from + plat::Vec2{40, 0}, 0.5);
    f.Step();
    FingerUp(f, from + plat::Vec2{40, 0});
    ASSERT_TRUE(InHand(gm, tile));
    EXPECT_TRUE(FramesShown(f).empty());
    EXPECT_EQ(w->parent(), gm.layout().mainPlayerHand);
    EXPECT_FLOAT_EQ(w->anchoredPosition.y, rest.y);
}

void Press(TableFixture& f, plat::Key key) {
    f.backend.engine().input().PushKey(key);
    f.Step();
}

// A key choice: the marked target is framed thickly from the start and the thick frame walks
// with the arrows; the back key puts the tile back and the frames go; a lay takes them too.
TEST(KeyFrames, ThickFrameWalksWithTheKeysAndGoesWithPutBackAndLay) {
    TableFixture f(Block);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int tile = TileId(2, 6);
    const std::vector<int> targets = {TileId(2, 4), TileId(4, 6)};
    while (gm.keyFocusTile != tile) Press(f, plat::Key::Next);

    Press(f, plat::Key::Activate);
    ASSERT_TRUE(gm.keyChosen);
    ExpectFrames(f, targets, targets[0]);
    Press(f, plat::Key::Up);
    ExpectFrames(f, targets, targets[1]);

    f.backend.engine().input().PushBack();
    f.Step();
    ASSERT_FALSE(gm.keyChosen);
    EXPECT_TRUE(FramesShown(f).empty());

    Press(f, plat::Key::Activate);
    ExpectFrames(f, targets, targets[0]);
    Press(f, plat::Key::Activate);
    ASSERT_TRUE(IsLaid(gm, tile));
    EXPECT_TRUE(FramesShown(f).empty());
}

// The frames stay on their tiles while the tiles glide: a tile moved under a shown frame takes
// its frame along in the next frame of play.
TEST(KeyFrames, FollowTheirTilesWhileTheyMove) {
    TableFixture f(Block);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    while (gm.keyFocusTile != TileId(2, 6)) Press(f, plat::Key::Next);
    Press(f, plat::Key::Activate);
    ASSERT_TRUE(gm.keyChosen);
    gm.tileObjects[TileId(2, 4)].trans->localPosition += plat::Vec3{1.5f, 0, 0.5f};
    f.Step();
    ExpectFrames(f, {TileId(2, 4), TileId(4, 6)}, TileId(2, 4));
}

// The hand: the playable tiles stand raised by a fifth of a tile width above the others (their
// size unchanged, all inside the hand's area), the whole row sinks to one line when the turn
// passes, and a raised tile picks up where it is shown.
TEST(HandCue, PlayableTilesStandRaised) {
    TableFixture f(Draw);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const float w = gm.widthDominoMainPlayerUI;
    const plat::Rect up1 = gm.dominosUIRects.at(TileId(2, 6))->CanvasRect();
    const plat::Rect up2 = gm.dominosUIRects.at(TileId(6, 6))->CanvasRect();
    const plat::Rect down = gm.dominosUIRects.at(TileId(1, 1))->CanvasRect();
    EXPECT_NEAR(up1.min.y, up2.min.y, 1e-3);
    EXPECT_NEAR(up1.min.y - down.min.y, 0.2f * w, 1e-3);
    EXPECT_NEAR(up1.max.y - up1.min.y, down.max.y - down.min.y, 1e-3);
    // Raised or sunk, the tiles lie inside the hand's area.
    const plat::Rect area = gm.layout().mainPlayerHandParent->CanvasRect();
    EXPECT_LE(up1.max.y, area.max.y);
    EXPECT_GE(down.min.y, area.min.y);

    // The raised tile is picked up where it is shown.
    FingerDown(f, PixelOfHandTile(f, TileId(6, 6)));
    EXPECT_EQ(gm.touchedDomino, gm.dominosUIRects.at(TileId(6, 6)));
    // Laid: the turn passes and the rest of the hand comes down to one line.
    FingerMove(f, PixelOfHandTile(f, TileId(6, 6)), PixelOfLaid(f, TileId(4, 6)), 0.5);
    f.Step();
    FingerUp(f, PixelOfLaid(f, TileId(4, 6)));
    ASSERT_TRUE(IsLaid(gm, TileId(6, 6)));
    ASSERT_NE(gm.playerTurn, 0);
    EXPECT_NEAR(gm.dominosUIRects.at(TileId(2, 6))->CanvasRect().min.y,
                gm.dominosUIRects.at(TileId(1, 1))->CanvasRect().min.y, 1e-3);
}

}  // namespace
