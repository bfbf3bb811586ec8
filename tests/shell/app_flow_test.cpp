// The app's scene flow on a stepped clock: launch, menu, table and back, the one-shot flags,
// the preference keys over runs, the long-lived services and the continue path's rating and
// interstitial chances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app_fixture.h"
#include "art/sprites.h"
#include "base/json.h"
#include "shell/ad_manager.h"
#include "shell/message_box.h"
#include "shell/music_manager.h"
#include "sim/app_bot.h"
#include "sim/table_bot.h"
#include "support/temp_folder.h"
#include "table/language.h"

namespace {

// Every key the app may keep.
bool IsAppKey(const std::string& key) {
    // Built once, on the first call, and searched by exact text, so a key counts only as it is
    // spelled in the store, "AppOpneAds" included. A new preference that the two-run test comes to
    // write has to be added here, or that test reports it as unknown.
    static const std::set<std::string> keys = {
        "stars", "bgIdx", "dominoIdx", "purchases", "nosound", "nomusic", "ShowFullScreen",
        "AppOpneAds", "Rating", "ratecalls", "savedgame_0", "savedgame_1", "savedgame_2",
        // the record of play and the tally of each mode's match in progress
        "stats", "statsmatch_0", "statsmatch_1", "statsmatch_2"};
    return keys.count(key) > 0;
}

// The two-run test takes this path once and opens it from both of its apps, which is how the
// second run finds what the first one stored.
std::string TempStorePath(const char* name) {
    return (support::FreshTempFolder(name) / "prefs.json").string();
}

// Each test gets an engine, store, ad SDK and app of its own and reaches the fixture's members
// directly. The constructor only builds the app; nothing loads until a test calls Launch or
// LaunchToMenu.
class AppFlowTest : public ::testing::Test, public AppFixture {};

TEST_F(AppFlowTest, LaunchShowsTheMenuHalfASecondLaterWithTheAppOpenChancePending) {
    // Both start at -1, which neither expected value matches, so the test also fails if the
    // listener never sees the menu load.
    int appOpenAtMenuLoad = -1;
    int storedAtMenuLoad = -1;
    // Added before Launch, so it sees the menu's load itself. Checking after RunUntil would depend
    // on how far the menu had got, since its start sets the flag back to 0.
    backend.engine().scenes().AddLoadListener([&](int n, plat::Scene&) {
        if (n != 1) return;
        appOpenAtMenuLoad = app->prefs().GetInt("AppOpneAds");
        // A second store over a copy of the medium reads only what has been written out, while
        // app->prefs() also holds values not yet flushed. Comparing the two shows that the flush
        // came before the load.
        plat::PrefsStore stored(std::make_unique<plat::MemoryMedium>(*memory));
        storedAtMenuLoad = stored.GetInt("AppOpneAds");
    });
    app->Launch();
    Step();
    EXPECT_EQ(scene(), 0);
    EXPECT_EQ(std::count(services.logLines.begin(), services.logLines.end(),
                         "Tracking permission status is not looked up on this platform."),
              1);
    RunUntil([this] { return scene() == 1; }, 5);
    // Scene 0 and then scene 1. The result of RunUntil is not looked at, so this is also where a
    // menu that never came up is caught, before loads[1] is read.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_NEAR(loads[1].second - loads[0].second, 0.5, 0.02);
    EXPECT_EQ(appOpenAtMenuLoad, 1);
    EXPECT_EQ(storedAtMenuLoad, 1) << "the flag is flushed before the menu loads";
    Step();
    EXPECT_EQ(app->prefs().GetInt("AppOpneAds"), 0) << "the menu consumes it when it starts";
}

TEST_F(AppFlowTest, TheFirstMenuShowsTheAppOpenAdWhenItHasLoadedInTime) {
    LaunchToMenu();
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    // The ad id is the Android one from kTestSettings, so this also shows that the settings text
    // reached the SDK call.
    EXPECT_EQ(sdk.CountCalls("CreateBanner and-banner 468x60 bottom"), 1);
}

TEST_F(AppFlowTest, TheLongLivedServicesAreMadeOnceAndOutliveEverySceneChange) {
    LaunchToMenu();
    ASSERT_NE(Language::instance, nullptr);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    ASSERT_NE(AlertMessageBox::Instance, nullptr);
    ASSERT_NE(AdManager::Instance, nullptr);
    // Addresses are kept and compared at the end: a service destroyed and made again would still
    // be non-null, so a null check alone would not show that it outlived the scenes.
    const auto* language = Language::instance;
    const auto* music = MusicManager::Instance();
    const auto* box = AlertMessageBox::Instance;
    const auto* ads = AdManager::Instance;
    // The menu's music has already been played by now. Counting from this index leaves that play
    // out, so a play found below was started during the trip to the table and back.
    const size_t plays = app->audio().plays().size();
    NewMatch(0);
    Tap(table().layout().settingsButton);
    RunFor(0.5);
    Tap(table().layout().settingsMenuButton);
    RunUntil([this] { return scene() == 1; }, 5);
    Step();
    EXPECT_EQ(Language::instance, language);
    EXPECT_EQ(MusicManager::Instance(), music);
    EXPECT_EQ(AlertMessageBox::Instance, box);
    EXPECT_EQ(AdManager::Instance, ads);
    size_t musicPlays = 0;
    for (size_t i = plays; i < app->audio().plays().size(); ++i)
        musicPlays += app->audio().plays()[i].source == "music" ? 1 : 0;
    EXPECT_EQ(musicPlays, 0u) << "a scene load neither stops nor restarts the track";
    // A pool left behind by the first menu or by the table would push the count above four.
    EXPECT_EQ(app->audio().sourceCount(), 4u) << "music plus the menu's pool of three";
}

TEST_F(AppFlowTest, MenuToTableAndBackThroughTheSettingsPanel) {
    LaunchToMenu();
    const size_t before = loads.size();
    NewMatch(2);
    // One load for the whole trip: the table comes straight after the menu, with no scene between
    // them.
    ASSERT_EQ(loads.size(), before + 1);
    EXPECT_EQ(app->data().gameType, 2);
    EXPECT_EQ(app->prefs().GetInt("ShowFullScreen"), 0) << "consumed by the table";
    EXPECT_EQ(sdk.CountCalls("CreateBanner"), 2) << "the table asks for its own banner";

    // A few plays, so there is a board to bring back.
    base::SeededRandom botRandom(4);
    // The fixed seed and the First policy make the same plays on every run.
    TableBot bot(botRandom, BotPolicy::First);
    // Stops at a point worth saving: at least three tiles laid, seat 0 to move and the hand still
    // running. The bot acts before the check, so its own play counts in the same frame.
    RunUntil(
        [&] {
            bot.Act(backend.engine(), table().gameManager());
            return table().gameManager().Chain().layed_ids.size() >= 3 &&
                   table().gameManager().playerTurn == 0 && !table().gameManager().handEnded;
        },
        60);
    Tap(table().layout().settingsButton);
    RunFor(0.5);
    ASSERT_TRUE(table().gameManager().gamePaused);
    // Read before the tap, so the frames the tap itself takes are part of the 0.56 s measured
    // below.
    const double pressed = backend.engine().time();
    Tap(table().layout().settingsMenuButton);

    EXPECT_TRUE(app->prefs().HasKey("savedgame_2")) << "the match is saved before leaving";
    RunUntil([this] { return scene() == 1; }, 5);
    EXPECT_NEAR(backend.engine().time() - pressed, 0.56, 0.05);
    Step();
    EXPECT_EQ(app->prefs().GetInt("ShowFullScreen"), 0) << "consumed by the menu";
    Tap(menu().layout().modeButtons[2]);
    RunFor(0.5);
    EXPECT_TRUE(menu().layout().newGameLoadSaveGameBtn->activeInHierarchy());

    // Resuming brings the same hand back.
    const std::string saved = app->prefs().GetString("savedgame_2");
    Tap(menu().layout().newGameLoadSaveGameBtn);
    RunUntil([this] { return scene() == 2; }, 5);
    Step();
    // The stored text is parsed and written out compactly before comparing, so only the content
    // has to agree and not the spacing.
    EXPECT_EQ(app->data().savedGame, base::Compact(*base::ParseJson(saved)));
    std::vector<int> savedLaid;
    const base::Json record = *base::ParseJson(saved);
    // Each entry of "laid" is an array with the tile's id first; the ids in order must equal the
    // chain on the resumed table.
    for (const auto& entry : record["laid"]) savedLaid.push_back(*base::AsInt(entry[0]));
    // Guards the next comparison, which two empty lists would also pass.
    EXPECT_GE(savedLaid.size(), 3u) << saved;
    EXPECT_EQ(table().gameManager().Chain().layed_ids, savedLaid);
    EXPECT_FALSE(app->data().pleaseLoadMe) << "the table took the record";
}

// An interstitial shown as the table comes up covers the start of the hand: nothing is dealt,
// played or saved under it, and the deal follows its close.
TEST_F(AppFlowTest, AHandBeginsOnlyOnceTheAdOverItsTableIsClosed) {
    LaunchToMenu();
    RunFor(21);  // past the spacing the launch's app-open ad started
    Tap(menu().layout().modeButtons[0]);
    RunFor(0.5);
    // The steps of NewMatch are written out here because NewMatch closes the ad over the table,
    // and this test needs it to stay open.
    Tap(menu().layout().newGameButton);
    ASSERT_TRUE(RunUntil([this] { return scene() == 2; }, 5));
    Step(2);
    ASSERT_TRUE(sdk.fullScreenAdShowing());
    ASSERT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
    // Three seconds of frames give a deal that ignores the ad time to show itself.
    RunFor(3);
    GameManager& gm = table().gameManager();
    EXPECT_TRUE(gm.waitingForAd);
    EXPECT_TRUE(gm.players.empty()) << "no deal under the ad";
    // Pausing is what saves a match at the table, so doing it under the ad checks that the save is
    // held back while there is no hand. The same call after the deal must store the key.
    services.NotifyPause(true);
    EXPECT_FALSE(app->prefs().HasKey("savedgame_0")) << "no half-made match is saved";
    services.NotifyPause(false);

    CloseShownAd();
    Step();
    EXPECT_FALSE(gm.waitingForAd);
    ASSERT_EQ(gm.players.size(), 2u);
    for (const PlayerManager& p : gm.players) EXPECT_EQ(p.idsInHand.size(), 7u);
    services.NotifyPause(true);
    EXPECT_TRUE(app->prefs().HasKey("savedgame_0"));
}

TEST_F(AppFlowTest, GoingToTheBackgroundAtTheTableSavesTheMatch) {
    LaunchToMenu();
    NewMatch(1);
    // Without this check, a key written as soon as the match began would let the test pass even if
    // pausing saved nothing.
    ASSERT_FALSE(app->prefs().HasKey("savedgame_1"));
    services.NotifyPause(true);
    EXPECT_TRUE(app->prefs().HasKey("savedgame_1"));
}

// The inherited app is never launched here. Two further fixtures share one file and stand for two
// runs of the program.
TEST_F(AppFlowTest, PreferenceKeysOnAFirstRunAndTheNext) {
    const std::string path = TempStorePath("app_runs");
    {
        // The inner scope ends this run before the second fixture opens the file; with both alive,
        // the second would read a store that lacks the pending changes.
        AppFixture first(std::make_unique<plat::FileMedium>(path));
        first.LaunchToMenu();
        const auto stored = base::ParseJson(first.app->prefs().Serialize());
        ASSERT_TRUE(stored && stored->is_object());
        std::vector<std::string> keys;
        for (const auto& [k, v] : stored->items()) keys.push_back(k);
        // A first run stores nothing but the ad flag. The 1000 stars checked next are therefore a
        // default held in memory and not a stored value.
        EXPECT_EQ(keys, std::vector<std::string>{"AppOpneAds"}) << first.app->prefs().Serialize();
        EXPECT_EQ(first.app->data().stars, 1000);

        MenuLayout& L = first.menu().layout();
        first.Tap(L.soundButton);
        first.Tap(L.musicButton);
        first.Tap(L.designButton);
        first.RunFor(0.5);
        // Design choices 2 and 5 differ from each other, so the next run would show it if the two
        // indexes were swapped.
        first.Tap(L.bgBtns[2]);
        first.Tap(L.dominoesBtns[5]);
    }  // the run ends: the store saves what is pending
    AppFixture second(std::make_unique<plat::FileMedium>(path));
    second.LaunchToMenu();
    const StaticData& d = second.app->data();
    EXPECT_FALSE(d.hasSound) << "effects stay off in the next run";
    EXPECT_FALSE(d.hasMusic);
    EXPECT_EQ(d.bgIdx, 2);
    EXPECT_EQ(d.dominoIdx, 5);
    EXPECT_EQ(d.stars, 1000);
    EXPECT_EQ(second.menu().layout().soundImg->sprite, art::kSpriteSoundOff);
    EXPECT_EQ(second.menu().layout().musicImg->sprite, art::kSpriteMusicOff);
    for (const auto& p : second.app->audio().plays())
        EXPECT_NE(p.source, "music") << "no music with nomusic stored";
    second.NewMatch(0);
    second.Tap(second.table().layout().settingsButton);
    second.RunFor(0.5);
    second.Tap(second.table().layout().settingsMenuButton);
    second.RunUntil([&] { return second.scene() == 1; }, 5);
    const auto stored = base::ParseJson(second.app->prefs().Serialize());
    // Leaving the table has stored a match by now, so this covers the keys of play as well as
    // those of the menu.
    for (const auto& [k, v] : stored->items()) EXPECT_TRUE(IsAppKey(k)) << k;
    EXPECT_TRUE(stored->contains("savedgame_0"));
    EXPECT_EQ(second.app->prefs().GetInt("nosound"), 1);
    EXPECT_EQ(second.app->prefs().GetInt("nomusic"), 1);
}

TEST_F(AppFlowTest, DamagedSettingsTurnAdvertisingOffWithOneLineAndThePlayGoesOn) {
    // The object is never closed, so the text does not parse as JSON. The null medium gives this
    // app a fresh memory store.
    AppFixture noAds(nullptr, std::string("{\"android_bannerad_id\": 3"));
    noAds.LaunchToMenu();
    EXPECT_EQ(AdManager::Instance, nullptr);
    // rfind with position 0 matches only at the start of a line, so the rest of the message may
    // change. The count must be exactly one: neither silence nor a repeated line passes.
    EXPECT_EQ(
        std::count_if(noAds.services.logLines.begin(), noAds.services.logLines.end(),
                      [](const std::string& l) { return l.rfind("Advertising is off", 0) == 0; }),
        1);
    // No call of any kind may reach the SDK, which also covers the calls it would otherwise get
    // while starting up.
    EXPECT_EQ(noAds.sdk.calls().size(), 0u);
    noAds.NewMatch(0);
    EXPECT_EQ(noAds.scene(), 2);
    EXPECT_EQ(noAds.app->prefs().GetInt("ShowFullScreen"), 0) << "flags are reset all the same";
    EXPECT_NE(AlertMessageBox::Instance, nullptr) << "the rating prompt still works";
}

// Plays seat 0 with the table bot until the end-of-hand panel offers "continue".
class ContinueTest : public AppFlowTest {
  protected:
    // Runs up to 600 s of app time and returns false if the panel never settles. The bot is told
    // not to press "continue" or "restart", so the hand's end stays on screen for the test to act
    // on.
    bool PlayToHandEnd() {
        TableBot bot(botRandom, BotPolicy::First);
        bot.pressContinue = false;
        bot.pressRestart = false;
        return RunUntil(
            [&] {
                // table() is an unchecked cast of the current scene, so it may only be called once
                // scene 2 is known to be current.
                if (scene() != 2) return false;
                GameManager& gm = table().gameManager();
                // The panel must be active, at rest at y 0 and done counting the score. A tap made
                // earlier could miss a button that is still sliding.
                if (gm.handEnded && table().layout().endOfHandContainer->activeSelf() &&
                    table().layout().endOfHandContainer->anchoredPosition.y == 0 &&
                    !gm.incrementingScore)
                    return true;
                if (gm.gameEnded) return false;
                bot.Act(backend.engine(), gm);
                return false;
            },
            600);
    }
    // Seeded apart from the app's own generator, so the bot's draws do not shift the deals.
    base::SeededRandom botRandom{9};
};

TEST_F(ContinueTest, ContinueCoversTheTableReloadsItAfterOneSecondAndTakesOneInterstitial) {
    LaunchToMenu();
    NewMatch(1);
    ASSERT_TRUE(PlayToHandEnd());
    if (table().gameManager().gameEnded) GTEST_SKIP() << "the first hand ended the match";
    RunFor(20);  // well clear of the launch's interstitial spacing
    // The chance either shows the preloaded ad or asks for a new one, never both.
    auto asks = [&] {
        // The sum rises by one whichever way the chance goes, so the test need not know whether an
        // ad was ready.
        return sdk.CountCalls("ShowInterstitial") + sdk.CountCalls("LoadInterstitial");
    };
    // Taken after the 20 s wait, so calls made during the hand are not counted against the
    // continuation.
    const int asked = asks();
    const size_t before = loads.size();
    const double pressed = backend.engine().time();
    Tap(table().layout().continueButton);
    // Two moments are timed from the same press: the cover is opaque after about 0.36 s, and the
    // reload follows at about 1.0 s, so the table is hidden before it is replaced.
    RunUntil([&] { return table().layout().loadingGroup->alpha >= 1; }, 2);
    EXPECT_NEAR(backend.engine().time() - pressed, 0.36, 0.05);
    RunUntil([&] { return loads.size() > before; }, 3);
    EXPECT_NEAR(backend.engine().time() - pressed, 1.0, 0.05);
    EXPECT_EQ(app->prefs().GetInt("ratecalls"), 1);
    Step(2);
    EXPECT_EQ(asks(), asked + 1);
    EXPECT_EQ(app->prefs().GetInt("ShowFullScreen"), 0);
    EXPECT_EQ(app->data().handCount, 2);
}

TEST_F(ContinueTest, OnTheSixthContinuationThePromptShowsOverTheCoverAndNoInterstitialFollows) {
    // Set before the launch to stand for five earlier continuations. The next one is the sixth: it
    // shows the prompt and puts the counter back to 0 instead of raising it to 6.
    app->prefs().SetInt("ratecalls", 5);
    LaunchToMenu();
    NewMatch(1);
    ASSERT_TRUE(PlayToHandEnd());
    if (table().gameManager().gameEnded) GTEST_SKIP() << "the first hand ended the match";
    RunFor(20);
    const int shown = sdk.CountCalls("ShowInterstitial");
    const size_t before = loads.size();
    Tap(table().layout().continueButton);
    RunUntil([] { return AlertMessageBox::IsShowingDialog(); }, 3);
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    EXPECT_EQ(loads.size(), before) << "the table waits for the prompt";
    EXPECT_FLOAT_EQ(table().layout().loadingGroup->alpha, 1.0f);
    EXPECT_EQ(app->prefs().GetInt("ratecalls"), 0);
    // Three times the one second after which a table without a prompt reloads, so a timer still
    // running behind the prompt would show up as an extra load.
    RunFor(3);
    EXPECT_EQ(loads.size(), before);

    Tap(app->messageBox()->LaterButton);
    Step(3);
    EXPECT_EQ(loads.size(), before + 1) << "closing the prompt loads the next hand";
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(app->prefs().GetInt("ShowFullScreen"), 0);
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), shown);
    // CountCalls covers the whole run, so the single load is the one made before this
    // continuation.
    EXPECT_EQ(sdk.CountCalls("LoadInterstitial"), 1) << "not even a load is asked for";
}

