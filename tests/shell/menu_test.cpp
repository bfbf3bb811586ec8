// The menu scene: stored choices, the mode panel's resume offer, its table size and level
// choices, new and resumed matches, the design panel, the sound and music switches, and the
// chances it hands to the ad manager.
#include <gtest/gtest.h>

#include "art/sprites.h"
#include "kit/widgets.h"
#include "match/text_keys.h"
#include "menu_fixture.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "shell/ad_manager.h"
#include "shell/music_manager.h"
#include "table/language.h"

namespace {

// Written without spaces and in the member order the menu itself uses, because tests compare
// data.savedGame with this text character by character. Numbers are stored as strings.
constexpr const char* kGood =
    R"({"started":"2026-01-02 03:04:05","laid":[["27","0"],["26","27"]],)"
    R"("players":[{"ids":["0","1","2","3","4","5"]},{"ids":["12","8","9","10","11","7"]}],)"
    R"("handcount":"3","you":"40","opponent":"25","playercount":"2","turn":"0"})";

// Adds the gestures of the mode panel to the menu fixture; each test calls Load itself, so it can
// prepare the store and the data first.
class MenuTest : public ::testing::Test, public MenuFixture {
  protected:
    // Asks for the button's state in the hierarchy, so a button inside a closed panel does not
    // count as offered.
    bool ResumeOffered() { return layout().newGameLoadSaveGameBtn->activeInHierarchy(); }
    // Opens a mode panel by its button and waits for the fade to end.
    void OpenMode(int mode) {
        Tap(layout().modeButtons[static_cast<size_t>(mode)]);
        // The panel ignores a further request to open while it is fading, so the fade has to be
        // over before a test goes on.
        RunFor(0.5);
    }
    void CloseMode() {
        Tap(layout().newGameCloseButton);
        RunFor(0.5);
    }
    // The choice the panel marks: the one green button of each row (0 when none or several).
    ModeChoice Marked() {
        // Counts the green buttons of a row and keeps the value of the last one. Exactly one gives
        // its value; none or several give -1, which equals no real table size or level, so a
        // comparison with an expected choice fails.
        auto chosen = [](const auto& row, auto valueOf) {
            int found = 0;
            int value = 0;
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i]->image()->color == kit::kGreen) {
                    ++found;
                    value = valueOf(i);
                }
            }
            return found == 1 ? value : -1;
        };
        ModeChoice c;
        // The position gives the table size: button 0 stands for 2 players and button 1 for 4.
        c.players = chosen(layout().playersButtons, [](size_t i) { return 2 + 2 * int(i); });
        // The level buttons stand in the order of the Level values, so the index converts
        // directly; reordering either one breaks this helper and TapLevel.
        c.level =
            static_cast<Level>(chosen(layout().levelButtons, [](size_t i) { return int(i); }));
        return c;
    }
    // Anything other than 4 taps the button for two players.
    void TapPlayers(int players) { Tap(layout().playersButtons[players == 4 ? 1 : 0]); }
    void TapLevel(Level level) { Tap(layout().levelButtons[static_cast<size_t>(level)]); }
};

TEST_F(MenuTest, FirstRunWithAnEmptyStore) {
    Load();
    EXPECT_EQ(data.bgIdx, 0);
    EXPECT_EQ(data.dominoIdx, 0);
    EXPECT_EQ(data.stars, 1000);
    EXPECT_TRUE(data.hasSound);
    EXPECT_TRUE(data.hasMusic);
    // Design 0 is owned without any purchase record.
    EXPECT_EQ(data.bgAvailables, std::vector<int>{0});
    EXPECT_EQ(data.dominoesAvailables, std::vector<int>{0});
    EXPECT_EQ(layout().bgImg->sprite, art::BackgroundSprite(0));
    EXPECT_EQ(layout().soundImg->sprite, art::kSpriteSoundOn);
    EXPECT_EQ(layout().musicImg->sprite, art::kSpriteMusicOn);
    EXPECT_FALSE(layout().newGameContainer->activeSelf());
    EXPECT_FALSE(layout().designContainer->activeSelf());
    // Every mode is opened and closed in one visit, so the title and the resume offer must be set
    // afresh at each opening and not carried over from the mode before.
    for (int mode = 0; mode < 3; ++mode) {
        OpenMode(mode);
        EXPECT_TRUE(layout().newGameContainer->activeSelf());
        EXPECT_FALSE(ResumeOffered()) << mode;
        EXPECT_EQ(data.gameType, mode);
        EXPECT_EQ(layout().newGameTitleImage->sprite, art::ModeTitleSprite(mode));
        CloseMode();
        EXPECT_FALSE(layout().newGameContainer->activeSelf());
    }
    EXPECT_FALSE(prefs->HasKey("bgIdx")) << "loading writes nothing";
}

