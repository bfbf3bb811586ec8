/*
 * Builds and runs the statistics panel. Load copies the store into stats_, and the Fill methods
 * draw the table, chart and history from that copy, so a change of mode, table size or scroll
 * position does not read the store again. mode_, tableSize_ and firstRow_ hold what is chosen;
 * whoever changes one of them redraws what depends on it. Follow runs beside this once per frame
 * and turns the back key, wheel and touches into Close and Scroll.
 */
#include "shell/stats_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "art/sprites.h"
#include "base/dates.h"
#include "kit/widgets.h"
#include "match/records.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/message_box.h"
#include "table/label_keys.h"
#include "table/language.h"
#include "table/stats_store.h"

using plat::Vec2;
using plat::Widget;

namespace {

constexpr float kBodyHeight = 1000;
constexpr float kRowHeight = 30;     // one history entry
constexpr float kFigureHeight = 26;  // one line of the table
// Indexed by mode number, as are the colours below; the order must match the modes of the stored
// rows.
constexpr int kModeKeys[3] = {texts::kModeDraw, texts::kModeBlock, texts::kModeAllFives};
constexpr plat::Color kModeColors[3] = {kit::kGreen, kit::kBlue, kit::kOrange};
constexpr plat::Color kDimText{0.8f, 0.85f, 0.9f, 1};

// The figures of the table in their order, with their text keys.
struct Figure {
    int key;
    int64_t stats::Row::*field;
};
// Keep kFigures equal to the number of entries: one too many does not compile, but one too few
// leaves an entry with a null field pointer, which FillTable would then read through.
constexpr std::array<Figure, StatsPanel::kFigures> kFigureList{{
    {texts::kStatsMatches, &stats::Row::matches},
    {texts::kStatsWon, &stats::Row::won},
    {texts::kStatsLost, &stats::Row::lost},
    {texts::kStatsHands, &stats::Row::hands},
    {texts::kStatsHandsWon, &stats::Row::handsWon},
    {texts::kStatsDominoes, &stats::Row::dominoes},
    {texts::kStatsBlocked, &stats::Row::blocked},
    {texts::kStatsPointsFor, &stats::Row::pointsFor},
    {texts::kStatsPointsAgainst, &stats::Row::pointsAgainst},
    {texts::kStatsBestMargin, &stats::Row::bestMargin},
    {texts::kStatsStreak, &stats::Row::streak},
    {texts::kStatsBestStreak, &stats::Row::bestStreak},
    {texts::kStatsBiggestCount, &stats::Row::biggestCount},
}};

// Figures that are the largest of the rows joined, not their sum.
bool IsBest(int64_t stats::Row::*f) {
    return f == &stats::Row::bestMargin || f == &stats::Row::bestStreak ||
           f == &stats::Row::biggestCount || f == &stats::Row::streak;
}

constexpr int kLevelKeys[3] = {texts::kLevelEasy, texts::kLevelMedium, texts::kLevelHard};

// Hours appear from 3600 s on: 65 gives "1:05" and 3725 gives "1:02:05".
std::string Duration(int64_t seconds) {
    char buf[32];
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return buf;
}

plat::Text* LeftText(Widget* parent, const std::string& name, Vec2 size, Vec2 pos, float font,
                     plat::Color color) {
    plat::Text* t = kit::TextNode(parent, name, size, pos, font, color);
    t->align = plat::TextAlign::Left;
    return t;
}

}  // namespace

StatsPanel::StatsPanel(plat::Engine& engine, plat::Scene& scene, Widget* root, float uiHeight,
                       plat::PrefsStore& prefs, base::Clock* clock,
                       std::function<void(const std::string&)> log)
    : engine_(engine), scene_(scene), prefs_(prefs), clock_(clock), log_(std::move(log)) {
    // The widgets come first, because Follow reads container on each frame it runs.
    Build(root, uiHeight);
    scene_.StartRoutine(Follow());
}

