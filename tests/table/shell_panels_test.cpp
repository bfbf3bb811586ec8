// The table's settings panel, its menu button and the background choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "art/sprites.h"
#include "hand_end_stage.h"
#include "match/saved.h"

namespace {

class SettingsPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        f.backend.engine().scenes().RegisterScene(1, [] { return std::make_unique<EmptyScene>(); });
        f.Load();
        Freeze(f, {{{TileId(1, 2), TileId(2, 5)}, {TileId(3, 3), TileId(0, 6)}},
                   {{TileId(2, 6), kStartOfBoard}},
                   {TileId(4, 4)},
                   0});
    }
    GameManager& gm() { return f.gm(); }
    const TableLayout& L() { return f.gm().layout(); }
    TableFixture f;
};

// The second press falls in the opening slide and is ignored, as is closing mid-slide; the
// panel rests in place with the backdrop dimmed to 75 %, and closing reverses it.
TEST_F(SettingsPanel, OpensOnceAndCloses) {
    f.backend.TapWidget(*L().settingsButton);
    ASSERT_TRUE(L().settingsContainer->activeSelf());
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_LT(L().settingsBody->anchoredPosition.y, 0);  // rising from below
    gm().ShowSettings();
    f.backend.TapWidget(*L().settingsButton);
    gm().HideSettings();
    EXPECT_EQ(SoundCount(f, "click"), 1);
    EXPECT_TRUE(gm().gamePaused);

    f.RunFor(0.35);
    EXPECT_FALSE(gm().animatingContainer);
    EXPECT_EQ(L().settingsBody->anchoredPosition, (plat::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(L().settingsContainerImg->color.a, 0.75f);

    f.backend.TapWidget(*L().settingsResumeButton);
    EXPECT_EQ(SoundCount(f, "click"), 2);
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_TRUE(L().settingsContainer->activeSelf());
    f.RunFor(0.35);
    EXPECT_FALSE(L().settingsContainer->activeSelf());
    EXPECT_FALSE(gm().animatingContainer);
}

TEST_F(SettingsPanel, DoesNothingOnceTheHandEnded) {
    gm().players[0].idsInHand.clear();
    gm().players[0].dominoes_in_hand = 0;
    gm().EndOfHand();
    f.sounds.clear();
    f.backend.TapWidget(*L().settingsButton);
    gm().ShowSettings();
    EXPECT_FALSE(L().settingsContainer->activeSelf());
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_EQ(SoundCount(f, "click"), 0);
}

// The menu button saves the match before the cover fades in, so the menu finds it; the menu
// is loaded about half a second later with an interstitial chance flagged and written out.
TEST_F(SettingsPanel, GoingToTheMenuSavesFirst) {
    f.backend.TapWidget(*L().settingsButton);
    f.RunFor(0.35);
    f.backend.TapWidget(*L().settingsMenuButton);

    ASSERT_EQ(f.observer.saves.size(), 1u);
    const std::string record = f.prefs->GetString("savedgame_0");
    EXPECT_EQ(record, f.observer.saves[0]);
    const auto saved = ParseSavedRecord(record, 0, 2);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->laid, (std::vector<LaidEntry>{{TileId(2, 6), 0}}));
    ASSERT_TRUE(saved->hands.has_value());
    EXPECT_EQ((*saved->hands)[1], (std::vector<int>{TileId(3, 3), TileId(0, 6)}));
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 2);
    EXPECT_TRUE(L().loadingContainer->activeSelf());

    f.RunFor(0.35);
    EXPECT_FLOAT_EQ(L().loadingGroup->alpha, 1.0f);
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 2);
    ASSERT_TRUE(f.memory->text.has_value());
    EXPECT_NE(f.memory->text->find("\"ShowFullScreen\":1"), std::string::npos);
    EXPECT_NE(f.memory->text->find("savedgame_0"), std::string::npos);
    f.RunFor(0.25);
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 1);
}

