// The advertising policy on a stepped app clock, with the simulated SDK answering from its own
// thread: interstitial spacing, app-open expiry, banners, and the hand-over to the main thread.
#include "shell/ad_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/dates.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/headless/headless.h"

namespace {

ExternalSettings TestSettings() {
    ExternalSettings s;
    s.android_bannerad_id = "and-banner";
    s.android_appopenad_id = "and-appopen";
    s.android_interstitial_id = "and-inter";
    s.ios_bannerad_id = "ios-banner";
    s.ios_appopenad_id = "ios-appopen";
    s.ios_interstitial_id = "ios-inter";
    s.store_page_prefix = "https://store.example/app?id=";
    return s;
}

class AdManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ads = AdManager::Create(backend.engine(), sdk, services, clock, TestSettings());
        ASSERT_NE(ads, nullptr);
        ads->trace = [this](plat::AdKind kind, AdAction act) { traced.emplace_back(kind, act); };
    }
    void TearDown() override { ads.reset(); }

    // One frame after the SDK's worker has delivered every due answer, so the outcome does
    // not depend on thread timing.
    void Frame(float dt = 1.0f / 60.0f) {
        ASSERT_TRUE(sdk.WaitIdle());
        backend.Step(dt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Steps until the app clock reaches t (in steps of at most 0.25 s).
    void RunTo(double t) {
        while (backend.engine().time() + 1e-9 < t) {
            const double left = t - backend.engine().time();
            Frame(static_cast<float>(left < 0.25 ? left : 0.25));
        }
    }
    // Start-up plus the frames that deliver the initialisation and the two preloads.
    void StartAndPreload() {
        ads->Start();
        Frames(3);
    }
    void CloseShownAd() {
        ASSERT_TRUE(sdk.CloseFullScreenAd());
        Frames(2);
    }
    int Loads(const char* what) const { return sdk.CountCalls(what); }

    plat::HeadlessBackend backend;
    plat::SimulatedAdSdk sdk{backend.engine().mainThread()};
    plat::RecordingAppServices services;
    base::ManualClock clock{1767225600};
    std::unique_ptr<AdManager> ads;
    std::vector<std::pair<plat::AdKind, AdAction>> traced;
};

TEST_F(AdManagerTest, StartConfiguresTheSdkAndPreloadsOneOfEachFullScreenKind) {
    ads->Start();
    EXPECT_EQ(sdk.CountCalls("SetAppPauseOnFullScreen on"), 1);
    ASSERT_EQ(sdk.requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(sdk.requestConfiguration().childDirected, plat::ChildDirectedTreatment::Unspecified);
    EXPECT_EQ(Loads("LoadAppOpen"), 0) << "nothing loads before the SDK is ready";
    Frames(3);
    EXPECT_EQ(sdk.CountCalls("LoadAppOpen and-appopen portrait"), 1);
    EXPECT_EQ(sdk.CountCalls("LoadInterstitial and-inter"), 1);
    EXPECT_NE(ads->appOpenAd, nullptr);
    EXPECT_NE(ads->interstitialAd, nullptr);
    EXPECT_EQ(
        std::count(services.logLines.begin(), services.logLines.end(), "Initialization complete."),
        1);
}

TEST_F(AdManagerTest, SdkAnswersComeFromAnotherThreadAndActOnlyInTheNextFrame) {
    std::thread::id loadedOn;
    ads->OnAdLoadedEvent.Add([&] { loadedOn = std::this_thread::get_id(); });
    ads->Start();
    ASSERT_TRUE(sdk.WaitIdle());
    // The initialisation answer has come (from the worker) but only waits on the main queue.
    EXPECT_GE(backend.engine().mainThread().Pending(), 1u);
    EXPECT_EQ(Loads("LoadInterstitial"), 0);
    backend.Step();
    EXPECT_EQ(Loads("LoadInterstitial"), 1);
    ASSERT_TRUE(sdk.WaitIdle());
    EXPECT_EQ(ads->interstitialAd, nullptr) << "a load result must wait for the main thread";
    backend.Step();
    EXPECT_NE(ads->interstitialAd, nullptr);

    ads->RequestBannerAd();
    Frame();
    EXPECT_EQ(loadedOn, std::this_thread::get_id()) << "listeners run on the main thread";
    EXPECT_NE(sdk.workerThreadId(), std::this_thread::get_id());
}

TEST_F(AdManagerTest, InterstitialsAreShownAtMostOncePerTwentySeconds) {
    StartAndPreload();
    RunTo(5);
    ads->ShowInterstitialAd();  // first chance: the preloaded ad is shown
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
    EXPECT_DOUBLE_EQ(ads->lastIntAdTime, backend.engine().time() + 20);
    CloseShownAd();

    RunTo(15);  // 10 s later: nothing at all, not even a load request
    const int loadsBefore = Loads("LoadInterstitial");
    ads->ShowInterstitialAd();
    EXPECT_EQ(Loads("LoadInterstitial"), loadsBefore);
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
}

// A launch: the app-open ad at the first menu, then the chance of the new table a few seconds
// later. The app-open ad starts the 20 s like an interstitial would, so nothing covers the
// first hand; the first chance after the 20 s shows the preloaded interstitial.
TEST_F(AdManagerTest, AnAppOpenAdCountsInTheSpacingOfInterstitials) {
    StartAndPreload();
    RunTo(1);
    ads->ShowAppOpenAd();
    ASSERT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    EXPECT_NEAR(ads->lastIntAdTime, 21, 1e-3);
    RunTo(3);
    CloseShownAd();
    struct Chance {
        double at;
        int shownSoFar;
    };
    for (const Chance c : {Chance{5, 0}, Chance{12, 0}, Chance{20.75, 0}, Chance{21.25, 1}}) {
        RunTo(c.at);
        ads->ShowInterstitialAd();
        EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), c.shownSoFar) << "at " << c.at << " s";
    }
    // And the other way round: an interstitial holds back nothing but interstitials, yet the
    // app-open ad after it restarts the 20 s.
    CloseShownAd();
    RunTo(30);
    ads->ShowAppOpenAd();
    ASSERT_EQ(sdk.CountCalls("ShowAppOpen"), 2);
    EXPECT_NEAR(ads->lastIntAdTime, 50, 1e-3);
}

