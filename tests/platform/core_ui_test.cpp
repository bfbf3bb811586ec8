// The widget layer: anchored layout, canvas conversions, re-parenting that keeps the screen
// place, and the touch hit test.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace {

using plat::Canvas;
using plat::Vec2;
using plat::Widget;

// Layout passes through divisions such as 1920 / 1.8, so positions are compared within a
// tolerance.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Puts both anchors on the same point, so the widget does not stretch with its parent and
// sizeDelta is simply its size. Tests that need stretching set the two anchors apart themselves.
Widget* Make(Widget* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 pos,
             Vec2 size) {
    Widget* w = parent->CreateChild(name);
    w->anchorMin = w->anchorMax = anchor;
    w->pivot = pivot;
    w->anchoredPosition = pos;
    w->sizeDelta = size;
    return w;
}

TEST(Canvas, SizeIs600WideAndFollowsTheScreen) {
    Canvas c({1080, 1920});
    // The width is fixed at 600 units, so the scale is 1080 / 600 = 1.8 and the height is 1920 /
    // 1.8 = 1066.67. A screen point is divided by the same 1.8.
    ExpectNear(c.size(), {600, 1066.6667f});
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.8f);
    ExpectNear(c.root().rectSize(), c.size());
    ExpectNear(c.ScreenToCanvas({540, 960}), {300, 533.3333f});
    // At 600 pixels wide the scale becomes 1. The root must follow the new size without being
    // rebuilt.
    c.SetScreenSize({600, 1200});
    ExpectNear(c.root().rectSize(), {600, 1200});
}

TEST(Widget, AnchorsPivotAndPositionResolveLikeTheTableLayoutNeedsThem) {
    Canvas c({1080, 1920});
    // The human's hand area: across the bottom edge, s + 100 tall.
    Widget* area = c.root().CreateChild("area");
    // Along x the anchors span the whole parent, so the width is 600 plus a sizeDelta of 0. Along
    // y they coincide, so the height is sizeDelta.y itself.
    area->anchorMin = {0, 0};
    area->anchorMax = {1, 0};
    area->pivot = {0.5f, 0};
    area->sizeDelta = {0, 248.125f};
    EXPECT_EQ(area->CanvasRect(), (plat::Rect{{0, 0}, {600, 248.125f}}));
    // A local position is measured from the parent's pivot, which for the root is the centre: the
    // bottom edge lies half of 1066.67 below it.
    ExpectNear(area->localPosition(), {0, -533.3333f});
    // A row in bottom-centre coordinates of the area.
    Widget* row = Make(area, "row", {0.5f, 0}, {0.5f, 0.5f}, {0, 100}, {148, 74});
    // The row's anchor and the area's pivot are both the middle of the bottom edge, so the local
    // position equals the anchored one. The lower left corner is half the size away from (300,
    // 100): 300 - 74 = 226 and 100 - 37 = 63.
    ExpectNear(row->localPosition(), {0, 100});
    ExpectNear(row->canvasPosition(), {300, 100});
    ExpectNear(row->CanvasRect().min, {226, 63});
    // The top holder hangs from the top edge.
    Widget* top = Make(&c.root(), "top", {0.5f, 1}, {0.5f, 1}, {0, -118.75f}, {600, 60});
    ExpectNear(top->canvasPosition(), {300, 1066.6667f - 118.75f});
    // A stretched layer inset by 10 on each side.
    Widget* layer = c.root().CreateChild("layer");
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: 600 - 20 =
    // 580. The 20 units are split evenly between the two sides, which leaves the inset of 10.
    layer->anchorMin = {0, 0};
    layer->anchorMax = {1, 1};
    layer->sizeDelta = {-20, -20};
    ExpectNear(layer->rectSize(), {580, 1046.6667f});
    ExpectNear(layer->CanvasRect().min, {10, 10});
    // No field of the layer is touched; its size is worked out from the new canvas height: 2400 /
    // 1.8 - 20 = 1313.33.
    c.SetScreenSize({1080, 2400});
    ExpectNear(layer->rectSize(), {580, 1313.3333f});
}

TEST(Widget, SetLocalPositionAndSetSizeInvertTheirReadings) {
    Canvas c({1080, 1920});
    Widget* parent = Make(&c.root(), "p", {0.25f, 0.75f}, {0, 1}, {30, -20}, {300, 200});
    Widget* w = parent->CreateChild("w");
    // The anchors are apart along x and together along y, so both setters have to handle a
    // stretched and a fixed axis at once.
    w->anchorMin = {0.2f, 0.3f};
    w->anchorMax = {0.6f, 0.3f};
    w->pivot = {0, 1};
    w->SetLocalPosition({15, -40});
    ExpectNear(w->localPosition(), {15, -40});
    // The parent is neither turned nor scaled, so a local offset adds directly to its canvas
    // position.
    ExpectNear(w->canvasPosition(), parent->canvasPosition() + Vec2{15, -40});
    // The anchors span 0.4 of the parent's 300 units, which is 120, so a width of 50 needs a
    // sizeDelta.x of -70. Along y it is just 25. The anchors stay as they were, and so does the
    // pivot's place.
    w->SetSize({50, 25});
    ExpectNear(w->rectSize(), {50, 25});
    EXPECT_EQ(w->anchorMin, (Vec2{0.2f, 0.3f}));
    ExpectNear(w->localPosition(), {15, -40});
}

