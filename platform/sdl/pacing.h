#pragma once
// Frame pacing of the desktop loop. While anything moves the game runs at about 60 frames a
// second, capped here (some drivers ignore vsync). When nothing moves, the loop sleeps in the
// event queue: it wakes for input, for the next timed wait of a routine, and a few times a
// second for the game's own per-frame timers (the turn reminder counts frame times), so an
// idle table costs next to no CPU.
//
// "Something moves" is a routine waiting for the next frame. Some routines wait frame after
// frame only to watch for a change (the message box looks for queued messages), so a routine
// waiting on a picture that has stayed the same for a while gets polling frames instead: a
// lower rate, and the backend does not redraw an unchanged picture.
//
// The frame time handed to the engine is the real time that passed, with two limits: a frame
// after a stall never steps animations further than kMaxStep, and a frame that ends an idle
// sleep stops one frame short of the next timed wait, so the routine that wait belongs to
// resumes on an ordinary 1/60 s frame and its animation starts smoothly.

#include <limits>

#include "platform/engine.h"

namespace plat::sdl {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline constexpr double kPollSeconds = 1.0 / 20.0;
inline constexpr double kIdleTickSeconds = 0.25;
inline constexpr double kMaxStep = 0.1;      // frames while something moves
inline constexpr double kMaxIdleStep = 1.0;  // the frame that ends an idle sleep

// What the loop knows about the game after a frame.
struct PacingInput {
    double gameTime = 0;                                       // the engine's clock
    double nextDue = std::numeric_limits<double>::infinity();  // earliest timed wait
    bool busy = false;          // something needs the very next frame (a touch, a load)
    bool frameWaiters = false;  // a routine waits for the next frame
    bool still = false;         // the picture has not changed for a while
};

// When the next frame should begin and how far it may step the clock.
struct FramePlan {
    double interval = kFrameSeconds;  // from the start of the last frame to the next one
    double maxStep = kMaxStep;        // the largest frame time the next frame may use
    bool idle = false;  // nothing moves: the loop sleeps until input or the interval ends
};

FramePlan PlanNextFrame(const PacingInput& in);

// The frame time for a frame that begins elapsed real seconds after the last one.
float StepFor(const FramePlan& plan, double elapsed);

// Reads the engine: busy while a scene load is pending or a new scene has not started, or
// while actions posted from other threads wait; frameWaiters when a routine of the current
// scene or of the engine waits for the next frame; nextDue is the earliest timed wait of both
// schedulers. The caller adds its own reasons to be busy (a touch held down, input just
// arrived) and whether the picture is still.
PacingInput ReadPacing(Engine& engine);

}  // namespace plat::sdl
