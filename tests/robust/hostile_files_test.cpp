// Hostile files: a store file or a stored record that is huge, deeply nested, not UTF-8, or
// has the right keys with values of the wrong type. Each is refused cleanly: the store file is
// set aside byte for byte with one log line (or only its bad entries are dropped), a saved
// match is not offered, an owned-designs record adds nothing; and the game goes on. Paths that
// are not what they seem (a device, a FIFO or a folder as the store, a link planted where a
// save's temporary file goes, a symlinked or read-only store) are never written through,
// renamed or replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/json.h"
#include "match/saved.h"
#include "platform/prefs.h"
#include "shell/saved_summary.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using support::ReadAll;

// A record the game writes: the second hand of a two-player Draw match.
std::string RealRecord() {
    SaveInput in;
    in.started = "2026-01-01 10:00:00";
    in.laid = {{27, 0}, {26, 27}};
    in.hands = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}};
    in.handCount = 2;
    in.you = 12;
    in.opponent = 30;
    return BuildSavedRecord(in);
}

// The real record with one more member, "pad", holding value (JSON text).
std::string RealRecordWith(const std::string& value) {
    std::string text = RealRecord();
    text.pop_back();
    return text + ",\"pad\":" + value + "}";
}

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// ---- The store file ----

class HostileStoreFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = support::UniqueTempFolder("hostile");
        ASSERT_FALSE(dir.empty());
        path = dir / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<plat::PrefsStore> Open() {
        return std::make_unique<plat::PrefsStore>(
            std::make_unique<plat::FileMedium>(path.string(), &clock),
            [this](const std::string& line) { log.push_back(line); });
    }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path Aside() const { return path.string() + ".damaged-20260101-000000"; }

    // The store took nothing from the file, set it aside whole with one line, and works on.
    void ExpectSetAsideAndFresh(plat::PrefsStore& store, std::uintmax_t size) {
        EXPECT_FALSE(store.HasKey("stars"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(Aside().string()), std::string::npos) << log[0];
        EXPECT_FALSE(fs::exists(path));
        ASSERT_TRUE(fs::exists(Aside()));
        EXPECT_EQ(fs::file_size(Aside()), size);
        store.SetInt("stars", 1001);
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(Open()->GetInt("stars"), 1001);
    }

    fs::path dir;
    fs::path path;
    base::ManualClock clock{1767225600};
    std::vector<std::string> log;
};

struct BadFile {
    const char* name;
    std::string content;
};

class HostileStoreContent : public HostileStoreFile,
                            public ::testing::WithParamInterface<BadFile> {};

TEST_P(HostileStoreContent, IsSetAsideWholeAndTheStoreStartsAfresh) {
    const std::string& content = GetParam().content;
    Write(content);
    auto store = Open();
    ExpectSetAsideAndFresh(*store, content.size());
    EXPECT_EQ(ReadAll(Aside()), content);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileStoreContent,
    ::testing::Values(
        // A valid store just past the size limit: refused unparsed.
        BadFile{"HugeButValid",
                "{\"stars\":1004,\"pad\":\"" + std::string(base::kMaxJsonBytes, 'x') + "\"}"},
        // A million brackets: refused by the nesting limit before any parsing.
        BadFile{"MillionDeep", "{\"stars\":" + Nested(1000000) + "}"},
        BadFile{"NotUtf8", "{\"stars\":1004,\"savedgame_0\":\"\xff\xfe caf\xe9\"}"},
        BadFile{"Utf16", std::string("{\0\"\0s\0\"\0:\0001\0}\0", 14)},
        BadFile{"LoneSurrogateEscape", "{\"stars\":1004,\"savedgame_0\":\"\\ud800\"}"},
        BadFile{"TwoObjects", "{\"stars\":1004}{\"stars\":1005}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of a gigabyte (sparse, so the test writes almost nothing): the store reads no further
// than its size limit, refuses it and sets it aside by renaming, so nothing is copied.
TEST_F(HostileStoreFile, AGigabyteFileIsReadOnlyToTheLimitAndSetAsideByRenaming) {
    const std::uintmax_t size = std::uintmax_t{1} << 30;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "{\"stars\":1004,\"x\":\"", 19), 19);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
        close(fd);
    }
    plat::FileMedium medium(path.string(), &clock);
    const std::optional<std::string> text = medium.Read();
    ASSERT_TRUE(text);
    EXPECT_GT(text->size(), base::kMaxJsonBytes);
    EXPECT_LT(text->size(), base::kMaxJsonBytes + 65536) << "read far past the limit";

    auto store = Open();
    ExpectSetAsideAndFresh(*store, size);
}