// Leaving for the menu keeps the table as the player left it. An opponent whose turn comes due
// in the half second of the fade (a lay after its pause, a draw from the boneyard) does not
// take it: until the menu comes, the board and the hands stay what the saved match holds, and
// no tile is heard or drawn.
struct LeaveCase {
    const char* name;
    TablePosition position;  // seat 1 on turn
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingForTheMenu : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingForTheMenu, KeepsTheTableAsThePlayerLeftIt) {
    TableFixture f;
    f.backend.engine().scenes().RegisterScene(1, [] { return std::make_unique<EmptyScene>(); });
    f.Load();
    Freeze(f, GetParam().position);
    f.gm().NextTurn(false);  // seat 1 acts one second from now
    f.backend.TapWidget(*f.gm().layout().settingsButton);
    f.RunFor(0.7);
    f.backend.TapWidget(
        *f.gm().layout().settingsMenuButton);  // the opponent's second ends in the fade

    ASSERT_EQ(f.observer.saves.size(), 1u);
    const std::optional<SavedMatch> saved = ParseSavedRecord(f.observer.saves[0], 0, 2);
    ASSERT_TRUE(saved.has_value() && saved->hands.has_value());
    std::optional<int> movedAt;
    int frame = 0;
    for (; f.backend.engine().scenes().currentIndex() == 2 && frame < 120; ++frame) {
        const GameManager& gm = f.gm();
        if (!movedAt &&
            (LaidEntries(gm.Chain()) != saved->laid || HandsOf(gm.players) != *saved->hands))
            movedAt = frame;
        f.Step();
    }
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 1);
    EXPECT_GT(frame, 25) << "the fade is kept";
    EXPECT_FALSE(movedAt.has_value())
        << "the table moved on " << *movedAt << " frames after leaving";
    EXPECT_EQ(SoundCount(f, "domino"), 0);
    EXPECT_TRUE(f.observer.draws.empty());
    EXPECT_EQ(f.prefs->GetString("savedgame_0"), f.observer.saves[0]);
}

INSTANTIATE_TEST_SUITE_P(
    OpponentDue, LeavingForTheMenu,
    ::testing::Values(
        // Seat 1 lays (0,6) on the 6 after its one-second pause.
        LeaveCase{"Lay",
                  {{{TileId(1, 2), TileId(2, 5)}, {TileId(3, 3), TileId(0, 6)}},
                   {{TileId(2, 6), kStartOfBoard}},
                   {TileId(4, 4)},
                   1}},
        // Seat 1 has no move and draws a tile a second after its turn begins.
        LeaveCase{"Draw",
                  {{{TileId(1, 2), TileId(2, 5)}, {TileId(3, 3), TileId(0, 0)}},
                   {{TileId(2, 6), kStartOfBoard}},
                   {TileId(4, 4), TileId(1, 6)},
                   1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu button still acts while the panel closes, so the player's own turn may be open when
// leaving starts: a tile dragged onto the board in the fade is not laid either.
TEST_F(SettingsPanel, TouchPlayStopsOnceLeaving) {
    gm().NextTurn(false);  // seat 0 on turn, (1,2) playable on the 2
    f.backend.TapWidget(*L().settingsButton);
    f.RunFor(0.35);
    f.backend.TapWidget(*L().settingsResumeButton);
    ASSERT_FALSE(gm().gamePaused);
    f.backend.TapWidget(*L().settingsMenuButton);
    ASSERT_EQ(f.observer.saves.size(), 1u);

    const plat::Vec2 from = f.PixelOf(*gm().dominosUIRects.at(TileId(1, 2)));
    const plat::Vec2 to{540, 1000};
    f.backend.TouchDown(from);
    f.Step();
    for (int i = 1; i <= 8; ++i) {
        f.backend.TouchMove(from + (to - from) * (static_cast<float>(i) / 8.0f));
        f.Step();
    }
    f.backend.TouchUp(to);
    f.Step();
    ASSERT_EQ(f.backend.engine().scenes().currentIndex(), 2);
    EXPECT_EQ(gm().Chain().layed_ids.size(), 1u);
    EXPECT_EQ(gm().players[0].idsInHand.size(), 2u);
    EXPECT_EQ(SoundCount(f, "domino"), 0);
    f.RunFor(0.5);
    EXPECT_EQ(f.backend.engine().scenes().currentIndex(), 1);
    EXPECT_EQ(f.prefs->GetString("savedgame_0"), f.observer.saves[0]);
}

// The chosen background is the table's and its loading cover's picture.
TEST(TableBackground, FollowsTheChoice) {
    for (int idx : {0, 4}) {
        TableFixture f;
        f.data.bgIdx = idx;
        f.Load();
        EXPECT_EQ(f.gm().layout().bgImg->sprite, art::BackgroundSprite(idx));
        EXPECT_EQ(f.gm().layout().loadingImg->sprite, art::BackgroundSprite(idx));
    }
}

}  // namespace