TEST(Widget, RotationAndScaleMapLocalPointsToTheCanvasAndBack) {
    Canvas c({1080, 1920});
    Widget* p = Make(&c.root(), "p", {0, 0}, {0.5f, 0.5f}, {300, 500}, {100, 100});
    p->localRotation = 90;
    p->localScale = {2, 2, 1};
    // Scale comes first, then the turn, then the position: (10, 0) doubles to (20, 0), a quarter
    // turn counterclockwise makes it (0, 20), and adding (300, 500) gives (300, 520).
    ExpectNear(p->LocalToCanvas({10, 0}), {300, 520});
    ExpectNear(p->LocalToCanvas({0, 10}), {280, 500});
    ExpectNear(p->CanvasToLocal({280, 500}), {0, 10});
    // Corners keep the widget's own names whatever its turn: the bottom left (-50, -50) doubles to
    // (-100, -100), turns to (100, -100) and lands at (400, 400), the lower right on screen.
    const auto corners = p->WorldCorners();  // bottom-left, top-left, top-right, bottom-right
    ExpectNear(corners[0], {400, 400});
    ExpectNear(corners[1], {200, 400});
    ExpectNear(corners[2], {200, 600});
    ExpectNear(corners[3], {400, 600});
    EXPECT_FLOAT_EQ(p->canvasRotation(), 90);
}

// One parent a widget leaves and one it joins, each with its own place, turn and scale.
struct Frame {
    Vec2 anchor;
    Vec2 pivot;
    Vec2 pos;
    float rotation;
    Vec2 scale;
};

// from and to are the two parents. stretchedChild gives the moved widget separate anchors, so its
// size depends on the parent's size; childRotation is the widget's own turn in degrees.
struct ReparentCase {
    const char* name;
    Frame from;
    Frame to;
    bool stretchedChild;
    float childRotation;
};

void PrintTo(const ReparentCase& c, std::ostream* os) {
    *os << c.name;
}

class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepWorldKeepsTheCornersOnScreen) {
    const ReparentCase& k = GetParam();
    Canvas c({1080, 1920});
    auto makeFrame = [&](const char* name, const Frame& f, Vec2 size) {
        Widget* w = Make(&c.root(), name, f.anchor, f.pivot, f.pos, size);
        w->localRotation = f.rotation;
        w->localScale = {f.scale.x, f.scale.y, 1};
        return w;
    };
    // The two parents differ in size, which matters for the stretched case. Its layout fields give
    // 0.6 x 240 - 10 = 134 wide and 118 tall here, but left unchanged they would give 182 by 69
    // under the other parent.
    Widget* from = makeFrame("from", k.from, {240, 160});
    Widget* to = makeFrame("to", k.to, {320, 90});
    // The pivot is off the centre, so a turn or scale about the wrong point would move the
    // corners.
    Widget* w = Make(from, "tile", {0.5f, 0.5f}, {0.3f, 0.6f}, {20, -35}, {80, 40});
    if (k.stretchedChild) {
        w->anchorMin = {0.1f, 0.2f};
        w->anchorMax = {0.7f, 0.9f};
        w->sizeDelta = {-10, 6};
    }
    w->localRotation = k.childRotation;
    // A grandchild hung from the corner checks the space inside the moved widget. If the move
    // changed the widget's size and made up for it with scale, the widget's own corners would
    // still match but these would not.
    Widget* pip = Make(w, "pip", {1, 1}, {0.5f, 0.5f}, {-5, -5}, {10, 10});
    const auto before = w->WorldCorners();
    const auto pipBefore = pip->WorldCorners();

    w->SetParent(to);
    // Needed before the corners are compared: a refused move would leave them all in place and the
    // comparisons would pass without testing anything.
    ASSERT_EQ(w->parent(), to);
    const auto after = w->WorldCorners();
    const auto pipAfter = pip->WorldCorners();
    for (int i = 0; i < 4; ++i) {
        ExpectNear(after[i], before[i]);
        ExpectNear(pipAfter[i], pipBefore[i]);
    }
    // And back again, to a parent of another size and turn.
    w->SetParent(from);
    const auto back = w->WorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(back[i], before[i]);
}

