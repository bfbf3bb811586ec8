/*
 * Checks how RecordingAppServices passes pause changes to its listeners and how it bounds its log.
 * Listeners are called in the order they were added and removed by the id that adding returned.
 * The list may change during a notification: removals count at once, additions from the next one.
 */
#include <gtest/gtest.h>

#include "platform/app.h"

namespace plat {
namespace {

TEST(AppServices, PauseReachesEveryListenerInOrderAndRemovalWorks) {
    RecordingAppServices app;
    std::vector<std::string> heard;
    const int a = app.AddPauseListener([&](bool p) { heard.push_back(p ? "a+" : "a-"); });
    app.AddPauseListener([&](bool p) { heard.push_back(p ? "b+" : "b-"); });
    app.NotifyPause(true);
    app.RemovePauseListener(a);
    app.RemovePauseListener(a);  // twice is harmless
    app.NotifyPause(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a+", "b+", "b-"}));
}

TEST(AppServices, ListenerMayRemoveItselfAndOthersWhileBeingNotified) {
    // A scene that unloads on pause takes its listeners with it mid-notification.
    RecordingAppServices app;
    std::vector<std::string> heard;
    int self = 0;
    int later = 0;
    // The id is known only after the call returns, so the listener captures self by reference and
    // reads it when notified.
    self = app.AddPauseListener([&](bool) {
        heard.push_back("self");
        app.RemovePauseListener(self);
        app.RemovePauseListener(later);
        app.AddPauseListener([&](bool) { heard.push_back("new"); });
    });
    later = app.AddPauseListener([&](bool) { heard.push_back("later"); });
    app.AddPauseListener([&](bool) { heard.push_back("last"); });
    app.NotifyPause(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "last"}));
    app.NotifyPause(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "last", "last", "new"}));
}

// A simulator run logs without end: the services keep the latest lines, in order, and count
// them all.
TEST(AppServices, TheLogKeepsOnlyTheLatestLinesAndCountsThemAll) {
    RecordingAppServices app;
    const std::size_t total = RecordingAppServices::kKeptLogLines * 2 + 5;
    for (std::size_t i = 0; i < total; ++i) app.Log("line " + std::to_string(i));
    EXPECT_EQ(app.logLineCount, total);
    ASSERT_EQ(app.logLines.size(), RecordingAppServices::kKeptLogLines);
    EXPECT_EQ(app.logLines.front(), "line " + std::to_string(total - app.logLines.size()));
    EXPECT_EQ(app.logLines.back(), "line " + std::to_string(total - 1));
}

}  // namespace
}  // namespace plat