// The painted title carries the English word; in another language the mode's name from the
// text table is lettered over the same plaque without it.
TEST_F(MenuTest, TheModeTitleSpeaksTheTablesLanguage) {
    // The language is set before the menu is loaded, and changed again further down while the menu
    // is running.
    ASSERT_TRUE(language.SetLanguage("es"));
    Load();
    const int names[3] = {texts::kModeDraw, texts::kModeBlock, texts::kModeAllFives};
    for (int mode = 0; mode < 3; ++mode) {
        OpenMode(mode);
        EXPECT_EQ(layout().newGameTitleImage->sprite, art::ModePlaqueSprite(mode)) << mode;
        ASSERT_TRUE(layout().newGameTitleText->enabled) << mode;
        EXPECT_EQ(layout().newGameTitleText->text, Text(names[mode])) << mode;
        CloseMode();
    }
    // The loop compares the label with the same text table it was filled from, which would agree
    // even on a wrong entry; this literal pins the actual wording of the last mode opened.
    EXPECT_EQ(layout().newGameTitleText->text, "M\u00FAltiplos de 5");

    // No reload follows, so the picture and the label must be chosen each time a panel opens.
    // Going back to English also has to switch the label off again, or it would cover the painted
    // word.
    ASSERT_TRUE(language.SetLanguage("en"));
    OpenMode(1);
    EXPECT_EQ(layout().newGameTitleImage->sprite, art::ModeTitleSprite(1));
    EXPECT_FALSE(layout().newGameTitleText->enabled);
}

TEST_F(MenuTest, StoredChoicesAreReadOncePerRun) {
    prefs->SetInt("stars", 1007);
    prefs->SetInt("bgIdx", 3);
    prefs->SetInt("dominoIdx", 5);
    Load();
    EXPECT_EQ(data.stars, 1007);
    // Background 3 is kept although no purchase record lists it: reading the choice does not check
    // it against the owned designs.
    EXPECT_EQ(data.bgIdx, 3);
    EXPECT_EQ(data.dominoIdx, 5);
    EXPECT_EQ(layout().bgImg->sprite, art::BackgroundSprite(3));
    EXPECT_EQ(layout().loadingImg->sprite, art::BackgroundSprite(3));

    // Values in memory are current: a second visit does not read the store again.
    data.stars = 1008;
    // The store now disagrees with memory, 1 against 3, so a second reading would show up in
    // data.bgIdx.
    prefs->SetInt("bgIdx", 1);
    Load();
    EXPECT_EQ(data.stars, 1008);
    EXPECT_EQ(data.bgIdx, 3);
    EXPECT_EQ(data.bgAvailables, std::vector<int>{0});
}

// The six designs are 0 to 5: a stored index just past them is as unusable as any other, and
// a choice of it (a stray button binding) changes nothing.
struct DesignIndexCase {
    // Serves twice: as the index found in the store and as the index passed to the two change
    // methods.
    int stored;
    bool kept;
};
class DesignIndexTest : public MenuTest, public ::testing::WithParamInterface<DesignIndexCase> {};

// An index outside 0 to 5 falls back to design 0 when read and is refused when chosen, without a
// write or a sound.
TEST_P(DesignIndexTest, OnlyTheSixDesignsAreTaken) {
    const DesignIndexCase c = GetParam();
    prefs->SetInt("bgIdx", c.stored);
    prefs->SetInt("dominoIdx", c.stored);
    Load();
    const int shown = c.kept ? c.stored : 0;
    EXPECT_EQ(data.bgIdx, shown);
    EXPECT_EQ(data.dominoIdx, shown);
    EXPECT_EQ(layout().bgImg->sprite, art::BackgroundSprite(shown));

    // Puts a known value in the store that no case uses, so a write by the calls below is visible:
    // choosing 5 turns 1 into 5, while choosing 6 leaves 1.
    prefs->SetInt("bgIdx", 1);
    prefs->SetInt("dominoIdx", 1);
    // Calls the methods directly, since the panel has buttons only for the six designs and an
    // index such as 6 cannot be tapped.
    menu().ChangeBackground(c.stored);
    menu().ChangeDominoes(c.stored);
    EXPECT_EQ(data.bgIdx, shown);
    EXPECT_EQ(data.dominoIdx, shown);
    EXPECT_EQ(prefs->GetInt("bgIdx"), c.kept ? c.stored : 1);
    EXPECT_EQ(prefs->GetInt("dominoIdx"), c.kept ? c.stored : 1);
    // Each accepted choice plays one effect, so the background and the tiles together give two.
    EXPECT_EQ(Effects().size(), c.kept ? 2u : 0u);
}

