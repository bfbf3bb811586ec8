// The store file survives a process killed at any moment. A forked writer saves the store over
// and over (each save a different star count with a saved match that names the same count, so
// a mix of two saves shows); the test kills it with SIGKILL after a random delay, then opens
// the store as the next run of the game would. It must always read back as one whole save of
// that writer: never missing, empty, half written, mixed or set aside as damaged, and private
// to the user whatever the writer's umask. With two copies of the game writing the same store
// (each one as a run does: take the store's lock, load, add a star, save, let go), kills at
// random moments lose no star but the one in flight.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "match/stats.h"
#include "platform/prefs.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "table/stats_store.h"

namespace {

namespace fs = std::filesystem;

// The saved match written with save number i: its size varies from save to save (up to about
// 60 KB, so a write is often cut mid-way), and its text names i throughout.
std::string RecordFor(int i) {
    const std::string tag = "save-" + std::to_string(i) + ";";
    std::string text;
    const std::size_t size = 200 + static_cast<std::size_t>(i % 97) * 613;
    while (text.size() < size) text += tag;
    return text;
}

// The child: saves the store for ever, signalling on fd once the first save is on disk.
[[noreturn]] void WriteForEver(const std::string& path, int fd) {
    umask(0);  // the file must be private even so
    plat::PrefsStore store(std::make_unique<plat::FileMedium>(path), [](const std::string&) {});
    for (int i = 1;; ++i) {
        store.SetInt("stars", 1000 + i);
        store.SetString("savedgame_0", RecordFor(i));
        if (!store.Save()) _exit(3);
        if (i == 1 && write(fd, "r", 1) != 1) _exit(4);
    }
}

// One copy of the game, run after run: takes the store's lock (waiting while the other copy
// holds it), adds one star, saves, lets go; after each save that worked it writes one byte to
// fd.
[[noreturn]] void AddStarsForEver(const std::string& path, int fd) {
    signal(SIGPIPE, SIG_DFL);  // the test gone, the copy goes too
    for (;;) {
        plat::StoreLock lock = plat::StoreLock::Take(path);
        if (lock.result() == plat::StoreLock::Result::Busy) {
            usleep(200);
            continue;
        }
        if (lock.result() != plat::StoreLock::Result::Taken) _exit(5);
        plat::PrefsStore store(std::make_unique<plat::FileMedium>(path), [](const std::string&) {});
        const int stars = store.GetInt("stars", 1000) + 1;
        store.SetInt("stars", stars);
        store.SetString("savedgame_0", RecordFor(stars));
        if (!store.Save()) _exit(3);
        if (write(fd, "+", 1) != 1) _exit(4);
    }
}

class StoreKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = support::UniqueTempFolder("store-kill");
        ASSERT_FALSE(dir.empty());
        path = (dir / "prefs.json").string();
    }
    // Starts a writer, waits for its first save, kills it after delay; false if it did not die
    // of the signal (it failed a save, or ended some other way).
    bool KillWriterAfter(std::chrono::microseconds delay) {
        return support::KillWriterAfter(delay, [this](int fd) { WriteForEver(path, fd); });
    }

    void TearDown() override {
        for (const pid_t pid : adders)
            if (pid > 0) Reap(pid);
        fs::remove_all(dir);
    }

    // Starts a copy that adds stars; its confirmations come on fds[1].
    pid_t StartAdder(const int fds[2]) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            AddStarsForEver(path, fds[1]);
        }
        adders.push_back(pid);
        return pid;
    }
    // Kills an adder and waits for it; true when the kill is what ended it.
    bool Reap(pid_t pid) {
        for (pid_t& p : adders)
            if (p == pid) p = -1;
        return support::KilledBySigkill(support::KillAndWait(pid));
    }

    fs::path dir;
    std::string path;
    std::vector<pid_t> adders;  // reaped at the end, whatever the test's outcome
};

TEST_F(StoreKillTest, AKilledSaveAlwaysLeavesOneWholeEarlierSave) {
    std::mt19937 rng(20240229);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int killedWithTempLeft = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(KillWriterAfter(std::chrono::microseconds(delayUs(rng))));
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("prefs.json.tmp-", 0) == 0)
                ++killedWithTempLeft;
        // The next run owns the store first, as the game does (which clears that litter).
        const plat::StoreLock lock = plat::StoreLock::Take(path);
        ASSERT_EQ(lock.result(), plat::StoreLock::Result::Taken) << lock.message();

        std::vector<std::string> log;
        plat::PrefsStore store(std::make_unique<plat::FileMedium>(path),
                               [&log](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(log.empty()) << log.front();
        ASSERT_TRUE(store.HasKey("stars"));
        const int i = store.GetInt("stars") - 1000;
        ASSERT_GE(i, 1);
        EXPECT_EQ(store.GetString("savedgame_0"), RecordFor(i)) << "save " << i << " is mixed";

        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos)
                << entry.path() << ": nothing may be set aside";
    }
    // Not asserted (it depends on the machine), but shown: how often a kill caught a save
    // half-way, leaving its temporary file behind for the next writer to replace.
    RecordProperty("kills_mid_save", killedWithTempLeft);
}

