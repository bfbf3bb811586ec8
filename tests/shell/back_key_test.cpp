// The whole app on the headless engine, driven as a player with a keyboard and a browser's
// back button would: the back key on the table and on the menu's panels, the pause panel's
// switches and rules page, and the question before New Match replaces a saved match.
#include <gtest/gtest.h>

#include <string>

#include "app_fixture.h"
#include "art/sprites.h"
#include "match/text_keys.h"
#include "platform/audio.h"
#include "shell/message_box.h"
#include "shell/music_manager.h"
#include "table/language.h"

namespace {

class BackKeyTest : public ::testing::Test, public AppFixture {
  protected:
    // One press of the back key, and the frames for what it starts (a panel's slide).
    void Back() {
        backend.Back();
        Step();
        RunFor(0.5);
    }
    GameManager& gm() { return table().gameManager(); }
    bool PauseOpen() { return table().layout().settingsContainer->activeSelf(); }
    bool TableRulesOpen() { return table().layout().howToPlay.open(); }
    MenuLayout& M() { return menu().layout(); }
    // Back at the menu from the table through the pause panel (the match is saved).
    void LeaveTable() {
        Tap(table().layout().settingsButton);
        RunFor(0.5);
        Tap(table().layout().settingsMenuButton);
        RunUntil([this] { return scene() == 1; }, 5);
        Step();
        CloseShownAd();
    }
};

TEST_F(BackKeyTest, OnTheTableItOpensThePausePanelAndClosesItAgain) {
    LaunchToMenu();
    NewMatch(0);
    ASSERT_FALSE(PauseOpen());
    Back();
    EXPECT_TRUE(PauseOpen());
    EXPECT_TRUE(gm().gamePaused);
    Back();
    EXPECT_FALSE(PauseOpen());
    EXPECT_FALSE(gm().gamePaused);

    // The rules page over the pause panel: the first press closes the page only.
    Back();
    Tap(table().layout().settingsHelpButton);
    ASSERT_TRUE(TableRulesOpen());
    EXPECT_EQ(table().layout().howToPlay.text->text, Text(texts::kHowToPlayDraw));
    Back();
    EXPECT_FALSE(TableRulesOpen());
    EXPECT_TRUE(PauseOpen());
    Back();
    EXPECT_FALSE(PauseOpen());
}

TEST_F(BackKeyTest, AMessageBoxTakesTheBackKeyBeforeTheTable) {
    LaunchToMenu();
    NewMatch(1);
    AlertMessageBox::Show(false, "Note", "A message");
    Step();
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    Back();
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog()) << "the press closed the box";
    EXPECT_FALSE(PauseOpen()) << "and nothing else";
}

TEST_F(BackKeyTest, OnTheMenuItClosesThePanelOnTop) {
    LaunchToMenu();
    Tap(M().modeButtons[2]);
    RunFor(0.5);
    Tap(M().howToPlayButton);
    ASSERT_TRUE(M().howToPlay.open());
    EXPECT_EQ(M().howToPlay.title->text, "How to play");
    EXPECT_EQ(M().howToPlay.text->text, Text(texts::kHowToPlayAllFives))
        << "the rules of the mode whose panel is open";
    Back();
    EXPECT_FALSE(M().howToPlay.open());
    EXPECT_TRUE(M().newGameContainer->activeSelf());
    Back();
    EXPECT_FALSE(M().newGameContainer->activeSelf());

    Tap(M().designButton);
    RunFor(0.5);
    ASSERT_TRUE(M().designContainer->activeSelf());
    Back();
    EXPECT_FALSE(M().designContainer->activeSelf());
    Back();  // nothing open: the menu stays as it is
    EXPECT_EQ(scene(), 1);
}

TEST_F(BackKeyTest, ThePausePanelSwitchesSoundAndMusicAsTheMenuDoes) {
    LaunchToMenu();
    NewMatch(0);
    Back();
    ASSERT_TRUE(PauseOpen());
    TableLayout& L = table().layout();
    EXPECT_EQ(L.settingsSoundImg->sprite, art::kSpriteSoundOn);
    Tap(L.settingsSoundButton);
    EXPECT_FALSE(app->data().hasSound);
    EXPECT_EQ(app->prefs().GetInt("nosound"), 1);
    EXPECT_EQ(L.settingsSoundImg->sprite, art::kSpriteSoundOff);
    Tap(L.settingsMusicButton);
    EXPECT_FALSE(app->data().hasMusic);
    EXPECT_EQ(app->prefs().GetInt("nomusic"), 1);
    EXPECT_EQ(L.settingsMusicImg->sprite, art::kSpriteMusicOff);
    ASSERT_NE(MusicManager::Instance(), nullptr);
    EXPECT_FALSE(MusicManager::Instance()->AS->isPlaying()) << "the music stops at once";
    Tap(L.settingsMusicButton);
    EXPECT_TRUE(MusicManager::Instance()->AS->isPlaying());
    EXPECT_FALSE(app->prefs().HasKey("nomusic"));

    // The menu shows the choice made at the table.
    Back();
    LeaveTable();
    EXPECT_EQ(M().soundImg->sprite, art::kSpriteSoundOff);
    EXPECT_EQ(M().musicImg->sprite, art::kSpriteMusicOn);
}

// New Match over a saved match asks first: "Cancel" (or the back key) keeps the saved match
// and the menu, "Replace" starts the new match; with nothing saved there is no question.
struct ConfirmCase {
    const char* name;
    bool saved;
    int answer;  // 0: Cancel, 1: Replace, 2: the back key
    bool newMatch;
};
class NewMatchConfirmTest : public BackKeyTest,
                            public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(NewMatchConfirmTest, ASavedMatchIsReplacedOnlyWhenThePlayerSaysSo) {
    const ConfirmCase& c = GetParam();
    LaunchToMenu();
    if (c.saved) {
        NewMatch(1);
        LeaveTable();
        ASSERT_TRUE(app->prefs().HasKey("savedgame_1"));
    }
    const std::string before = app->prefs().GetString("savedgame_1");
    const size_t loadsBefore = loads.size();
    Tap(M().modeButtons[1]);
    RunFor(0.5);
    Tap(M().newGameButton);
    Step(2);
    EXPECT_EQ(AlertMessageBox::IsShowingDialog(), c.saved);
    if (c.saved) {
        AlertMessageBox* box = app->messageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->titleLabelText->text, "NEW MATCH");
        EXPECT_EQ(box->alertLabelText->text, Text(texts::kReplaceSavedMatch));
        EXPECT_TRUE(box->SendButton->activeInHierarchy());
        if (c.answer == 0) Tap(box->LaterButton);
        if (c.answer == 1) Tap(box->SendButton);
        if (c.answer == 2) backend.Back();
        Step(2);
        EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
    }
    RunFor(1.5);
    EXPECT_EQ(loads.size() > loadsBefore, c.newMatch);
    EXPECT_EQ(scene(), c.newMatch ? 2 : 1);
    if (!c.newMatch) {
        EXPECT_EQ(app->prefs().GetString("savedgame_1"), before) << "the saved match stays";
        EXPECT_TRUE(M().newGameContainer->activeSelf()) << "the player is still choosing";
    } else {
        EXPECT_EQ(app->data().handCount, 1);
        EXPECT_FALSE(app->data().pleaseLoadMe);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NewMatchConfirmTest,
                         ::testing::Values(ConfirmCase{"nothing_saved", false, 0, true},
                                           ConfirmCase{"cancel", true, 0, false},
                                           ConfirmCase{"replace", true, 1, true},
                                           ConfirmCase{"back_key", true, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
