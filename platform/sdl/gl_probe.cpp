/*
 * Asks the OpenGL driver for its renderer name in a forked child, so a driver that crashes or
 * hangs there does not take the game with it. Start forks and keeps the pipe's read end; the child
 * sends the name through the pipe and exits; Finish collects it until a deadline and reaps the
 * child. ShouldProbeGl tells whether asking makes sense, and DrawInSoftware turns the choice and
 * the answer into a yes or no. Each probe owns one child and one descriptor, which moves hand over
 * and Reap releases.
 */
#include "platform/sdl/gl_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace plat::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Counts from a fixed point, so setting the system clock neither shortens nor stretches the
// probe's deadline.
double Monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A variable set to empty text counts as unset.
bool Set(const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 would give where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// In the child: the GL_RENDERER text of a hidden window's context, written to fd.
[[noreturn]] void AskInChild(int fd) {
    // The driver's complaints belong to the game's own OpenGL window, if it makes one.
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(1);
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) _exit(1);
    SDL_GLContext context = SDL_GL_CreateContext(w);
    if (!context) _exit(1);
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString answers only with a current context, which SDL_GL_CreateContext has just set up.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) _exit(1);
    const std::size_t n = std::strlen(reinterpret_cast<const char*>(name));
    std::size_t done = 0;
    while (done < n) {
        // A write to a pipe may take only part of the text, so the rest is sent from where it
        // stopped.
        const ssize_t k = write(fd, name + done, n - done);
        if (k <= 0) _exit(1);
        done += static_cast<std::size_t>(k);
    }
    // No teardown: the process ends here, and the driver's exit handlers are not needed.
    _exit(0);
}

}  // namespace

std::optional<RendererChoice> RendererChoiceNamed(std::string_view name) {
    if (name == "auto") return RendererChoice::Auto;
    if (name == "opengl") return RendererChoice::OpenGl;
    if (name == "software") return RendererChoice::Software;
    return std::nullopt;
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
    const std::string s = Lower(glRenderer);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr",
                             "microsoft basic render", "apple software renderer"}) {
        // For "llvmpipe (LLVM 15)" the match runs from 0 to 8, a space follows, and it counts. In
        // "swrast" the word "swr" is followed by a letter and is refused, but "swrast" itself
        // matches.
        const std::size_t at = s.find(word);
        if (at == std::string::npos) continue;
        // Whole words only: "swr" is OpenSWR, not part of a longer name.
        const std::size_t end = at + std::strlen(word);
        const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(s[at - 1]));
        const bool endOk = end == s.size() || !std::isalnum(static_cast<unsigned char>(s[end]));
        if (startOk && endOk) return true;
    }
    return false;
}

bool DrawInSoftware(RendererChoice choice, const std::optional<std::string>& glRenderer) {
    switch (choice) {
        case RendererChoice::Software:
            return true;
        case RendererChoice::OpenGl:
            return false;
        case RendererChoice::Auto:
            // Without an answer from the probe, Auto stays with the accelerated renderer.
            return glRenderer && IsSoftwareGlRenderer(*glRenderer);
    }
    return false;
}

bool ShouldProbeGl(RendererChoice choice) {
    if (choice != RendererChoice::Auto || Set("SDL_RENDER_DRIVER")) return false;
    if (Set("SDL_VIDEODRIVER")) {
        const std::string driver = Lower(SDL_getenv("SDL_VIDEODRIVER"));
        if (driver != "x11" && driver != "wayland") return false;
    }
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

GlProbe GlProbe::Start() {
    GlProbe probe;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return probe;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return probe;
    }
    if (pid == 0) {
        close(fds[0]);
        AskInChild(fds[1]);
    }
    // The parent must drop its copy of the write end, or read would never report the end of the
    // text.
    close(fds[1]);
    probe.pid_ = pid;
    probe.fd_ = fds[0];
    probe.started_ = Monotonic();
    return probe;
}

std::optional<std::string> GlProbe::Finish(int deadlineMs) {
    if (pid_ < 0) return std::nullopt;
    std::string text;
    bool ended = false;
    while (!ended && text.size() < 4096) {
        // The deadline runs from Start, not from this call: with 300 ms allowed and 200 already
        // gone, 100 remain. It is worked out anew each round, so interrupted waits do not extend
        // it.
        const double left = started_ + deadlineMs / 1000.0 - Monotonic();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, std::max(1, static_cast<int>(left * 1000.0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[256];
        const ssize_t k = read(fd_, buf, sizeof buf);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            ended = true;
            break;
        }
        text.append(buf, static_cast<std::size_t>(k));
    }
    // A child that closed the pipe is left to exit by itself, keeping its exit code; one that is
    // late is killed, since waiting for it could block.
    const int status = Reap(!ended);
    // Only a child that told all and ended well has an answer.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return std::nullopt;
    return text;
}

int GlProbe::Reap(bool kill) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ < 0) return -1;
    if (kill) ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the reaped child makes a second Reap harmless; its number may by then belong to
    // another process.
    pid_ = -1;
    return status;
}

GlProbe::~GlProbe() {
    Reap(true);
}

GlProbe::GlProbe(GlProbe&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      started_(other.started_) {}

GlProbe& GlProbe::operator=(GlProbe&& other) noexcept {
    if (this != &other) {
        // The child held so far is ended first, as overwriting its pid and descriptor would leak
        // both.
        Reap(true);
        pid_ = std::exchange(other.pid_, -1);
        fd_ = std::exchange(other.fd_, -1);
        started_ = other.started_;
    }
    return *this;
}

}  // namespace plat::sdl