// ---- Paths that are not what they seem ----

// Something other than a regular file where the store should be: a folder (made by hand, or
// by a tool gone wrong), a FIFO (open() would block for ever), a socket, a device node (as
// root, renaming /dev/null aside would break the system), or a link to one. The devices are
// made in the test's folder (a copy of /dev/null's node), so a fault never touches /dev. None is
// opened, renamed or replaced: the run starts on defaults, saves nothing and says so once.
enum class Node : uint8_t { Folder, Fifo, Socket, CharDevice, LinkToDevice };

struct SpecialCase {
    const char* name;
    Node node;
    const char* kind;  // as the messages name it
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileStorePath : public HostileStoreFile,
                         public ::testing::WithParamInterface<SpecialCase> {
  protected:
    // Makes the node at path; false when this machine does not allow it.
    bool Make(Node node) {
        switch (node) {
            case Node::Folder:
                fs::create_directory(path);
                std::ofstream(path / "keep.txt") << "mine";
                return true;
            case Node::Fifo:
                return mkfifo(path.c_str(), 0600) == 0;
            case Node::Socket: {
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                if (path.string().size() >= sizeof addr.sun_path) return false;
                std::strcpy(addr.sun_path, path.c_str());
                const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
                close(fd);
                return ok;
            }
            case Node::CharDevice:
                return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            case Node::LinkToDevice:
                if (mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) return false;
                fs::create_symlink("null", path);
                return true;
        }
        return false;
    }
};

TEST_P(HostileStorePath, IsRefusedAndLeftExactlyAsItWas) {
    if (!Make(GetParam().node)) GTEST_SKIP() << "cannot make " << GetParam().kind << " here";
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    struct stat device {};
    const bool linked = GetParam().node == Node::LinkToDevice;
    if (linked) {
        ASSERT_EQ(lstat((dir / "null").c_str(), &device), 0);
    }

    // The game's start refuses it before making anything beside it.
    const plat::StoreLock lock = plat::StoreLock::Take(path.string());
    EXPECT_EQ(lock.result(), plat::StoreLock::Result::NotAFile);
    EXPECT_NE(lock.message().find(GetParam().kind), std::string::npos) << lock.message();

    // The store on its own refuses it too, without blocking in open() on a FIFO.
    alarm(20);  // a hang fails the test rather than stalling the run
    {
        auto store = Open();
        EXPECT_FALSE(store->saving());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(GetParam().kind), std::string::npos) << log[0];
        store->SetInt("stars", 1001);
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::NotSaving);
        EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::None) << "told once";
    }
    alarm(0);

    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end());
    const std::vector<fs::path> expected =
        linked ? std::vector<fs::path>{dir / "null", path} : std::vector<fs::path>{path};
    EXPECT_EQ(entries, expected) << "nothing made or moved beside it";
    if (GetParam().node == Node::Folder) {
        EXPECT_EQ(ReadAll(path / "keep.txt"), "mine");
    }
    if (linked) {
        struct stat deviceAfter {};
        ASSERT_EQ(lstat((dir / "null").c_str(), &deviceAfter), 0);
        EXPECT_EQ(deviceAfter.st_ino, device.st_ino);
        EXPECT_TRUE(S_ISCHR(deviceAfter.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, HostileStorePath,
    ::testing::Values(SpecialCase{"Folder", Node::Folder, "a folder"},
                      SpecialCase{"Fifo", Node::Fifo, "a FIFO"},
                      SpecialCase{"Socket", Node::Socket, "a socket"},
                      SpecialCase{"CharDevice", Node::CharDevice, "a character device"},
                      SpecialCase{"LinkToDevice", Node::LinkToDevice, "a character device"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged store whose set-aside name would be too long for the file system cannot be set
// aside: it stays in place byte for byte, the run plays on defaults (or on its good entries)
// and never saves over it, and the player is told once.
TEST_F(HostileStoreFile, ADamagedStoreThatCannotBeSetAsideIsNeverSavedOver) {
    // 240 bytes of name: the file fits, "<name>.damaged-YYYYMMDD-HHMMSS" does not.
    path = dir / (std::string(230, 'p') + ".json.xyz");
    for (const std::string& content :
         {std::string("{\"stars\":1044,\"savedgame_0\":\"{}\""),             // not JSON
          std::string("{\"stars\":1044,\"bgIdx\":[3],\"dominoIdx\":2}")}) {  // one bad entry
        SCOPED_TRACE(content);
        log.clear();
        Write(content);
        {
            auto store = Open();
            EXPECT_FALSE(store->saving());
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("could not be set aside"), std::string::npos) << log[0];
            store->SetInt("stars", 1001);
            store->SetString("savedgame_1", "{}");
            EXPECT_FALSE(store->Save());
            EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::NotSaving);
        }  // closing the store saves nothing either
        EXPECT_EQ(ReadAll(path), content);
        std::vector<fs::path> entries;
        for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
        EXPECT_EQ(entries, std::vector<fs::path>{path});
    }
}

// A link planted where a save's temporary file goes (the old fixed name, and the very name this
// process would take next) is never written through: the file it points to keeps its text and
// its mode, and the store is saved all the same.
TEST_F(HostileStoreFile, ATemporaryFileLinkIsNeverFollowed) {
    const fs::path victim = dir / "letter.txt";
    std::ofstream(victim) << "Dear diary";
    fs::permissions(victim, fs::perms(0644));
    fs::create_symlink(victim, path.string() + ".tmp");
    for (int n = 1; n <= 3; ++n)
        fs::create_symlink(
            victim, path.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n));
    auto store = Open();
    for (int i = 0; i < 3; ++i) {
        store->SetInt("stars", 1001 + i);
        EXPECT_TRUE(store->Save()) << (log.empty() ? "" : log.back());
    }
    EXPECT_EQ(ReadAll(victim), "Dear diary");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0644));
    EXPECT_EQ(Open()->GetInt("stars"), 1003);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
}