// Creates every widget once, with fixed places inside the body; later updates change texts,
// colours, widths and visibility, not the layout. Texts that depend on the statistics stay blank
// until the first Fill.
void StatsPanel::Build(Widget* root, float uiHeight) {
    using namespace kit;
    // Under the mode buttons, above the design, sound and music row.
    openButton =
        Button(root, "stats_button", {300, 66}, {0, -275}, kGrey, Text(texts::kStatsTitle));
    // A menu button like the mode buttons: drawn (and touched) under the menu's panels.
    if (Widget* modePanel = root->Find("mode_panel"))
        openButton->SetSiblingIndex(modePanel->GetSiblingIndex());

    plat::Image* dim = nullptr;
    container =
        Panel(root, "stats_panel", "stats_panel_body", {580, kBodyHeight}, {0, 0}, &dim, &body);
    // A short screen shows the whole panel, smaller.
    const float scale = std::min(1.0f, (uiHeight - 30) / kBodyHeight);
    // Scaling the body shrinks all that sits in it alike. A uiHeight of 830 gives 0.8, so the
    // panel is 800 high and 30 units remain. Follow has to allow for this scale when it measures a
    // drag.
    body->localScale = {scale, scale, 1};

    TextNode(body, "stats_title", {400, 56}, {0, 455}, 36, kGold, Text(texts::kStatsTitle));
    closeButton = ImageNode(body, "stats_close_button", art::kSpriteIconClose, {60, 60}, {250, 460},
                            plat::kWhite, true);
    closeButton->onClick = [this] { Close(); };
    for (int m = 0; m < 3; ++m) {
        Widget* tab = Button(body, "stats_mode_" + std::to_string(m), {170, 54},
                             {-185.0f + 185.0f * static_cast<float>(m), 392}, kModeColors[m],
                             Text(kModeKeys[m]));
        tab->onClick = [this, m] { ShowMode(m); };
        modeTabs[static_cast<size_t>(m)] = tab;
    }
    sizeButton =
        Button(body, "stats_table_size", {240, 46}, {0, 336}, kGrey, Text(texts::kStatsAllTables));
    sizeButton->onClick = [this] { NextTableSize(); };

    // The table: a label column and one column per level.
    const float top = 292;
    for (int l = 0; l < 3; ++l)
        TextNode(body, "stats_level_" + std::to_string(l), {120, 28},
                 {40.0f + 95.0f * static_cast<float>(l), top}, 20, kGold, Text(kLevelKeys[l]));
    for (int f = 0; f < kFigures; ++f) {
        // The first figure sits at 264 and the thirteenth at -48, just above the chart title at
        // -90. More figures would run into the chart unless the parts below move down.
        const float y = top - 28 - kFigureHeight * static_cast<float>(f);
        const size_t i = static_cast<size_t>(f);
        figureLabels[i] = LeftText(body, "stats_figure_" + std::to_string(f), {230, 26}, {-160, y},
                                   19, plat::kWhite);
        figureLabels[i]->text = Text(kFigureList[i].key);
        for (int l = 0; l < 3; ++l)
            figureValues[i][static_cast<size_t>(l)] =
                TextNode(body, "stats_value_" + std::to_string(f) + "_" + std::to_string(l),
                         {95, 26}, {40.0f + 95.0f * static_cast<float>(l), y}, 19, plat::kWhite);
    }

    // The chart: one bar per level, from the left edge of the bar area.
    TextNode(body, "stats_chart_title", {400, 32}, {0, -90}, 24, kGold, Text(texts::kStatsWinRate));
    for (int l = 0; l < 3; ++l) {
        const float y = -125.0f - 32.0f * static_cast<float>(l);
        LeftText(body, "stats_bar_label_" + std::to_string(l), {110, 28}, {-205, y}, 19,
                 plat::kWhite)
            ->text = Text(kLevelKeys[l]);
        ImageNode(body, "stats_bar_track_" + std::to_string(l), art::kSpriteButton, {kBarWidth, 22},
                  {0, y}, {1, 1, 1, 0.12f});
        Widget* bar = ImageNode(body, "stats_bar_" + std::to_string(l), art::kSpriteButton, {0, 22},
                                {-kBarWidth / 2, y}, kModeColors[l]);
        // With the pivot on its left edge a bar grows to the right only, so FillChart needs to set
        // just the width: a rate of 0.5 is 150 wide and ends in the middle of the track.
        bar->pivot = {0, 0.5f};
        bars[static_cast<size_t>(l)] = bar;
        barTexts[static_cast<size_t>(l)] = TextNode(body, "stats_bar_text_" + std::to_string(l),
                                                    {80, 28}, {215, y}, 19, plat::kWhite);
    }

    // The history list.
    TextNode(body, "stats_history_title", {400, 32}, {0, -235}, 24, kGold,
             Text(texts::kStatsHistory));
    // The centre is worked out from the rows: seven rows of 30 put it at -355, which places the
    // first row at -265 and the last at -445.
    historyArea = Node(body, "stats_history", {560, kRowHeight * kVisibleRows},
                       {0, -265 - kRowHeight * (kVisibleRows - 1) / 2.0f});
    // These rows stay where they are; scrolling puts other entries' texts into them.
    for (int r = 0; r < kVisibleRows; ++r)
        historyRows[static_cast<size_t>(r)] = LeftText(
            historyArea, "stats_history_row_" + std::to_string(r), {540, kRowHeight},
            {0, kRowHeight * ((kVisibleRows - 1) / 2.0f - static_cast<float>(r))}, 18, kDimText);
    emptyHistoryText = TextNode(historyArea, "stats_history_empty", {540, 30}, {0, 0}, 20, kDimText,
                                Text(texts::kStatsNoMatches));

    resetButton = Button(body, "stats_reset", {200, 50}, {0, -470}, kRed, Text(texts::kStatsReset));
    resetButton->onClick = [this] { AskReset(); };
    // Hidden until Open, which loads and fills before it shows the panel.
    container->SetActive(false);
}