TEST_F(ContinueTest, RestartAtTheMatchEndReloadsTheTableAtOnceWithAFreshMatch) {
    LaunchToMenu();
    NewMatch(0);
    TableBot bot(botRandom, BotPolicy::First);
    // Only restarting is turned off. The bot still presses "continue", which carries the match
    // from hand to hand until it ends.
    bot.pressRestart = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Over many hands the rating prompt can come up and hold back the next table, so it is
            // dismissed here. The tap runs frames of its own, so the state is looked at afresh on
            // the next call.
            if (AlertMessageBox::IsShowingDialog()) {
                Tap(app->messageBox()->LaterButton);
                return false;
            }
            CloseShownAd();  // a new hand waits for the interstitial over its table
            if (scene() != 2) return false;
            GameManager& gm = table().gameManager();
            // As at a hand's end, the panel has to be active and no longer moving before its
            // button can be pressed.
            if (gm.gameEnded && table().layout().endOfGameContainer->activeSelf() &&
                !gm.animatingContainer)
                return true;
            bot.Act(backend.engine(), gm);
            return false;
        },
        3000));
    app->prefs().SetString("savedgame_0", "{}");  // whatever is stored goes with the restart
    const size_t before = loads.size();
    // Press and release are sent separately with one frame each, so the load can be tied to the
    // very frame of the release.
    backend.TouchDown(backend.PixelOf(*table().layout().restartButton));
    Step();
    backend.TouchUp(backend.PixelOf(*table().layout().restartButton));
    Step();
    EXPECT_EQ(loads.size(), before + 1) << "loaded at the end of the frame of the tap";
    EXPECT_FALSE(app->prefs().HasKey("savedgame_0"));
    EXPECT_EQ(app->data().handCount, 1);
    EXPECT_EQ(app->data().yourPoints, 0);
    EXPECT_EQ(app->data().opponentPoints, 0);
    EXPECT_EQ(app->prefs().GetInt("ShowFullScreen"), 0) << "the new table took its chance";
}

