/*
 * Drives the statistics panel with simulated taps, wheel turns and drags and checks the figures,
 * win-rate bars, history rows and store contents that follow. A record of play is built, written
 * as JSON to the fixture's prefs and loaded with the menu before the panel opens, so the data
 * takes the whole route from store to screen. The damaged-record tests instead put raw text in the
 * store and build a panel of their own, to catch its log lines.
 */
#include "shell/stats_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/stats.h"
#include "menu_fixture.h"
#include "platform/app.h"
#include "platform/ui.h"
#include "shell/message_box.h"
#include "table/prefs_keys.h"

namespace {

// 2026-01-01 00:00:00 UTC, the fixture's clock.
constexpr int64_t kNow = 1767225600;

class StatsPanelTest : public testing::Test {
  protected:
    void SetUp() override {
        box = std::make_unique<AlertMessageBox>(m.backend.engine(), *m.prefs, services, "");
    }
    void TearDown() override { m.backend.engine().scenes().UnloadCurrent(); }

    // Stores a record of play, loads the menu and opens the statistics panel from its button.
    StatsPanel& OpenWith(const stats::Stats& s) {
        // The record must be in the prefs before the menu loads and the panel opens. The 7 stars
        // are a neighbouring value that a reset must leave alone.
        m.prefs->SetString(keys::kStats, stats::StatsToJson(s));
        m.prefs->SetInt(keys::kStars, 7);
        m.Load();
        StatsPanel* panel = m.menu().statsPanel();
        EXPECT_NE(panel, nullptr);
        m.Tap(panel->openButton);
        EXPECT_TRUE(panel->isOpen());
        return *panel;
    }
    // The value the table shows for a figure (row of the table) and a level.
    std::string Value(StatsPanel& p, int figure, Level level) {
        return p.figureValues[static_cast<size_t>(figure)][static_cast<size_t>(level)]->text;
    }

