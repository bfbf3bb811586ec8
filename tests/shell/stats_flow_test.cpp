// The record of play through the whole app: a finished match reaches the store with the stars,
// a match resumed in a later run counts the hands of both runs, an abandoned match counts
// nothing, and the look-back shows the deal only once the hand is over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "base/json.h"
#include "match/stats.h"
#include "platform/ui.h"
#include "shell/message_box.h"
#include "sim/table_bot.h"
#include "support/temp_folder.h"
#include "table/prefs_keys.h"

namespace {

std::string TempStore(const char* name) {
    return (support::FreshTempFolder(name) / "prefs.json").string();
}

// Plays seat 0 with the table bot (continuing after each hand, never restarting) until done.
bool PlayUntil(AppFixture& f, TableBot& bot, const std::function<bool(GameManager&)>& done,
               double maxSeconds = 900) {
    const GameManager* last = nullptr;
    return f.RunUntil(
        [&] {
            if (f.scene() != 2 || !f.table().started()) return false;
            GameManager& gm = f.table().gameManager();
            if (&gm != last) {
                bot.Reset();
                last = &gm;
            }
            if (done(gm)) return true;
            // An interstitial between hands is closed, as a player would; the table waits for it.
            if (f.sdk.CloseFullScreenAd()) return false;
            // The rating prompt may come up between hands: it is answered "later".
            if (AlertMessageBox::IsShowingDialog()) {
                f.Tap(f.app->messageBox()->LaterButton);
                return false;
            }
            bot.Act(f.backend.engine(), gm);
            return false;
        },
        maxSeconds);
}

// What the store's medium holds now, as JSON (the last save), and its record of play.
base::Json Saved(AppFixture& f) {
    const std::optional<std::string> text = f.memory->Read();
    EXPECT_TRUE(text.has_value());
    return base::ParseJson(text.value_or("{}")).value_or(base::Json::object());
}
stats::Stats StatsIn(const base::Json& store) {
    const base::Json* s = base::Member(store, keys::kStats);
    EXPECT_TRUE(s && s->is_string());
    if (!s || !s->is_string()) return {};
    std::optional<stats::Stats> parsed = stats::StatsFromJson(s->get<std::string>());
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(stats::Stats{});
}

class StatsFlowTest : public testing::Test {
  protected:
    base::SeededRandom botRandom{9};
};

TEST_F(StatsFlowTest, FinishedMatchIsWrittenWithTheStarsInOneSaveAndItsTallyLeaves) {
    AppFixture f;
    f.LaunchToMenu();
    f.NewMatch(0);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressRestart = false;
    const bool played = PlayUntil(f, bot, [](GameManager& gm) { return gm.gameEnded; });
    ASSERT_TRUE(played);
    const StaticData& d = f.app->data();
    // Already on the medium, without waiting for a later save.
    const base::Json store = Saved(f);
    ASSERT_TRUE(store.contains("stars") || d.stars == 1000);
    if (store.contains("stars")) {
        EXPECT_EQ(store["stars"].get<int>(), d.stars);
    }
    EXPECT_FALSE(store.contains(keys::MatchTallyKey(0))) << "the finished match's tally is gone";
    const stats::Stats s = StatsIn(store);
    ASSERT_EQ(s.history.size(), 1u);
    const stats::HistoryEntry& e = s.history.front();
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.players, 2);
    EXPECT_EQ(e.level, d.opponentLevel);
    EXPECT_EQ(e.you, d.yourPoints);
    EXPECT_EQ(e.opponent, d.opponentPoints);
    EXPECT_EQ(e.won, d.yourPoints > d.opponentPoints);
    EXPECT_EQ(e.won, d.stars == 1001);
    EXPECT_EQ(e.hands, d.handCount) << "a Draw match ends with its last hand";
    EXPECT_EQ(e.endedUtc, f.clock.UtcUnixSeconds());
    EXPECT_GT(e.playSeconds, 0);
    const stats::Row& row = *s.Find(0, 2, d.opponentLevel);
    EXPECT_EQ(row.matches, 1);
    EXPECT_EQ(row.hands, d.handCount);
    EXPECT_EQ(row.handsWon, row.dominoes + row.blocked);
    EXPECT_EQ(row.pointsFor, d.yourPoints);
}

