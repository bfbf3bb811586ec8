// The page's pointer as the engine's one touch: positions turned to the game's bottom-left
// origin, presses on the bands of a wide screen ignored to their end, drags kept to the game
// area, and a cancelled touch reported as such.
#include "platform/web/pointer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"

namespace {

using plat::TouchPhase;
using plat::Vec2;
using plat::web::PointerKind;

struct Step {
    PointerKind kind;
    Vec2 drawable;
};

struct Seen {
    int count;
    TouchPhase phase;
    Vec2 position;
};

// Feeds one pointer event per frame and reads the touch the engine shows in that frame.
std::vector<Seen> Feed(const std::vector<Step>& steps, const plat::draw::WindowLayout& layout) {
    plat::Input input;
    plat::web::PointerInput pointer;
    std::vector<Seen> seen;
    for (const Step& s : steps) {
        pointer.Handle(s.kind, s.drawable, layout, input);
        input.BeginFrame();
        const plat::Touch t = input.GetTouch(0);
        seen.push_back({input.touchCount(), t.phase, t.position});
    }
    return seen;
}

// A desktop browser 1600 x 900: a 675-wide game column in the middle, bands beside it.
const plat::draw::WindowLayout kWide = plat::draw::ComputeWindowLayout(1600, 900, false);

TEST(PointerInput, ADragIsOneTouchInGamePixelsFromTheBottomLeft) {
    ASSERT_EQ(kWide.game.x, 462);
    const auto seen = Feed({{PointerKind::Down, {562, 100}},
                            {PointerKind::Move, {600, 400}},
                            {PointerKind::Up, {610, 450}}},
                           kWide);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, (Vec2{100, 800}));
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[1].position, (Vec2{138, 500}));
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[2].position, (Vec2{148, 450}));
}

TEST(PointerInput, APressOnABandIsNotTheGamesEvenWhenItMovesIn) {
    const auto seen = Feed({{PointerKind::Down, {100, 300}},
                            {PointerKind::Move, {700, 300}},
                            {PointerKind::Up, {700, 300}}},
                           kWide);
    for (const Seen& s : seen) EXPECT_EQ(s.count, 0);
}

TEST(PointerInput, ADragThatLeavesTheGameKeepsToItsEdge) {
    const auto seen = Feed({{PointerKind::Down, {500, 500}},
                            {PointerKind::Move, {1500, -40}},
                            {PointerKind::Up, {10, 2000}}},
                           kWide);
    EXPECT_EQ(seen[1].position, (Vec2{675, 900}));
    EXPECT_EQ(seen[2].position, (Vec2{0, 0}));
}

TEST(PointerInput, ACancelledTouchEndsCancelledAndLaterMovesAreIgnored) {
    const auto seen = Feed({{PointerKind::Down, {500, 500}},
                            {PointerKind::Cancel, {500, 500}},
                            {PointerKind::Move, {520, 500}},
                            {PointerKind::Up, {520, 500}}},
                           kWide);
    EXPECT_EQ(seen[1].phase, TouchPhase::Canceled);
    EXPECT_EQ(seen[2].count, 0);
    EXPECT_EQ(seen[3].count, 0);
}

}  // namespace
