// The drawing geometry: table sprites through the camera (turned by their yaw, mirrored when
// seen from below), widgets from their corners, the drawing order of the table layer, texture
// height buckets and nine-slice pieces.
#include "platform/draw/quads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace plat::draw {
namespace {

void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The angle modulo 360, in [0, 360).
float Wrap(float deg) {
    float a = std::fmod(deg, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

TEST(Quad, FromAxes) {
    const Quad plain = QuadFromAxes({5, 5}, {10, 0}, {0, 4});
    EXPECT_NEAR(Wrap(plain.angle), 0, 1e-4);
    EXPECT_FALSE(plain.flipY);
    ExpectNear(plain.size, {10, 4});

    // Right pointing down the screen: a quarter turn clockwise (SDL's angles).
    const Quad turned = QuadFromAxes({0, 0}, {0, 10}, {-4, 0});
    EXPECT_NEAR(Wrap(turned.angle), 90, 1e-4);
    EXPECT_FALSE(turned.flipY);
    ExpectNear(turned.ToScreen({5, 2}), {-2, 5});

    // Down pointing up: mirrored top to bottom.
    const Quad mirrored = QuadFromAxes({0, 0}, {10, 0}, {0, -4});
    EXPECT_TRUE(mirrored.flipY);
    ExpectNear(mirrored.ToScreen({0, 2}), {0, -2});
}

// A camera over a 100 x 200 pixel game area that shows 10 world units of height (20 px per
// unit), centred on the world origin, in a window with a 30 px band on the left.
struct CameraFixture : ::testing::Test {
    Camera camera;
    WindowLayout layout;
    Transform root{"root"};
    CameraFixture() {
        camera.position = {0, 10, 0};
        camera.orthographicSize = 5;
        camera.SetScreenSize({100, 200});
        layout.drawableW = 160;
        layout.drawableH = 200;
        layout.game = {30, 0, 100, 200};
        layout.column = layout.game;
    }
    // A tile-shaped sprite (4 x 2, centred one unit along local x) on a new object.
    std::pair<Transform*, SpriteRenderer*> Tile(Vec3 pos, Vec3 euler) {
        Transform* t = root.CreateChild("tile");
        t->localPosition = pos;
        t->localEulerAngles = euler;
        SpriteRenderer* s = t->AddSprite();
        s->sprite = 1;
        s->size = {4, 2};
        s->offset = {1, 0};
        return {t, s};
    }
};

TEST_F(CameraFixture, SpriteLandsWhereTheCameraSeesIt) {
    auto [t, s] = Tile({0, 0, 0}, {0, 0, 0});
    const Quad q = SpriteQuad(camera, *t, *s, layout);
    // Centre one unit right of the origin: 20 px right of the game area's middle, plus the band.
    ExpectNear(q.center, {30 + 50 + 20, 100});
    ExpectNear(q.size, {80, 40});
    EXPECT_NEAR(Wrap(q.angle), 0, 1e-3);
    EXPECT_FALSE(q.flipY);

    // World +z is screen up: a tile two units "north" sits 40 px higher.
    t->localPosition = {0, 0, 2};
    ExpectNear(SpriteQuad(camera, *t, *s, layout).center, {100, 60});

    // The camera moved right: the tile moves left on screen.
    camera.position.x = 1;
    ExpectNear(SpriteQuad(camera, *t, *s, layout).center, {80, 60});
}

struct YawCase {
    float yaw;         // degrees about the world's up axis
    float angle;       // the quad's clockwise angle on screen
    Vec2 centreShift;  // where the offset half lands, from the object's screen point
};

class SpriteYaw : public CameraFixture, public ::testing::WithParamInterface<YawCase> {};

TEST_P(SpriteYaw, TurnsTheQuad) {
    const YawCase& c = GetParam();
    auto [t, s] = Tile({0, 0, 0}, {0, c.yaw, 0});
    const Quad q = SpriteQuad(camera, *t, *s, layout);
    EXPECT_NEAR(Wrap(q.angle), c.angle, 1e-3);
    EXPECT_FALSE(q.flipY);
    ExpectNear(q.size, {80, 40});
    ExpectNear(q.center - Vec2{80, 100}, c.centreShift);
}

// A positive yaw turns local +x from world +x towards world -z (screen down), which SDL draws
// as a clockwise turn.
INSTANTIATE_TEST_SUITE_P(Yaws, SpriteYaw,
                         ::testing::Values(YawCase{0, 0, {20, 0}}, YawCase{90, 90, {0, 20}},
                                           YawCase{180, 180, {-20, 0}}, YawCase{270, 270, {0, -20}},
                                           YawCase{-90, 270, {0, -20}}));

TEST_F(CameraFixture, SeenFromBelowOrMirroredIsFlipped) {
    // Turned over about its long axis: the picture's top edge now faces screen down.
    auto [t, s] = Tile({0, 0, 0}, {180, 0, 0});
    EXPECT_TRUE(SpriteQuad(camera, *t, *s, layout).flipY);
    t->localEulerAngles = {0, 0, 0};
    t->localScale = {1, 1, -1};
    EXPECT_TRUE(SpriteQuad(camera, *t, *s, layout).flipY);
}

TEST_F(CameraFixture, ParentsScaleAndMove) {
    Transform* board = root.CreateChild("board");
    board->localPosition = {-1, 0, 0};
    board->localScale = {0.5f, 0.5f, 0.5f};
    auto [t, s] = Tile({0, 0, 0}, {0, 90, 0});
    t->SetParent(board, false);
    const Quad q = SpriteQuad(camera, *t, *s, layout);
    ExpectNear(q.size, {40, 20});
    // Origin at world x = -1 (-20 px); the offset half half a unit "south" (10 px down).
    ExpectNear(q.center, {80 - 20, 110});
}

TEST_F(CameraFixture, DrawingOrderOfTheTableLayer) {
    auto add = [&](const char* name, Transform* parent, int order, float height) {
        Transform* t = parent->CreateChild(name);
        t->localPosition = {0, height, 0};
        SpriteRenderer* s = t->AddSprite();
        s->sprite = 5;
        s->sortingOrder = order;
        return t;
    };
    add("top", &root, 3, 0);
    add("low_high", &root, 1, 0.5f);
    add("low_low", &root, 1, 0.1f);
    Transform* hidden = add("hidden", &root, 0, 0);
    add("child_of_hidden", hidden, 0, 0);
    hidden->SetActive(false);
    add("first_tie", &root, 2, 0);
    add("second_tie", &root, 2, 0);
    Transform* off = add("sprite_off", &root, 0, 0);
    off->sprites()[0]->enabled = false;
    Transform* none = add("no_picture", &root, 0, 0);
    none->sprites()[0]->sprite = 0;

    std::vector<std::string> names;
    for (const TableSprite& ts : CollectTableSprites(root)) names.push_back(ts.transform->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"low_low", "low_high", "first_tie", "second_tie", "top"}));
}

TEST(WidgetGeometry, CornersGivePlaceTurnAndScale) {
    Canvas canvas({1200, 2400});  // two pixels per UI unit
    WindowLayout layout;
    layout.drawableW = 1300;
    layout.drawableH = 2400;
    layout.game = {100, 0, 1200, 2400};
    Widget* w = canvas.root().CreateChild("w");
    w->anchorMin = w->anchorMax = {0, 0};
    w->pivot = {0, 0};
    w->anchoredPosition = {10, 20};
    w->sizeDelta = {100, 50};

    Quad q = WidgetQuad(*w, layout);
    // Bottom-left at UI (10, 20): drawable x 100 + 20, y 2400 - 40; the centre half the size
    // further on.
    ExpectNear(q.center, {100 + 20 + 100, 2400 - 40 - 50});
    ExpectNear(q.size, {200, 100});
    EXPECT_NEAR(Wrap(q.angle), 0, 1e-3);
    EXPECT_FLOAT_EQ(WidgetPixelScale(*w), 2);

    // A counter-clockwise turn on the canvas is a negative angle for SDL.
    w->pivot = {0.5f, 0.5f};
    w->localRotation = 90;
    q = WidgetQuad(*w, layout);
    EXPECT_NEAR(Wrap(q.angle), 270, 1e-3);
    ExpectNear(q.center, {100 + 20, 2400 - 40});

    // A parent's scale reaches its children's size and font scale.
    Widget* parent = canvas.root().CreateChild("p");
    parent->localScale = {1.5f, 1.5f, 1};
    Widget* child = parent->CreateChild("c");
    child->sizeDelta = {10, 10};
    ExpectNear(WidgetQuad(*child, layout).size, {30, 30});
    EXPECT_FLOAT_EQ(WidgetPixelScale(*child), 3);

    // A negative scale mirrors the picture.
    child->localScale = {1, -1, 1};
    EXPECT_TRUE(WidgetQuad(*child, layout).flipY);
}

TEST(HeightBucket, CoversTheHeightWithFewSizes) {
    std::vector<int> distinct;
    for (float px = 0.5f; px <= 2048; px *= 1.01f) {
        const int b = HeightBucket(px);
        EXPECT_GE(static_cast<float>(b), px);
        // Never more than a quarter larger (beyond the smallest sizes, which round up).
        if (px > 8) {
            EXPECT_LE(static_cast<float>(b), px * 1.25f + 1e-3f) << px;
        }
        if (distinct.empty() || distinct.back() != b) distinct.push_back(b);
    }
    EXPECT_TRUE(std::is_sorted(distinct.begin(), distinct.end()));
    // Eight sizes up to 8 px, then four per octave for eight octaves.
    EXPECT_LE(distinct.size(), 8u + 4u * 8u + 1u);
    EXPECT_EQ(HeightBucket(0), 1);
    EXPECT_EQ(HeightBucket(-3), 1);
}

// The pieces cover the destination exactly once.
void ExpectTiles(const std::vector<SlicePiece>& pieces, float w, float h) {
    float area = 0;
    for (const SlicePiece& p : pieces) {
        EXPECT_GE(p.dx, -1e-4f);
        EXPECT_GE(p.dy, -1e-4f);
        EXPECT_LE(p.dx + p.dw, w + 1e-3f);
        EXPECT_LE(p.dy + p.dh, h + 1e-3f);
        area += p.dw * p.dh;
    }
    EXPECT_NEAR(area, w * h, 1e-2f * w * h);
}

TEST(NineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
    const auto pieces = NineSlice(128, 128, 32, 400, 300, 40);
    ASSERT_EQ(pieces.size(), 9u);
    ExpectTiles(pieces, 400, 300);
    // Corners: the texture's 32 px corner shown 40 px wide; the middle takes the rest.
    EXPECT_FLOAT_EQ(pieces[0].sw, 32);
    EXPECT_FLOAT_EQ(pieces[0].dw, 40);
    EXPECT_FLOAT_EQ(pieces[8].sx, 96);
    EXPECT_FLOAT_EQ(pieces[8].dx, 360);
    EXPECT_FLOAT_EQ(pieces[4].dw, 320);
    EXPECT_FLOAT_EQ(pieces[4].dh, 220);
}

TEST(NineSlice, SmallDestinationsAndPills) {
    // Smaller than two borders: the border shrinks to half the short side, nothing overlaps.
    const auto small = NineSlice(128, 128, 32, 50, 30, 40);
    ExpectTiles(small, 50, 30);
    for (const SlicePiece& p : small) EXPECT_LE(p.dh, 15.0f + 1e-4f);

    // A pill: the border is half the picture's height, so its middle row is one line of
    // pixels stretched over whatever height the destination has beyond its two caps.
    const auto pill = NineSlice(240, 80, 40, 380, 96, 44);
    ExpectTiles(pill, 380, 96);
    bool middleRow = false;
    for (const SlicePiece& p : pill) {
        if (p.dy == 44 && p.dh > 0) {
            middleRow = true;
            EXPECT_FLOAT_EQ(p.sh, 1);
        }
    }
    EXPECT_TRUE(middleRow);

    EXPECT_TRUE(NineSlice(0, 10, 2, 10, 10, 2).empty());
    EXPECT_TRUE(NineSlice(10, 10, 2, 10, 0, 2).empty());
}

}  // namespace
}  // namespace plat::draw