// An out-of-range mode is clamped rather than refused, so the panel opens in any case: -1 opens
// mode 0. The history starts at its first entry again, while the table size chosen earlier is
// kept.
void StatsPanel::Open(int mode) {
    mode_ = std::clamp(mode, 0, stats::kModes - 1);
    firstRow_ = 0;
    Load();
    Fill();
    container->SetActive(true);
}

void StatsPanel::Close() {
    container->SetActive(false);
    // Otherwise a drag cut short by closing could carry on when the panel is opened again.
    dragging_ = false;
}

bool StatsPanel::isOpen() const {
    return container->activeSelf();
}

// Leaves firstRow_ alone, since the history list is the same for every mode.
void StatsPanel::ShowMode(int mode) {
    if (mode < 0 || mode >= stats::kModes) return;
    mode_ = mode;
    Fill();
}

void StatsPanel::NextTableSize() {
    tableSize_ = tableSize_ == 0 ? 2 : tableSize_ == 2 ? 4 : 0;
    Fill();
}

void StatsPanel::Scroll(int rows) {
    const int count = static_cast<int>(stats_.history.size());
    // The last first row that still fills the list: 10 entries give 3. With seven or fewer it is 0
    // and the list can't move.
    const int last = std::max(0, count - kVisibleRows);
    const int next = std::clamp(firstRow_ + rows, 0, last);
    if (next == firstRow_) return;
    firstRow_ = next;
    // The table and chart don't depend on firstRow_, so the history alone is redrawn.
    FillHistory();
}

void StatsPanel::AskReset() {
    // AskReset returns without clearing anything; the work is in this callback. It clears and
    // saves first, then loads again so that stats_ matches the store, and goes back to row 0
    // because the old position may lie past the end of the new list.
    AlertMessageBox::Confirm(Text(texts::kStatsReset), Text(texts::kStatsResetQuestion), [this] {
        stats_store::ResetAll(prefs_);
        prefs_.Save();
        firstRow_ = 0;
        Load();
        Fill();
    });
}