// Takes both ends of the range, 0 and 5, their neighbours -1 and 6, and one index further out.
INSTANTIATE_TEST_SUITE_P(Bounds, DesignIndexTest,
                         ::testing::Values(DesignIndexCase{0, true}, DesignIndexCase{5, true},
                                           DesignIndexCase{6, false}, DesignIndexCase{9, false},
                                           DesignIndexCase{-1, false}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the minus sign has to be spelled out.
                             const int v = info.param.stored;
                             return v < 0 ? std::string("Minus1") : std::to_string(v);
                         });

struct PurchasesCase {
    const char* text;
    std::vector<int> backgrounds;
    std::vector<int> dominoes;
    // False for text that is not a whole JSON object: plain words, an array, or an object cut
    // short. An object whose members have the wrong type stays in the store.
    bool keptInStore;
};
class PurchasesTest : public MenuTest, public ::testing::WithParamInterface<PurchasesCase> {};

// Design 0 is put in front of whatever the record lists, so [2,4] becomes 0, 2, 4. Entries that
// are not whole numbers are skipped one by one: [1,"x",2.5,3] leaves 0, 1, 3. A list of the wrong
// type counts as missing and does not spoil the other one.
TEST_P(PurchasesTest, OwnedDesignsAreReadAndADamagedRecordIsDeleted) {
    prefs->SetString("purchases", GetParam().text);
    Load();
    EXPECT_EQ(data.bgAvailables, GetParam().backgrounds);
    EXPECT_EQ(data.dominoesAvailables, GetParam().dominoes);
    EXPECT_EQ(prefs->HasKey("purchases"), GetParam().keptInStore);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PurchasesTest,
    ::testing::Values(
        PurchasesCase{R"({"backgrounds":[2,4],"dominoes":[1]})", {0, 2, 4}, {0, 1}, true},
        PurchasesCase{R"({"dominoes":[3,5]})", {0}, {0, 3, 5}, true},
        PurchasesCase{R"({})", {0}, {0}, true},
        PurchasesCase{R"({"backgrounds":[1,"x",2.5,3]})", {0, 1, 3}, {0}, true},
        PurchasesCase{R"({"backgrounds":"all"})", {0}, {0}, true},
        PurchasesCase{"not json", {0}, {0}, false}, PurchasesCase{"[1,2]", {0}, {0}, false},
        PurchasesCase{R"({"backgrounds":[1)", {0}, {0}, false}));

// Takes the three states in turn: a usable record for mode 0, a damaged one for mode 1 and none at
// all for mode 2. Mode 1 comes after mode 0 so that a button left visible from the earlier panel
// would be noticed.
TEST_F(MenuTest, TheResumeButtonReflectsOnlyTheOpenedModesRecord) {
    prefs->SetString("savedgame_0", kGood);
    prefs->SetString("savedgame_1", "{not json");
    Load();
    OpenMode(0);
    EXPECT_TRUE(ResumeOffered());
    EXPECT_EQ(data.savedGame, kGood) << "the record written back compactly";
    EXPECT_EQ(layout().savedSummaryText->text, "Round 3 \u00B7 You 40 \u2013 25 Opponent");
    CloseMode();
    OpenMode(1);
    EXPECT_EQ(data.gameType, 1);
    EXPECT_FALSE(ResumeOffered());
    EXPECT_EQ(data.savedGame, kGood) << "an unusable record leaves savedGame as it was";
    EXPECT_EQ(prefs->GetString("savedgame_1"), "{not json") << "stored records stay untouched";
    CloseMode();
    // Mode 2 has no record, which must hide the button just as a damaged one does.
    OpenMode(2);
    EXPECT_FALSE(ResumeOffered());
}

