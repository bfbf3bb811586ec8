// Touch play on the headless table: picking up, dragging, the drop line, the nearest target,
// quick taps per mode, the empty board, and the All Fives estimate labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/chain.h"
#include "touch_stage.h"

namespace {

// A lone [2|4] on the board; the human holds [4|5] (one target) and the unplayable [1|1].
Position LoneTile() {
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 5), TileId(1, 1)};
    p.opponent = {TileId(0, 0), TileId(0, 3), TileId(6, 6)};
    p.yard = {TileId(3, 3), TileId(1, 3)};
    return p;
}

// --- The drop line ---

struct DropCase {
    int mode;
    float aboveLine;  // UI units of the tile's centre above the drop line at release
    bool lays;
};

class DropLine : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropLine, OnlyAReleaseAboveTheLineLays) {
    const DropCase c = GetParam();
    TableFixture f(c.mode);
    f.Load();
    Stage(f, LoneTile());
    GameManager& gm = f.gm();
    const int tile = TileId(4, 5);
    plat::Widget* w = gm.dominosUIRects.at(tile);
    const plat::Vec2 rowPlace = w->anchoredPosition;
    const plat::Vec2 from = PixelOfHandTile(f, tile);
    const plat::Vec2 to = PixelOfUI(f, {40, gm.minValidDropY + c.aboveLine});

    FingerDown(f, from);
    FingerMove(f, from, to, 0.5);
    // A lone tile on the board: no target to choose between, none marked.
    EXPECT_TRUE(gm.possibleMatchUIPosition.empty());
    EXPECT_EQ(gm.currentClosestMove, -1);
    EXPECT_NEAR(w->localPosition().y, gm.minValidDropY + c.aboveLine, 0.01f);
    FingerUp(f, to);

