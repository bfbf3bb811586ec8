// Table objects: the rotation convention, world poses through a parent chain, re-parenting,
// and deferred destruction.
#include <gtest/gtest.h>

#include <string>

#include "platform/transform.h"

namespace {

using plat::Transform;
using plat::Vec3;

// Compares within a tolerance, because poses go through sines, cosines and float products and
// seldom come out exact.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The expectation is RotationZXY(euler) applied to local, with the angles in degrees.
struct TurnCase {
    const char* name;
    Vec3 euler;
    Vec3 local;
    Vec3 world;
};

class EulerOrder : public ::testing::TestWithParam<TurnCase> {};

// Z first, then X, then Y, with y up: the conventions the tiles' poses are written in.
TEST_P(EulerOrder, TurnsLocalAxesWhereTheTableExpects) {
    const TurnCase c = GetParam();
    ExpectNear(plat::RotationZXY(c.euler) * c.local, c.world);
}

// The last three rows tell the orders apart. In ZBeforeX, turning by Z takes the x axis to +y and
// turning by X takes that to +z; in the opposite order X would leave the axis alone and the result
// would be +y. XBeforeY and ZBeforeY would likewise give +y and -z if their turns were swapped.
INSTANTIATE_TEST_SUITE_P(
    Axes, EulerOrder,
    ::testing::Values(TurnCase{"YawXToMinusZ", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                      TurnCase{"YawZToX", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      TurnCase{"PitchForwardToDown", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      TurnCase{"RollXToY", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"ZBeforeX", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                      TurnCase{"XBeforeY", {90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                      TurnCase{"ZBeforeY", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names a case by its angles, e.g. X30_YMinus90_Z0.
std::string AnglesName(Vec3 e) {
    // Test names may hold only letters, digits and underscores, so a minus sign is spelled out:
    // -90 becomes Minus90. The cast drops fractions, so two cases that differ only after the
    // decimal point would get the same name, which the test library rejects.
    auto part = [](const char* axis, float degrees) {
        const int d = static_cast<int>(degrees);
        return axis + (d < 0 ? "Minus" + std::to_string(-d) : std::to_string(d));
    };
    return part("X", e.x) + "_" + part("Y", e.y) + "_" + part("Z", e.z);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

// Compares matrices and not angles, because one rotation has several sets of angles. {120, 0, 0},
// for example, is the same turn as {60, 180, 180}. With X at 90 or -90, Y and Z turn about the
// same axis, so their separate values cannot be recovered.
TEST_P(EulerRoundTrip, AnglesComeBackAsTheSameRotation) {
    const plat::Mat3 r = plat::RotationZXY(GetParam());
    const plat::Mat3 back = plat::RotationZXY(plat::EulerZXY(r));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(back.m[i][j], r.m[i][j], 1e-4f) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{0, -90, 0}, Vec3{0, 180, 0},
                                           Vec3{30, 45, 60}, Vec3{-80, 170, -10}, Vec3{90, 30, 0},
                                           Vec3{-90, 0, 45}, Vec3{120, 0, 0}),
                         [](const auto& info) { return AnglesName(info.param); });

TEST(Transform, EulerAnglesInTheCanonicalRangeAreReturnedAsGiven) {
    // X lies between -90 and 90 and the other two between -180 and 180, so here the angles
    // themselves must come back. The tolerance is wider than the default because the values
    // compared are degrees.
    const Vec3 cases[] = {{0, -90, 0}, {0, 90, 0}, {10, -135, 20}, {-45, 0, 170}};
    for (const Vec3 e : cases) ExpectNear(plat::EulerZXY(plat::RotationZXY(e)), e, 1e-3f);
}

TEST(Transform, WorldPoseComposesParentScaleRotationAndPosition) {
    Transform root("root");
    Transform* board = root.CreateChild("board");
    board->localPosition = {10, 0, 5};
    board->localEulerAngles = {0, 90, 0};
    board->localScale = {2, 2, 2};
    Transform* tile = board->CreateChild("tile");
    tile->localPosition = {1, 0, 0};
    tile->localEulerAngles = {0, -90, 0};
    // The parent's scale comes first, then its turn, then its position: (1, 0, 0) doubles to (2,
    // 0, 0), a yaw of 90 makes it (0, 0, -2), and adding (10, 0, 5) gives (10, 0, 3). The two
    // opposite yaws cancel, so the world angles are zero.
    ExpectNear(tile->position(), {10, 0, 3});
    ExpectNear(tile->eulerAngles(), {0, 0, 0});
    ExpectNear(tile->lossyScale(), {2, 2, 2});
    // The tile's own yaw turns the point to (0, 0, 1) and its position makes that (1, 0, 1). The
    // board doubles it to (2, 0, 2), turns it to (2, 0, -2) and moves it to (12, 0, 3).
    ExpectNear(tile->TransformPoint({1, 0, 0}), {12, 0, 3});
    ExpectNear(tile->InverseTransformPoint({12, 0, 3}), {1, 0, 0});
    // Takes a world position, so it has to be converted through the board's scale, turn and place
    // before it is stored as a local one.
    tile->SetPosition({0, 1, 0});
    ExpectNear(tile->position(), {0, 1, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    Transform root("root");
    Transform* a = root.CreateChild("a");
    a->localPosition = {3, 1, -2};
    a->localEulerAngles = {0, 30, 0};
    a->localScale = {2, 2, 2};
    // b differs from a in place, turn and scale, so no part of the pose can survive the move by
    // chance. To keep a world scale of 2 under a parent scaled by 0.5, t needs a local scale of 4.
    Transform* b = root.CreateChild("b");
    b->localPosition = {-4, 0, 7};
    b->localEulerAngles = {0, -120, 0};
    b->localScale = {0.5f, 0.5f, 0.5f};
    Transform* t = a->CreateChild("t");
    t->localPosition = {1, 0, 2};
    t->localEulerAngles = {0, 45, 0};
    const Vec3 pos = t->position();
    const Vec3 euler = t->eulerAngles();
    // A point away from the object's origin checks position, turn and scale together, in addition
    // to the separate readings.
    const Vec3 probe = t->TransformPoint({1, 0, 1});

    t->SetParent(b, true);
    EXPECT_EQ(t->parent(), b);
    EXPECT_EQ(a->childCount(), 0u);
    ExpectNear(t->position(), pos);
    ExpectNear(t->eulerAngles(), euler);
    ExpectNear(t->lossyScale(), {2, 2, 2});
    ExpectNear(t->TransformPoint({1, 0, 1}), probe);

    // Taken after the first move, so these are the values that fit b. With false they are carried
    // to a unchanged, and the world pose is free to change.
    const Vec3 local = t->localPosition;
    t->SetParent(a, false);
    ExpectNear(t->localPosition, local);
}

TEST(Transform, ReparentingUnderItselfOrADescendantIsRefused) {
    Transform root("root");
    Transform* a = root.CreateChild("a");
    Transform* b = a->CreateChild("b");
    // Either call would make a its own ancestor, and walks up to the root would then never end.
    // The request is dropped and both parent links stay as they were.
    a->SetParent(b, true);
    a->SetParent(a, true);
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(b->parent(), a);
    b->SetParent(nullptr, false);  // null means the tree's root
    EXPECT_EQ(b->parent(), &root);
}

TEST(Transform, DestroyHidesAtOnceAndRemovesAtCollection) {
    Transform root("root");
    Transform* keep = root.CreateChild("keep");
    // keep is child 0, so tile0 to tile4 get the indexes 1 to 5. Each tile has a child of its own
    // to show what happens below a destroyed object.
    for (int i = 0; i < 5; ++i) root.CreateChild("tile" + std::to_string(i))->CreateChild("pips");
    // Destroying while looping over the children must not disturb the loop.
    int seen = 0;
    for (Transform* c : root.children()) {
        ++seen;
        if (c != keep) c->Destroy();
        // Adds to the list being walked and destroys the newcomer at once. The loop still counts
        // six, the objects present when it began, and the newcomers are gone after collection too.
        root.CreateChild("made while looping")->Destroy();
    }
    EXPECT_EQ(seen, 6);
    // A destroyed object keeps its place among its siblings until CollectDestroyed, so index 1 is
    // still tile0.
    Transform* tile0 = root.child(1);
    EXPECT_EQ(tile0->name, "tile0");
    EXPECT_FALSE(tile0->activeInHierarchy());
    EXPECT_FALSE(tile0->child(0)->activeInHierarchy()) << "children of a destroyed object hide";
    // The child is hidden through its parent; its own flag is not touched.
    EXPECT_TRUE(tile0->child(0)->activeSelf());
    root.CollectDestroyed();
    ASSERT_EQ(root.childCount(), 1u);
    EXPECT_EQ(root.child(0), keep);
    EXPECT_TRUE(keep->activeInHierarchy());
}

TEST(Transform, InactiveParentHidesItsSubtree) {
    Transform root("root");
    Transform* a = root.CreateChild("a");
    Transform* b = a->CreateChild("b");
    // Visibility is worked out through the chain of parents: b keeps its own flag, so switching a
    // back on restores b without another call.
    a->SetActive(false);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    a->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(Transform, SiblingOrderAndSpritesKeepTheirOrder) {
    Transform root("root");
    Transform* a = root.CreateChild("a");
    Transform* b = root.CreateChild("b");
    Transform* c = root.CreateChild("c");
    // Moving c to the front shifts a and b back by one and keeps their order.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root.children(), (std::vector<Transform*>{c, a, b}));
    // An index past the end means last place, so 99 among three children puts a at the end.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root.children(), (std::vector<Transform*>{c, b, a}));
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // Sprites are listed in the order they were added.
    plat::SpriteRenderer* s1 = a->AddSprite();
    plat::SpriteRenderer* s2 = a->AddSprite();
    EXPECT_EQ(a->sprites(), (std::vector<plat::SpriteRenderer*>{s1, s2}));
    EXPECT_EQ(root.Find("b"), b);
    EXPECT_EQ(root.Find("z"), nullptr);
}

}  // namespace