TEST_F(MenuTest, TheSummaryTellsHowLongAgoTheMatchWasSaved) {
    // This record has no players member and an empty table, and it is still offered for resuming.
    prefs->SetString("savedgame_2",
                     R"({"started":"2026-01-01 00:00:00","laid":[],"handcount":"2","you":"15",)"
                     R"("opponent":"30","playercount":"2","turn":"1"})");
    // The stamp is read as UTC: 1767225600 is 2026-01-01 00:00:00 there, and the 300 s added give
    // the "5 minutes ago" below.
    clock.Set(1767225600 + 5 * 60);  // five minutes after the save stamp
    Load();
    OpenMode(2);
    ASSERT_TRUE(ResumeOffered());
    EXPECT_EQ(layout().savedSummaryText->text, "Round 2 \u00B7 You 15 \u2013 30 Opponent");
    EXPECT_EQ(layout().savedElapsedText->text, "5 minutes ago");
}

TEST_F(MenuTest, TappingAModeButtonTwiceQuicklyOpensThePanelOnce) {
    Load();
    Tap(layout().modeButtons[0]);
    // The flag is set as soon as the first tap is handled and marks the fade during which further
    // requests are dropped.
    EXPECT_TRUE(menu().animatingContainer);
    // The second request names another mode, so if it got through, gameType would become 1 and a
    // second click would be heard.
    menu().OpenNewGameContainer(1);  // falls in the fade
    RunFor(0.5);
    EXPECT_EQ(data.gameType, 0);
    EXPECT_EQ(Effects(), std::vector<std::string>{"click"});
    // The backdrop settles at half opacity, the end value of a single undisturbed fade.
    EXPECT_FLOAT_EQ(layout().newGameContainerImg->color.a, 0.5f);
}

TEST_F(MenuTest, ANewMatchDeletesOnlyThisModesSaveAndLoadsTheTableBehindTheCover) {
    prefs->SetString("savedgame_0", kGood);
    prefs->SetString("savedgame_2", kGood);
    // Leftovers of an earlier match, including a pending wish to resume. A new match must clear
    // them all, or the table would begin with old points or load the old record.
    data.yourPoints = 40;
    data.opponentPoints = 25;
    data.handCount = 3;
    data.pleaseLoadMe = true;
    Load();
    OpenMode(0);
    // Taken before the tap, so the frames the tap itself steps count towards the times measured
    // below.
    const double pressed = backend.engine().time();
    Tap(layout().newGameButton);
    // The record is deleted at the tap, not when the table loads, and only under the key of the
    // open mode.
    EXPECT_FALSE(prefs->HasKey("savedgame_0"));
    EXPECT_TRUE(prefs->HasKey("savedgame_2"));
    EXPECT_FALSE(data.pleaseLoadMe);
    EXPECT_EQ(data.yourPoints, 0);
    EXPECT_EQ(data.opponentPoints, 0);
    EXPECT_EQ(data.handCount, 1);
    EXPECT_TRUE(layout().loadingContainer->activeSelf());

    // The cover is opaque after about a third of a second; the table comes 0.2 s later.
    backend.RunUntil([&] { return layout().loadingGroup->alpha >= 1; }, 2, dt);
    EXPECT_NEAR(backend.engine().time() - pressed, 0.36, 0.05);
    // The flag that gives the next menu visit its full-screen ad chance is still unset while the
    // cover fades in; it is written only just before the table loads.
    EXPECT_EQ(prefs->GetInt("ShowFullScreen"), 0);
    // Counting from the moment the cover is opaque leaves out the writes of the tap itself, so a
    // higher count afterwards comes from the flush before the scene change.
    const int writes = memory->writes;
    backend.RunUntil([&] { return currentScene() == 2; }, 2, dt);
    // The 0.36 s of the cover and the 0.2 s pause after it add up to 0.56 s.
    EXPECT_NEAR(backend.engine().time() - pressed, 0.56, 0.05);
    EXPECT_EQ(tableLoads, 1);
    EXPECT_EQ(prefs->GetInt("ShowFullScreen"), 1);
    EXPECT_GT(memory->writes, writes) << "the flag is flushed before the load";
}