// The table asks whether a full-screen ad covers it: from the show until the closed
// notification reaches the main thread, for both kinds.
TEST_F(AdManagerTest, AFullScreenAdIsShowingFromItsShowUntilItsCloseArrives) {
    StartAndPreload();
    EXPECT_FALSE(ads->FullScreenAdShowing());
    ads->ShowAppOpenAd();
    EXPECT_TRUE(ads->FullScreenAdShowing()) << "at once, before the SDK answers";
    Frames(2);
    EXPECT_TRUE(ads->FullScreenAdShowing());
    ASSERT_TRUE(sdk.CloseFullScreenAd());
    ASSERT_TRUE(sdk.WaitIdle());
    EXPECT_TRUE(ads->FullScreenAdShowing()) << "the close has not reached the main thread";
    Frame();
    EXPECT_FALSE(ads->FullScreenAdShowing());

    RunTo(40);
    ads->ShowInterstitialAd();
    ASSERT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
    EXPECT_TRUE(ads->FullScreenAdShowing());
    CloseShownAd();
    EXPECT_FALSE(ads->FullScreenAdShowing());
    // A chance that shows nothing (too soon) covers nothing.
    ads->ShowInterstitialAd();
    EXPECT_FALSE(ads->FullScreenAdShowing());
}

TEST_F(AdManagerTest, AChanceWithNothingLoadedRequestsOneLoadThenWaits) {
    sdk.SetLoadBehaviour(plat::AdKind::Interstitial, {plat::LoadOutcome::Fail, 0, "no fill"});
    StartAndPreload();
    ASSERT_EQ(Loads("LoadInterstitial"), 1);
    EXPECT_EQ(ads->interstitialAd, nullptr);

    RunTo(30);
    ads->ShowInterstitialAd();
    EXPECT_EQ(Loads("LoadInterstitial"), 2);
    EXPECT_DOUBLE_EQ(ads->lastIntLoadAdTime, backend.engine().time() + 20);
    Frames(2);
    RunTo(35);  // 5 s later: no second request
    ads->ShowInterstitialAd();
    EXPECT_EQ(Loads("LoadInterstitial"), 2);
    RunTo(50.5);
    ads->ShowInterstitialAd();
    EXPECT_EQ(Loads("LoadInterstitial"), 3);
}

