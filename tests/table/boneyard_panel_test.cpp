// The boneyard panel: its two rows of face-down tiles, opening and closing, and the human's
// draws by touching its tiles until one fits or the boneyard runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "touch_stage.h"

namespace {

constexpr float kEps = 1e-3f;

std::vector<plat::Widget*> LiveChildren(const plat::Widget* w) {
    std::vector<plat::Widget*> out;
    for (plat::Widget* c : w->children())
        if (!c->destroyPending()) out.push_back(c);
    return out;
}

// --- Layout ---

// n tiles of the set other than the position's own go to the boneyard.
Position WithYard(int n) {
    Position p;
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    p.human = {TileId(5, 6), TileId(0, 0)};
    p.opponent = {TileId(4, 6), TileId(1, 1)};
    for (int id = 0; id < kTileCount && static_cast<int>(p.yard.size()) < n; ++id) {
        if (id == TileId(6, 6) || id == TileId(5, 6) || id == TileId(0, 0) || id == TileId(4, 6) ||
            id == TileId(1, 1))
            continue;
        p.yard.push_back(id);
    }
    return p;
}

struct LayoutCase {
    int tiles;
    int firstRow;
};

class BoneyardLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BoneyardLayout, TwoRowsWithEqualGapsLargerHalfFirst) {
    const LayoutCase c = GetParam();
    TableFixture f;
    f.Load();
    const Position p = WithYard(c.tiles);
    Stage(f, p);
    f.Step();
    GameManager& gm = f.gm();
    const std::vector<plat::Widget*> widgets = LiveChildren(gm.layout().boneYard);
    ASSERT_EQ(static_cast<int>(widgets.size()), c.tiles);
    ASSERT_EQ(static_cast<int>(gm.boneyardDominoes.size()), c.tiles);
    if (c.tiles == 0) return;

