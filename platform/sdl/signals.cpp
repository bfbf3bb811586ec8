#include "platform/sdl/signals.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace plat::sdl {

namespace {

// What the signal handler may touch: lock-free atomics only.
std::atomic<int> gWakeFd{-1};    // write end of the pipe the watching thread reads
std::atomic<int> gStops{0};      // stop signals seen since the handlers went in
std::atomic<int> gFirstStop{0};  // the first of them
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int sig) {
    const int savedErrno = errno;
    if (gStops.fetch_add(1) > 0) {
        // Already quitting and asked again: this one ends the process as it would by default
        // (it is delivered when the handler returns).
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        raise(sig);
    } else {
        gFirstStop.store(sig);
        const unsigned char byte = static_cast<unsigned char>(sig);
        const int fd = gWakeFd.load();
        if (fd >= 0) {
            const ssize_t n = write(fd, &byte, 1);
            (void)n;
        }
    }
    errno = savedErrno;
}

const char* SignalName(int sig) {
    const char* abbrev = sigabbrev_np(sig);
    return abbrev ? abbrev : "?";
}

}  // namespace

struct StopSignals::Impl {
    int readFd = -1;
    int writeFd = -1;
    std::vector<struct sigaction> before;  // one per caught signal
    struct sigaction pipeBefore {};
    std::thread watcher;
};

const std::vector<int>& StopSignals::Caught() {
    static const std::vector<int> signals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
    return signals;
}

void StopSignals::PushQuitEvent(int /*signal*/) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    if (SDL_PushEvent(&ev) < 0)
        std::fprintf(stderr, "dominoes: cannot ask the game to quit: %s\n", SDL_GetError());
}

StopSignals::StopSignals(std::function<void(int signal)> onStop) : impl_(std::make_unique<Impl>()) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make the signal pipe: ") +
                                 std::strerror(errno));
    impl_->readFd = fds[0];
    impl_->writeFd = fds[1];
    // The handler must never block on a full pipe; the first signal is all it ever writes.
    fcntl(impl_->writeFd, F_SETFL, fcntl(impl_->writeFd, F_GETFL) | O_NONBLOCK);
    int expected = -1;
    if (!gWakeFd.compare_exchange_strong(expected, impl_->writeFd)) {
        close(fds[0]);
        close(fds[1]);
        throw std::logic_error("StopSignals: one at a time");
    }
    gStops.store(0);
    gFirstStop.store(0);

    impl_->watcher = std::thread([fd = impl_->readFd, onStop = std::move(onStop)] {
        for (;;) {
            unsigned char byte = 0;
            const ssize_t n = read(fd, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || byte == 0) return;  // 0: the object is going away
            std::fprintf(stderr, "dominoes: SIG%s: quitting as if the window were closed\n",
                         SignalName(byte));
            if (onStop) onStop(byte);
        }
    });

    struct sigaction act {};
    act.sa_handler = OnStopSignal;
    sigemptyset(&act.sa_mask);
    // While one stop signal is handled, the others wait, so only one counts as the first.
    for (int sig : Caught()) sigaddset(&act.sa_mask, sig);
    act.sa_flags = SA_RESTART;
    impl_->before.resize(Caught().size());
    for (size_t i = 0; i < Caught().size(); ++i) {
        sigaction(Caught()[i], nullptr, &impl_->before[i]);
        // Started with it ignored (nohup, a background job of a script): it stays ignored.
        if (impl_->before[i].sa_handler == SIG_IGN) continue;
        sigaction(Caught()[i], &act, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &impl_->pipeBefore);
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < Caught().size(); ++i) sigaction(Caught()[i], &impl_->before[i], nullptr);
    sigaction(SIGPIPE, &impl_->pipeBefore, nullptr);
    gWakeFd.store(-1);
    const unsigned char stop = 0;
    while (write(impl_->writeFd, &stop, 1) < 0 && errno == EINTR) {
    }
    impl_->watcher.join();
    close(impl_->readFd);
    close(impl_->writeFd);
}

int StopSignals::received() const {
    return gFirstStop.load();
}

namespace {

std::function<void()>& LostDisplaySaveNow() {
    static std::function<void()> save;
    return save;
}

// Xlib calls this when the connection is gone; the process must not return into Xlib.
int OnLostDisplay(Display*) {
    static bool saving = false;
    if (!saving && LostDisplaySaveNow()) {
        saving = true;
        std::fputs(
            "dominoes: the connection to the display was lost; saving the match and "
            "quitting\n",
            stderr);
        LostDisplaySaveNow()();
    } else {
        std::fputs("dominoes: the connection to the display was lost; quitting\n", stderr);
    }
    _exit(1);
}

}  // namespace

LostDisplaySave::LostDisplaySave(std::function<void()> saveNow) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // Xlib is SDL's, already loaded with the X11 driver: looked up, not linked.
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    void* symbol = dlsym(RTLD_DEFAULT, "XSetIOErrorHandler");
    if (!symbol) return;
    LostDisplaySaveNow() = std::move(saveNow);
    reinterpret_cast<SetHandler>(symbol)(&OnLostDisplay);
    active_ = true;
}

// Xlib keeps the handler (it exits by itself after one that returns); with no save to run, it
// only says why the game ends.
LostDisplaySave::~LostDisplaySave() {
    LostDisplaySaveNow() = nullptr;
}

}  // namespace plat::sdl
