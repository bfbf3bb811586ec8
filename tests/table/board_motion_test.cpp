// The board on the table: where the laid tiles come to rest and in which drawing order, how they
// glide there, and how the camera eases to frame them, as the headless engine shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "match/chain.h"
#include "platform/camera.h"
#include "platform/transform.h"
#include "table_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60;

// A loaded Draw table with nothing laid, no turn and a still camera.
void EmptyBoard(TableFixture& f) {
    f.Load();
    ClearTable(f);
    f.gm().playerTurn = 1;
    f.gm().showItsYourTurnHint = false;
}

struct Rest {
    int tile, on;
    float x, z, yaw;  // the tile's origin (its values[0] half) and yaw on the table
};

// Five tiles of a Draw hand, laid one pass after another as play lays them.
const Rest kFiveTiles[] = {
    {TileId(2, 5), kStartOfBoard, -1, 0, 0},  {TileId(5, 6), TileId(2, 5), 3, 0, 0},
    {TileId(6, 6), TileId(5, 6), 7, 1, 90},   {TileId(1, 6), TileId(6, 6), 11, 0, 180},
    {TileId(2, 3), TileId(2, 5), -3, 0, 180},
};

void LayFiveTiles(GameManager& gm) {
    for (const Rest& r : kFiveTiles) {
        gm.LayDomino(r.tile, r.on);
        gm.LayDominoesOnBoard();
    }
}

// Every tile at its place; later tiles drawn over earlier ones, each tile's faces and groove
// over its own body and under the next tile's body.
TEST(BoardOnTable, FiveTilesRestAtTheirPlacesInLayingOrder) {
    TableFixture f;
    EmptyBoard(f);
    GameManager& gm = f.gm();
    LayFiveTiles(gm);
    f.RunFor(1.0);
    for (size_t k = 0; k < std::size(kFiveTiles); ++k) {
        const Rest& r = kFiveTiles[k];
        SCOPED_TRACE(k);
        const plat::Transform& t = *gm.tileObjects[r.tile].trans;
        EXPECT_TRUE(t.activeSelf());
        EXPECT_EQ(t.localPosition, (plat::Vec3{r.x, 0, r.z}));
        EXPECT_EQ(t.localEulerAngles, (plat::Vec3{0, r.yaw, 0}));
        const std::vector<plat::SpriteRenderer*> sprites = t.sprites();
        ASSERT_EQ(sprites.size(), 4u);
        EXPECT_EQ(sprites[0]->sortingOrder, static_cast<int>(2 * k));
        for (size_t s = 1; s < sprites.size(); ++s)
            EXPECT_EQ(sprites[s]->sortingOrder, static_cast<int>(2 * k + 1));
    }
}

// A tile released at one place glides to its place in a straight line at even speed, starting
// from where it was released, and is exactly there after a third of a second.
TEST(BoardOnTable, GlideTakesAThirdOfASecondAtEvenSpeed) {
    TableFixture f;
    EmptyBoard(f);
    GameManager& gm = f.gm();
    const int tile = TileId(2, 5);
    TileObject& dm = gm.tileObjects[tile];
    dm.lastLocalPosition = {6, 0, -9};  // under the release point
    dm.lastLocalEulerAngles = {0, 90, 0};
    gm.LayDomino(tile, kStartOfBoard);
    gm.LayDominoesOnBoard();
    const plat::Transform& t = *dm.trans;
    const plat::Vec3 end{-1, 0, 0};  // yaw 90 to 0
    const plat::Vec3 step{-7 * 3 * kDt, 0, 9 * 3 * kDt};
    const float yawStep = -90 * 3 * kDt;
    plat::Vec3 last = t.localPosition;
    float lastYaw = t.localEulerAngles.y;
    EXPECT_EQ(last, (plat::Vec3{6, 0, -9}));
    int arrived = -1;
    for (int frame = 1; frame <= 90 && arrived < 0; ++frame) {
        f.Step();
        SCOPED_TRACE(frame);
        if (t.localPosition == end && t.localEulerAngles == plat::Vec3{0, 0, 0}) {
            arrived = frame;
        } else if (!(t.localPosition == last)) {
            // Every frame that moves it covers the same share of the way, on the straight line.
            EXPECT_NEAR(t.localPosition.x - last.x, step.x, 1e-3);
            EXPECT_NEAR(t.localPosition.z - last.z, step.z, 1e-3);
            EXPECT_NEAR(t.localEulerAngles.y - lastYaw, yawStep, 1e-2);
        }
        last = t.localPosition;
        lastYaw = t.localEulerAngles.y;
    }
    EXPECT_NEAR(arrived * kDt, 1.0 / 3, 2.5 * kDt);
    EXPECT_EQ(dm.lastLocalPosition, (Float3{-1, 0, 0}));
    EXPECT_EQ(dm.lastLocalEulerAngles, (Float3{0, 0, 0}));
}

// The camera eases from the scene's size and place to frame the five tiles: half centres from
// (-5, -1) to (11, 1) need 19 units of width, which on a 1080 x 1920 screen wins over the
// height; the box's centre goes to the centre of the board area.
TEST(BoardOnTable, CameraEasesToFrameTheBoard) {
    TableFixture f;
    EmptyBoard(f);
    GameManager& gm = f.gm();
    plat::Camera& cam = f.scene().camera();
    const float startSize = cam.orthographicSize;
    const plat::Vec3 startPos = cam.position;
    LayFiveTiles(gm);
    const float size = 0.5f * 19 / 0.5625f;
    const float z = -size * 2 * 64.6875f / (1920.0f * 600 / 1080);
    EXPECT_NEAR(gm.targetCameraSize, size, 1e-3);

    float lastSize = cam.orthographicSize, lastGap = std::fabs(cam.position.x - 3);
    int frames = 0;
    while (gm.adjustingCamera || gm.adjustingCameraPos) {
        f.Step();
        ASSERT_LT(++frames, 300);
        SCOPED_TRACE(frames);
        // Closer every frame, each frame by a share of what is left, never past the target.
        EXPECT_GE(cam.orthographicSize, lastSize);
        EXPECT_LE(cam.orthographicSize, size + 1e-4f);
        EXPECT_LE(std::fabs(cam.position.x - 3), lastGap);
        lastSize = cam.orthographicSize;
        lastGap = std::fabs(cam.position.x - 3);
        if (frames == 10) {
            EXPECT_GT(cam.orthographicSize, startSize + 0.3f * (size - startSize));
            EXPECT_LT(cam.orthographicSize, size - 0.1f);
        }
    }
    EXPECT_GT(frames, 30);  // eased, not jumped
    EXPECT_EQ(cam.orthographicSize, gm.targetCameraSize);
    EXPECT_NEAR(cam.position.x, 3, 1e-4);
    EXPECT_EQ(cam.position.y, startPos.y);
    EXPECT_NEAR(cam.position.z, z, 1e-3);
}

}  // namespace