    // The shuffle keeps the tiles and the panel shows them in list order.
    std::vector<int> sorted = gm.boneyardDominoes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, p.yard);

    const plat::Vec2 area = gm.layout().boneYard->rectSize();
    const float w = gm.widthDominoMainPlayerUI;
    const int e = c.firstRow;
    // Equal horizontal gaps around e tiles across the width, equal vertical gaps around two
    // rows of upright tiles 2w tall.
    const float f1 = (area.x - e * w) / (e + 1);
    const float g = (area.y - 4 * w) / 3;
    for (int k = 0; k < c.tiles; ++k) {
        const int id = gm.boneyardDominoes[static_cast<size_t>(k)];
        plat::Widget* tile = gm.dominosUIRects.at(id);
        SCOPED_TRACE("slot " + std::to_string(k));
        EXPECT_EQ(tile, widgets[static_cast<size_t>(k)]);
        const int row = k < e ? 0 : 1;
        const int col = k < e ? k : k - e;
        const float x = -area.x / 2 + (col + 1) * f1 + (col + 0.5f) * w;
        const float top = area.y / 2 - g - row * (2 * w + g);
        EXPECT_NEAR(tile->anchoredPosition.x, x, kEps);
        EXPECT_NEAR(tile->anchoredPosition.y, top - w, kEps);
        EXPECT_EQ(tile->sizeDelta, (plat::Vec2{2 * w, w}));
        // Face down: only the body shows, and it answers touches. The faces and the line come
        // first, then the glow a playable hand tile shows.
        ASSERT_EQ(tile->childCount(), 4u);
        for (plat::Widget* part : tile->children()) EXPECT_FALSE(part->image()->enabled);
        EXPECT_TRUE(tile->image()->enabled);
        EXPECT_TRUE(tile->image()->raycastTarget);
        ASSERT_NE(gm.dominoUIRecords.count(id), 0u);
        EXPECT_EQ(gm.dominoUIRecords.at(id)->domino_id, id);
    }
    // The rows are mirror images about the panel's middle.
    const float yFirst = gm.dominosUIRects.at(gm.boneyardDominoes.front())->anchoredPosition.y;
    if (c.tiles > e) {
        const float ySecond = gm.dominosUIRects.at(gm.boneyardDominoes.back())->anchoredPosition.y;
        EXPECT_NEAR(ySecond, -yFirst, kEps);
    }
    if (c.tiles == 1) {
        EXPECT_FLOAT_EQ(gm.dominosUIRects.at(gm.boneyardDominoes[0])->anchoredPosition.x, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, BoneyardLayout,
                         ::testing::Values(LayoutCase{14, 7}, LayoutCase{13, 7}, LayoutCase{8, 4},
                                           LayoutCase{1, 1}, LayoutCase{0, 0}),
                         [](const auto& info) {
                             return std::to_string(info.param.tiles) + "Tiles";
                         });

// --- Fitting the screen ---

// A widget's extent on the canvas, whatever its turn.
struct Box {
    float left, right, bottom, top;
};
Box BoxOf(const plat::Widget& w) {
    const auto corners = w.WorldCorners();
    Box b{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (plat::Vec2 c : corners) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.bottom = std::min(b.bottom, c.y);
        b.top = std::max(b.top, c.y);
    }
    return b;
}

class BoneyardFit : public ::testing::TestWithParam<plat::Vec2> {};

// However tall the phone, the two rows of a full boneyard stay inside the panel's tile area,
// and so inside the screen, with equal gaps between and around the tiles of a row. Where tiles
// of the hand's width fit across the area they keep that width; a drawn tile takes the hand's
// size whatever its size in the panel.
TEST_P(BoneyardFit, FullRowsStayInsideThePanelWithGaps) {
    TableFixture f(0, 2, 7, GetParam());
    f.Load();
    Position p;
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    p.human = {TileId(0, 1), TileId(1, 2)};
    p.opponent = {TileId(4, 6), TileId(1, 1)};
    for (int id = 0; id < kTileCount && p.yard.size() < 14; ++id)
        if (id != TileId(6, 6) && id != TileId(0, 1) && id != TileId(1, 2) && id != TileId(4, 6) &&
            id != TileId(1, 1))
            p.yard.push_back(id);
    Stage(f, p);
    GameManager& gm = f.gm();
    ASSERT_TRUE(gm.onBoneYard);
    f.RunFor(1.5);  // the panel is in
    ASSERT_EQ(gm.layout().boneYardContainer->anchoredPosition, (plat::Vec2{0, 0}));

    const float wMain = gm.widthDominoMainPlayerUI;
    const Box area = BoxOf(*gm.layout().boneYard);
    const float canvasWidth = gm.screenSizeUI.x;
    const bool handWidthFits = area.right - area.left >= 7 * wMain;
    std::vector<Box> rows[2];
    for (int k = 0; k < 14; ++k) {
        const plat::Widget* tile =
            gm.dominosUIRects.at(gm.boneyardDominoes[static_cast<size_t>(k)]);
        rows[k < 7 ? 0 : 1].push_back(BoxOf(*tile));
        if (handWidthFits) {
            EXPECT_EQ(tile->sizeDelta, (plat::Vec2{2 * wMain, wMain})) << "slot " << k;
        } else {
            EXPECT_LT(tile->sizeDelta.y, wMain) << "slot " << k;
            EXPECT_FLOAT_EQ(tile->sizeDelta.x, 2 * tile->sizeDelta.y) << "slot " << k;
        }
    }
    for (const std::vector<Box>& row : rows) {
        ASSERT_EQ(row.size(), 7u);
        const float gap = row[0].left - area.left;
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, 5);  // no wider than the gaps of the hand rows
        for (size_t k = 0; k < row.size(); ++k) {
            SCOPED_TRACE("column " + std::to_string(k));
            EXPECT_GE(row[k].left, std::max(area.left - kEps, 0.0f));
            EXPECT_LE(row[k].right, std::min(area.right + kEps, canvasWidth));
            EXPECT_GE(row[k].bottom, area.bottom - kEps);
            EXPECT_LE(row[k].top, area.top + kEps);
            const float next = k + 1 < row.size() ? row[k + 1].left : area.right;
            EXPECT_NEAR(next - row[k].right, gap, kEps);
        }
    }
    EXPECT_GT(rows[0][0].bottom, rows[1][0].top);

    // The first tile of the panel, drawn, joins the hand at the hand's size.
    plat::Widget* drawn = gm.dominosUIRects.at(gm.boneyardDominoes.front());
    f.backend.Tap(f.PixelOf(*drawn), f.dt);
    ASSERT_EQ(drawn->parent(), gm.layout().mainPlayerHand);
    EXPECT_EQ(drawn->sizeDelta, (plat::Vec2{2 * wMain, wMain}));
}