// Replaces the whole copy but draws nothing; Fill has to follow for the change to be seen.
void StatsPanel::Load() {
    stats_ = stats_store::LoadStats(prefs_, log_);
}

// Redraws everything that depends on the mode, the table size or the loaded statistics. It can be
// called at any time after Build, even while the panel is hidden.
void StatsPanel::Fill() {
    for (int m = 0; m < 3; ++m) {
        Widget* tab = modeTabs[static_cast<size_t>(m)];
        if (tab->image()) {
            plat::Color c = kModeColors[m];
            c.a = m == mode_ ? 1.0f : 0.45f;
            tab->image()->color = c;
        }
    }
    // The button's caption is its first child, not a text on the button itself.
    if (Widget* label = sizeButton->childCount() ? sizeButton->child(0) : nullptr) {
        if (label->text())
            label->text()->text =
                tableSize_ == 0 ? Text(texts::kStatsAllTables)
                                : Text(texts::kStatsPlayers, "10", std::to_string(tableSize_));
    }
    FillTable();
    FillChart();
    FillHistory();
}

// Each value joins the rows of one mode and level over the table sizes chosen: both when
// tableSize_ is 0, else just the matching one.
void StatsPanel::FillTable() {
    const bool allFives = mode_ == static_cast<int>(GameType::AllFives);
    for (int f = 0; f < kFigures; ++f) {
        const Figure& fig = kFigureList[static_cast<size_t>(f)];
        // The biggest count is an All Fives figure only.
        const bool shown = allFives || fig.field != &stats::Row::biggestCount;
        // The biggest count is the last figure of the list, so hiding it leaves no gap between the
        // others.
        figureLabels[static_cast<size_t>(f)]->enabled = shown;
        for (int l = 0; l < 3; ++l) {
            int64_t value = 0;
            for (int players : {2, 4}) {
                if (tableSize_ != 0 && players != tableSize_) continue;
                const stats::Row* row = stats_.Find(mode_, players, static_cast<Level>(l));
                const int64_t v = row ? row->*fig.field : 0;
                // The sum saturates, so very large stored values can't wrap round. The largest
                // starts from 0 and so does not go below it.
                value = IsBest(fig.field) ? std::max(value, v) : stats::SaturatingAdd(value, v);
            }
            plat::Text* t = figureValues[static_cast<size_t>(f)][static_cast<size_t>(l)];
            t->text = std::to_string(value);
            t->enabled = shown;
        }
    }
}

// The rate is taken from the joined totals, not as a mean of two rates: 1 of 2 and 2 of 6 make 3
// of 8, a bar of 112.5 units and the text "38%".
void StatsPanel::FillChart() {
    for (int l = 0; l < 3; ++l) {
        int64_t played = 0;
        int64_t won = 0;
        for (int players : {2, 4}) {
            if (tableSize_ != 0 && players != tableSize_) continue;
            const stats::Row* row = stats_.Find(mode_, players, static_cast<Level>(l));
            played += row->matches;
            won += row->won;
        }
        const double rate = played ? static_cast<double>(won) / static_cast<double>(played) : 0.0;
        Widget* bar = bars[static_cast<size_t>(l)];
        bar->sizeDelta = {kBarWidth * static_cast<float>(rate), bar->sizeDelta.y};
        // Tells "nothing played" from "nothing won": the first hides the bar and shows "-", the
        // second keeps a bar of no width and shows "0%".
        bar->SetActive(played > 0);
        barTexts[static_cast<size_t>(l)]->text =
            played ? std::to_string(static_cast<int>(std::lround(rate * 100))) + "%" : "-";
    }
}

