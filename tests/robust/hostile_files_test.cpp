// Hostile files: a store file or a stored record that is huge, deeply nested, not UTF-8, or
// has the right keys with values of the wrong type. Each is refused cleanly: the store file is
// set aside byte for byte with one log line (or only its bad entries are dropped), a saved
// match is not offered, an owned-designs record adds nothing; and the game goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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
        const char* base = std::getenv("DOMINOES_TEST_TMP");
        const fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string templ = (root / "hostile-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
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
    plat::ManualClock clock{1767225600};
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
                "{\"stars\":1004,\"pad\":\"" + std::string(plat::kMaxJsonBytes, 'x') + "\"}"},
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
    EXPECT_GT(text->size(), plat::kMaxJsonBytes);
    EXPECT_LT(text->size(), plat::kMaxJsonBytes + 65536) << "read far past the limit";

    auto store = Open();
    ExpectSetAsideAndFresh(*store, size);
}

// A folder where the store file should be (made by hand, or by a tool gone wrong): it reads
// as damaged and is moved aside with everything in it; the store then starts a file afresh.
TEST_F(HostileStoreFile, AFolderInPlaceOfTheFileIsMovedAsideWithItsContents) {
    fs::create_directory(path);
    std::ofstream(path / "keep.txt") << "mine";
    auto store = Open();
    EXPECT_FALSE(store->HasKey("stars"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(ReadAll(Aside() / "keep.txt"), "mine");
    store->SetInt("stars", 1001);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("stars"), 1001);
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
                  RealRecordWith("\"" + std::string(plat::kMaxJsonBytes, 'x') + "\"")},
        BadRecord{"NestedPastTheLimit", RealRecordWith(Nested(plat::kMaxJsonDepth))},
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
    const std::string deep = RealRecordWith(Nested(plat::kMaxJsonDepth - 1));
    EXPECT_TRUE(ValidateSavedRecord(deep, 0, 2).usable);
    std::string big = RealRecordWith("\"\"");
    big = RealRecordWith("\"" + std::string(plat::kMaxJsonBytes - big.size(), 'x') + "\"");
    ASSERT_EQ(big.size(), plat::kMaxJsonBytes);
    EXPECT_TRUE(ValidateSavedRecord(big, 0, 2).usable);
    EXPECT_TRUE(UsableSavedRecord(big, 0, 2));
}

}  // namespace