TEST_F(AppFlowTest, TheAppBotPlaysMatchesThroughTheScreenAlone) {
    base::SeededRandom botRandom(21);
    AppBot bot(botRandom, BotPolicy::Random);
    // Registered before Launch, so the bot is told of every load from scene 0 on.
    backend.engine().scenes().AddLoadListener([&](int n, plat::Scene&) { bot.SceneLoaded(n); });
    app->Launch();
    int matchesEnded = 0;
    bool wasEnded = false;
    std::optional<std::string> fault;
    RunUntil(
        [&] {
            // Closes the ad without stepping frames, unlike CloseShownAd, so the bot acts in the
            // same frame.
            if (sdk.fullScreenAdShowing()) sdk.CloseFullScreenAd();
            fault = bot.Act(backend.engine());
            const bool ended = scene() == 2 && table().gameManager().gameEnded;
            // gameEnded stays true for many frames, so only the change from false to true counts.
            // Frames reading true, true, false, true make two matches, not three.
            if (ended && !wasEnded) ++matchesEnded;
            wasEnded = ended;
            return fault.has_value() || matchesEnded >= 2;
        },
        4000);
    // The message is evaluated only when the expectation fails, so the empty optional is not
    // dereferenced on a pass.
    EXPECT_FALSE(fault) << *fault;
    EXPECT_EQ(matchesEnded, 2);
    std::set<int> visited;
    for (const auto& [n, t] : loads) visited.insert(n);
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2}));
}

}  // namespace

// An app sent to the background may be killed without warning: the match saved on pause must
// already be in the store's medium, not only in memory.
TEST_F(AppFlowTest, GoingToTheBackgroundWritesTheSavedMatchOut) {
    LaunchToMenu();
    NewMatch(0);
    base::SeededRandom botRandom(4);
    TableBot bot(botRandom, BotPolicy::First);
    // Lays at least two tiles first, so the saved match is one already in play.
    ASSERT_TRUE(RunUntil(
        [&] {
            bot.Act(backend.engine(), table().gameManager());
            return table().gameManager().Chain().layed_ids.size() >= 2 &&
                   !table().gameManager().handEnded;
        },
        60));
    ASSERT_NE(memory, nullptr);
    // The medium counts its writes. Comparing before and after ties the write to the pause rather
    // than to an earlier flush.
    const int writesBefore = memory->writes;
    services.NotifyPause(true);
    EXPECT_GT(memory->writes, writesBefore);
    ASSERT_TRUE(memory->text.has_value());
    // Parsed from the medium's own text and not read through app->prefs(), which would also answer
    // with a value held only in memory.
    auto stored = base::ParseJson(*memory->text);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->contains("savedgame_0")) << *memory->text;
    services.NotifyPause(false);
}