// A store path that is a symlink (a store kept in a synced folder, say) stays a link: saves
// replace its target atomically in the target's folder, and a damaged target is set aside
// there too.
TEST_F(HostileStoreFile, ASymlinkedStoreStaysALinkAndItsTargetIsReplaced) {
    const fs::path elsewhere = dir / "synced";
    fs::create_directory(elsewhere);
    const fs::path target = elsewhere / "prefs.json";
    std::ofstream(target) << "{\"stars\":1040}";
    fs::create_symlink("synced/prefs.json", path);  // relative, as links often are
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stars"), 1040);
        store->SetInt("stars", 1041);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), "synced/prefs.json");
    EXPECT_EQ(ReadAll(target), "{\"stars\":1041}");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    for (const auto& folder : {dir, elsewhere})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();

    std::ofstream(target, std::ios::trunc) << "{\"stars\":";
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("stars"));
        store->SetInt("stars", 1001);
        EXPECT_TRUE(store->Save());
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadAll(elsewhere / "prefs.json.damaged-20260101-000000"), "{\"stars\":");
    EXPECT_EQ(ReadAll(target), "{\"stars\":1001}");
}

// A store file the player made read-only is kept as it is: no save replaces it (the folder
// would allow the rename), the log says so once, the player is told once.
TEST_F(HostileStoreFile, AReadOnlyStoreFileIsNeverReplaced) {
    Write("{\"stars\":1040}");
    fs::permissions(path, fs::perms(0444));
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("stars"), 1040);
        for (int i = 0; i < 3; ++i) {
            store->SetInt("stars", 1041 + i);
            EXPECT_FALSE(store->Save());
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("read-only"), std::string::npos) << log[0];
        EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::ReadOnly);
        EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::None);
    }
    EXPECT_EQ(ReadAll(path), "{\"stars\":1040}");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
}

// Every failed save (here: the store's folder is gone) is one notice for the player in the run,
// however many saves fail.
TEST_F(HostileStoreFile, FailedSavesAreOneNoticePerRun) {
    auto store = Open();
    store->SetInt("stars", 1001);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::None);
    fs::remove_all(dir);
    for (int i = 0; i < 3; ++i) {
        store->SetInt("stars", 1002 + i);
        EXPECT_FALSE(store->Save());
    }
    EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::SaveFailed);
    EXPECT_EQ(store->TakeNotice(), plat::StoreNotice::None);
    EXPECT_EQ(log.size(), 1u) << "the same failure is logged once";
    fs::create_directories(dir);  // for TearDown and the pending save at close
}

