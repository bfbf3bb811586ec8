// The stop signals, each sent to a forked copy of the desktop backend's frame loop on SDL's
// offscreen video driver: the loop must end as a closed window ends it, telling the game it
// goes to the background (where the match is saved), and the process must exit normally. A
// second signal while the game is stuck quitting ends it as that signal would; SIGPIPE never
// kills it.
#include "platform/sdl/signals.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/engine.h"
#include "platform/sdl/backend.h"
#include "support/child_process.h"

namespace plat::sdl {
namespace {

// What the child reports through its pipe, one byte each (and last, after kReturned, the number
// of the signal that made it quit).
constexpr char kReady = 'r';     // the signals are caught; send one now
constexpr char kPaused = 'p';    // the frame loop told the game it goes to the background
constexpr char kReturned = 'x';  // the frame loop returned
constexpr char kPipeOk = 'k';    // a write to a closed pipe failed with EPIPE

void Say(int fd, char c) {
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

enum class ChildRun { Loop, StuckQuitting, WriteToClosedPipe, StartedWithHangupIgnored };

// The child: the backend's window on the offscreen driver, the stop signals caught, and the
// game's frame loop. Never returns.
[[noreturn]] void Child(int out, ChildRun run) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // The child starts as a game started from a terminal would, whatever the test runner left.
    for (int sig : StopSignals::Caught()) std::signal(sig, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    if (run == ChildRun::StartedWithHangupIgnored) std::signal(SIGHUP, SIG_IGN);  // nohup
    int code = 0;
    {
        SdlBackend backend;
        std::string why;
        WindowConfig config;
        config.width = 200;
        config.height = 300;
        if (!backend.Open(config, why)) _exit(10);
        Engine engine(backend.layout().gameSize());
        // Stuck quitting: the quit request is heard but never acted on.
        StopSignals stop(run == ChildRun::StuckQuitting ? +[](int) {} : StopSignals::PushQuitEvent);
        if (run == ChildRun::WriteToClosedPipe) {
            Say(out, kReady);
            int fds[2];
            if (pipe(fds) != 0) _exit(11);
            close(fds[0]);
            const char byte = 0;
            if (write(fds[1], &byte, 1) < 0 && errno == EPIPE) Say(out, kPipeOk);
            close(fds[1]);
            _exit(0);
        }
        LoopHooks hooks;
        hooks.onPause = [out](bool paused) {
            if (paused) Say(out, kPaused);
        };
        Say(out, kReady);
        if (run == ChildRun::StuckQuitting) {
            for (;;) pause();
        }
        code = backend.Run(engine, nullptr, nullptr, hooks);
        Say(out, kReturned);
        Say(out, static_cast<char>(stop.received()));  // the signal that asked to quit
    }
    _exit(code);
}

struct Outcome {
    std::string said;  // every byte the child wrote
    int status = 0;    // from waitpid
    bool finished = false;
};

// Reads the child's bytes until it exits; waits at most timeoutMs in all.
Outcome Collect(pid_t pid, int in, int timeoutMs) {
    Outcome o;
    bool closed = false;  // the child closed its end: poll would return at once from now on
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        pollfd p{in, POLLIN, 0};
        if (closed) {
            usleep(10 * 1000);
        } else if (poll(&p, 1, 10) > 0) {
            char buf[16];
            const ssize_t n = read(in, buf, sizeof buf);
            if (n > 0)
                o.said.append(buf, static_cast<size_t>(n));
            else
                closed = true;
        }
        if (waitpid(pid, &o.status, WNOHANG) == pid) {
            o.finished = true;
            char buf[16];
            ssize_t n;
            while ((n = read(in, buf, sizeof buf)) > 0) o.said.append(buf, static_cast<size_t>(n));
            return o;
        }
    }
    o.status = support::KillAndWait(pid);
    return o;
}

// Forks a child for run; once it is ready, sends it the signals (one after the other, with a
// pause between them) and collects what it said and how it ended.
Outcome RunChild(ChildRun run, std::initializer_list<int> signals) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Child(fds[1], run);
    }
    close(fds[1]);
    std::string said;
    // Wait for the child to be ready before signalling.
    for (int waited = 0; waited < 10000 && said.find(kReady) == std::string::npos; waited += 10) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            said.append(buf, static_cast<size_t>(n));
        }
    }
    EXPECT_NE(said.find(kReady), std::string::npos) << "the child never got ready";
    for (int sig : signals) {
        kill(pid, sig);
        usleep(200 * 1000);
    }
    Outcome o = Collect(pid, fds[0], 10000);
    o.said = said + o.said;
    close(fds[0]);
    return o;
}

std::string Describe(const Outcome& o) {
    if (!o.finished) return "did not end within 10 s";
    if (WIFEXITED(o.status)) return "exited with " + std::to_string(WEXITSTATUS(o.status));
    if (WIFSIGNALED(o.status))
        return std::string("killed by SIG") + sigabbrev_np(WTERMSIG(o.status));
    return "ended oddly";
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheFrameLoopAsAClosedWindowDoes) {
    const int sig = GetParam();
    const Outcome o = RunChild(ChildRun::Loop, {sig});
    ASSERT_TRUE(o.finished && WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << Describe(o);
    // The background notice (the match saved) comes before the loop returns.
    EXPECT_EQ(o.said, (std::string{kReady, kPaused, kReturned, static_cast<char>(sig)}));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A game that hangs while quitting can still be stopped from outside: the second signal ends
// it as it would by default.
class SecondStopSignal : public ::testing::TestWithParam<int> {};

TEST_P(SecondStopSignal, EndsAGameStuckQuittingAsThatSignalWould) {
    const int second = GetParam();
    const Outcome o = RunChild(ChildRun::StuckQuitting, {SIGTERM, second});
    ASSERT_TRUE(o.finished) << Describe(o);
    ASSERT_TRUE(WIFSIGNALED(o.status)) << Describe(o);
    EXPECT_EQ(WTERMSIG(o.status), second);
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondStopSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Under nohup the hangup is meant to pass the game by: it plays on, and quits (saving) on a
// later TERM.
TEST(StopSignals, AHangupIgnoredAtStartStaysIgnored) {
    const Outcome o = RunChild(ChildRun::StartedWithHangupIgnored, {SIGHUP, SIGTERM});
    ASSERT_TRUE(o.finished && WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << Describe(o);
    EXPECT_EQ(o.said, (std::string{kReady, kPaused, kReturned, static_cast<char>(SIGTERM)}));
}

TEST(BrokenPipe, AWriteToAClosedPipeFailsInsteadOfKillingTheGame) {
    const Outcome o = RunChild(ChildRun::WriteToClosedPipe, {});
    ASSERT_TRUE(o.finished && WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << Describe(o);
    EXPECT_EQ(o.said, (std::string{kReady, kPipeOk}));
}

}  // namespace
}  // namespace plat::sdl