TEST_F(StatsFlowTest, MatchResumedInALaterRunCountsTheHandsOfBothRuns) {
    const std::string path = TempStore("stats_resume");
    double firstRunTable = 0;
    {
        AppFixture first(std::make_unique<plat::FileMedium>(path));
        first.LaunchToMenu();
        first.NewMatch(0);
        const double start = first.backend.engine().time();
        TableBot bot(botRandom, BotPolicy::First);
        // Well into the second hand: six tiles laid.
        ASSERT_TRUE(PlayUntil(first, bot, [&bot](GameManager& gm) {
            return gm.data().handCount == 2 && !gm.handEnded && gm.Chain().layed_ids.size() >= 6 &&
                   bot.idle();
        }));
        ASSERT_FALSE(first.table().gameManager().gameEnded);
        firstRunTable = first.backend.engine().time() - start;
        first.Tap(first.table().layout().settingsButton);
        first.RunFor(0.5);
        first.Tap(first.table().layout().settingsMenuButton);
        ASSERT_TRUE(first.RunUntil([&] { return first.scene() == 1; }, 5));
    }  // the run ends
    // The tally left in the store holds the first run's play time, the hand in play up to the
    // menu trip included; only the cover between the two hands (about a second) is not.
    int64_t firstRunCounted = 0;
    {
        plat::PrefsStore store(std::make_unique<plat::FileMedium>(path));
        const std::optional<stats::MatchTally> left =
            stats::TallyFromJson(store.GetString(keys::MatchTallyKey(0)));
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(stats::Totals(*left).hands, 1);
        EXPECT_EQ(left->currentHand, 2);
        firstRunCounted = left->playSeconds;
        EXPECT_GE(static_cast<double>(firstRunCounted), firstRunTable - 2.5);
        EXPECT_LE(static_cast<double>(firstRunCounted), firstRunTable + 1);
    }
    AppFixture second(std::make_unique<plat::FileMedium>(path));
    second.LaunchToMenu();
    second.Tap(second.menu().layout().modeButtons[0]);
    second.RunFor(0.5);
    ASSERT_TRUE(second.menu().layout().newGameLoadSaveGameBtn->activeSelf());
    second.Tap(second.menu().layout().newGameLoadSaveGameBtn);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressRestart = false;
    ASSERT_TRUE(PlayUntil(second, bot, [](GameManager& gm) { return gm.gameEnded; }));
    const StaticData& d = second.app->data();
    const stats::Stats s = [&] {
        std::optional<stats::Stats> parsed =
            stats::StatsFromJson(second.app->prefs().GetString(keys::kStats));
        EXPECT_TRUE(parsed.has_value());
        return parsed.value_or(stats::Stats{});
    }();
    ASSERT_EQ(s.history.size(), 1u);
    EXPECT_EQ(s.history[0].hands, d.handCount) << "hand 1 was played in the first run";
    EXPECT_EQ(s.Find(0, 2, d.opponentLevel)->hands, d.handCount);
    EXPECT_GT(s.history[0].playSeconds, firstRunCounted) << "the play time of both runs counts";
}

TEST_F(StatsFlowTest, AbandonedMatchCountsNothingOfItself) {
    AppFixture f;
    // What an earlier run left of a match of Draw that was never finished: many hands, long.
    stats::MatchTally old;
    for (int64_t h = 1; h <= 40; ++h) stats::RecordHand(old, {h, true, true, 0});
    old.playSeconds = 5000;
    old.currentHand = 41;
    f.app->prefs().SetString(keys::MatchTallyKey(0), stats::TallyToJson(old));
    f.LaunchToMenu();
    f.NewMatch(0);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressRestart = false;
    ASSERT_TRUE(PlayUntil(f, bot, [](GameManager& gm) { return gm.gameEnded; }));
    const stats::Stats s = StatsIn(Saved(f));
    ASSERT_EQ(s.history.size(), 1u);
    EXPECT_EQ(s.history[0].hands, f.app->data().handCount);
    EXPECT_LT(s.history[0].playSeconds, 5000);
}

TEST_F(StatsFlowTest, LookBackShowsEachSeatsDealOnlyOnceTheHandIsOver) {
    AppFixture f;
    f.LaunchToMenu();
    f.NewMatch(1);  // Block: no boneyard, so what a seat received is its deal
    GameManager& gm = f.table().gameManager();
    std::vector<std::vector<int>> deal;
    for (const PlayerManager& p : gm.players) deal.push_back(p.receivedIds);
    plat::Widget* panel = f.table().layout().endOfHandContainer;
    gm.ToggleLookBack();
    EXPECT_EQ(panel->Find("look_back_view"), nullptr) << "nothing hidden during play";

    TableBot bot(botRandom, BotPolicy::First);
    bot.pressContinue = false;
    bot.pressRestart = false;
    ASSERT_TRUE(PlayUntil(f, bot, [&](GameManager& g) {
        return g.gameEnded || (g.handEnded && panel->activeSelf() &&
                               panel->anchoredPosition.y == 0 && !g.incrementingScore);
    }));
    if (gm.gameEnded) GTEST_SKIP() << "the first hand ended the match";
    plat::Widget* button = panel->Find("look_back_button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    f.Tap(button);
    plat::Widget* view = panel->Find("look_back_view");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->activeInHierarchy());
    // Every tile of every seat's deal, the opponent's too, and nothing else.
    size_t tiles = 0;
    for (const auto& seat : deal)
        for (int id : seat) {
            EXPECT_NE(view->Find("look_back_tile_" + std::to_string(id)), nullptr) << id;
            ++tiles;
        }
    size_t shown = 0;
    for (plat::Widget* w : view->children())
        if (w->name.rfind("look_back_tile_", 0) == 0) ++shown;
    EXPECT_EQ(shown, tiles);
    EXPECT_EQ(tiles, 14u);
    f.Tap(button);
    f.Step();
    EXPECT_EQ(panel->Find("look_back_view"), nullptr) << "a second tap closes it";
}

}  // namespace
