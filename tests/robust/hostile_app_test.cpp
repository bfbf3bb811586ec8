// The whole app started on a hostile store (extreme numbers, damaged saved matches, odd owned
// designs) and played through its screens by the app bot for two matches. The app must keep
// playing with every invariant of the soak check holding after every frame, and lose nothing:
// a record it cannot use stays stored as it was until a new match of its mode replaces or
// deletes it.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "match/saved.h"
#include "shell/app_fixture.h"
#include "shell/message_box.h"
#include "shell/saved_summary.h"
#include "sim/app_bot.h"
#include "sim/sim_check.h"
#include "table/language.h"

namespace {

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

struct HostileStore {
    const char* name;
    base::Json store;             // the store's entries
    int starsAtTheEnd = -1;       // when the stars must be exactly this after the run
    std::vector<int> ownedTiles;  // when not empty: dominoesAvailables after the first menu
};

void PrintTo(const HostileStore& c, std::ostream* os) {
    *os << c.name;
}

const HostileStore kStores[] = {
    {"ExtremeNumbers",
     {{"stars", INT_MAX},
      {"ratecalls", INT_MAX},
      {"bgIdx", -1},
      {"dominoIdx", 6},
      {"nosound", 7},
      {"nomusic", -3},
      {"ShowFullScreen", INT_MAX},
      {"AppOpneAds", INT_MIN},
      {"Rating", 5}},
     INT_MAX,
     {}},
    {"DamagedSavedMatches",
     {{"stars", "1004"},
      {"savedgame_0", R"({"laid":[],"handcount":"2","pad":)" + Nested(500) + "}"},
      {"savedgame_1", R"({"laid":"27","players":{"ids":[]},"turn":1})"},
      {"savedgame_2", R"({"started":"2026-13-01 00:00:00","laid":[],"handcount":"3"})"}},
     -1,
     {}},
    {"PurchasesNotAnObject", {{"purchases", "[1,2]"}}, -1, {0}},
    {"PurchasesOfOddTypes",
     {{"purchases", R"({"backgrounds":"all","dominoes":[1e99,"x",null,[1],7,-2]})"}},
     -1,
     {0, 7, -2}},
};

class HostileAppTest : public ::testing::TestWithParam<HostileStore> {};

TEST_P(HostileAppTest, TheAppPlaysOnAndLosesNothing) {
    const HostileStore& c = GetParam();
    auto medium = std::make_unique<plat::MemoryMedium>();
    medium->text = base::Compact(c.store);
    plat::MemoryMedium* memory = medium.get();
    AppFixture f(std::move(medium));
    std::map<std::string, std::string> before;
    for (int mode = 0; mode < 3; ++mode) {
        const std::string key = "savedgame_" + std::to_string(mode);
        if (f.app->prefs().HasKey(key)) before[key] = f.app->prefs().GetString(key);
    }

    sim::InvariantCheck check(f.backend.engine(), f.app->prefs(), f.app->data(), true);
    base::SeededRandom botRandom(8);
    AppBot bot(botRandom, BotPolicy::Random);
    f.backend.engine().scenes().AddLoadListener([&](int n, plat::Scene&) { bot.SceneLoaded(n); });
    f.app->Launch();
    int matchesEnded = 0;
    bool wasEnded = false;
    bool menuSeen = false;
    std::optional<std::string> fault;
    const bool done = f.RunUntil(
        [&] {
            if (f.sdk.fullScreenAdShowing()) f.sdk.CloseFullScreenAd();
            plat::Scene* scene = f.backend.engine().scenes().current();
            const bool table = f.scene() == 2 && scene && scene->started();
            check.AfterFrame(table ? &f.table().gameManager() : nullptr);
            if (f.scene() == 1 && !menuSeen) {
                menuSeen = true;
                if (!c.ownedTiles.empty()) {
                    EXPECT_EQ(f.app->data().dominoesAvailables, c.ownedTiles);
                }
                EXPECT_EQ(f.app->data().bgIdx, 0);
                EXPECT_EQ(f.app->data().dominoIdx, 0);
            }
            fault = bot.Act(f.backend.engine());
            const bool ended = table && f.table().gameManager().gameEnded;
            if (ended && !wasEnded) ++matchesEnded;
            wasEnded = ended;
            return fault.has_value() || check.fault().has_value() || matchesEnded >= 2;
        },
        4000);
    EXPECT_TRUE(done) << "the app stalled";
    EXPECT_FALSE(fault) << *fault;
    EXPECT_FALSE(check.fault()) << *check.fault();
    EXPECT_EQ(matchesEnded, 2);
    EXPECT_GE(check.wins(), 1) << "a won match is what tests the star count";
    if (c.starsAtTheEnd >= 0) {
        EXPECT_EQ(f.app->data().stars, c.starsAtTheEnd);
    }

    // A record the app could not use is still there, or a new match of its mode replaced it with
    // one the menu offers, or deleted it.
    for (const auto& [key, text] : before) {
        const int mode = key.back() - '0';
        if (!f.app->prefs().HasKey(key)) continue;
        const std::string now = f.app->prefs().GetString(key);
        if (now == text) continue;
        EXPECT_TRUE(UsableSavedRecord(now, mode, f.app->data().playerCount)) << key << ": " << now;
    }
    if (std::string(c.name) == "PurchasesNotAnObject") {
        EXPECT_FALSE(f.app->prefs().HasKey("purchases"));
    } else if (c.store.contains("purchases")) {
        EXPECT_EQ(f.app->prefs().GetString("purchases"), c.store["purchases"].get<std::string>());
    }
    // The store the app owns, saved as it would be at exit, reads back whole and unreported.
    EXPECT_TRUE(f.app->prefs().Save());
    ASSERT_TRUE(memory->text);
    std::vector<std::string> log;
    auto copy = std::make_unique<plat::MemoryMedium>();
    copy->text = memory->text;
    plat::PrefsStore reread(std::move(copy), [&log](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
}

// The disk is full from the first menu on: every save fails, says so in one line and keeps the
// old store whole; the game plays a match regardless, and once there is room again the next
// save writes everything that was held back.
TEST(FullDisk, TheGamePlaysOnKeepsTheOldStoreAndSavesEverythingOnceThereIsRoom) {
    auto medium = std::make_unique<plat::MemoryMedium>();
    medium->text = R"({"bgIdx":2,"stars":1003})";
    plat::MemoryMedium* memory = medium.get();
    AppFixture f(std::move(medium));
    f.LaunchToMenu();
    const std::string old = *memory->text;
    memory->failWrites = true;

    base::SeededRandom botRandom(8);
    AppBot bot(botRandom, BotPolicy::Random, 0);
    f.backend.engine().scenes().AddLoadListener([&](int n, plat::Scene&) { bot.SceneLoaded(n); });
    bot.SceneLoaded(1);
    std::optional<std::string> fault;
    const bool ended = f.RunUntil(
        [&] {
            if (f.sdk.fullScreenAdShowing()) f.sdk.CloseFullScreenAd();
            fault = bot.Act(f.backend.engine());
            return fault.has_value() || (f.scene() == 2 && f.table().gameManager().gameEnded);
        },
        4000);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(fault) << *fault;
    EXPECT_EQ(*memory->text, old) << "a failed save keeps the old store";
    int failures = 0;
    for (const std::string& line : f.services.logLines) {
        if (line.rfind("Preferences not saved", 0) != 0) continue;
        ++failures;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line per failure: " << line;
    }
    EXPECT_GT(failures, 0);

    memory->failWrites = false;
    ASSERT_TRUE(f.app->prefs().Save());
    plat::PrefsStore reread(std::make_unique<plat::MemoryMedium>(*memory));
    EXPECT_EQ(reread.Serialize(), f.app->prefs().Serialize()) << "nothing held back is lost";
    EXPECT_EQ(reread.GetInt("stars", 1000), f.app->data().stars);
}

// When the store cannot be saved (the disk full from the first menu on) or was damaged and
// could not be set aside, the player is told in the game's message box, once in the run
// however many saves fail, and a store kept untouched is still untouched when the game ends.
struct StoreTrouble {
    const char* name;
    std::string text;   // the store at the start
    bool failWrites;    // from the first menu on
    bool failSetAside;  // the damaged text cannot be set aside
    int32_t told;       // the text key of the message
};

void PrintTo(const StoreTrouble& c, std::ostream* os) {
    *os << c.name;
}

class StoreTroubleTest : public ::testing::TestWithParam<StoreTrouble> {};

TEST_P(StoreTroubleTest, ThePlayerIsToldOnceAndTheGamePlaysOn) {
    const StoreTrouble& c = GetParam();
    auto medium = std::make_unique<plat::MemoryMedium>();
    medium->text = c.text;
    medium->failSetAside = c.failSetAside;
    plat::MemoryMedium* memory = medium.get();  // owned by the app's store
    int shown = 0;
    std::string message;
    {
        AppFixture f(std::move(medium));
        f.LaunchToMenu();
        memory->failWrites = c.failWrites;
        base::SeededRandom botRandom(8);
        AppBot bot(botRandom, BotPolicy::Random, 0);
        f.backend.engine().scenes().AddLoadListener(
            [&](int n, plat::Scene&) { bot.SceneLoaded(n); });
        bot.SceneLoaded(1);
        std::optional<std::string> fault;
        bool wasShowing = false;
        int matchesEnded = 0;
        bool wasEnded = false;
        const bool done = f.RunUntil(
            [&] {
                if (f.sdk.fullScreenAdShowing()) f.sdk.CloseFullScreenAd();
                const AlertMessageBox* box = f.app->messageBox();
                const bool showing =
                    box && box->m_CurrentMessage && box->m_CurrentMessage->Title == "NOT SAVED";
                if (showing && !wasShowing) {
                    ++shown;
                    message = box->m_CurrentMessage->Message;
                }
                wasShowing = showing;
                fault = bot.Act(f.backend.engine());
                const bool ended = f.scene() == 2 && f.table().gameManager().gameEnded;
                if (ended && !wasEnded) ++matchesEnded;
                wasEnded = ended;
                return fault.has_value() || matchesEnded >= 2;
            },
            4000);
        ASSERT_TRUE(done) << "the app stalled";
        ASSERT_FALSE(fault) << *fault;
        EXPECT_EQ(message, Text(c.told));
        EXPECT_EQ(shown, 1);
        if (c.failSetAside) {
            EXPECT_FALSE(f.app->prefs().Save());
            EXPECT_EQ(memory->text, c.text) << "the damaged store stays as it was";
            EXPECT_FALSE(memory->aside);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTroubleTest,
                         ::testing::Values(StoreTrouble{"DiskFull", R"({"bgIdx":2,"stars":1003})",
                                                        true, false, texts::kStoreSaveFailed},
                                           StoreTrouble{"DamagedAndCannotBeSetAside",
                                                        R"({"stars":1003,"savedgame_0":"{)", false,
                                                        true, texts::kStoreNotSaving}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Stores, HostileAppTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