TEST_F(AdManagerTest, AClosedInterstitialDelaysTheNextLoadByTwentySeconds) {
    StartAndPreload();
    RunTo(80);
    ads->ShowInterstitialAd();
    ASSERT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
    RunTo(100);
    CloseShownAd();  // closed at app time 100
    EXPECT_NEAR(ads->lastIntLoadAdTime, 120, 0.1);
    const int loads = Loads("LoadInterstitial");
    RunTo(110);
    ads->ShowInterstitialAd();  // the spent ad cannot show; a load is too soon
    RunTo(119.5);
    ads->ShowInterstitialAd();
    EXPECT_EQ(Loads("LoadInterstitial"), loads);
    RunTo(120.5);
    ads->ShowInterstitialAd();  // the first chance after 120 requests; only a later one shows
    EXPECT_EQ(Loads("LoadInterstitial"), loads + 1);
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 1);
    Frames(2);
    ads->ShowInterstitialAd();
    EXPECT_EQ(sdk.CountCalls("ShowInterstitial"), 2);
}

struct ExpiryCase {
    int64_t ageSeconds;
    bool shown;
};
class AppOpenExpiryTest : public AdManagerTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(AppOpenExpiryTest, ReturnToForegroundShowsTheAppOpenAdOnlyWithinFourHours) {
    StartAndPreload();
    ASSERT_NE(ads->appOpenAd, nullptr);
    clock.Advance(GetParam().ageSeconds);
    sdk.SendAppState(plat::AppState::Background);
    sdk.SendAppState(plat::AppState::Foreground);
    Frames(2);
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), GetParam().shown ? 1 : 0);
    EXPECT_NE(
        std::find(services.logLines.begin(), services.logLines.end(), "App State is Foreground"),
        services.logLines.end());
    EXPECT_NE(
        std::find(services.logLines.begin(), services.logLines.end(), "App State is Background"),
        services.logLines.end());
}

INSTANTIATE_TEST_SUITE_P(Ages, AppOpenExpiryTest,
                         ::testing::Values(ExpiryCase{0, true},
                                           ExpiryCase{3 * 3600 + 59 * 60, true},
                                           ExpiryCase{4 * 3600 + 60, false},
                                           ExpiryCase{30 * 3600, false}));

TEST_F(AdManagerTest, ExpiryFollowsTheLocalClockOfTheLoad) {
    clock.SetLocalOffset(2 * 3600);
    StartAndPreload();
    const base::DateTime loadedLocal = base::LocalNow(clock);
    EXPECT_EQ(base::ToUnixSeconds(ads->appOpenExpireTime) - base::ToUnixSeconds(loadedLocal),
              4 * 3600);
}

TEST_F(AdManagerTest, ClosingAnAppOpenAdLoadsTheNextAtOnceAndItIsShownOnce) {
    StartAndPreload();
    ads->ShowAppOpenAd();
    ASSERT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    ads->ShowAppOpenAd();  // already shown: not shown again, and no load asked here
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 1);
    EXPECT_EQ(Loads("LoadAppOpen"), 1);
    CloseShownAd();
    EXPECT_EQ(Loads("LoadAppOpen"), 2);
    EXPECT_EQ(sdk.CountCalls("DestroyAppOpen"), 1) << "the spent ad is released first";
    Frames(1);
    ads->ShowAppOpenAd();
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 2);
}

