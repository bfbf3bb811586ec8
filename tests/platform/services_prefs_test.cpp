/*
 * Exercises PrefsStore on real files, plus one case on an in-memory medium, covering reopening,
 * leftover temporary files, damaged contents, failed saves and the choice of the default path. The
 * file tests share one fixture: a test writes raw bytes or uses a store at the fixture's path,
 * closes it, then opens another to see what reached the disk. The stores of one test append to the
 * same log, so its line count also shows that a later open had nothing to report. Some tests
 * change process-wide state (umask, resource limits, a signal handler, environment variables) and
 * must put it back before other code depends on it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/json.h"
#include "platform/prefs.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

using support::ReadAll;

// Binary mode and truncation make the file hold exactly these bytes, zero bytes included. The
// stream closes on return, so a store opened next sees the whole text.
void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A private folder per test with the store file in it, a fixed clock for the set-aside names
// and the log lines the store wrote.
class PrefsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = support::UniqueTempFolder("prefs");
        ASSERT_FALSE(dir.empty());
        path = dir / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Each call builds a separate store on the same path, and destroying it saves whatever is
    // pending. In an expression such as Open()->GetInt("stars") the store closes at the end of the
    // statement. The clock and the log belong to the fixture, so they outlive a store local to a
    // test body.
    std::unique_ptr<PrefsStore> Open() {
        return std::make_unique<PrefsStore>(
            std::make_unique<FileMedium>(path.string(), &clock),
            [this](const std::string& line) { log.push_back(line); });
    }
    // Every file in the folder except the store itself.
    std::vector<fs::path> Others() const {
        // Directory iteration has no set order, so a caller that expects more than one file must
        // sort the result.
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path() != path) out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    fs::path path;
    base::ManualClock clock{1709210096};  // 2024-02-29 12:34:56 UTC
    std::vector<std::string> log;
};

TEST_F(PrefsFileTest, ValuesSurviveAReopen) {
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stars"), 0);  // never written: 0
        EXPECT_EQ(store->GetInt("ratecalls", 1), 1);
        EXPECT_FALSE(store->HasKey("stars"));
        store->SetInt("stars", 1001);
        store->SetInt("bgIdx", -3);
        store->SetString("savedgame_0", "{\"started\":\"2024-02-29 12:34:56\",\"laid\":[]}");
        store->SetString("empty", "");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        EXPECT_TRUE(store->Save());
        store->SetInt("nomusic", 1);  // not saved explicitly: saved when the store closes
    }
    // The first store has closed by now, so these values can only come from the file.
    auto store = Open();
    EXPECT_EQ(store->GetInt("stars"), 1001);
    EXPECT_EQ(store->GetInt("bgIdx"), -3);
    EXPECT_EQ(store->GetString("savedgame_0"), "{\"started\":\"2024-02-29 12:34:56\",\"laid\":[]}");
    EXPECT_TRUE(store->HasKey("empty"));
    // A stored empty string is not the same as a missing key: the default "def" must not be
    // returned here.
    EXPECT_EQ(store->GetString("empty", "def"), "");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("nomusic"), 1);
    // A value of the other type reads as the default.
    EXPECT_EQ(store->GetInt("savedgame_0", 7), 7);
    EXPECT_EQ(store->GetString("stars", "x"), "x");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Others().empty()) << "no temporary file may stay behind";
}

TEST_F(PrefsFileTest, HalfWrittenTemporaryFileFromACrashLeavesTheOldValue) {
    {
        auto store = Open();
        store->SetInt("stars", 1005);
        ASSERT_TRUE(store->Save());
    }
    // A crash in the middle of the next save leaves one of these behind (the first from an
    // older version of the game, the second from this one).
    WriteAll(path.string() + ".tmp", "{\"stars\":1006,\"savedg");
    // Both leftovers stop inside a key and carry 1006. Reading either as the store would show up
    // below as a wrong star count or a log line.
    WriteAll(path.string() + ".tmp-4242-1", "{\"stars\":1006,\"savedg");
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stars"), 1005);
        EXPECT_TRUE(log.empty());
        store->SetInt("stars", 1007);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_EQ(Open()->GetInt("stars"), 1007);
    // The next run, once it owns the store, clears the litter (and only that).
    WriteAll(dir / "prefs.json.tmpl", "a file of the user's");
    {
        // Taking the lock is the step that removes the leftovers. The lock's own file stays after
        // release, which is why prefs.json.lock is in the expected list. The name prefs.json.tmpl
        // starts with prefs.json.tmp, so a cleanup matching that bare prefix would delete the
        // user's file too.
        StoreLock lock = StoreLock::Take(path.string());
        ASSERT_EQ(lock.result(), StoreLock::Result::Taken) << lock.message();
    }
    std::vector<fs::path> left = Others();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{dir / "prefs.json.lock", dir / "prefs.json.tmpl"}));
}

TEST_F(PrefsFileTest, FileIsPrivateToTheUser) {
    // With no umask the mode seen below is the one the store asked for. Under a umask of 077 a
    // file requested as 0666 would also end up 0600, and the test would pass for the wrong reason.
    const mode_t old = umask(0);
    {
        auto store = Open();
        store->SetInt("stars", 1);
        EXPECT_TRUE(store->Save());
    }
    // Restored before the ASSERT below, which may leave the function early.
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct DamageCase {
    const char* name;
    std::string content;
};

class PrefsDamageTest : public PrefsFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, DamagedFileIsSetAsideIntactAndDefaultsAreUsed) {
    const std::string& content = GetParam().content;
    WriteAll(path, content);
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("stars"));
        EXPECT_EQ(store->GetInt("stars"), 0);
        // Fatal on purpose, since log[0] is indexed next.
        ASSERT_EQ(log.size(), 1u);
        const fs::path aside = path.string() + ".damaged-20240229-123456";
        EXPECT_NE(log[0].find(aside.string()), std::string::npos) << log[0];
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadAll(aside), content);
        // The store works on: the next save makes a fresh file.
        store->SetInt("stars", 1001);
        EXPECT_TRUE(store->Save());
    }
    // The file written after the damage loads without complaint, so the shared log still holds
    // just the first store's line.
    EXPECT_EQ(Open()->GetInt("stars"), 1001);
    EXPECT_EQ(log.size(), 1u);
}

// Array and String are valid JSON but not an object. BinaryZeros passes its length because a
// string built from a plain literal would stop at the first zero byte. OverSizeLimit is
// well-formed and fails on size alone: its padding already fills kMaxJsonBytes, so the text around
// it pushes the file past the limit.
INSTANTIATE_TEST_SUITE_P(
    Contents, PrefsDamageTest,
    ::testing::Values(DamageCase{"NotJson", "stars=1000"},
                      DamageCase{"Truncated", "{\"stars\":1000,\"bgI"}, DamageCase{"Empty", ""},
                      DamageCase{"Array", "[1000]"}, DamageCase{"String", "\"stars\""},
                      DamageCase{"BinaryZeros", std::string("\0\0\0\0", 4)},
                      DamageCase{"TooDeep", std::string(100, '[') + std::string(100, ']')},
                      DamageCase{"OverSizeLimit", "{\"stars\":1,\"pad\":\"" +
                                                      std::string(base::kMaxJsonBytes, 'x') +
                                                      "\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    WriteAll(path, "first");
    // The store is opened and closed within this statement, which is enough to set the file aside.
    Open();
    WriteAll(path, "second");
    Open();
    EXPECT_EQ(ReadAll(path.string() + ".damaged-20240229-123456"), "first");
    // The clock stands still, so both names would be identical. The second gets "-2" and the first
    // file keeps its content.
    EXPECT_EQ(ReadAll(path.string() + ".damaged-20240229-123456-2"), "second");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PrefsFileTest, EntriesOfTheWrongTypeAreDroppedAndTheRestKept) {
    // Eight entries, five of them unusable: a fraction, a boolean, an array, 5000000000 (above the
    // 32-bit maximum of 2147483647) and a null. That leaves stars, savedgame_0 and nomusic, the
    // three counted in the cleaned file.
    const std::string original =
        "{\"stars\":1012,\"bgIdx\":2.5,\"nosound\":true,\"savedgame_0\":\"{\\\"laid\\\":[]}\","
        "\"dominoIdx\":[1],\"ratecalls\":5000000000,\"Rating\":null,\"nomusic\":1}";
    WriteAll(path, original);
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stars"), 1012);
        EXPECT_EQ(store->GetInt("nomusic"), 1);
        EXPECT_EQ(store->GetString("savedgame_0"), "{\"laid\":[]}");
        for (const char* bad : {"bgIdx", "nosound", "dominoIdx", "ratecalls", "Rating"}) {
            EXPECT_FALSE(store->HasKey(bad)) << bad;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("dropped 5 entries"), std::string::npos) << log[0];
    }
    // The original is kept for inspection, and the file in place holds only the good entries.
    EXPECT_EQ(ReadAll(path.string() + ".damaged-20240229-123456"), original);
    const auto cleaned = base::ParseJson(ReadAll(path));
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->size(), 3u);
    auto again = Open();
    EXPECT_EQ(again->GetInt("stars"), 1012);
    EXPECT_EQ(log.size(), 1u) << "a cleaned file is not reported again";
}

// Ways a save can fail: the temporary file cannot be made (no file descriptor left), or the
// disk fills up mid-write.
enum class Fault : uint8_t { NoFileDescriptor, DiskFull };

class PrefsWriteFailureTest : public PrefsFileTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(PrefsWriteFailureTest, FailedSaveKeepsTheOldFileAndLogsOneLine) {
    auto store = Open();
    store->SetInt("stars", 1001);
    ASSERT_TRUE(store->Save());
    const std::string before = ReadAll(path);

    store->SetInt("stars", 1002);
    // Makes the text larger than the 1024-byte file limit set below. With stars alone it would be
    // about 14 bytes, and the save would fit.
    store->SetString("savedgame_2", std::string(8192, 'x'));
    bool saved = true;
    if (GetParam() == Fault::NoFileDescriptor) {
        rlimit old{};
        getrlimit(RLIMIT_NOFILE, &old);
        rlimit none = old;
        // Only the soft limit drops, so the process may raise it again without privileges. Zero
        // blocks new descriptors while those already open keep working. The old limit must return
        // before the checks below, which open files themselves.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
        saved = store->Save();
        setrlimit(RLIMIT_NOFILE, &old);
    } else {
        // Writing past RLIMIT_FSIZE fails with EFBIG, as a full disk fails with ENOSPC.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // With SIGXFSZ ignored, crossing this limit makes the write return an error; the signal's
        // default action would end the process.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        saved = store->Save();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path.string()), std::string::npos) << log[0];
    EXPECT_EQ(ReadAll(path), before);
    // This second store has no changes of its own, so closing it does not disturb the first one,
    // which still holds 1002 as pending.
    EXPECT_EQ(Open()->GetInt("stars"), 1001);
    EXPECT_TRUE(Others().empty()) << "the failed temporary file is removed";

    // The changes are still pending and go out with the next save that works.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("stars"), 1002);
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsWriteFailureTest,
                         ::testing::Values(Fault::NoFileDescriptor, Fault::DiskFull),
                         [](const auto& info) {
                             return std::string(info.param == Fault::NoFileDescriptor
                                                    ? "NoFileDescriptor"
                                                    : "DiskFull");
                         });

TEST_F(PrefsFileTest, StoreTooLargeToReadBackIsNeverWritten) {
    auto store = Open();
    store->SetInt("stars", 1003);
    ASSERT_TRUE(store->Save());
    // The value alone is as long as the limit, so the key and quotes around it take the text over.
    store->SetString("savedgame_1", std::string(base::kMaxJsonBytes, 'x'));
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(log.size(), 1u);
    store->DeleteKey("savedgame_1");
    // Closes the store before the reopening, so a save made at close is already on disk when the
    // file is read. With the big entry deleted, that save adds no log line.
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("stars"), 1003);
    EXPECT_EQ(log.size(), 1u) << "the file on disk stayed readable";
}

TEST(PrefsMemory, WriteFailureKeepsStoredTextAndChanges) {
    auto medium = std::make_unique<MemoryMedium>();
    // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
    // where it is, so the reference still reaches the medium inside the store.
    MemoryMedium& m = *medium;
    std::vector<std::string> log;
    // Declared after log, so it is destroyed first and a line logged while closing still has a
    // live vector to go to.
    PrefsStore store(std::move(medium), [&](const std::string& l) { log.push_back(l); });
    store.SetInt("AppOpneAds", 1);
    ASSERT_TRUE(store.Save());
    const auto before = m.text;
    m.failWrites = true;
    store.SetInt("AppOpneAds", 0);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(m.text, before);
    EXPECT_EQ(log.size(), 1u);
    m.failWrites = false;
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(*m.text, "{\"AppOpneAds\":0}");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    // Remembers a variable's value on the first call only, so setting XDG_CONFIG_HOME three times
    // in a test still restores what was there before the test. A null value removes the variable,
    // while "" sets it to empty.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // An absent variable is kept as nullopt, so the destructor unsets it and does not
            // leave it empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PrefsFileTest, DefaultPathFollowsTheEnvironmentAndMakesTheFolders) {
    EnvGuard env;
    const std::string home = (dir / "home").string();
    const std::string xdg = (dir / "xdg").string();
    // HOME points inside the test's folder, so the folders made below are removed by TearDown.
    env.Set("HOME", home.c_str());

    env.Set("DOMINOES_PREFS", (dir / "own/sub/p.json").c_str());
    env.Set("XDG_CONFIG_HOME", xdg.c_str());
    // DOMINOES_PREFS names the file itself and wins over XDG_CONFIG_HOME. Its parent folders are
    // created on the way.
    EXPECT_EQ(DefaultPrefsPath(), (dir / "own/sub/p.json").string());
    EXPECT_TRUE(fs::is_directory(dir / "own/sub"));

    // An empty value counts as not set, so the choice falls through to XDG_CONFIG_HOME.
    env.Set("DOMINOES_PREFS", "");
    EXPECT_EQ(DefaultPrefsPath(), xdg + "/dominoes/prefs.json");
    EXPECT_TRUE(fs::is_directory(xdg + "/dominoes"));

    env.Set("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
    EXPECT_EQ(DefaultPrefsPath(), home + "/.config/dominoes/prefs.json");
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DefaultPrefsPath(), home + "/.config/dominoes/prefs.json");
    struct stat st {};
    ASSERT_EQ(stat((home + "/.config/dominoes").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the folder is open to its
    // owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace plat