// Resuming takes the same way through the cover as a new match, but sets pleaseLoadMe and leaves
// the record in the store.
TEST_F(MenuTest, ResumingKeepsTheRecordAndAsksTheTableToLoadIt) {
    prefs->SetString("savedgame_1",
                     R"({"started":"2026-01-01 00:00:00","laid":[],"handcount":"2","you":"15",)"
                     R"("opponent":"30","playercount":"2","turn":"1"})");
    Load();
    OpenMode(1);
    Tap(layout().newGameLoadSaveGameBtn);
    EXPECT_TRUE(data.pleaseLoadMe);
    backend.RunUntil([&] { return currentScene() == 2; }, 2, dt);
    EXPECT_TRUE(prefs->HasKey("savedgame_1"));
    // The stored text is already compact, so the version kept in memory has to be identical to it.
    EXPECT_EQ(data.savedGame, prefs->GetString("savedgame_1"));
    EXPECT_EQ(prefs->GetInt("ShowFullScreen"), 1);
}

TEST_F(MenuTest, ChoosingBackgroundThreeChangesBothPicturesFramesItAndStoresIt) {
    Load();
    Tap(layout().designButton);
    RunFor(0.5);
    Tap(layout().bgBtns[3]);
    EXPECT_EQ(data.bgIdx, 3);
    EXPECT_EQ(layout().bgImg->sprite, art::BackgroundSprite(3));
    // The loading cover shows the chosen background too, so both pictures have to change together.
    EXPECT_EQ(layout().loadingImg->sprite, art::BackgroundSprite(3));
    EXPECT_EQ(prefs->GetInt("bgIdx"), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layout().bgBorderImgs[static_cast<size_t>(i)]->enabled, i == 3) << i;
    const plat::Widget* b3 = layout().bgBtns[3];
    EXPECT_EQ(b3->GetSiblingIndex(), static_cast<int>(b3->parent()->childCount()) - 1)
        << "the framed button is drawn over its neighbours";
    // The tiles are chosen in the same panel without closing it; their frame and stored index are
    // separate from those of the background.
    Tap(layout().dominoesBtns[4]);
    EXPECT_EQ(data.dominoIdx, 4);
    EXPECT_EQ(prefs->GetInt("dominoIdx"), 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layout().dominoBorderImgs[static_cast<size_t>(i)]->enabled, i == 4) << i;
    // The click belongs to opening the panel and each hint to a choice, so the two kinds of tap
    // sound different.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"click", "hint", "hint"}));
}

TEST_F(MenuTest, OpeningTheDesignPanelFramesTheStoredChoices) {
    prefs->SetInt("bgIdx", 4);
    prefs->SetInt("dominoIdx", 2);
    Load();
    Tap(layout().designButton);
    // Checked before the fade has run, so the frames must be set when the panel opens and not when
    // it has finished appearing.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(layout().bgBorderImgs[static_cast<size_t>(i)]->enabled, i == 4) << i;
        EXPECT_EQ(layout().dominoBorderImgs[static_cast<size_t>(i)]->enabled, i == 2) << i;
    }
    RunFor(0.5);
    Tap(layout().designCloseButton);
    RunFor(0.5);
    EXPECT_FALSE(layout().designContainer->activeSelf());
}

// An effect request does nothing while hasSound is false. A click requested after the flag is
// flipped is therefore silent when turning off and heard when turning on.
TEST_F(MenuTest, TheSoundSwitchClicksOnlyWhenTurningEffectsOn) {
    Load();
    Tap(layout().soundButton);
    EXPECT_FALSE(data.hasSound);
    EXPECT_EQ(prefs->GetInt("nosound"), 1);
    EXPECT_EQ(layout().soundImg->sprite, art::kSpriteSoundOff);
    EXPECT_TRUE(Effects().empty());
    Tap(layout().soundButton);
    EXPECT_TRUE(data.hasSound);
    // Sound on is stored as a missing key, not as 0, so an empty store means that effects are on.
    EXPECT_FALSE(prefs->HasKey("nosound"));
    EXPECT_EQ(layout().soundImg->sprite, art::kSpriteSoundOn);
    EXPECT_EQ(Effects(), std::vector<std::string>{"click"});
}

