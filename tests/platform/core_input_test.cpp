// Raw touch events become one phase per frame, the way touch play reads them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input.h"

namespace {

using plat::Input;
using plat::TouchPhase;
using plat::Vec2;

// What one frame feeds in and what the game must see in it.
struct FrameStep {
    // One row of a case's timeline. feed runs before BeginFrame, so it stands for the events that
    // arrived since the previous frame. In a row with count 0 the phase and position are filler
    // and are not compared.
    std::function<void(Input&)> feed;
    int count;
    TouchPhase phase;  // checked when count is 1
    Vec2 position;     // checked when count is 1
};

struct PhaseCase {
    const char* name;
    std::vector<FrameStep> frames;
};

void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

// Pushes nothing, so such a row shows what the passing of a frame does by itself: Began turns into
// Stationary, or an event queued earlier comes through.
void None(Input&) {}
// The point is captured by value because the returned lambda outlives this call: it is stored in
// FrameStep::feed and run later by the test body.
auto Down(Vec2 p) {
    return [p](Input& in) { in.PushTouchDown(p); };
}
auto Move(Vec2 p) {
    return [p](Input& in) { in.PushTouchMove(p); };
}
auto Up(Vec2 p) {
    return [p](Input& in) { in.PushTouchUp(p); };
}

class TouchPhases : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(TouchPhases, OnePhasePerFrame) {
    // One Input lives through the whole case, so a row's result depends on what earlier rows left
    // queued or held down.
    Input in;
    int frame = 0;
    for (const FrameStep& f : GetParam().frames) {
        ++frame;
        f.feed(in);
        in.BeginFrame();
        // A wrong count ends the case here, since the rows after it build on the same state and
        // would fail only as a consequence.
        ASSERT_EQ(in.touchCount(), f.count) << "frame " << frame;
        if (f.count == 1) {
            EXPECT_EQ(in.GetTouch(0).phase, f.phase) << "frame " << frame;
            EXPECT_EQ(in.GetTouch(0).position, f.position) << "frame " << frame;
        }
    }
}

constexpr Vec2 A{100, 200}, B{150, 260}, C{400, 900};
constexpr auto kBegan = TouchPhase::Began, kMoved = TouchPhase::Moved,
               kStill = TouchPhase::Stationary, kEnded = TouchPhase::Ended;

INSTANTIATE_TEST_SUITE_P(
    Sequences, TouchPhases,
    ::testing::Values(
        PhaseCase{"PressHoldDragRelease",
                  {{Down(A), 1, kBegan, A},
                   {None, 1, kStill, A},
                   {Move(B), 1, kMoved, B},
                   {None, 1, kStill, B},
                   {Up(C), 1, kEnded, C},
                   {None, 0, kEnded, {}},
                   {None, 0, kEnded, {}}}},
        PhaseCase{"DownAndUpInOneFrameStillGiveTwoFrames",
                  {{[](Input& in) {
                        // Both events are queued before a single BeginFrame. That frame reports
                        // Began at A and holds the release back; the next frame gets no new input
                        // and reports Ended at A.
                        in.PushTouchDown(A);
                        in.PushTouchUp(A);
                    },
                    1, kBegan, A},
                   {None, 1, kEnded, A},
                   {None, 0, kEnded, {}}}},
        PhaseCase{"ManyMovesInAFrameLandOnTheLast",
                  {{Down(A), 1, kBegan, A},
                   {[](Input& in) {
                        // Consecutive moves merge. The touch goes from A to C in one frame and the
                        // game never sees B.
                        in.PushTouchMove(B);
                        in.PushTouchMove(C);
                    },
                    1, kMoved, C}}},
        PhaseCase{"MovesAfterTheDownWaitForTheNextFrame",
                  {{[](Input& in) {
                        // Frame 1 reports Began at A although the move and the release are already
                        // queued. Frame 2 reports Ended at C, so the waiting move to B is absorbed
                        // by the release and gets no frame of its own.
                        in.PushTouchDown(A);
                        in.PushTouchMove(B);
                        in.PushTouchUp(C);
                    },
                    1, kBegan, A},
                   {None, 1, kEnded, C},
                   {None, 0, kEnded, {}}}},
        PhaseCase{"TwoTapsInOneFrameAreTwoTouches",
                  {{[](Input& in) {
                        // Four queued events need four frames: Began A, Ended A, Began C, Ended C.
                        // The second tap waits until the first has ended, so the count stays at 1
                        // and does not reach 2.
                        in.PushTouchDown(A);
                        in.PushTouchUp(A);
                        in.PushTouchDown(C);
                        in.PushTouchUp(C);
                    },
                    1, kBegan, A},
                   {None, 1, kEnded, A},
                   {None, 1, kBegan, C},
                   {None, 1, kEnded, C},
                   {None, 0, kEnded, {}}}},
        PhaseCase{"StrayMovesAndUpsWithoutADownAreIgnored",
                  {{Move(A), 0, kEnded, {}}, {Up(A), 0, kEnded, {}}, {Down(B), 1, kBegan, B}}},
        PhaseCase{"CancelEndsTheTouch",
                  {{Down(A), 1, kBegan, A},
                   {[](Input& in) { in.PushTouchCancel(); }, 1, TouchPhase::Canceled, A},
                   {None, 0, kEnded, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Back presses are queued like touches: each BeginFrame uses up one press, so two pushes in a row
// read true, true, then false.
TEST(Input, BackKeyIsDownForOneFramePerPress) {
    Input in;
    in.BeginFrame();
    EXPECT_FALSE(in.backKeyDown());
    in.PushBack();
    in.PushBack();
    in.BeginFrame();
    EXPECT_TRUE(in.backKeyDown());
    in.BeginFrame();
    EXPECT_TRUE(in.backKeyDown()) << "a second press is a second frame";
    in.BeginFrame();
    EXPECT_FALSE(in.backKeyDown());
}

TEST(Input, OnlyTheFirstTouchExists) {
    Input in;
    in.PushTouchDown(A);
    in.BeginFrame();
    // An index outside the live touches, even a negative one, reads as Ended instead of failing.
    // Touch 0 is down at this point, so the answer depends on the index and not on an idle Input.
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(-1).phase, TouchPhase::Ended);
}

}  // namespace
