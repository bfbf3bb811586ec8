#pragma once
// Forked children for the tests that kill a copy of the game's store code at a random moment
// (SIGKILL: no handler, no clean-up, as a crash or a power cut would leave it) and then look at
// what it left on disk.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace support {

// Kills pid with SIGKILL and waits for it to end; returns its wait status.
inline int KillAndWait(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// True when the status is that of a process ended by SIGKILL.
inline bool KilledBySigkill(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Forks a writer, writer(fd) (which never returns), waits until it writes its first byte to fd
// (it has saved once), lets it run for delay and kills it. True when it got that far and the
// kill is what ended it; false when it failed a save or ended some other way.
template <typename Writer>
bool KillWriterAfter(std::chrono::microseconds delay, Writer writer) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        writer(fds[1]);
        _exit(1);  // a writer that returns has failed
    }
    close(fds[1]);
    char c = 0;
    const bool ready = read(fds[0], &c, 1) == 1;
    close(fds[0]);
    if (ready) std::this_thread::sleep_for(delay);
    const int status = KillAndWait(pid);
    return ready && KilledBySigkill(status);
}

}  // namespace support