// The store is empty here, so the off icons can only come from the switches in memory.
TEST_F(MenuTest, TheIconsShowTheSwitchesInForceAtStart) {
    data.hasSound = false;
    data.hasMusic = false;
    Load();
    EXPECT_EQ(layout().soundImg->sprite, art::kSpriteSoundOff);
    EXPECT_EQ(layout().musicImg->sprite, art::kSpriteMusicOff);
}

TEST_F(MenuTest, TheMusicSwitchStopsAndRestartsTheMusicWithTheNextTrack) {
    // The player has to exist before Load, because the scene factory looks up
    // MusicManager::Instance() when it builds the menu.
    auto music = MusicManager::Create(backend.engine(), audio, data, *prefs, random, clips.music);
    ASSERT_NE(music, nullptr);
    music->Start();
    Load();
    // Reads the log anew on every call, so the same lambda serves before and after the taps.
    auto musicPlays = [&] {
        std::vector<std::string> out;
        for (const auto& p : audio.plays())
            if (p.source == "music") out.push_back(p.clip);
        return out;
    };
    ASSERT_EQ(musicPlays().size(), 1u);
    // The first track is drawn at random, so the test takes its name from the log instead of
    // assuming one.
    const std::string first = musicPlays()[0];
    Tap(layout().musicButton);
    EXPECT_FALSE(data.hasMusic);
    EXPECT_EQ(prefs->GetInt("nomusic"), 1);
    EXPECT_FALSE(music->AS->isPlaying());
    EXPECT_EQ(layout().musicImg->sprite, art::kSpriteMusicOff);
    Tap(layout().musicButton);
    EXPECT_TRUE(data.hasMusic);
    EXPECT_FALSE(prefs->HasKey("nomusic"));
    ASSERT_EQ(musicPlays().size(), 2u);
    const size_t n = clips.music.size();
    size_t firstIndex = 0;
    while (clips.music[firstIndex]->name != first) ++firstIndex;
    // The remainder wraps the playlist: after the last track, index n - 1, comes track 0.
    EXPECT_EQ(musicPlays()[1], clips.music[(firstIndex + 1) % n]->name);
    EXPECT_TRUE(Effects().empty()) << "no click for the music button";
    music.reset();
}

// No ad manager is created, so the scene gets none, and the flags must be cleared all the same, or
// the chances would pile up for a later run.
TEST_F(MenuTest, WithoutAnAdManagerTheFlagsAreStillReset) {
    prefs->SetInt("AppOpneAds", 1);
    prefs->SetInt("ShowFullScreen", 1);
    Load();
    EXPECT_EQ(prefs->GetInt("AppOpneAds"), 0);
    EXPECT_EQ(prefs->GetInt("ShowFullScreen"), 0);
    // A second store on a copy of the medium sees only what has really been written out, whereas
    // prefs would also answer from its own memory.
    plat::PrefsStore reread(std::make_unique<plat::MemoryMedium>(*memory));
    EXPECT_EQ(reread.GetInt("AppOpneAds"), 0) << "the resets are flushed";
    EXPECT_EQ(reread.GetInt("ShowFullScreen"), 0);
}

TEST_F(MenuTest, TheMenuAsksForABannerAndTakesTheSignalledChances) {
    plat::SimulatedAdSdk sdk(backend.engine().mainThread());
    plat::RecordingAppServices services;
    ExternalSettings s{"b", "o", "i", "ib", "io", "ii", "p"};
    // Created before Load for the same reason as the music player: the scene factory takes
    // AdManager::Instance at the moment it builds the menu.
    auto ads = AdManager::Create(backend.engine(), sdk, services, clock, s);
    ads->Start();
    for (int i = 0; i < 3; ++i) {
        // Waiting for the SDK to go idle and then stepping a frame lets what it posted to the main
        // thread be handled. Several rounds leave room for one answer to lead to the next request.
        ASSERT_TRUE(sdk.WaitIdle());
        backend.Step();
    }
    // With both flags set the menu has two chances in one visit, and the app-open ad takes the
    // first.
    prefs->SetInt("AppOpneAds", 1);
    prefs->SetInt("ShowFullScreen", 1);
    Load();
    EXPECT_EQ(sdk.CountCalls("CreateBanner b"), 1);
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 0) << "the app-open ad just shown counts";
    Load();  // a later visit: no flags set, no full-screen chance
    // A banner is requested on every visit, while the full-screen kinds need a flag, which the
    // visit before has reset.
    EXPECT_EQ(sdk.CountCalls("CreateBanner b"), 2);
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 0);
    // Both chances again once the 20 s have run: the app-open ad first, so still no
    // interstitial.
    for (int i = 0; i < 21 * 60; ++i) {
        // The loop runs 1260 frames, 21 s at sixty frames a second, to get past the 20 s gap
        // between full-screen ads.
        ASSERT_TRUE(sdk.WaitIdle());
        backend.Step();
    }
    // The app-open ad from the first visit has been showing until now; it is closed before the
    // next chance is offered.
    ASSERT_TRUE(sdk.CloseFullScreenAd());
    // Only the full-screen flag is set this time, so no app-open ad comes first and the
    // interstitial gets its turn.
    prefs->SetInt("ShowFullScreen", 1);
    Load();
    Step();  // a reload starts in the frame after it
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 1) << "20 s after the app-open ad";
    // The menu was handed the ad manager, so it has to go before the manager does. The fixture's
    // destructor would unload it too late, after this local is gone.
    backend.engine().scenes().UnloadCurrent();
    ads.reset();
}

}  // namespace

