#pragma once
// The menu's statistics panel: a compact table of the record of the chosen mode (one column
// per level, the table sizes apart or together), a bar chart of the win rate by level, and the
// history of finished matches, which scrolls by touch drag and by mouse wheel. Its reset
// button asks in the message box before it clears anything. The panel reads the store each
// time it opens, so it always shows what the last match wrote.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/stats.h"
#include "platform/routine.h"

namespace base {
class Clock;
}  // namespace base
namespace plat {
class Engine;
class PrefsStore;
class Scene;
class Text;
class Widget;
}  // namespace plat

class StatsPanel {
  public:
    // How many history entries are shown at once, and the figures of the table.
    static constexpr int kVisibleRows = 7;
    static constexpr int kFigures = 13;

    // Builds the menu's statistics button and the (hidden) panel under root; uiHeight is the
    // canvas height in UI units.
    StatsPanel(plat::Engine& engine, plat::Scene& scene, plat::Widget* root, float uiHeight,
               plat::PrefsStore& prefs, base::Clock* clock,
               std::function<void(const std::string&)> log);
    StatsPanel(const StatsPanel&) = delete;
    StatsPanel& operator=(const StatsPanel&) = delete;

    void Open(int mode);
    void Close();
    bool isOpen() const;
    // Shows another mode (0..2); others are ignored.
    void ShowMode(int mode);
    // All tables, then 2 players, then 4 players, then all again.
    void NextTableSize();
    // Moves the history by whole entries (positive: towards older ones), held within the list.
    void Scroll(int rows);
    // Asks in the message box; Yes clears the statistics and every match tally and saves.
    void AskReset();

    int mode() const { return mode_; }
    int tableSize() const { return tableSize_; }  // 0 all, 2 or 4
    int firstRow() const { return firstRow_; }
    const stats::Stats& shown() const { return stats_; }

    // Widgets, for the scene and for tests.
    plat::Widget* openButton = nullptr;
    plat::Widget* container = nullptr;
    plat::Widget* body = nullptr;
    plat::Widget* closeButton = nullptr;
    plat::Widget* resetButton = nullptr;
    plat::Widget* sizeButton = nullptr;
    std::array<plat::Widget*, 3> modeTabs{};
    // The table: per figure its label and one value per level.
    std::array<plat::Text*, kFigures> figureLabels{};
    std::array<std::array<plat::Text*, 3>, kFigures> figureValues{};
    // The chart: one bar and its percentage per level.
    std::array<plat::Widget*, 3> bars{};
    std::array<plat::Text*, 3> barTexts{};
    plat::Widget* historyArea = nullptr;
    std::array<plat::Text*, kVisibleRows> historyRows{};
    plat::Text* emptyHistoryText = nullptr;

    static constexpr float kBarWidth = 300;  // a bar at a win rate of 1

  private:
    void Build(plat::Widget* root, float uiHeight);
    void Load();
    void Fill();
    void FillTable();
    void FillChart();
    void FillHistory();
    // One entry of the history as a line of text.
    std::string HistoryLine(const stats::HistoryEntry& e) const;
    // Per frame while open: the wheel and a drag over the history.
    plat::Routine Follow();

    plat::Engine& engine_;
    plat::Scene& scene_;
    plat::PrefsStore& prefs_;
    base::Clock* clock_;
    std::function<void(const std::string&)> log_;
    stats::Stats stats_;
    int mode_ = 0;
    int tableSize_ = 0;
    int firstRow_ = 0;
    // A drag over the history: where it began (canvas y) and the first row then.
    bool dragging_ = false;
    float dragStartY_ = 0;
    int dragStartRow_ = 0;
};
