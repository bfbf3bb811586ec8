#pragma once
// The ways a desktop game is told to stop besides closing its window: signals, and a lost
// connection to the display. Each ends the game the way closing the window does, so the match
// in progress is saved first.
//
// Signals. TERM, INT, HUP (the terminal that started the game closed), QUIT, USR1 and USR2 all
// ask the game to quit: the frame loop ends as if the window were closed, the app goes to the
// background (the table saves its match) and the program returns from main. A second stop
// signal while the game is still quitting ends the process at once, as that signal would. A
// stop signal the game was started with ignored (HUP under nohup, INT and QUIT in a background
// job of a script) stays ignored. PIPE is ignored: a write to a closed pipe or socket fails with
// EPIPE instead of killing the game.
//
// A lost display. Xlib ends the process from its I/O error handler when the connection to the
// X server breaks (the server was killed, the session ended). On the X11 video driver the game
// puts a handler of its own in place that saves the match before the process ends.

#include <functional>
#include <memory>
#include <vector>

namespace plat::sdl {

// While one exists, the stop signals are caught. One at a time per process; install it after
// SDL is initialised (a signal before that ends the process as it would by default, when there
// is no match to lose yet).
class StopSignals {
  public:
    // onStop runs on a thread of the object's own, once, for the first stop signal; the
    // default pushes an SDL_QUIT event into SDL's queue (SDL_PushEvent is thread safe).
    explicit StopSignals(std::function<void(int signal)> onStop = PushQuitEvent);
    // Stops the watching thread and puts the earlier handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signals that ask the game to quit.
    static const std::vector<int>& Caught();
    // The stop signal that came first, 0 while none came.
    int received() const;

    static void PushQuitEvent(int signal);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// On the X11 video driver, while one exists: a lost connection to the display runs saveNow,
// prints one line on stderr and ends the process with exit code 1. On another driver it does
// nothing. Make it after the window is open, and let it go before what saveNow uses.
class LostDisplaySave {
  public:
    explicit LostDisplaySave(std::function<void()> saveNow);
    ~LostDisplaySave();
    LostDisplaySave(const LostDisplaySave&) = delete;
    LostDisplaySave& operator=(const LostDisplaySave&) = delete;

    // False when the video driver is not X11 (nothing was put in place).
    bool active() const { return active_; }

  private:
    bool active_ = false;
};

}  // namespace plat::sdl