TEST_F(AdManagerTest, FailedAppOpenLoadIsNotRetriedAndShowsNothing) {
    sdk.SetLoadBehaviour(plat::AdKind::AppOpen, {plat::LoadOutcome::Fail, 0, ""});
    StartAndPreload();
    ads->ShowAppOpenAd();
    sdk.SendAppState(plat::AppState::Foreground);
    Frames(3);
    EXPECT_EQ(sdk.CountCalls("ShowAppOpen"), 0);
    EXPECT_EQ(Loads("LoadAppOpen"), 1);
}

struct BannerCase {
    const char* model;
    const char* expectedCall;
};
class BannerSizeTest : public AdManagerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerSizeTest, BannerSizeFollowsTheDeviceModel) {
    services.model = GetParam().model;
    ads->RequestBannerAd();
    EXPECT_EQ(sdk.CountCalls(GetParam().expectedCall), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Models, BannerSizeTest,
    ::testing::Values(BannerCase{"iPad8,1", "CreateBanner and-banner 728x90 bottom"},
                      BannerCase{"iPhone14,2", "CreateBanner and-banner 468x60 bottom"},
                      BannerCase{"Pixel 7", "CreateBanner and-banner 468x60 bottom"},
                      BannerCase{"ipad", "CreateBanner and-banner 468x60 bottom"}));

TEST_F(AdManagerTest, EachBannerRequestReplacesTheBannerAndReportsItsLoad) {
    int loaded = 0, failed = 0;
    ads->OnAdLoadedEvent.Add([&] { ++loaded; });
    ads->OnAdFailedToLoadEvent.Add([&] { ++failed; });
    ads->RequestBannerAd();
    Frame();
    ads->RequestBannerAd();
    Frame();
    EXPECT_EQ(sdk.CountCalls("DestroyBanner"), 1);
    EXPECT_EQ(sdk.CountCalls("LoadBanner"), 2);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(std::count(services.logLines.begin(), services.logLines.end(), "Banner ad loaded."),
              2);
    sdk.SetLoadBehaviour(plat::AdKind::Banner, {plat::LoadOutcome::Fail, 0, ""});
    ads->RequestBannerAd();
    Frame();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(loaded, 2);
}

TEST_F(AdManagerTest, OpenedAndClosedNotificationsReachTheListeners) {
    int opened = 0, closed = 0;
    ads->OnAdOpeningEvent.Add([&] { ++opened; });
    ads->OnAdClosedEvent.Add([&] { ++closed; });
    StartAndPreload();
    ads->ShowInterstitialAd();
    Frame();
    EXPECT_EQ(opened, 1);
    CloseShownAd();
    EXPECT_EQ(closed, 1);
}

TEST_F(AdManagerTest, AnswersArrivingAfterTheAdManagerIsGoneAreDropped) {
    ads->Start();
    Frame();  // the SDK is ready: both preloads are asked for
    ASSERT_EQ(Loads("LoadInterstitial"), 1);
    ads.reset();
    EXPECT_EQ(AdManager::Instance, nullptr);
    auto next = AdManager::Create(backend.engine(), sdk, services, clock, TestSettings());
    ASSERT_NE(next, nullptr);
    Frame();  // the old manager's answers arrive now; they must not touch anything
    EXPECT_EQ(next->interstitialAd, nullptr);
    EXPECT_EQ(next->appOpenAd, nullptr);
    next.reset();
}

TEST_F(AdManagerTest, ASecondAdManagerRemovesItself) {
    EXPECT_EQ(AdManager::Create(backend.engine(), sdk, services, clock, TestSettings()), nullptr);
    EXPECT_EQ(AdManager::Instance, ads.get());
}

TEST_F(AdManagerTest, TraceNamesEachStepOfAnInterstitial) {
    StartAndPreload();
    ads->ShowInterstitialAd();
    CloseShownAd();
    using K = plat::AdKind;
    const std::vector<std::pair<K, AdAction>> want = {
        {K::AppOpen, AdAction::Request},   {K::Interstitial, AdAction::Request},
        {K::AppOpen, AdAction::Load},      {K::Interstitial, AdAction::Load},
        {K::Interstitial, AdAction::Show}, {K::Interstitial, AdAction::Close}};
    EXPECT_EQ(traced, want);
}

}  // namespace
