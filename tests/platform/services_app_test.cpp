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

}  // namespace
}  // namespace plat