// A 16:9 phone, where tiles of the hand's width fit with a gap of about 2.7 units, and taller
// ones down to 20:9, where they would overlap.
INSTANTIATE_TEST_SUITE_P(Screens, BoneyardFit,
                         ::testing::Values(plat::Vec2{1080, 1920}, plat::Vec2{1080, 2340},
                                           plat::Vec2{1080, 2400}, plat::Vec2{720, 1600},
                                           plat::Vec2{1440, 3200}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

// --- Opening and closing ---

TEST(BoneyardPanel, OpensOnceWithTheHintSoundOneSecondLater) {
    TableFixture f;
    f.Load();
    Stage(f, MustDraw());
    const double asked = f.backend.engine().time();  // the turn began, the panel was asked for
    GameManager& gm = f.gm();
    plat::Widget* panel = gm.layout().boneYardContainer;
    plat::Scheduler& routines = f.scene().scheduler();
    EXPECT_TRUE(gm.onBoneYard);
    EXPECT_EQ(CountMessages(f, ""), 1);

    const size_t running = routines.Count();
    gm.ShowBoneYard();
    EXPECT_EQ(routines.Count(), running);
    EXPECT_EQ(CountMessages(f, ""), 1);

    f.RunFor(0.95);
    EXPECT_EQ(CountSounds(f, "hint"), 0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->anchoredPosition, (plat::Vec2{580, 0}));
    f.RunFor(0.1);
    ASSERT_EQ(CountSounds(f, "hint"), 1);
    EXPECT_NEAR(f.sounds.front().time - asked, 1.0, 1e-3);
    EXPECT_FLOAT_EQ(f.sounds.front().volume, 0.8f);
    EXPECT_TRUE(panel->activeSelf());
    f.RunFor(0.5);
    EXPECT_EQ(panel->anchoredPosition, (plat::Vec2{0, 0}));
    EXPECT_EQ(CountSounds(f, "hint"), 1);
    // The open panel tells the player how to draw.
    EXPECT_EQ(gm.layout().boneYardHint->text, Text(texts::kBoneyardTapToDraw));
    EXPECT_FALSE(gm.layout().boneYardHint->text.empty());
}

TEST(BoneyardPanel, ClosesAtOnceSilentlyAndOnlyWhenOpen) {
    TableFixture f;
    f.Load();
    Stage(f, MustDraw());
    GameManager& gm = f.gm();
    plat::Widget* panel = gm.layout().boneYardContainer;
    plat::Scheduler& routines = f.scene().scheduler();
    f.RunFor(1.5);
    ASSERT_EQ(panel->anchoredPosition, (plat::Vec2{0, 0}));
    const size_t sounds = f.sounds.size();

    gm.HideBoneYard();
    EXPECT_FALSE(gm.onBoneYard);
    f.RunFor(0.2);
    EXPECT_TRUE(panel->activeSelf());  // still sliding out
    EXPECT_NE(panel->anchoredPosition, (plat::Vec2{0, 0}));
    f.RunFor(0.3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->anchoredPosition, (plat::Vec2{580, 0}));
    EXPECT_EQ(f.sounds.size(), sounds);

    const size_t running = routines.Count();
    gm.HideBoneYard();
    EXPECT_EQ(routines.Count(), running);
    EXPECT_FALSE(panel->activeSelf());
}

TEST(BoneyardPanel, NeverOpensInBlock) {
    TableFixture f(static_cast<int>(GameType::Block));
    f.Load();
    Stage(f, MustDraw());
    GameManager& gm = f.gm();
    EXPECT_EQ(LiveChildren(gm.layout().boneYard).size(), 3u);  // built at the deal all the same
    EXPECT_FALSE(gm.onBoneYard);
    f.RunFor(2);
    EXPECT_FALSE(gm.layout().boneYardContainer->activeSelf());
    EXPECT_TRUE(gm.players[0].hasPassed);
}

// --- Drawing ---

TEST(BoneyardDraw, DrawsOneTilePerTouchUntilOneFits) {
    TableFixture f;
    f.Load();
    Stage(f, MustDraw());
    GameManager& gm = f.gm();
    f.RunFor(1.5);
    const float w = gm.widthDominoMainPlayerUI;

    // The panel's bare background and the human's own tiles draw nothing.
    f.backend.Tap(f.PixelOf(*gm.layout().boneYard) + plat::Vec2{0, 2}, f.dt);
    f.backend.Tap(PixelOfHandTile(f, TileId(0, 1)), f.dt);
    EXPECT_EQ(gm.boneyardDominoes.size(), 3u);
    EXPECT_EQ(gm.touchedDomino, nullptr);
    EXPECT_TRUE(f.observer.draws.empty());

    // [0|0] does not fit: it joins the hand face up and the panel stays open.
    plat::Widget* blank = gm.dominosUIRects.at(TileId(0, 0));
    f.backend.Tap(f.PixelOf(*blank), f.dt);
    EXPECT_EQ(gm.boneyardDominoes.size(), 2u);
    EXPECT_EQ(gm.players[0].idsInHand.back(), TileId(0, 0));
    EXPECT_EQ(gm.players[0].dominoes_in_hand, 3);
    EXPECT_EQ(blank->parent(), gm.layout().mainPlayerHand);
    EXPECT_EQ(blank->sizeDelta, (plat::Vec2{2 * w, w}));
    // It cannot be laid, so it sits a fifth of a width below a dealt tile's rest.
    EXPECT_FLOAT_EQ(blank->anchoredPosition.y, -1.07f * w);
    for (plat::Widget* part : blank->children()) EXPECT_TRUE(part->image()->enabled);
    EXPECT_EQ(f.observer.draws, (std::vector<std::pair<int, int>>{{0, TileId(0, 0)}}));
    EXPECT_EQ(CountSounds(f, "domino"), 1);
    EXPECT_TRUE(gm.onBoneYard);
    EXPECT_TRUE(gm.possibleMoves.empty());
    // The row was re-spaced: three tiles centred, the drawn one last.
    EXPECT_NEAR(blank->anchoredPosition.x, w + 5, kEps);

    // [5|6] fits: the panel closes and the tile is played by dragging.
    f.backend.Tap(f.PixelOf(*gm.dominosUIRects.at(TileId(5, 6))), f.dt);
    EXPECT_EQ(gm.boneyardDominoes.size(), 1u);
    EXPECT_FALSE(gm.onBoneYard);
    EXPECT_TRUE(gm.possibleMoves.contains(TileId(5, 6)));
    EXPECT_FALSE(IsLaid(gm, TileId(5, 6)));
    EXPECT_EQ(gm.playerTurn, 0);
    f.RunFor(0.5);
    Drag(f, PixelOfHandTile(f, TileId(5, 6)), PixelOfUI(f, {0, gm.minValidDropY + 200}));
    EXPECT_TRUE(IsLaid(gm, TileId(5, 6)));
    EXPECT_EQ(gm.playerTurn, 1);
}

TEST(BoneyardDraw, TheLastTileWithoutAMovePassesAtOnce) {
    TableFixture f;
    f.Load();
    Position p = MustDraw();
    p.yard = {TileId(0, 0)};
    Stage(f, p);
    GameManager& gm = f.gm();
    f.RunFor(1.5);
    const plat::Vec2 at = f.PixelOf(*gm.dominosUIRects.at(TileId(0, 0)));
    FingerDown(f, at);

    EXPECT_TRUE(gm.boneyardDominoes.empty());
    EXPECT_TRUE(InHand(gm, TileId(0, 0)));
    EXPECT_EQ(CountMessages(f, "No more valid move\nYou have to pass"), 1);
    EXPECT_TRUE(gm.players[0].hasPassed);
    EXPECT_EQ(f.observer.passes, std::vector<int>{0});
    EXPECT_FALSE(gm.onBoneYard);
    EXPECT_EQ(gm.playerTurn, 1);  // in the same frame, no pause
    FingerUp(f, at);
    f.RunFor(0.5);
    EXPECT_FALSE(gm.layout().boneYardContainer->activeSelf());
}

}  // namespace