// The cases cover a scaled parent, an unevenly scaled one, a stretched child and a mirrored
// parent. The mirrored one reverses the order of the corners, so the child needs a mirroring of
// its own to cancel it. The child of the unevenly scaled parent has no turn, as a slanted one
// would be sheared and no longer be a rectangle.
INSTANTIATE_TEST_SUITE_P(
    Parents, Reparent,
    ::testing::Values(ReparentCase{"ToScaledQuarterTurn",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 0, {1, 1}},
                                   {{0.2f, 0.1f}, {0.5f, 0.5f}, {40, 60}, 90, {2, 2}},
                                   false,
                                   0},
                      ReparentCase{"FromSquashedQuarterTurn",
                                   {{0.5f, 0.2f}, {0.5f, 0.5f}, {0, 0}, 90, {2, 1}},
                                   {{0, 1}, {0, 1}, {30, -50}, 30, {0.5f, 0.5f}},
                                   false,
                                   0},
                      ReparentCase{"StretchedChildKeepsItsSize",
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 0, {1, 1}},
                                   {{0.5f, 0.8f}, {1, 0}, {0, 0}, -90, {1.5f, 1.5f}},
                                   true,
                                   0},
                      ReparentCase{"TurnedChildToMirroredParent",
                                   {{0.3f, 0.3f}, {0.5f, 0.5f}, {0, 0}, -90, {1.5f, 1.5f}},
                                   {{0.7f, 0.6f}, {0.5f, 0.5f}, {0, 0}, 180, {-1, 1}},
                                   false,
                                   45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Widget, ReparentWithoutKeepWorldKeepsTheLayoutFields) {
    Canvas c({1080, 1920});
    Widget* a = Make(&c.root(), "a", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Widget* b = Make(&c.root(), "b", {0, 0}, {0, 0}, {50, 50}, {100, 100});
    b->localRotation = 90;
    Widget* w = Make(a, "w", {0, 0}, {0.5f, 0.5f}, {12, 34}, {10, 20});
    // b has another place and turn, so with unchanged fields the widget appears elsewhere on the
    // canvas. That is the point of passing false: the layout is read anew against the new parent.
    w->SetParent(b, false);
    EXPECT_EQ(w->anchoredPosition, (Vec2{12, 34}));
    EXPECT_EQ(w->sizeDelta, (Vec2{10, 20}));
    EXPECT_EQ(w->localRotation, 0);
    EXPECT_EQ(w->GetSiblingIndex(), 0);
}

TEST(Widget, ReparentingIntoItsOwnSubtreeIsRefused) {
    Canvas c({1080, 1920});
    Widget* a = c.root().CreateChild("a");
    Widget* b = a->CreateChild("b");
    // a would become its own ancestor, so the move is refused and the old parent stays.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), &c.root());
    // Everything hangs below the root, so moving it under one of its widgets would close a loop as
    // well. It stays without a parent.
    c.root().SetParent(a);
    EXPECT_EQ(c.root().parent(), nullptr);
}

// A screen with overlapping widgets, all centred on one point:
//   back (full screen) < panel (200 x 200) < button (child of panel, 100 x 100) < cover (50 x 50)
class HitTest : public ::testing::Test {
  protected:
    // Creation order sets the stacking: later siblings lie above earlier ones, and a child lies
    // above its parent. Each widget gets an image because one without an image is not hit.
    void SetUp() override {
        back = c.root().CreateChild("back");
        back->anchorMin = {0, 0};
        back->anchorMax = {1, 1};
        back->sizeDelta = {0, 0};
        back->AddImage();
        panel = Make(&c.root(), "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        panel->AddImage();
        button = Make(panel, "button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        button->AddImage();
        cover = Make(&c.root(), "cover", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
        cover->AddImage();
    }
    // HitTest takes screen pixels while the tests think in canvas units, so the point is converted
    // first: the centre (300, 533.33) becomes (540, 960).
    std::vector<Widget*> At(Vec2 canvasPoint) const {
        return c.HitTest(c.CanvasToScreen(canvasPoint));
    }
    Vec2 centre() const { return c.size() * 0.5f; }

    Canvas c{{1080, 1920}};
    // Plain pointers into the canvas's tree; the fixture never deletes them.
    Widget* back = nullptr;
    Widget* panel = nullptr;
    Widget* button = nullptr;
    Widget* cover = nullptr;
};

TEST_F(HitTest, ReturnsTopmostFirst) {
    EXPECT_EQ(At(centre()), (std::vector<Widget*>{cover, button, panel, back}));
    // 40 units to the right is outside the cover, which reaches 25 from the centre, but inside the
    // button, which reaches 50. At 90 only the panel, reaching 100, and the back are left.
    EXPECT_EQ(At(centre() + Vec2{40, 0}), (std::vector<Widget*>{button, panel, back}));
    EXPECT_EQ(At(centre() + Vec2{90, -90}), (std::vector<Widget*>{panel, back}));
    EXPECT_EQ(At({1, 1}), (std::vector<Widget*>{back}));
}

TEST_F(HitTest, SiblingOrderDecidesWhatIsOnTop) {
    // The button moves up with its panel, because a widget's subtree is stacked as a whole. The
    // cover, although unchanged, is now below both.
    panel->SetAsLastSibling();
    EXPECT_EQ(At(centre()), (std::vector<Widget*>{button, panel, cover, back}));
    // At index 0 the panel and its button drop below even the full-screen back, which still takes
    // the touch but no longer hides behind them.
    panel->SetSiblingIndex(0);
    EXPECT_EQ(panel->GetSiblingIndex(), 0);
    EXPECT_EQ(At(centre()), (std::vector<Widget*>{cover, back, button, panel}));
}

TEST_F(HitTest, FollowsATurnedRectangleNotItsBounds) {
    // A strip 100 wide and 10 tall, stood upright by the quarter turn, reaches 50 up and 5 to the
    // side. The point 40 above the centre hits it and the point 40 to the right does not; without
    // the turn it would be the other way round.
    button->sizeDelta = {100, 10};
    button->localRotation = 90;
    EXPECT_EQ(At(centre() + Vec2{0, 40}), (std::vector<Widget*>{button, panel, back}));
    EXPECT_EQ(At(centre() + Vec2{40, 0}), (std::vector<Widget*>{panel, back}));
}

// change is applied to the finished screen before the test touches it. panelStays says whether the
// panel still answers; in every case the button must not.
struct SkipCase {
    const char* name;
    std::function<void(Widget* panel, Widget* button)> change;
    bool panelStays;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the existing fixture, so SetUp builds the same screen for each case before
// change alters it.
class HitTestSkips : public HitTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(HitTestSkips, WidgetsThatDoNotRespond) {
    GetParam().change(panel, button);
    const std::vector<Widget*> expected =
        GetParam().panelStays ? std::vector<Widget*>{panel, back} : std::vector<Widget*>{back};
    // This point misses the cover, so without the change the answer would be button, panel, back.
    // What is absent was removed by the change alone.
    EXPECT_EQ(At(centre() + Vec2{40, 0}), expected);
}

// A change to the button takes out the button alone, while a change to the panel takes out both,
// since being inactive, destroyed or in a group that does not block raycasts also applies to the
// children.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestSkips,
    ::testing::Values(
        SkipCase{"DisabledImage", [](Widget*, Widget* b) { b->image()->enabled = false; }, true},
        SkipCase{"NotARaycastTarget", [](Widget*, Widget* b) { b->image()->raycastTarget = false; },
                 true},
        SkipCase{"NoImage", [](Widget*, Widget* b) { b->RemoveImage(); }, true},
        SkipCase{"Inactive", [](Widget*, Widget* b) { b->SetActive(false); }, true},
        SkipCase{"InactiveParent", [](Widget* p, Widget*) { p->SetActive(false); }, false},
        SkipCase{"ParentGroupDoesNotBlockRaycasts",
                 [](Widget* p, Widget*) { p->AddGroup()->blocksRaycasts = false; }, false},
        SkipCase{"OwnGroupDoesNotBlockRaycasts",
                 [](Widget*, Widget* b) { b->AddGroup()->blocksRaycasts = false; }, true},
        SkipCase{"Destroyed", [](Widget*, Widget* b) { b->Destroy(); }, true},
        SkipCase{"ParentDestroyed", [](Widget* p, Widget*) { p->Destroy(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HitTest, TransparentGroupStillTakesTouches) {
    // Alpha affects drawing, not touch: stopping touches takes blocksRaycasts. The button has no
    // group of its own, so its effective alpha of 0 comes down from the panel.
    panel->AddGroup()->alpha = 0;
    EXPECT_EQ(At(centre() + Vec2{40, 0}), (std::vector<Widget*>{button, panel, back}));
    EXPECT_FLOAT_EQ(button->effectiveAlpha(), 0);
}

TEST_F(HitTest, DestroyedWidgetsStayUntilCollectedThenGo) {
    std::vector<Widget*> seen;
    // Destroying inside the loop leaves the child list as it is, so the walk still reaches all
    // three children of the root. The button goes with its panel.
    for (Widget* w : c.root().children()) {
        seen.push_back(w);
        w->Destroy();
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(c.root().childCount(), 3u);
    EXPECT_EQ(button->parent(), panel) << "pointers stay valid until the end of the frame";
    // A destroyed widget stops taking touches at once, although it is still in the tree.
    EXPECT_TRUE(At(centre()).empty());
    // This is the step that takes the widgets out of the tree, so the fixture's pointers and those
    // in seen are not used after it.
    c.CollectDestroyed();
    EXPECT_EQ(c.root().childCount(), 0u);
}

}  // namespace