    EXPECT_EQ(IsLaid(gm, tile), c.lays);
    EXPECT_EQ(InHand(gm, tile), !c.lays);
    EXPECT_EQ(gm.touchedDomino, nullptr);
    if (c.lays) {
        // Its widget is gone (removed at the end of the release frame).
        EXPECT_EQ(gm.dominosUIRects.count(tile), 0u);
        EXPECT_EQ(gm.layout().mainPlayerHandParent->Find("tile_" + std::to_string(tile)), nullptr);
        EXPECT_EQ(gm.Chain().dominoManagers[tile].connected_dominoes.count(TileId(2, 4)), 1u);
        EXPECT_EQ(gm.playerTurn, 1);
        // The row closed up: the one tile left sits in the middle.
        EXPECT_FLOAT_EQ(gm.dominosUIRects.at(TileId(1, 1))->anchoredPosition.x, 0.0f);
    } else {
        EXPECT_EQ(w->parent(), gm.layout().mainPlayerHand);
        EXPECT_EQ(w->anchoredPosition, rowPlace);
        EXPECT_FLOAT_EQ(w->localRotation, 90.0f);
        EXPECT_EQ(w->localScale, (plat::Vec3{1, 1, 1}));
        EXPECT_EQ(gm.playerTurn, 0);
        EXPECT_EQ(gm.Chain().layed_ids.size(), 1u);
        EXPECT_TRUE(gm.possibleMoves.contains(tile));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DropLine,
                         ::testing::Values(DropCase{Draw, -2, false}, DropCase{Draw, 2, true},
                                           DropCase{AllFives, -2, false},
                                           DropCase{AllFives, 2, true},
                                           DropCase{Block, -40, false}),
                         [](const auto& info) {
                             return std::string(ModeName(info.param.mode)) +
                                    (info.param.lays ? "_Above" : "_Below");
                         });

// --- The nearest target ---

class NearestTarget : public ::testing::TestWithParam<int> {};

TEST_P(NearestTarget, IsMarkedAndTakesTheTile) {
    const int want = GetParam();
    TableFixture f(Draw);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int tile = TileId(2, 6);
    const std::vector<int> targets = {TileId(2, 4), TileId(4, 6)};
    ASSERT_EQ(*gm.possibleMoves.find(tile), targets);
    TileObject& wanted = gm.tileObjects[targets[want]];
    TileObject& other = gm.tileObjects[targets[1 - want]];

    const plat::Vec2 from = PixelOfHandTile(f, tile);
    const plat::Vec2 to = PixelOfLaid(f, targets[want]);
    ASSERT_GT(to.y / gm.screenSize.y * gm.screenSizeUI.y, gm.minValidDropY);

    FingerDown(f, from);
    // Still below the line: every target is highlighted alike.
    EXPECT_EQ(gm.currentClosestMove, -1);
    EXPECT_EQ(wanted.dominoBody->color, gm.hightLightColor[0]);
    EXPECT_EQ(other.dominoBody->color, gm.hightLightColor[0]);
    ASSERT_EQ(gm.possibleMatchUIPosition.size(), 2u);

    FingerMove(f, from, to, 0.5);
    EXPECT_EQ(gm.currentClosestMove, want);
    EXPECT_EQ(wanted.dominoBody->color, gm.hightLightColor[0]);
    EXPECT_EQ(other.dominoBody->color, gm.hightLightColor[1]);
    FingerUp(f, to);

    EXPECT_TRUE(IsLaid(gm, tile));
    EXPECT_EQ(gm.Chain().dominoManagers[tile].connected_dominoes.count(targets[want]), 1u);
    EXPECT_EQ(gm.Chain().dominoManagers[tile].connected_dominoes.count(targets[1 - want]), 0u);
    EXPECT_EQ(wanted.dominoBody->color, plat::kWhite);
    EXPECT_EQ(other.dominoBody->color, plat::kWhite);
}

INSTANTIATE_TEST_SUITE_P(Targets, NearestTarget, ::testing::Values(0, 1), [](const auto& info) {
    return std::string(info.param == 0 ? "FirstTarget" : "SecondTarget");
});

TEST(NearestTargetTie, EqualDistancesKeepTheEarlierTarget) {
    TableFixture f(Draw);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int tile = TileId(2, 6);
    const plat::Vec2 from = PixelOfHandTile(f, tile);
    const plat::Vec2 to = PixelOfUI(f, {0, gm.minValidDropY + 200});
    FingerDown(f, from);
    FingerMove(f, from, to, 0.3);
    const plat::Vec2 at = gm.touchedDomino->localPosition();

    // The second target nearer first, so the tie has to move the mark back.
    gm.possibleMatchUIPosition = {at + plat::Vec2{0, 90}, at + plat::Vec2{0, 30}};
    f.Step();
    ASSERT_EQ(gm.currentClosestMove, 1);
    const plat::Vec2 same = at + plat::Vec2{50, 50};
    gm.possibleMatchUIPosition = {same, same};
    f.Step();
    EXPECT_EQ(gm.currentClosestMove, 0);
    FingerUp(f, to);
    EXPECT_EQ(gm.Chain().dominoManagers[tile].connected_dominoes.count(TileId(2, 4)), 1u);
}

// --- Picking up ---

TEST(PickUp, OnlyPlayableTilesAreTakenAndReturnWhereTheyWere) {
    TableFixture f(Draw);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const int dead = TileId(1, 1);
    const plat::Vec2 from = PixelOfHandTile(f, dead);
    FingerDown(f, from);
    EXPECT_EQ(gm.touchedDomino, nullptr);
    FingerMove(f, from, PixelOfUI(f, {0, 600}), 0.3);
    EXPECT_EQ(gm.dominosUIRects.at(dead)->parent(), gm.layout().mainPlayerHand);
    FingerUp(f, PixelOfUI(f, {0, 600}));
    EXPECT_TRUE(InHand(gm, dead));
    EXPECT_EQ(gm.playerTurn, 0);

    // Opponent's turn: the step does nothing, a playable tile stays put.
    gm.playerTurn = 1;
    FingerDown(f, PixelOfHandTile(f, TileId(6, 6)));
    EXPECT_EQ(gm.touchedDomino, nullptr);
    FingerUp(f, PixelOfHandTile(f, TileId(6, 6)));
}

// --- Quick taps ---

struct TapCase {
    const char* name;
    int mode;
    int tile;
    int holdFrames;     // frames between the down frame and the release frame
    bool releaseAbove;  // the finger moved above the drop line before lifting
    bool lays;
    bool toldToDrag = false;  // the banner says to drag the tile onto a target
};

class QuickTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(QuickTap, LaysOnlyWhereTheModeAllows) {
    const TapCase c = GetParam();
    TableFixture f(c.mode);
    f.Load();
    Stage(f, TwoEnds());
    GameManager& gm = f.gm();
    const plat::Vec2 from = PixelOfHandTile(f, c.tile);
    FingerDown(f, from);
    ASSERT_NE(gm.touchedDomino, nullptr);
    plat::Vec2 at = from;
    if (c.releaseAbove) {
        at = PixelOfUI(f, {0, gm.minValidDropY + 150});
        FingerMove(f, from, at, c.holdFrames * f.dt);
    } else {
        for (int i = 0; i < c.holdFrames; ++i) f.Step();
    }
    FingerUp(f, at);
    EXPECT_EQ(IsLaid(gm, c.tile), c.lays);
    EXPECT_EQ(InHand(gm, c.tile), !c.lays);
    EXPECT_EQ(CountMessages(f, Text(texts::kDragOntoTarget)), c.toldToDrag ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, QuickTap,
    ::testing::Values(TapCase{"DrawSingleTarget", Draw, TileId(6, 6), 0, false, true},
                      TapCase{"BlockSingleTarget", Block, TileId(6, 6), 0, false, true},
                      TapCase{"DrawJustUnderLimit", Draw, TileId(6, 6), 16, false, true},
                      TapCase{"DrawPastLimit", Draw, TileId(6, 6), 19, false, false},
                      TapCase{"DrawTwoTargets", Draw, TileId(2, 6), 0, false, false},
                      TapCase{"BlockTwoTargets", Block, TileId(2, 6), 0, false, false},
                      TapCase{"AllFivesSingleTarget", AllFives, TileId(6, 6), 0, false, false,
                              true},
                      TapCase{"AllFivesQuickValidDrop", AllFives, TileId(6, 6), 12, true, true},
                      TapCase{"DrawQuickValidDropTwoTargets", Draw, TileId(2, 6), 12, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class EmptyBoardTap : public ::testing::TestWithParam<int> {};

TEST_P(EmptyBoardTap, StartsTheChainExceptInAllFives) {
    const int mode = GetParam();
    TableFixture f(mode);
    f.Load();
    Position p;
    p.human = {TileId(3, 5), TileId(1, 2)};
    p.opponent = {TileId(0, 0), TileId(4, 4)};
    p.yard = {TileId(6, 6)};
    Stage(f, p);
    GameManager& gm = f.gm();
    f.backend.Tap(PixelOfHandTile(f, TileId(1, 2)), f.dt);
    const bool lays = mode != AllFives;
    EXPECT_EQ(gm.Chain().layed_ids, lays ? std::vector<int>{TileId(1, 2)} : std::vector<int>{});
    EXPECT_EQ(gm.playerTurn, lays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, EmptyBoardTap, ::testing::Values(Draw, Block, AllFives),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

TEST(ScoringLay, NoSecondTileWhileThePopUpRuns) {
    TableFixture f(AllFives);
    f.Load();
    Position p;
    p.laid = {{TileId(1, 2), kStartOfBoard}};
    p.human = {TileId(2, 4), TileId(1, 1)};  // [2|4] makes the ends 1 + 4 = 5
    p.opponent = {TileId(6, 6), TileId(3, 6)};
    p.yard = {TileId(3, 3)};
    Stage(f, p);
    GameManager& gm = f.gm();
    const plat::Vec2 drop = PixelOfUI(f, {0, gm.minValidDropY + 200});
    Drag(f, PixelOfHandTile(f, TileId(2, 4)), drop);
    ASSERT_TRUE(IsLaid(gm, TileId(2, 4)));
    ASSERT_TRUE(gm.allFivesPopupRunning);
    ASSERT_EQ(gm.playerTurn, 0);

    Drag(f, PixelOfHandTile(f, TileId(1, 1)), drop, 0.3);
    EXPECT_TRUE(gm.allFivesPopupRunning);
    EXPECT_FALSE(IsLaid(gm, TileId(1, 1)));
    EXPECT_TRUE(InHand(gm, TileId(1, 1)));
    ASSERT_TRUE(f.RunUntil([&] { return !gm.allFivesPopupRunning; }, 5));
    EXPECT_EQ(gm.playerTurn, 1);
}

// --- All Fives estimates ---

struct EstimateCase {
    const char* name;
    std::vector<std::pair<int, int>> laid;
    int held;
    std::vector<std::string> labels;  // texts of the shown labels, in pool order
    int labelledTarget;               // the target the first label stands by
};

class EstimateLabels : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateLabels, ShowTheOpenEndSumPerTargetInTargetOrder) {
    const EstimateCase& c = GetParam();
    TableFixture f(AllFives);
    f.Load();
    Position p;
    p.laid = c.laid;
    p.human = {c.held, TileId(3, 3)};
    p.opponent = {TileId(6, 6), TileId(3, 6)};
    Stage(f, p);
    GameManager& gm = f.gm();
    ASSERT_GE(gm.allFivesTextRect.size(), 4u);

    const plat::Vec2 from = PixelOfHandTile(f, c.held);
    FingerDown(f, from);
    ASSERT_NE(gm.touchedDomino, nullptr);
    std::vector<std::string> shown;
    for (size_t i = 0; i < gm.allFivesTextRect.size(); ++i) {
        if (!gm.allFivesTextRect[i]->activeSelf()) continue;
        EXPECT_EQ(i, shown.size()) << "labels are taken in order";
        shown.push_back(gm.allFivesTextText[i]->text);
        // A scoring label is set apart by its colour too: green, where the others are grey.
        const plat::Color back = gm.allFivesTextRect[i]->image()->color;
        const bool greenish = back.g > back.r + 0.2f && back.g > back.b + 0.2f;
        EXPECT_EQ(greenish, shown.back().front() == '+') << shown.back();
    }
    EXPECT_EQ(shown, c.labels);

    if (c.labelledTarget >= 0 && gm.possibleMoves.find(c.held)->size() > 1) {
        // The first label stands by its own target, not by the other one.
        const plat::Vec2 label = gm.allFivesTextRect[0]->anchoredPosition;
        auto ui = [&](int tile) {
            plat::Vec2 px = PixelOfLaid(f, tile);
            return plat::Vec2{px.x / gm.screenSize.x * gm.screenSizeUI.x,
                              px.y / gm.screenSize.y * gm.screenSizeUI.y};
        };
        int other = -1;
        for (int t : *gm.possibleMoves.find(c.held))
            if (t != c.labelledTarget) other = t;
        EXPECT_LT(plat::Distance(label, ui(c.labelledTarget)), plat::Distance(label, ui(other)));
    }

    FingerUp(f, from);
    for (plat::Widget* label : gm.allFivesTextRect) EXPECT_FALSE(label->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, EstimateLabels,
    ::testing::Values(
        // A lone non-double: only its pip that stays open counts (2), plus the held tile's 5.
        EstimateCase{"LoneTile", {{TileId(2, 4), kStartOfBoard}}, TileId(4, 5), {"7"}, -1},
        // Ends 2 + 3: a lay that scores shows its points.
        EstimateCase{
            "ScoringLayShowsItsPoints", {{TileId(2, 4), kStartOfBoard}}, TileId(3, 4), {"+5"}, -1},
        // [1|2] then [0|1]: on [1|2] the ends would be 0 + 0 (no label), on [0|1] 2 + 2.
        EstimateCase{"ZeroSumGetsNoLabel",
                     {{TileId(1, 2), kStartOfBoard}, {TileId(0, 1), TileId(1, 2)}},
                     TileId(0, 2),
                     {"4"},
                     TileId(0, 1)},
        // [1|2] then [2|4], holding [1|4]: on [1|2] the ends would be 4 + 4, on [2|4] 1 + 1.
        EstimateCase{"BothTargets",
                     {{TileId(1, 2), kStartOfBoard}, {TileId(2, 4), TileId(1, 2)}},
                     TileId(1, 4),
                     {"8", "2"},
                     TileId(1, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
