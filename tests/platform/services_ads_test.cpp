/*
 * Runs the simulated ad SDK against a real worker thread and checks both what it answers and on
 * which thread. Callbacks arrive on the worker, which notes its thread id and posts the visible
 * effect to a MainThreadQueue; the test thread plays the main thread and applies those effects by
 * draining. Most tests therefore ask for something, let the worker go idle, drain, and only then
 * look at the results. The last tests turn to the queue itself: order per posting thread, and the
 * rule that work posted during a drain waits for the next one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/ads.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

// A main thread with its queue and a simulated SDK answering from its worker. What a callback
// does is posted to the queue, as the ad manager does, and only takes effect on Drain.
class AdsTest : public ::testing::Test {
  protected:
    // Records the thread a callback ran on and posts its effect to the main thread.
    template <class F>
    void OnMain(F effect) {
        // Runs on the worker without a lock. Tests read the vector only after WaitIdle has
        // returned, when the worker has finished its due callbacks.
        callbackThreads.push_back(std::this_thread::get_id());
        queue.Post(std::move(effect));
    }
    // Lets the worker finish every due answer, then runs the posted effects as a frame would.
    void Frame() {
        // A failed ASSERT leaves only this helper, not the calling test: on a timeout the drain is
        // skipped and the test carries on with its own checks.
        ASSERT_TRUE(sdk.WaitIdle());
        queue.Drain();
    }

    MainThreadQueue queue;
    std::vector<std::thread::id> callbackThreads;  // written by the worker only
    // Declared after the queue and the thread list, so it is destroyed first: its destructor joins
    // the worker, which may still be using both.
    SimulatedAdSdk sdk{queue};
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(AdsTest, InitialisationAnswersFromAnotherThreadAndActsOnlyAfterDrain) {
    bool initialised = false;
    sdk.Initialize([&](const InitializationStatus&) { OnMain([&] { initialised = true; }); });
    ASSERT_TRUE(sdk.WaitIdle());
    ASSERT_EQ(callbackThreads.size(), 1u);
    EXPECT_NE(callbackThreads[0], mainThread);
    EXPECT_EQ(callbackThreads[0], sdk.workerThreadId());
    EXPECT_FALSE(initialised) << "nothing may act before the main thread drains";
    // Exactly one effect is waiting, and the drain returns how many actions it ran.
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_TRUE(initialised);
}

// The SDK posts to the queue it was constructed with. A default-constructed id belongs to no
// thread, so it stands for "has not run yet".
TEST_F(AdsTest, RunOnMainThreadWaitsForTheNextDrain) {
    std::thread::id ranOn;
    sdk.RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::thread::id());
    queue.Drain();
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(AdsTest, InterstitialLoadsShowsOnceAndReportsOpenAndClose) {
    std::shared_ptr<InterstitialAd> ad;
    std::vector<std::string> events;
    sdk.LoadInterstitial("unit-i", {},
                         [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError> e) {
                             // The ad and the error are copied into the effect because the
                             // callback's parameters are gone by the time the main thread drains.
                             OnMain([&, a, e] {
                                 EXPECT_FALSE(e);
                                 ad = a;
                             });
                         });
    Frame();
    ASSERT_TRUE(ad);
    ad->SetEvents(
        {.opened = [&] { OnMain([&] { events.push_back("opened"); }); },
         .closed = [&] { OnMain([&] { events.push_back("closed"); }); },
         .showFailed = [&](const AdError&) { OnMain([&] { events.push_back("failed"); }); }});
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // Show spends the ad at once, on the calling thread, although the opened event only arrives
    // through the worker and the next Frame.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(sdk.fullScreenAdShowing());
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"opened"});
    EXPECT_TRUE(sdk.CloseFullScreenAd());
    // The second close finds nothing showing and returns false; the event list below confirms that
    // it sends no second "closed".
    EXPECT_FALSE(sdk.CloseFullScreenAd());
    Frame();
    ad->Show();  // spent
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "closed", "failed"}));
    for (const auto& id : callbackThreads) EXPECT_NE(id, mainThread);
    EXPECT_EQ(sdk.CountCalls("LoadInterstitial unit-i"), 1);
    // The refused second Show is counted too: the log records what was asked, not what succeeded.
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 2);
}

// Each kind of ad fails as the test says, with the message it sets.
class AdsFailureTest : public AdsTest, public ::testing::WithParamInterface<AdKind> {};

TEST_P(AdsFailureTest, FailingLoadReportsTheMessageAndNoAd) {
    const AdKind kind = GetParam();
    sdk.SetLoadBehaviour(kind, {LoadOutcome::Fail, 0, "No network."});
    std::string error;
    // Starts out true, so a false at the end proves that the failure callback ran and its effect
    // was drained.
    bool gotAd = true;
    // Lives outside the switch so that the banner still exists when Frame lets the answer through.
    std::shared_ptr<BannerView> banner;
    switch (kind) {
        case AdKind::Banner:
            banner = sdk.CreateBanner("unit-b", {468, 60}, AdPosition::Bottom);
            // A banner answers through its events rather than through a load callback. An
            // unexpected success would put "loaded" in error and fail the message check below.
            banner->SetEvents({.loaded = [&] { OnMain([&] { error = "loaded"; }); },
                               .loadFailed =
                                   [&](const AdError& e) {
                                       OnMain([&, e] {
                                           error = e.message;
                                           gotAd = false;
                                       });
                                   }});
            banner->LoadAd({});
            break;
        case AdKind::Interstitial:
            sdk.LoadInterstitial("unit-i", {}, [&](auto ad, std::optional<AdError> e) {
                OnMain([&, ad, e] {
                    gotAd = ad != nullptr;
                    error = e ? e->message : "";
                });
            });
            break;
        case AdKind::AppOpen:
            sdk.LoadAppOpen("unit-a", ScreenOrientation::Portrait, {},
                            [&](auto ad, std::optional<AdError> e) {
                                OnMain([&, ad, e] {
                                    gotAd = ad != nullptr;
                                    error = e ? e->message : "";
                                });
                            });
            break;
    }
    Frame();
    EXPECT_FALSE(gotAd);
    EXPECT_EQ(error, "No network.");
    ASSERT_EQ(callbackThreads.size(), 1u);
    EXPECT_NE(callbackThreads[0], mainThread);
}

// The last argument builds each test's name suffix, which must be unique and made of characters
// that gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Kinds, AdsFailureTest,
                         ::testing::Values(AdKind::Banner, AdKind::Interstitial, AdKind::AppOpen),
                         [](const auto& info) { return std::string(AdKindName(info.param)); });

TEST_F(AdsTest, DelayedLoadAnswersNoSoonerThanTheDelay) {
    sdk.SetLoadBehaviour(AdKind::AppOpen, {LoadOutcome::Succeed, 120, ""});
    std::shared_ptr<AppOpenAd> ad;
    std::promise<std::chrono::steady_clock::time_point> answered;
    // Taken before the request, so the measured time can only be longer than the SDK's own delay,
    // never shorter.
    const auto asked = std::chrono::steady_clock::now();
    sdk.LoadAppOpen("unit-a", ScreenOrientation::Portrait, {}, [&](auto a, auto) {
        answered.set_value(std::chrono::steady_clock::now());
        OnMain([&, a] { ad = a; });
    });
    EXPECT_GE(answered.get_future().get() - asked, 120ms);
    // The promise is fulfilled before the callback posts its effect, so the future being ready is
    // not enough. WaitIdle inside Frame waits for the callback to finish, and then the ad can be
    // drained.
    Frame();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
}

TEST_F(AdsTest, LoadSetNeverToAnswerStaysSilent) {
    sdk.SetLoadBehaviour(AdKind::Interstitial, {LoadOutcome::NeverAnswer, 0, ""});
    bool answered = false;
    sdk.LoadInterstitial("unit-i", {}, [&](auto, auto) { answered = true; });
    EXPECT_TRUE(sdk.WaitIdle(5s)) << "an unanswered load is not an answer still due";
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_FALSE(answered);
    // The request itself is still logged, even though no answer comes.
    EXPECT_EQ(sdk.CountCalls("LoadInterstitial"), 1);
}

TEST_F(AdsTest, BannerShowsItselfWhenLoadedAndADestroyedOneStaysQuiet) {
    // Hold the worker inside a callback so the second banner is destroyed before its answer.
    std::promise<void> release;
    // A shared_future can be copied into the callback, which a plain future cannot.
    std::shared_future<void> gate = release.get_future().share();
    sdk.Initialize([gate](const InitializationStatus&) { gate.wait(); });

    std::vector<std::string> events;
    auto kept = sdk.CreateBanner("unit-b", {728, 90}, AdPosition::Bottom);
    auto dropped = sdk.CreateBanner("unit-b", {468, 60}, AdPosition::Bottom);
    kept->SetEvents({.loaded = [&] { OnMain([&] { events.push_back("kept loaded"); }); }});
    dropped->SetEvents({.loaded = [&] { OnMain([&] { events.push_back("dropped loaded"); }); }});
    kept->LoadAd({});
    dropped->LoadAd({});
    // The worker is still held at the gate, so this is sure to come before the banner's answer.
    // The gate must open before Frame, or WaitIdle would wait on the blocked callback.
    dropped->Destroy();
    dropped->Show();  // ignored once destroyed
    release.set_value();
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"kept loaded"});
    EXPECT_EQ(kept->size(), (AdSize{728, 90}));
    // The log ends with DestroyBanner: the Show on the destroyed banner leaves no entry.
    EXPECT_EQ(sdk.calls(),
              (std::vector<std::string>{"Initialize", "CreateBanner unit-b 728x90 bottom",
                                        "CreateBanner unit-b 468x60 bottom", "LoadBanner unit-b",
                                        "LoadBanner unit-b", "DestroyBanner"}));
}

// Two changes are sent back to back, and the listener must hear both in the order sent, one
// callback for each.
TEST_F(AdsTest, AppStateChangesReachTheListenerFromTheWorker) {
    std::vector<std::string> heard;
    sdk.SetAppStateListener([&](AppState s) {
        OnMain([&, s] { heard.push_back(std::string("App State is ") + AppStateName(s)); });
    });
    sdk.SendAppState(AppState::Background);
    sdk.SendAppState(AppState::Foreground);
    Frame();
    EXPECT_EQ(heard,
              (std::vector<std::string>{"App State is Background", "App State is Foreground"}));
    ASSERT_EQ(callbackThreads.size(), 2u);
    EXPECT_NE(callbackThreads[0], mainThread);
}

TEST_F(AdsTest, ConfigurationIsKept) {
    sdk.SetAppPauseOnFullScreen(true);
    sdk.SetRequestConfiguration({{"SIMULATOR"}, ChildDirectedTreatment::Unspecified});
    EXPECT_EQ(sdk.requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(sdk.calls(), (std::vector<std::string>{"SetAppPauseOnFullScreen on",
                                                     "SetRequestConfiguration SIMULATOR"}));
}

// A long session asks the SDK without end: the call log keeps only the latest calls, in
// order, while the counts still cover every call since the start.
TEST_F(AdsTest, TheCallLogKeepsOnlyTheLatestCallsAndCountsThemAll) {
    sdk.Initialize([](const InitializationStatus&) {});
    auto banner = sdk.CreateBanner("unit-b", {468, 60}, AdPosition::Bottom);
    const std::size_t rounds = SimulatedAdSdk::kCallLogLimit * 2 + 3;
    for (std::size_t i = 0; i < rounds; ++i) {
        banner->Show();
        banner->Hide();
    }
    banner->Destroy();
    // Initialize and CreateBanner make the 2, each round adds a Show and a Hide, and DestroyBanner
    // is the final 1.
    const std::size_t total = 2 + rounds * 2 + 1;
    EXPECT_EQ(sdk.callCount(), total);
    const std::vector<std::string> calls = sdk.calls();
    ASSERT_EQ(calls.size(), SimulatedAdSdk::kCallLogLimit);
    EXPECT_EQ(calls.back(), "DestroyBanner");
    // The kept calls alternate as they were made: the one before the last is a Hide.
    EXPECT_EQ(calls[calls.size() - 2], "HideBanner");
    // Counting from 0, Show calls have even positions and Hide calls odd ones. With a limit of
    // 100, say, total is 2 + 203 * 2 + 1 = 409, so 309 calls are dropped and the first kept one,
    // at position 309, is a Hide. This relies on the limit being even.
    EXPECT_EQ(calls.front(), "HideBanner") << "an odd count of calls was dropped";
    struct Case {
        const char* prefix;
        int count;
    };
    // Counting goes by prefix, so "Destroy" finds DestroyBanner, while "ShowBannerX" is longer
    // than the logged name and finds nothing. Initialize and CreateBanner left the kept log long
    // ago but are still counted.
    for (const Case c :
         {Case{"ShowBanner", static_cast<int>(rounds)},
          Case{"HideBanner", static_cast<int>(rounds)}, Case{"Initialize", 1},
          Case{"CreateBanner unit-b", 1}, Case{"Destroy", 1}, Case{"", static_cast<int>(total)},
          Case{"LoadBanner", 0}, Case{"ShowBannerX", 0}}) {
        EXPECT_EQ(sdk.CountCalls(c.prefix), c.count) << c.prefix;
    }
}

TEST(SimulatedAdSdk, AdsOutlivingTheSdkAndPendingAnswersAreSafe) {
    MainThreadQueue queue;
    std::shared_ptr<InterstitialAd> ad;
    // Atomic because a late callback would run on the worker while the test thread goes on.
    std::atomic<int> lateAnswers{0};
    {
        SimulatedAdSdk sdk(queue);
        // The effect goes to the outer queue and is drained only after the SDK is gone, so the ad
        // is first received and used without its SDK.
        sdk.LoadInterstitial("u", {}, [&](auto a, auto) { queue.Post([&, a] { ad = a; }); });
        ASSERT_TRUE(sdk.WaitIdle());
        sdk.SetLoadBehaviour(AdKind::Interstitial, {LoadOutcome::Succeed, 60000, ""});
        sdk.LoadInterstitial("u", {}, [&](auto, auto) { ++lateAnswers; });
        sdk.SetLoadBehaviour(AdKind::AppOpen, {LoadOutcome::NeverAnswer, 0, ""});
        sdk.LoadAppOpen("u", ScreenOrientation::Portrait, {}, [&](auto, auto) { ++lateAnswers; });
    }  // joins at once: the minute-long answer is dropped, not waited for
    queue.Drain();
    ASSERT_TRUE(ad);
    EXPECT_EQ(lateAnswers, 0);
    ad->Show();
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
}

// Each posted action appends to the list of the thread that posted it, but all of them run on the
// draining thread, so the lists need no lock. Equal sizes rule out lost or repeated posts, and
// matching indices show the order.
TEST(MainThreadQueue, PostsFromManyThreadsRunExactlyOnceInOrderPerThread) {
    MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPosts = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) queue.Post([&, t, i] { seen[t].push_back(i); });
        });
    }
    std::size_t ran = 0;
    // Draining overlaps with posting, so one pass may see only part of the 4 * 2000 = 8000
    // actions. The timed wait keeps the loop from spinning, and a drain follows even if it times
    // out.
    while (ran < kThreads * kPosts) {
        queue.WaitForPost(100ms);
        ran += queue.Drain();
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

// The action posts itself again until it has run three times. If a drain also took what was posted
// during it, all three runs would land in frame 0; frames 3 and 4 show that nothing is left over.
TEST(MainThreadQueue, ActionPostedWhileDrainingWaitsForTheNextFrame) {
    MainThreadQueue queue;
    int frame = 0;
    std::vector<int> ranIn;
    std::function<void()> chain = [&] {
        ranIn.push_back(frame);
        if (ranIn.size() < 3) queue.Post(chain);
    };
    queue.Post(chain);
    for (frame = 0; frame < 5; ++frame) queue.Drain();
    EXPECT_EQ(ranIn, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace plat
