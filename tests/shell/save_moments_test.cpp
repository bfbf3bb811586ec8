// When the app saves: going to the background at any moment of a resume, or of the move on to
// the next hand, keeps the stored match, since nothing is saved before the table has rebuilt
// it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "base/json.h"
#include "match/saved.h"
#include "sim/table_bot.h"

namespace {

// The laid tile ids of a record, or nothing when it is not a record with a hand in play.
std::optional<std::vector<int>> LaidOf(const std::string& record) {
    auto json = base::ParseJson(record);
    if (!json || !json->is_object() || !json->contains("laid") || !json->contains("players"))
        return std::nullopt;
    std::vector<int> laid;
    for (const auto& entry : (*json)["laid"]) {
        auto id = base::AsInt(entry[0]);
        if (!id) return std::nullopt;
        laid.push_back(*id);
    }
    if ((*json)["players"].empty()) return std::nullopt;
    return laid;
}

// The record of a mode as the store's medium holds it (what survives a kill).
std::string StoredRecord(const plat::MemoryMedium& memory, const std::string& key) {
    if (!memory.text) return {};
    auto json = base::ParseJson(*memory.text);
    if (!json || !json->contains(key) || !(*json)[key].is_string()) return {};
    return (*json)[key].get<std::string>();
}

// No ads: a return from the background would otherwise bring an app-open ad over the resume.
class ResumeMomentTest : public ::testing::TestWithParam<int>, public AppFixture {
  public:
    ResumeMomentTest() : AppFixture(nullptr, std::nullopt) {}

    // Plays a few tiles of a match of the mode, leaves for the menu through the settings panel
    // (which saves) and opens the mode's panel, where Resume is offered.
    std::vector<int> SaveAMatchAndReturnToTheMenu(int mode) {
        LaunchToMenu();
        NewMatch(mode);
        base::SeededRandom botRandom(4);
        TableBot bot(botRandom, BotPolicy::First);
        EXPECT_TRUE(RunUntil(
            [&] {
                bot.Act(backend.engine(), table().gameManager());
                const GameManager& gm = table().gameManager();
                return gm.Chain().layed_ids.size() >= 3 && gm.playerTurn == 0 && !gm.handEnded;
            },
            60));
        const std::vector<int> laid = table().gameManager().Chain().layed_ids;
        Tap(table().layout().settingsButton);
        RunFor(0.5);
        Tap(table().layout().settingsMenuButton);
        RunUntil([this] { return scene() == 1; }, 5);
        Step();
        Tap(menu().layout().modeButtons[static_cast<size_t>(mode)]);
        RunFor(0.5);
        EXPECT_TRUE(menu().layout().newGameLoadSaveGameBtn->activeInHierarchy());
        return laid;
    }
};

// The player taps Resume and the app goes to the background (or the desktop game is told to
// quit) in some frame before the table has laid the saved tiles again. Each frame from the tap
// to the started table is tried: every time the store must still hold the whole match.
TEST_P(ResumeMomentTest, GoingToTheBackgroundAtAnyMomentOfAResumeKeepsTheSavedMatch) {
    const int mode = GetParam();
    const std::vector<int> laid = SaveAMatchAndReturnToTheMenu(mode);
    const std::string key = "savedgame_" + std::to_string(mode);
    ASSERT_EQ(LaidOf(StoredRecord(*memory, key)), laid);

    Tap(menu().layout().newGameLoadSaveGameBtn);
    int pausesAtAnUnstartedTable = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const plat::Scene* current = backend.engine().scenes().current();
        const bool atTable = scene() == 2;
        const bool started = current && current->started();
        if (atTable && !started) ++pausesAtAnUnstartedTable;
        services.NotifyPause(true);
        EXPECT_EQ(LaidOf(StoredRecord(*memory, key)), laid)
            << "frame " << frame << " after the tap (table scene " << atTable << ", started "
            << started << "): " << StoredRecord(*memory, key);
        services.NotifyPause(false);
        if (atTable && started) break;
        Step();
    }
    EXPECT_GE(pausesAtAnUnstartedTable, 1) << "no pause came between the load and the start";
    ASSERT_EQ(scene(), 2);
    EXPECT_EQ(table().gameManager().Chain().layed_ids, laid) << "the match came back";
}

INSTANTIATE_TEST_SUITE_P(Modes, ResumeMomentTest, ::testing::Values(0, 1, 2));

// The end-of-hand panel's Continue covers the table and loads it again for the next hand. A
// pause in any frame until the new table has dealt leaves a record the menu can resume: the
// ended hand standing for the next one, never a table with no seats.
TEST_P(ResumeMomentTest, GoingToTheBackgroundAtAnyMomentOfContinuingKeepsAUsableRecord) {
    const int mode = GetParam();
    LaunchToMenu();
    NewMatch(mode);
    base::SeededRandom botRandom(9);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressContinue = false;
    bot.pressRestart = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            const GameManager& gm = table().gameManager();
            if (gm.handEnded) return table().layout().endOfHandContainer->activeSelf();
            bot.Act(backend.engine(), table().gameManager());
            return false;
        },
        600));
    if (table().gameManager().gameEnded) GTEST_SKIP() << "the first hand ended the match";
    RunUntil([&] { return table().layout().endOfHandContainer->anchoredPosition.y == 0; }, 5);
    const std::string key = "savedgame_" + std::to_string(mode);

    const size_t loadsBefore = loads.size();
    Tap(table().layout().continueButton);
    int pausesAtAnUnstartedTable = 0;
    for (int frame = 0; frame < 240; ++frame) {
        const plat::Scene* current = backend.engine().scenes().current();
        const bool nextTable = loads.size() > loadsBefore;
        const bool started = current && current->started();
        if (nextTable && !started) ++pausesAtAnUnstartedTable;
        services.NotifyPause(true);
        const std::string stored = StoredRecord(*memory, key);
        EXPECT_TRUE(ValidateSavedRecord(stored, mode, 2).usable)
            << "frame " << frame << " after the tap (next table " << nextTable << ", started "
            << started << "): " << stored;
        services.NotifyPause(false);
        if (nextTable && started) break;
        Step();
    }
    EXPECT_GE(pausesAtAnUnstartedTable, 1) << "no pause came between the load and the start";
    EXPECT_EQ(app->data().handCount, 2);
}

}  // namespace