    // Members are destroyed in reverse order: box goes first, while the engine, prefs and services
    // it was built with still exist.
    MenuFixture m;
    plat::RecordingAppServices services;
    std::unique_ptr<AlertMessageBox> box;
};

// Matches of mode 1: at Easy 3 of 4 won (two tables), at Hard 0 of 1, none at Medium.
stats::Stats SomeMatches() {
    // One tally of two won hands, a domino and a blocked one, serves all four Easy matches, which
    // gives the 8 hands, 4 dominoes and 4 blocked of the table test. The other two matches get an
    // empty tally. The margins at Easy are 70 and 10 with two players, -80 and 100 with four.
    stats::Stats s;
    stats::MatchTally hands;
    stats::RecordHand(hands, {1, true, true, 0});
    stats::RecordHand(hands, {2, true, false, 0});
    stats::RecordMatch(s, hands, {1, 2, Level::Easy, 100, 30, kNow - 3600});
    stats::RecordMatch(s, hands, {1, 2, Level::Easy, 100, 90, kNow - 3000});
    stats::RecordMatch(s, hands, {1, 4, Level::Easy, 20, 100, kNow - 2000});
    stats::RecordMatch(s, hands, {1, 4, Level::Easy, 100, 0, kNow - 1000});
    stats::RecordMatch(s, {}, {1, 2, Level::Hard, 10, 100, kNow - 500});
    stats::RecordMatch(s, {}, {0, 2, Level::Medium, 100, 5, kNow - 100});  // another mode
    return s;
}

TEST_F(StatsPanelTest, TableShowsTheChosenModeAndTableSize) {
    m.data.gameType = 1;
    StatsPanel& p = OpenWith(SomeMatches());
    EXPECT_EQ(p.mode(), 1) << "opens on the mode last chosen";
    // Figure rows: 0 matches, 1 won, 2 lost, 3 hands, 5 dominoes, 6 blocked, 9 best margin.
    EXPECT_EQ(Value(p, 0, Level::Easy), "4");
    EXPECT_EQ(Value(p, 1, Level::Easy), "3");
    EXPECT_EQ(Value(p, 2, Level::Easy), "1");
    EXPECT_EQ(Value(p, 3, Level::Easy), "8");
    EXPECT_EQ(Value(p, 5, Level::Easy), "4");
    EXPECT_EQ(Value(p, 6, Level::Easy), "4");
    EXPECT_EQ(Value(p, 9, Level::Easy), "100") << "the best of both tables, not their sum";
    EXPECT_EQ(Value(p, 0, Level::Medium), "0");
    EXPECT_EQ(Value(p, 2, Level::Hard), "1");
    EXPECT_FALSE(p.figureLabels[12]->enabled) << "the biggest count is for All Fives only";

    // The panel opened on both table sizes together; the taps move on to 2 and then to 4. The four
    // Easy matches split two and two, and the best margin with two players is 70, from 100-30 and
    // not 100-90.
    m.Tap(p.sizeButton);
    EXPECT_EQ(p.tableSize(), 2);
    EXPECT_EQ(Value(p, 0, Level::Easy), "2");
    EXPECT_EQ(Value(p, 9, Level::Easy), "70");
    m.Tap(p.sizeButton);
    EXPECT_EQ(p.tableSize(), 4);
    EXPECT_EQ(Value(p, 0, Level::Easy), "2");
    EXPECT_EQ(Value(p, 0, Level::Hard), "0");

    m.Tap(p.modeTabs[0]);
    EXPECT_EQ(p.mode(), 0);
    m.Tap(p.sizeButton);
    EXPECT_EQ(Value(p, 0, Level::Medium), "1");
    EXPECT_EQ(Value(p, 0, Level::Easy), "0");
    m.Tap(p.modeTabs[2]);
    EXPECT_TRUE(p.figureLabels[12]->enabled);
}

TEST_F(StatsPanelTest, BarsFollowTheWinRateByLevel) {
    m.data.gameType = 1;
    StatsPanel& p = OpenWith(SomeMatches());
    EXPECT_FLOAT_EQ(p.bars[0]->sizeDelta.x, 0.75f * StatsPanel::kBarWidth);
    EXPECT_EQ(p.barTexts[0]->text, "75%");
    EXPECT_FALSE(p.bars[1]->activeSelf()) << "no match at Medium: no bar";
    EXPECT_EQ(p.barTexts[1]->text, "-");
    // A level played but never won keeps an active bar of zero width and reads 0%, while a level
    // without matches has no bar and reads a dash.
    EXPECT_TRUE(p.bars[2]->activeSelf());
    EXPECT_FLOAT_EQ(p.bars[2]->sizeDelta.x, 0);
    EXPECT_EQ(p.barTexts[2]->text, "0%");
    m.Tap(p.sizeButton);  // 2 players: 2 of 2 at Easy
    EXPECT_FLOAT_EQ(p.bars[0]->sizeDelta.x, StatsPanel::kBarWidth);
}

TEST_F(StatsPanelTest, HistoryListsTheNewestFirstWithItsLocalTime) {
    m.clock.SetLocalOffset(-3600);  // now is 2025-12-31 23:00 local
    m.data.gameType = 1;
    stats::Stats s = SomeMatches();
    // Both are older than the matches already recorded, so call order is no longer time order; the
    // sort puts the latest end time first, as the list is to show it.
    stats::RecordMatch(s, {}, {2, 4, Level::Hard, 0, 150, kNow - 400 * 86400});
    stats::RecordMatch(s, {}, {2, 2, Level::Easy, 150, 0, kNow - 86400});
    std::sort(s.history.begin(), s.history.end(),
              [](const auto& a, const auto& b) { return a.endedUtc > b.endedUtc; });
    StatsPanel& p = OpenWith(s);
    auto row = [&](int r) { return p.historyRows[static_cast<size_t>(r)]->text; };
    // 100 seconds before 23:00 local is 22:58:20, cut to the minute; 500 seconds before, for the
    // next row, is 22:51:40.
    EXPECT_NE(row(0).find("today 22:58"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("Draw 2p Medium"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("100-5 Won"), std::string::npos) << row(0);
    EXPECT_NE(row(1).find("today 22:51"), std::string::npos) << row(1);
    EXPECT_NE(row(1).find("Block 2p Hard"), std::string::npos) << row(1);
    EXPECT_NE(row(1).find("10-100 Lost"), std::string::npos) << row(1);
    EXPECT_NE(row(1).find("hands: 0"), std::string::npos) << row(1);
    EXPECT_NE(row(2).find("Block 4p Easy"), std::string::npos) << row(2);
    EXPECT_NE(row(2).find("hands: 2"), std::string::npos) << row(2);
    EXPECT_NE(row(5).find("today 22:00"), std::string::npos) << row(5);
    // 2025-12-31 00:00 UTC is the evening of the 30th here.
    EXPECT_EQ(row(6).rfind("yesterday", 0), 0u) << row(6);
    EXPECT_NE(row(6).find("All Fives 2p Easy"), std::string::npos) << row(6);
    p.Scroll(1);
    // 400 days before now is 2024-11-27 00:00 UTC, which at this offset is 23:00 the day before.
    // rfind from position 0 matches only at the start of the row.
    EXPECT_EQ(row(6).rfind("2024-11-26", 0), 0u) << row(6);
    EXPECT_FALSE(p.emptyHistoryText->enabled);
}

TEST_F(StatsPanelTest, EmptyRecordSaysSo) {
    StatsPanel& p = OpenWith({});
    EXPECT_TRUE(p.emptyHistoryText->enabled);
    for (plat::Text* row : p.historyRows) EXPECT_EQ(row->text, "");
    EXPECT_EQ(Value(p, 0, Level::Easy), "0");
}

// Thirty matches, so the list has 23 rows to scroll through.
stats::Stats ThirtyMatches() {
    stats::Stats s;
    // The score i identifies a match: 29 ended last, 100 seconds ago, and 0 ended first, 3000
    // seconds ago.
    for (int i = 0; i < 30; ++i)
        stats::RecordMatch(s, {}, {0, 2, Level::Easy, i, 100, kNow - 100 * (30 - i)});
    return s;
}

TEST_F(StatsPanelTest, WheelScrollsTheHistoryWithinItsEnds) {
    StatsPanel& p = OpenWith(ThirtyMatches());
    EXPECT_NE(p.historyRows[0]->text.find(" 29-100 "), std::string::npos) << p.historyRows[0]->text;
    m.backend.engine().input().PushScroll(-3);  // towards the player: older entries
    m.Step();
    EXPECT_EQ(p.firstRow(), 3);
    EXPECT_NE(p.historyRows[0]->text.find(" 26-100 "), std::string::npos) << p.historyRows[0]->text;
    // From row 3, a turn of 1.2 lines counts as two entries, which leaves row 1.
    m.backend.engine().input().PushScroll(1.2f);
    m.Step();
    EXPECT_EQ(p.firstRow(), 1) << "a part of a line still moves a whole entry";
    m.backend.engine().input().PushScroll(-100);
    m.Step();
    EXPECT_EQ(p.firstRow(), 30 - StatsPanel::kVisibleRows);
    // At the end of the list the last visible row holds the oldest match, the one with score 0.
    // The leading space keeps 0-100 from being found inside 10-100.
    EXPECT_NE(p.historyRows[StatsPanel::kVisibleRows - 1]->text.find(" 0-100 "), std::string::npos);
    m.backend.engine().input().PushScroll(100);
    m.Step();
    EXPECT_EQ(p.firstRow(), 0);
}

TEST_F(StatsPanelTest, DragOverTheHistoryScrollsItAndADragElsewhereDoesNot) {
    StatsPanel& p = OpenWith(ThirtyMatches());
    plat::HeadlessBackend& b = m.backend;
    const plat::Canvas& canvas = *p.historyArea->canvas();
    // An entry is 30 units high inside the body, and the scales of body and canvas turn that into
    // pixels. The 30 has to agree with the panel's row height, or the counts below shift.
    const float row = 30 * p.body->localScale.y * canvas.scaleFactor();  // one entry, in pixels
    const plat::Vec2 start = b.PixelOf(*p.historyArea);
    b.TouchDown(start);
    m.Step();
    for (int i = 1; i <= 5; ++i) {
        b.TouchMove(start + plat::Vec2{0, row * static_cast<float>(i)});
        m.Step();
    }
    EXPECT_EQ(p.firstRow(), 5) << "a finger moving up five rows brings five older entries up";
    // The list follows the distance from where the finger went down, not the sum of its moves:
    // back at two rows up, the first row is 2.
    b.TouchMove(start + plat::Vec2{0, row * 2});
    m.Step();
    EXPECT_EQ(p.firstRow(), 2);
    b.TouchUp(start + plat::Vec2{0, row * 2});
    m.Step(2);
    EXPECT_EQ(p.firstRow(), 2);

    // A drag that begins on the table of figures leaves the list alone.
    const plat::Vec2 onTitle = b.PixelOf(*p.sizeButton);
    b.TouchDown(onTitle);
    m.Step();
    b.TouchMove(onTitle + plat::Vec2{0, row * 4});
    m.Step();
    b.TouchUp(onTitle + plat::Vec2{0, row * 4});
    m.Step(2);
    EXPECT_EQ(p.firstRow(), 2);
}

TEST_F(StatsPanelTest, ResetAsksFirstAndOnlyYesClearsAndSaves) {
    StatsPanel& p = OpenWith(ThirtyMatches());
    // Gives the reset a tally to remove as well; the save puts everything on the medium, so that
    // its absence there later proves something.
    m.prefs->SetString(keys::MatchTallyKey(1), stats::TallyToJson({}));
    m.prefs->Save();
    m.Tap(p.resetButton);
    m.Step(2);
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    EXPECT_TRUE(m.prefs->HasKey(keys::kStats)) << "nothing is cleared before the answer";
    m.Tap(box->LaterButton);  // No
    m.Step(2);
    EXPECT_FALSE(AlertMessageBox::IsShowingDialog());
    EXPECT_TRUE(m.prefs->HasKey(keys::kStats));
    EXPECT_EQ(p.shown().history.size(), 30u);

    m.Tap(p.resetButton);
    m.Step(2);
    ASSERT_TRUE(AlertMessageBox::IsShowingDialog());
    m.backend.Back();  // the back key is No as well
    m.Step(2);
    EXPECT_TRUE(m.prefs->HasKey(keys::kStats));
    EXPECT_TRUE(p.isOpen()) << "the back key closed the question, not the panel";

    m.Tap(p.resetButton);
    m.Step(2);
    m.Tap(box->SendButton);  // Yes
    m.Step();
    EXPECT_FALSE(m.prefs->HasKey(keys::kStats));
    EXPECT_FALSE(m.prefs->HasKey(keys::MatchTallyKey(1)));
    EXPECT_TRUE(p.shown().history.empty());
    EXPECT_TRUE(p.emptyHistoryText->enabled);
    // Written out at once; the rest of the store is kept.
    ASSERT_TRUE(m.memory->text);
    // The searched text has no closing quote, so any key that starts with stats would be found.
    EXPECT_EQ(m.memory->text->find("\"stats"), std::string::npos) << *m.memory->text;
    EXPECT_NE(m.memory->text->find("\"stars\":7"), std::string::npos) << *m.memory->text;
}

TEST_F(StatsPanelTest, CloseButtonAndBackKeyClose) {
    StatsPanel& p = OpenWith({});
    m.Tap(p.closeButton);
    EXPECT_FALSE(p.isOpen());
    m.Tap(p.openButton);
    ASSERT_TRUE(p.isOpen());
    m.backend.Back();
    m.Step(2);
    EXPECT_FALSE(p.isOpen());
}

// A damaged record in the store: the panel shows a fresh one, the text is set aside under its
// own key with one log line, and nothing else of the store changes.
struct DamagedText {
    const char* name;
    std::string text;
    // GoogleTest finds this by argument-dependent lookup and prints the short name instead of the
    // whole text, which is long for the generated cases.
    friend void PrintTo(const DamagedText& d, std::ostream* os) { *os << d.name; }
};

// StatsPanelTest is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedRecordPanelTest : public StatsPanelTest,
                               public testing::WithParamInterface<DamagedText> {};

TEST_P(DamagedRecordPanelTest, IsSetAsideAndAFreshOneShown) {
    std::vector<std::string> lines;
    m.prefs->SetString(keys::kStats, GetParam().text);
    m.prefs->SetInt(keys::kStars, 7);
    m.prefs->SetInt(keys::kBgIdx, 2);
    m.Load();
    // The menu's panel logs through the app; here the test's own sink stands in.
    StatsPanel panel(m.backend.engine(), m.scene(), &m.scene().canvas().root(), 1066, *m.prefs,
                     &m.clock, [&](const std::string& l) { lines.push_back(l); });
    // By the end of this call the text has moved to stats_damaged and the old key is gone, so the
    // second opening below finds nothing more to report.
    panel.Open(0);
    EXPECT_TRUE(panel.shown().history.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("stats_damaged"), std::string::npos) << lines[0];
    EXPECT_EQ(m.prefs->GetString("stats_damaged"), GetParam().text);
    EXPECT_FALSE(m.prefs->HasKey(keys::kStats));
    EXPECT_EQ(m.prefs->GetInt(keys::kStars), 7);
    EXPECT_EQ(m.prefs->GetInt(keys::kBgIdx), 2);
    panel.Close();
    panel.Open(0);
    EXPECT_EQ(lines.size(), 1u) << "reported once";
}

// The comma goes before every entry but the first, so the result is valid JSON: it is to be
// refused for its content, not its syntax.
std::string HundredAndOne() {
    std::string h;
    for (int i = 0; i < 101; ++i)
        h +=
            std::string(i ? "," : "") +
            R"({"end":5,"mode":0,"players":2,"level":"easy","you":1,"opponent":3,"won":false,"hands":2,"secs":60})";
    return R"({"v":1,"rows":{},"history":[)" + h + "]}";
}

// The texts go wrong in different ways: NotJson does not parse, WrongType has a text in place of
// an array of figures, 1e30 is a valid JSON number far beyond a 64-bit integer, and DeepNesting is
// 100 balanced brackets.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedRecordPanelTest,
    testing::Values(
        DamagedText{"NotJson", "not json"},
        DamagedText{"WrongType", R"({"v":1,"rows":{"0-2-easy":"many"},"history":[]})"},
        DamagedText{"HugeNumber",
                    R"({"v":1,"rows":{"0-2-easy":[1e30,0,0,0,0,0,0,0,0,0,0,0,0]},"history":[]})"},
        DamagedText{"HundredAndOneMatches", HundredAndOne()},
        DamagedText{"DeepNesting", std::string(100, '[') + std::string(100, ']')}));

}  // namespace
