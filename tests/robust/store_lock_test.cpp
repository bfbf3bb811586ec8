// One copy of the game owns a store at a time. The lock is an advisory lock held by a process,
// so these tests take it in a forked child and try it from the parent: a second copy is turned
// away while the first lives (whichever path names the store), and a killed copy never leaves
// the store locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/prefs.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class StoreLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = support::UniqueTempFolder("store-lock");
        ASSERT_FALSE(dir.empty());
        path = (dir / "prefs.json").string();
    }
    void TearDown() override {
        if (child > 0) Kill();
        fs::remove_all(dir);
    }

    // A child process that takes the lock on lockPath and holds it until killed; false when it
    // could not take it.
    bool HoldInChild(const std::string& lockPath) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        child = fork();
        if (child == 0) {
            close(fds[0]);
            const plat::StoreLock lock = plat::StoreLock::Take(lockPath);
            const char answer = lock.result() == plat::StoreLock::Result::Taken ? 'y' : 'n';
            if (write(fds[1], &answer, 1) != 1) _exit(2);
            while (true) pause();
        }
        close(fds[1]);
        char c = 0;
        const bool taken = read(fds[0], &c, 1) == 1 && c == 'y';
        close(fds[0]);
        return taken;
    }
    void Kill() {
        support::KillAndWait(child);
        child = -1;
    }

    fs::path dir;
    std::string path;
    pid_t child = -1;
};

TEST_F(StoreLockTest, ASecondCopyIsTurnedAwayUntilTheFirstIsGone) {
    ASSERT_TRUE(HoldInChild(path));
    {
        const plat::StoreLock second = plat::StoreLock::Take(path);
        EXPECT_EQ(second.result(), plat::StoreLock::Result::Busy);
        EXPECT_NE(second.message().find("already running"), std::string::npos) << second.message();
        EXPECT_NE(second.message().find(path), std::string::npos) << second.message();
    }
    Kill();  // SIGKILL: no chance to clean up, the kernel drops the lock with the process
    const plat::StoreLock next = plat::StoreLock::Take(path);
    EXPECT_EQ(next.result(), plat::StoreLock::Result::Taken) << next.message();
}

// A symlink to the store and the store's own path are one store: the lock sits beside the file
// the link names.
TEST_F(StoreLockTest, ALinkToTheStoreIsTheSameStore) {
    fs::create_symlink(path, dir / "link.json");
    ASSERT_TRUE(HoldInChild((dir / "link.json").string()));
    EXPECT_EQ(plat::StoreLock::Take(path).result(), plat::StoreLock::Result::Busy);
    EXPECT_TRUE(fs::exists(path + ".lock"));
    EXPECT_FALSE(fs::exists(dir / "link.json.lock"));
}

// The lock is per process, not per store object: a run that lets go of its lock (it ends)
// frees the store for the next, and a lock taken twice in one process turns the second away
// too, so two stores of one program cannot both write one file.
TEST_F(StoreLockTest, TheLockIsReleasedWhenItsOwnerLetsGo) {
    {
        const plat::StoreLock first = plat::StoreLock::Take(path);
        ASSERT_EQ(first.result(), plat::StoreLock::Result::Taken);
        EXPECT_EQ(plat::StoreLock::Take(path).result(), plat::StoreLock::Result::Busy);
        plat::StoreLock moved = plat::StoreLock::Take(path + ".other");
        moved = plat::StoreLock::Take(path + ".third");  // the replaced lock is let go
        EXPECT_EQ(plat::StoreLock::Take(path + ".other").result(), plat::StoreLock::Result::Taken);
    }
    EXPECT_EQ(plat::StoreLock::Take(path).result(), plat::StoreLock::Result::Taken);
}

}  // namespace