namespace {

// Each mode keeps its own table size and level in the store; the panel marks the stored choice
// when it opens, a tap stores it at once, and the next new match starts with it, in this run
// and the next.
TEST_F(MenuTest, EachModeRemembersItsTableSizeAndLevelForTheNextNewMatch) {
    Load();
    OpenMode(0);
    // With nothing stored the panel marks what the fresh data holds, two players at Easy.
    EXPECT_EQ(Marked(), (ModeChoice{2, Level::Easy}));
    TapPlayers(4);
    TapLevel(Level::Hard);
    EXPECT_EQ(Marked(), (ModeChoice{4, Level::Hard}));
    // Checked before any match is started: the tap alone writes the choice, the size as a number
    // and the level as a lower-case word, each under a key ending in the mode.
    EXPECT_EQ(prefs->GetInt("players_0"), 4);
    EXPECT_EQ(prefs->GetString("level_0"), "hard");
    CloseMode();

    OpenMode(1);
    EXPECT_EQ(Marked(), (ModeChoice{2, Level::Easy})) << "another mode keeps its own choice";
    TapLevel(Level::Medium);
    CloseMode();
    EXPECT_FALSE(prefs->HasKey("players_1")) << "only what was tapped is stored";

    OpenMode(0);
    // Mode 1 was opened in between with another choice, so the marks must be read again for the
    // mode being opened.
    EXPECT_EQ(Marked(), (ModeChoice{4, Level::Hard}));
    Tap(layout().newGameButton);
    EXPECT_EQ(data.playerCount, 4);
    EXPECT_EQ(data.opponentLevel, Level::Hard);
    backend.RunUntil([&] { return currentScene() == 2; }, 2, dt);

    // The next run: a fresh data record, the same store.
    data = StaticData();
    // With the data back at its defaults, a marked choice other than two players at Easy can only
    // have come from the store.
    Load();
    OpenMode(1);
    // The two parts have different sources: Medium comes from the earlier tap in this mode, and 2
    // from the fresh data, since no size was stored for it.
    EXPECT_EQ(Marked(), (ModeChoice{2, Level::Medium}));
    Tap(layout().newGameButton);
    EXPECT_EQ(data.playerCount, 2);
    EXPECT_EQ(data.opponentLevel, Level::Medium);
}

// A mode with nothing usable stored keeps what the match before had: two players at Easy in a
// fresh run, so a store without the keys (or with a damaged value) plays exactly as before. The
// damaged value stays where it is until a choice is tapped.
struct StoredChoiceCase {
    const char* name;
    // Without a value the key is not written at all, which differs from storing an unusable number
    // such as 0.
    std::optional<int> players;        // stored int under "players_2"
    std::optional<std::string> level;  // stored string under "level_2"
    // Tests the type as well as the value: 4 stored as text is not taken as a table size.
    bool playersAsText = false;        // store the players as a string instead
    // This and the next field are what the choice falls back to when the store has nothing usable;
    // some cases set them away from the defaults to show that the fallback is the data and not a
    // fixed value.
    int dataPlayers = 2;               // what the data held before the menu
    Level dataLevel = Level::Easy;
    ModeChoice expected;
    // GoogleTest finds this function by argument lookup and prints the case's name in messages
    // instead of its raw bytes.
    friend void PrintTo(const StoredChoiceCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the menu fixture directly rather than through MenuTest, which is already a test class, so
// the taps below go to the backend.
class StoredChoiceTest : public ::testing::TestWithParam<StoredChoiceCase>, public MenuFixture {};

TEST_P(StoredChoiceTest, OnlyATableSizeOrALevelIsTaken) {
    const StoredChoiceCase& c = GetParam();
    if (c.players) {
        if (c.playersAsText)
            prefs->SetString("players_2", std::to_string(*c.players));
        else
            prefs->SetInt("players_2", *c.players);
    }
    if (c.level) prefs->SetString("level_2", *c.level);
    // Set before Load, so that these values stand for the match played before the menu was opened.
    data.playerCount = c.dataPlayers;
    data.opponentLevel = c.dataLevel;
    Load();
    // The choice is checked twice: here as the menu reads it, and below as it reaches the data
    // through a new match. Reading must not depend on the panel being open.
    EXPECT_EQ(menu().StoredChoice(2), c.expected);
    backend.TapWidget(*layout().modeButtons[2], dt);
    backend.RunFor(0.5, dt);
    backend.TapWidget(*layout().newGameButton, dt);
    EXPECT_EQ(data.playerCount, c.expected.players);
    EXPECT_EQ(data.opponentLevel, c.expected.level);
    if (c.level) {
        // Holds for damaged values too: starting a match uses the fallback but does not repair the
        // store.
        EXPECT_EQ(prefs->GetString("level_2"), *c.level) << "left untouched";
    }
    if (!c.players) {
        EXPECT_FALSE(prefs->HasKey("players_2")) << "a new match writes no choice";
    }
    if (!c.level) {
        EXPECT_FALSE(prefs->HasKey("level_2")) << "a new match writes no choice";
    }
}

// Size and level are judged separately, so 4 with an empty level gives four players at the data's
// level. Only 2 and 4 count as sizes, and 0, 3 and 5 are refused; the level must match in case, so
// "Hard" is refused. A usable stored value wins over the data: stored 2 replaces a held 4.
INSTANTIATE_TEST_SUITE_P(
    Store, StoredChoiceTest,
    ::testing::Values(
        StoredChoiceCase{"Empty", {}, {}, false, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"FourAtMedium", 4, "medium", false, 2, Level::Easy, {4, Level::Medium}},
        StoredChoiceCase{"TwoAtHard", 2, "hard", false, 4, Level::Easy, {2, Level::Hard}},
        StoredChoiceCase{"ThreePlayers", 3, {}, false, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"ZeroPlayers", 0, {}, false, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"PlayersAsText", 4, {}, true, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"UnknownLevel", {}, "expert", false, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"CapitalisedLevel", {}, "Hard", false, 2, Level::Easy, {2, Level::Easy}},
        StoredChoiceCase{"EmptyLevel", 4, "", false, 2, Level::Easy, {4, Level::Easy}},
        // Nothing stored: the table size and level the data already held carry on.
        StoredChoiceCase{"KeepsTheDataFour", {}, {}, false, 4, Level::Medium, {4, Level::Medium}},
        StoredChoiceCase{"BadValuesKeepTheData", 5, "x", false, 4, Level::Hard, {4, Level::Hard}}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice rows answer only in the opened panel's mode, with the click of every button.
TEST_F(MenuTest, ATapOnAChoiceClicksAndMarksOnlyThatChoice) {
    Load();
    OpenMode(2);
    // Counted after the panel has opened, so its own click is left out and the tap must add
    // exactly one.
    const size_t before = Effects().size();
    TapLevel(Level::Medium);
    EXPECT_EQ(Effects().size(), before + 1);
    EXPECT_EQ(Effects().back(), "click");
    EXPECT_EQ(Marked(), (ModeChoice{2, Level::Medium}));
    TapLevel(Level::Easy);
    EXPECT_EQ(Marked(), (ModeChoice{2, Level::Easy}));
    // Easy is written out even though it is also the default, so a tapped choice replaces the
    // stored "medium" instead of removing the key.
    EXPECT_EQ(prefs->GetString("level_2"), "easy");
    // Taps write under the open mode's key alone; the other two modes stay without an entry.
    EXPECT_FALSE(prefs->HasKey("level_0"));
    EXPECT_FALSE(prefs->HasKey("level_1"));
}

}  // namespace