TEST_F(StoreKillTest, TwoCopiesKilledAtRandomLoseNoSaveButTheOneInFlight) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    long confirmed = 0;
    const auto drain = [&] {
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) confirmed += n;
    };
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    pid_t copies[2] = {StartAdder(fds), StartAdder(fds)};
    // At least 30 kills and 40 saves, however slow the disk's flushes are.
    int kills = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kills < 30 || confirmed < 40) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << confirmed << " saves";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        drain();
        const int victim = kills % 2;
        ASSERT_TRUE(Reap(copies[victim])) << "a copy ended before it was killed";
        ++kills;
        copies[victim] = StartAdder(fds);
    }
    for (pid_t& pid : copies) {
        ASSERT_TRUE(Reap(pid));
        ++kills;
    }
    close(fds[1]);
    drain();
    close(fds[0]);

    std::vector<std::string> log;
    plat::PrefsStore store(std::make_unique<plat::FileMedium>(path),
                           [&log](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(log.empty()) << log.front();
    const long added = store.GetInt("stars", 1000) - 1000;
    EXPECT_GE(added, confirmed) << "a star a copy saved was lost";
    EXPECT_LE(added, confirmed + kills);
    EXPECT_EQ(store.GetString("savedgame_0"), RecordFor(store.GetInt("stars")))
        << "the stars and the record come from different saves";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos)
            << entry.path() << ": nothing may be set aside";
    RecordProperty("saves_confirmed", static_cast<int>(confirmed));
    RecordProperty("kills", kills);
}

}  // namespace

// The record of play is written as the table writes it at a match's end: the stars, the
// statistics (one match more each save, the history growing to its cap) and the tally of
// another mode's match in progress, all in one save. Killed at any moment, the next run reads
// one whole save: the statistics parse, and all three values name the same save.
namespace {

[[noreturn]] void WriteMatchesForEver(const std::string& path, int fd) {
    umask(0);
    plat::PrefsStore store(std::make_unique<plat::FileMedium>(path), [](const std::string&) {});
    stats::Stats record;
    for (int i = 1;; ++i) {
        stats::MatchTally hands;
        stats::RecordHand(hands, {1, true, i % 2 == 0, 0});
        hands.playSeconds = i;
        stats::RecordMatch(record, hands, {i % 3, 2, Level::Easy, 100, i % 90, 1'700'000'000 + i});
        store.SetInt("stars", 1000 + i);
        stats_store::StoreStats(store, record);
        stats::MatchTally inPlay;
        inPlay.playSeconds = i;
        stats_store::StoreTally(store, 1, inPlay);
        if (!store.Save()) _exit(3);
        if (i == 1 && write(fd, "r", 1) != 1) _exit(4);
    }
}

class StatsKillTest : public StoreKillTest {
  protected:
    bool KillMatchWriterAfter(std::chrono::microseconds delay) {
        return support::KillWriterAfter(delay, [this](int fd) { WriteMatchesForEver(path, fd); });
    }
};

TEST_F(StatsKillTest, AKilledMatchEndLeavesStarsStatisticsAndTallyOfOneSave) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(KillMatchWriterAfter(std::chrono::microseconds(delayUs(rng))));

        std::vector<std::string> log;
        plat::PrefsStore store(std::make_unique<plat::FileMedium>(path),
                               [&log](const std::string& line) { log.push_back(line); });
        const stats::Stats record =
            stats_store::LoadStats(store, [&log](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(log.empty()) << log.front();
        const int i = store.GetInt("stars") - 1000;
        ASSERT_GE(i, 1);
        int64_t matches = 0;
        for (const stats::Row& row : record.rows) matches += row.matches;
        EXPECT_EQ(matches, i) << "the statistics are of another save than the stars";
        ASSERT_EQ(record.history.size(), static_cast<size_t>(std::min(i, stats::kHistoryCap)));
        EXPECT_EQ(record.history.front().endedUtc, 1'700'000'000 + i);
        EXPECT_EQ(stats_store::LoadTally(store, 1, {}).playSeconds, i);
    }
}

}  // namespace