// Without a clock the day is left out and the rest of the line is the same. Today's matches carry
// the time of day, yesterday's just the word, and older ones their date.
std::string StatsPanel::HistoryLine(const stats::HistoryEntry& e) const {
    std::string when;
    if (clock_) {
        const stats::WhenLabel label =
            stats::LabelWhen(e.endedUtc, clock_->UtcUnixSeconds(), clock_->LocalOffsetSeconds());
        switch (label.day) {
            case stats::WhenLabel::Day::Today:
                when = Text(texts::kStatsToday) + " " + label.clock;
                break;
            case stats::WhenLabel::Day::Yesterday:
                when = Text(texts::kStatsYesterday);
                break;
            case stats::WhenLabel::Day::Earlier:
                when = label.date;
                break;
        }
    }
    const std::string level = Text(kLevelKeys[static_cast<int>(e.level) % 3]);
    // In the last two texts the sample value, "10" or "1:05", is what gets replaced by the real
    // one, so the phrases in the language table have to contain it.
    return when + "  " + Text(kModeKeys[e.mode % 3]) + " " + std::to_string(e.players) + "p " +
           level + "  " + std::to_string(e.you) + "-" + std::to_string(e.opponent) + " " +
           Text(e.won ? texts::kStatsWon : texts::kStatsLost) + "  " +
           Text(texts::kStatsHandsPlayed, "10", std::to_string(e.hands)) + "  " +
           Text(texts::kStatsPlayTime, "1:05", Duration(e.playSeconds));
}

// The list holds matches of all modes and table sizes, whatever the tabs say; each line names its
// own. Rows past the end of the history are blanked, so no text remains from a longer list.
void StatsPanel::FillHistory() {
    const auto& h = stats_.history;
    emptyHistoryText->enabled = h.empty();
    for (int r = 0; r < kVisibleRows; ++r) {
        const size_t i = static_cast<size_t>(firstRow_ + r);
        historyRows[static_cast<size_t>(r)]->text = i < h.size() ? HistoryLine(h[i]) : "";
    }
}

// Every path round the loop comes back to the wait at its top, so a continue means "done for this
// frame". The routine keeps running while the panel is closed and then just clears the drag.
plat::Routine StatsPanel::Follow() {
    while (true) {
        co_await plat::next_frame();
        // While a dialog is up, input belongs to it: without this check the back key would also
        // close the panel behind the question, and touches would scroll the list.
        if (!isOpen() || AlertMessageBox::IsShowingDialog()) {
            dragging_ = false;
            continue;
        }
        plat::Input& input = engine_.input();
        if (input.backKeyDown()) {
            Close();
            continue;
        }
        // A wheel turned away from the player goes back towards the newest entries.
        if (const float lines = input.scrollLines(); lines != 0) {
            // Rounded away from zero, so a slight turn of 0.3 lines still moves one entry instead
            // of none.
            const int rows = static_cast<int>(lines > 0 ? std::ceil(lines) : std::floor(lines));
            Scroll(-rows);
        }
        if (input.touchCount() == 0) {
            dragging_ = false;
            continue;
        }
        const plat::Touch touch = input.GetTouch(0);
        const Vec2 at = container->canvas()->ScreenToCanvas(touch.position);
        if (touch.phase == plat::TouchPhase::Began) {
            // Decided once, when the touch begins. A finger that lands elsewhere and slides onto
            // the list does not scroll it, and one that began on the list keeps scrolling after it
            // leaves.
            dragging_ = historyArea->CanvasRect().Contains(at);
            dragStartY_ = at.y;
            dragStartRow_ = firstRow_;
        } else if (dragging_) {
            // Dragging up brings older entries up from below, one entry per row height moved.
            const float rowOnCanvas = kRowHeight * body->localScale.y;
            // Touches are measured on the canvas, where the scaled body makes rows smaller: at a
            // scale of 0.8 a row is 24 units, so 50 units up make 2 entries.
            const int moved = static_cast<int>(std::lround((at.y - dragStartY_) / rowOnCanvas));
            // The target is counted from the row where the drag began, and Scroll gets the
            // difference from the present row. Starting at row 2, with 3 rows dragged and row 4
            // now on top, it moves by 1. Adding up per-frame steps would lose the parts of a row.
            Scroll(dragStartRow_ + moved - firstRow_);
            if (touch.phase == plat::TouchPhase::Ended || touch.phase == plat::TouchPhase::Canceled)
                dragging_ = false;
        }
    }
}
