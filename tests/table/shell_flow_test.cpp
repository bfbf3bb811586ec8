// Leaving the table for the next hand or a new match: the loading cover, the wait, the rating
// prompt and the interstitial chance of the arriving table.
#include <gtest/gtest.h>

#include <string>

#include "hand_end_stage.h"
#include "match/saved.h"

namespace {

class TableFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        f.ctx.ads = &ads;
        f.ctx.rating = &rating;
        f.Load();
        loads = std::make_unique<LoadCounter>(f);
    }

    // Ends the hand (seat 1 lays its last tile) and waits for the panel and its count-up.
    void EndTheHand() {
        Freeze(f, {{{TileId(2, 3)}, {}}, {}, {}, 1});
        f.gm().EndOfHand();
        f.RunFor(4.0);
        const TableLayout& L = f.gm().layout();
        ASSERT_TRUE(L.endOfHandContainer->activeSelf());
        ASSERT_EQ(L.endOfHandContainer->anchoredPosition, (plat::Vec2{0, 0}));
        ASSERT_FALSE(f.gm().incrementingScore);
    }

    TableFixture f;
    CountingAds ads;
    ScriptedRating rating;
    std::unique_ptr<LoadCounter> loads;
};

// Each table opens by fading its loading cover out over about a third of a second.
TEST_F(TableFlow, TableStartFadesTheCoverOut) {
    const TableLayout& L = f.gm().layout();
    EXPECT_TRUE(L.loadingContainer->activeSelf());
    EXPECT_GT(L.loadingGroup->alpha, 0.9f);
    f.RunFor(0.2);
    EXPECT_LT(L.loadingGroup->alpha, 0.5f);
    f.RunFor(0.15);
    EXPECT_FALSE(L.loadingContainer->activeSelf());
    EXPECT_EQ(ads.banners, 1);
    EXPECT_EQ(ads.interstitials, 0);
}

// Continue: the cover is opaque after about a third of a second, the table reloads one second
// after the press for the next hand, and the new table takes its interstitial chance once.
TEST_F(TableFlow, ContinueReloadsTheTableAfterOneSecond) {
    EndTheHand();
    const int seatOnTurn = f.gm().playerTurn;
    f.data.playerTurn = -1;
    f.sounds.clear();

    f.backend.TapWidget(*f.gm().layout().continueButton);
    EXPECT_EQ(SoundCount(f, "click"), 1);
    EXPECT_EQ(f.data.handCount, 2);
    EXPECT_EQ(f.data.playerTurn, seatOnTurn);

    f.RunFor(0.34);
    EXPECT_FLOAT_EQ(f.gm().layout().loadingGroup->alpha, 1.0f);
    f.RunFor(0.58);  // 0.95 s after the press
    EXPECT_EQ(loads->Count(2), 0);
    EXPECT_EQ(rating.calls, 0);
    f.RunFor(0.1);
    EXPECT_EQ(rating.calls, 1);
    EXPECT_EQ(loads->Count(2), 1);

    f.Step();  // the new table starts
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(f.prefs->GetInt("ShowFullScreen"), 0);
    EXPECT_EQ(f.gm().layout().handCount->text, "2");
    EXPECT_FALSE(f.gm().handEnded);
    f.RunFor(3.0);
    EXPECT_EQ(loads->Count(2), 1);
    EXPECT_EQ(ads.interstitials, 1);
}

// With a rating prompt due it stands over the opaque cover; closing it loads the table, and no
// interstitial is asked for.
TEST_F(TableFlow, ContinueWithTheRatingPromptDue) {
    rating.due = true;
    EndTheHand();
    f.backend.TapWidget(*f.gm().layout().continueButton);
    f.RunFor(2.0);
    EXPECT_EQ(rating.calls, 1);
    EXPECT_EQ(loads->Count(2), 0);
    EXPECT_FLOAT_EQ(f.gm().layout().loadingGroup->alpha, 1.0f);
    EXPECT_EQ(f.prefs->GetInt("ShowFullScreen"), 0);

    ASSERT_TRUE(rating.onClosed);
    rating.onClosed();
    f.Step(2);
    EXPECT_EQ(loads->Count(2), 1);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_EQ(f.data.handCount, 2);
}

// The app sent to the background while the table waits for the next hand (or the rating
// prompt stands): the record stands for that next hand, counted once, not a hand further on.
TEST_F(TableFlow, PausingAfterContinueSavesTheNextHand) {
    rating.due = true;
    EndTheHand();
    f.backend.TapWidget(*f.gm().layout().continueButton);
    ASSERT_EQ(f.data.handCount, 2);
    f.RunFor(1.5);
    f.backend.engine().NotifyApplicationPause(true);
    const auto saved = ParseSavedRecord(f.prefs->GetString("savedgame_0"), 0, 2);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->handCount, 2);
    EXPECT_FALSE(saved->hands.has_value());
}

// A new match from the end-of-match panel: the mode's saved match goes, the scores restart,
// and the table is loaded at once with an interstitial chance.
TEST_F(TableFlow, RestartStartsANewMatch) {
    f.prefs->SetString("savedgame_0", "{\"handcount\":\"3\"}");
    f.prefs->SetString("savedgame_1", "{\"handcount\":\"2\"}");
    f.data.handCount = 6;
    f.data.yourPoints = 20;
    f.data.opponentPoints = 95;
    Freeze(f, {{{TileId(6, 6)}, {}}, {}, {}, 1});
    f.gm().EndOfHand();
    ASSERT_TRUE(f.gm().gameEnded);
    f.RunFor(0.5);

    f.backend.TapWidget(*f.gm().layout().restartButton);
    EXPECT_EQ(loads->Count(2), 1);
    EXPECT_FALSE(f.prefs->HasKey("savedgame_0"));
    EXPECT_TRUE(f.prefs->HasKey("savedgame_1"));
    EXPECT_EQ(f.data.handCount, 1);
    EXPECT_EQ(f.data.yourPoints, 0);
    EXPECT_EQ(f.data.opponentPoints, 0);
    f.Step();
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(f.gm().layout().yourOpponentCount->text, "0");
    EXPECT_FALSE(f.gm().gameEnded);
}

}  // namespace
