// The table camera: conversions between the table and the screen, and the ray cast the drop
// of a tile depends on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/camera.h"
#include "platform/transform.h"

namespace {

using plat::Camera;
using plat::RaycastHit;
using plat::Transform;
using plat::Vec2;
using plat::Vec3;

struct ViewCase {
    const char* name;
    Vec3 cameraPos;
    float size;
    Vec2 screen;
    float tableHeight;  // world y of the table plane
    Vec3 point;         // x and z on the table
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << "camera (" << c.cameraPos.x << "," << c.cameraPos.y << "," << c.cameraPos.z << ") size "
        << c.size << " screen " << c.screen.x << "x" << c.screen.y << " point (" << c.point.x << ","
        << c.point.z << ")";
}

class CameraRoundTrip : public ::testing::TestWithParam<ViewCase> {};

// A table point goes to the screen; the ray through that pixel comes back to the same point.
TEST_P(CameraRoundTrip, WorldToScreenToRayToTableReturnsTheStartPoint) {
    const ViewCase& c = GetParam();
    Transform root("scene");
    Transform* table = root.CreateChild("table");
    table->localPosition = {0, c.tableHeight, 0};
    table->SetCollider(true);
    Camera cam;
    cam.position = c.cameraPos;
    cam.orthographicSize = c.size;
    cam.SetScreenSize(c.screen);
    cam.SetWorld(&root);

    const Vec3 start{c.point.x, c.tableHeight, c.point.z};
    const Vec3 screen = cam.WorldToScreenPoint(start);
    const plat::Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
    EXPECT_FLOAT_EQ(ray.origin.y, c.cameraPos.y);
    EXPECT_EQ(ray.direction, (Vec3{0, -1, 0}));
    RaycastHit hit;
    ASSERT_TRUE(cam.Raycast(ray, 1000, hit));
    EXPECT_EQ(hit.transform, table);
    const float eps = 1e-4f * (1 + c.size);
    EXPECT_NEAR(hit.point.x, start.x, eps);
    EXPECT_NEAR(hit.point.y, start.y, eps);
    EXPECT_NEAR(hit.point.z, start.z, eps);
    EXPECT_NEAR(hit.distance, c.cameraPos.y - c.tableHeight, eps);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CameraRoundTrip,
    ::testing::Values(
        ViewCase{"CentredPortrait", {0, 10, 0}, 10, {1080, 1920}, 0, {3, 0, -4}},
        ViewCase{"OffCentreWideView", {4, 10, -4.7f}, 37, {1080, 1920}, 0, {-13, 0, 3}},
        ViewCase{"HighCameraSmallScreen", {1, 20, -0.6f}, 16, {540, 960}, 0, {5, 0, 11}},
        ViewCase{"LandscapeCloseUp", {-7.5f, 5, 12}, 2.5f, {1920, 1080}, 0, {-8, 0, 13.25f}},
        ViewCase{"LoweredTable", {0, 15, 0}, 10, {600, 1200}, -2, {0, 0, 0}},
        // Off screen still maps back (the drop test relies on the cast, not
        // on the point being visible).
        ViewCase{"PointOffScreen", {2, 10, 3}, 5, {720, 1280}, 1, {40, 0, -30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, ViewportPutsTheCameraAtTheCentreAndSizeIsHalfTheHeight) {
    Camera cam;
    cam.position = {4, 10, -2};
    cam.orthographicSize = 8;
    cam.SetScreenSize({1080, 1920});
    const Vec3 centre = cam.WorldToViewportPoint({4, 0, -2});
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    EXPECT_FLOAT_EQ(centre.z, 10);
    // Screen up is +z: the top edge is size above the centre.
    EXPECT_FLOAT_EQ(cam.WorldToViewportPoint({4, 0, 6}).y, 1);
    // Screen right is +x: the right edge is size * aspect to the right.
    EXPECT_NEAR(cam.WorldToViewportPoint({4 + 8 * 0.5625f, 0, -2}).x, 1, 1e-6f);
    const Vec3 px = cam.WorldToScreenPoint({4, 0, 6});
    EXPECT_FLOAT_EQ(px.x, 540);
    EXPECT_FLOAT_EQ(px.y, 1920);
}

class Raycast : public ::testing::Test {
  protected:
    void SetUp() override {
        table = root.CreateChild("table");
        table->SetCollider(true);
        tray = root.CreateChild("tray");
        tray->localPosition = {5, 1, 0};
        tray->SetCollider(true);
        tray->colliderSize = {4, 2};
        cam.position = {0, 10, 0};
        cam.SetWorld(&root);
    }
    RaycastHit Cast(Vec3 from, float maxDistance, bool* hitSomething) {
        RaycastHit hit{{9, 9, 9}, 9, &root};  // stale values a miss must clear
        *hitSomething = cam.Raycast({from, {0, -1, 0}}, maxDistance, hit);
        return hit;
    }

    Transform root{"scene"};
    Transform* table = nullptr;
    Transform* tray = nullptr;
    Camera cam;
};

TEST_F(Raycast, NearestColliderWinsWithinItsBounds) {
    bool hit = false;
    RaycastHit h = Cast({5.5f, 10, 0.5f}, 20, &hit);
    EXPECT_TRUE(hit);
    EXPECT_EQ(h.transform, tray);
    EXPECT_FLOAT_EQ(h.distance, 9);
    // Just outside the tray's 4 x 2 extent the ray goes on to the table.
    h = Cast({5.5f, 10, 1.5f}, 20, &hit);
    EXPECT_EQ(h.transform, table);
    EXPECT_EQ(h.point, (Vec3{5.5f, 0, 1.5f}));
}

TEST_F(Raycast, TurnedColliderUsesItsOwnAxes) {
    tray->localEulerAngles = {0, 90, 0};  // now 2 wide in x and 4 deep in z
    bool hit = false;
    EXPECT_EQ(Cast({5.5f, 10, 1.5f}, 20, &hit).transform, tray);
    EXPECT_EQ(Cast({6.5f, 10, 0}, 20, &hit).transform, table);
}

TEST_F(Raycast, InactiveDestroyedAndUnmarkedObjectsAreSkipped) {
    bool hit = false;
    tray->SetActive(false);
    EXPECT_EQ(Cast({5, 10, 0}, 20, &hit).transform, table);
    tray->SetActive(true);
    tray->Destroy();
    EXPECT_EQ(Cast({5, 10, 0}, 20, &hit).transform, table);
    table->SetCollider(false);
    Cast({5, 10, 0}, 20, &hit);
    EXPECT_FALSE(hit);
}

TEST_F(Raycast, MissBeyondMaxDistanceClearsTheHit) {
    bool hit = true;
    const RaycastHit h = Cast({-3, 10, 0}, 9.5f, &hit);
    EXPECT_FALSE(hit);
    EXPECT_EQ(h.point, (Vec3{0, 0, 0}));
    EXPECT_EQ(h.transform, nullptr);
    EXPECT_EQ(h.distance, 0);
    // A collider above the ray's start is behind it.
    Cast({-3, -1, 0}, 100, &hit);
    EXPECT_FALSE(hit);
}

}  // namespace