// The right keys with values of the wrong type: entries the store cannot hold (not an int
// within 32 bits, not a string) go, the rest stay, and the original is set aside for the
// record. A string where the game keeps an int ("stars") is a string entry to the store; the
// menu then keeps its default (see the hostile store values test).
TEST_F(HostileStoreFile, WrongTypesAreDroppedOneByOneAndTheRestIsKept) {
    const std::string content =
        R"({"stars":"1004","bgIdx":[3],"dominoIdx":2.5,"nomusic":true,"nosound":null,)"
        R"("ratecalls":4294967296,"Rating":{"x":1},"savedgame_1":{"laid":[]},)"
        R"("ShowFullScreen":-2147483649,"AppOpneAds":1,"savedgame_0":"{}","purchases":"[]"})";
    Write(content);
    auto store = Open();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("dropped 8 entries"), std::string::npos) << log[0];
    EXPECT_EQ(ReadAll(Aside()), content);
    for (const char* gone : {"bgIdx", "dominoIdx", "nomusic", "nosound", "ratecalls", "Rating",
                             "savedgame_1", "ShowFullScreen"})
        EXPECT_FALSE(store->HasKey(gone)) << gone;
    EXPECT_EQ(store->GetInt("AppOpneAds"), 1);
    EXPECT_EQ(store->GetString("stars"), "1004");
    EXPECT_EQ(store->GetString("savedgame_0"), "{}");
    EXPECT_EQ(store->GetString("purchases"), "[]");
    // The cleaned store was written back: the next run loads it without a word.
    log.clear();
    EXPECT_EQ(Open()->GetInt("AppOpneAds"), 1);
    EXPECT_TRUE(log.empty());
}

// ---- The saved-match record ----

struct BadRecord {
    const char* name;
    std::string text;
};

class HostileSavedRecord : public ::testing::TestWithParam<BadRecord> {};

TEST_P(HostileSavedRecord, IsNotOffered) {
    const std::string& text = GetParam().text;
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_FALSE(ValidateSavedRecord(text, mode, 2).usable) << "mode " << mode;
        EXPECT_FALSE(ParseSavedRecord(text, mode, 2)) << "mode " << mode;
        EXPECT_FALSE(UsableSavedRecord(text, mode, 2)) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, HostileSavedRecord,
    ::testing::Values(
        BadRecord{"OverTheSizeLimit",
                  RealRecordWith("\"" + std::string(base::kMaxJsonBytes, 'x') + "\"")},
        BadRecord{"NestedPastTheLimit", RealRecordWith(Nested(base::kMaxJsonDepth))},
        BadRecord{"MillionDeep", RealRecordWith(Nested(1000000))},
        BadRecord{"NotUtf8", RealRecordWith("\"\xc3\x28\"")},
        BadRecord{"LaidIsText", R"({"laid":"27","players":[{"ids":[]},{"ids":[]}]})"},
        BadRecord{"LaidEntryOfNumbers", R"({"laid":[[27,0]],"players":[{"ids":[]},{"ids":[]}]})"},
        BadRecord{"PlayersIsObject", R"({"laid":[],"players":{"ids":["1"]}})"},
        BadRecord{"IdsAreNumbers", R"({"laid":[],"players":[{"ids":[1]},{"ids":[2]}]})"},
        BadRecord{"TurnIsANumber", R"({"laid":[],"turn":1})"},
        BadRecord{"HandCountIsAnArray", R"({"laid":[],"handcount":["2"]})"},
        BadRecord{"ScoreIsNull", R"({"laid":[],"you":null})"},
        BadRecord{"ScoreHasASign", R"({"laid":[],"you":"+5"})"},
        BadRecord{"ScorePastTheIntRange", R"({"laid":[],"opponent":"2147483648"})"},
        BadRecord{"StartedIsANumber", R"({"started":20260101,"laid":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Right at the limits a record the game wrote is still resumed: the limits refuse only what the
// game could never have written.
TEST(HostileSavedRecordLimits, ARecordJustWithinTheLimitsIsStillUsable) {
    // The object itself is one level: a member nested one short of the limit fits exactly.
    const std::string deep = RealRecordWith(Nested(base::kMaxJsonDepth - 1));
    EXPECT_TRUE(ValidateSavedRecord(deep, 0, 2).usable);
    std::string big = RealRecordWith("\"\"");
    big = RealRecordWith("\"" + std::string(base::kMaxJsonBytes - big.size(), 'x') + "\"");
    ASSERT_EQ(big.size(), base::kMaxJsonBytes);
    EXPECT_TRUE(ValidateSavedRecord(big, 0, 2).usable);
    EXPECT_TRUE(UsableSavedRecord(big, 0, 2));
}

}  // namespace
