// The desktop's house-ad SDK: answers come only with the backend's Pump, a shown full-screen ad
// covers the game until the player closes it, ads outlive the SDK harmlessly; and the app's
// real ad policy runs on it unchanged.
#include "platform/sdl/house_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "platform/app.h"
#include "platform/engine.h"
#include "shell/ad_manager.h"

namespace plat::sdl {
namespace {

struct HouseAds : ::testing::Test {
    MainThreadQueue mainThread;
    HouseAdSdk sdk{mainThread};

    std::shared_ptr<InterstitialAd> LoadInterstitial() {
        std::shared_ptr<InterstitialAd> got;
        sdk.LoadInterstitial("unit", {},
                             [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> err) {
                                 EXPECT_FALSE(err.has_value());
                                 got = std::move(ad);
                             });
        EXPECT_EQ(got, nullptr) << "answered inside the call";
        sdk.Pump();
        return got;
    }
};

TEST_F(HouseAds, AnswersWaitForThePump) {
    int inits = 0;
    sdk.Initialize([&](const InitializationStatus& s) {
        EXPECT_TRUE(s.ready);
        ++inits;
    });
    EXPECT_EQ(inits, 0);
    EXPECT_TRUE(sdk.HasPending());
    EXPECT_EQ(sdk.Pump(), 1u);
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(sdk.HasPending());
    EXPECT_EQ(sdk.Pump(), 0u);

    std::vector<AppState> states;
    sdk.SetAppStateListener([&](AppState s) { states.push_back(s); });
    sdk.SendAppState(AppState::Background);
    sdk.SendAppState(AppState::Foreground);
    EXPECT_TRUE(states.empty());
    sdk.Pump();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));

    bool ran = false;
    sdk.RunOnMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    mainThread.Drain();
    EXPECT_TRUE(ran);
}

TEST_F(HouseAds, BannerShowsOnceLoadedUntilDestroyedOrReplaced) {
    auto banner = sdk.CreateBanner("banner-unit", {468, 60}, AdPosition::Bottom);
    int loaded = 0;
    BannerEvents events;
    events.loaded = [&] { ++loaded; };
    banner->SetEvents(events);
    banner->LoadAd({});
    EXPECT_FALSE(sdk.View().banner);
    sdk.Pump();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(sdk.View().banner);
    EXPECT_EQ(banner->size(), (AdSize{468, 60}));

    banner->Hide();
    EXPECT_FALSE(sdk.View().banner);
    banner->Show();
    EXPECT_TRUE(sdk.View().banner);

    // A new banner takes the strip; until it has loaded the strip is empty.
    auto next = sdk.CreateBanner("banner-unit", {468, 60}, AdPosition::Bottom);
    banner->Destroy();
    next->LoadAd({});
    EXPECT_FALSE(sdk.View().banner);
    sdk.Pump();
    EXPECT_TRUE(sdk.View().banner);
    next->Destroy();
    EXPECT_FALSE(sdk.View().banner);
    // A destroyed banner's load never answers.
    next->LoadAd({});
    sdk.Pump();
    EXPECT_FALSE(sdk.View().banner);
    EXPECT_EQ(loaded, 1);
}

TEST_F(HouseAds, FullScreenAdCoversUntilClosedAndShowsOnce) {
    auto ad = LoadInterstitial();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->CanShowAd());
    int opened = 0, closed = 0, failed = 0;
    FullScreenEvents events;
    events.opened = [&] { ++opened; };
    events.closed = [&] { ++closed; };
    events.showFailed = [&](const AdError&) { ++failed; };
    ad->SetEvents(events);

    EXPECT_FALSE(sdk.CloseFullScreen()) << "nothing to close yet";
    const int cardBefore = sdk.View().card;
    ad->Show();
    EXPECT_EQ(sdk.View().fullScreen, AdKind::Interstitial);
    EXPECT_NE(sdk.View().card, cardBefore) << "each show gets the next card";
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_EQ(opened, 0);
    sdk.Pump();
    EXPECT_EQ(opened, 1);

    // It stays until the player closes it.
    sdk.Pump();
    EXPECT_TRUE(sdk.View().fullScreen.has_value());
    EXPECT_TRUE(sdk.CloseFullScreen());
    EXPECT_FALSE(sdk.View().fullScreen.has_value());
    EXPECT_EQ(closed, 0);
    sdk.Pump();
    EXPECT_EQ(closed, 1);

    // Spent: a second show fails and covers nothing.
    ad->Show();
    sdk.Pump();
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(sdk.View().fullScreen.has_value());
    EXPECT_EQ(opened, 1);
}

TEST_F(HouseAds, AppOpenAdAndAdsThatOutliveTheSdk) {
    std::shared_ptr<AppOpenAd> appOpen;
    sdk.LoadAppOpen("open-unit", ScreenOrientation::Portrait, {},
                    [&](std::shared_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = ad; });
    sdk.Pump();
    ASSERT_NE(appOpen, nullptr);
    appOpen->Show();
    EXPECT_EQ(sdk.View().fullScreen, AdKind::AppOpen);
    auto spare = LoadInterstitial();
    EXPECT_EQ(sdk.calls().front(), "LoadAppOpen open-unit portrait");

    {
        // An SDK gone with ads still held: they do nothing and nothing crashes.
        MainThreadQueue q;
        auto gone = std::make_unique<HouseAdSdk>(q);
        std::shared_ptr<InterstitialAd> orphan;
        gone->LoadInterstitial(
            "u", {},
            [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { orphan = a; });
        gone->Pump();
        ASSERT_NE(orphan, nullptr);
        gone.reset();
        orphan->Show();
        orphan->Destroy();
    }
    spare->Destroy();
    EXPECT_FALSE(spare->CanShowAd());
}

TEST(FullScreenAdLayout, CloseButtonSitsOnTheCardInsideTheColumn) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1920, 1080},
                        std::pair{390, 844}, std::pair{800, 600}, std::pair{200, 260}}) {
        const draw::WindowLayout L = draw::ComputeWindowLayout(w, h, true);
        const FullScreenAdLayout a = LayoutFullScreenAd(L);
        auto inside = [](const draw::PixelRect& in, const draw::PixelRect& out) {
            return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
                   in.y + in.h <= out.y + out.h;
        };
        EXPECT_TRUE(inside(a.card, L.column)) << w << "x" << h;
        EXPECT_TRUE(inside(a.close, a.card)) << w << "x" << h;
        EXPECT_TRUE(inside(a.icon, a.card)) << w << "x" << h;
        EXPECT_TRUE(inside(a.body, a.card)) << w << "x" << h;
        EXPECT_TRUE(inside(a.note, a.card)) << w << "x" << h;
        EXPECT_GE(a.close.w, 24) << "a button one can hit";
        // Top to bottom, each part clear of the next: the body's lines never run into the
        // closing note (they did on a landscape window).
        auto bottom = [](const draw::PixelRect& r) { return r.y + r.h; };
        EXPECT_LE(bottom(a.icon), a.title.y) << w << "x" << h;
        EXPECT_LE(bottom(a.title), a.body.y) << w << "x" << h;
        EXPECT_LT(bottom(a.body), a.note.y) << w << "x" << h;
        EXPECT_GT(a.bodyTextPx, 0) << w << "x" << h;
        EXPECT_LE(2 * 1.2f * a.bodyTextPx, static_cast<float>(a.body.h)) << w << "x" << h;
    }
}

// The app's ad manager over the house SDK, frame by frame as the desktop loop runs it: the SDK
// pumped before each engine frame.
struct PolicyOnHouseAds : ::testing::Test {
    Engine engine{{540, 960}};
    RecordingAppServices services;
    base::ManualClock clock{1767225600};
    HouseAdSdk sdk{engine.mainThread()};
    std::unique_ptr<AdManager> ads;

    PolicyOnHouseAds() {
        ExternalSettings s;
        s.android_bannerad_id = "banner";
        s.android_appopenad_id = "appopen";
        s.android_interstitial_id = "interstitial";
        s.ios_bannerad_id = s.ios_appopenad_id = s.ios_interstitial_id = "ios";
        s.store_page_prefix = "https://example.org/?id=";
        ads = AdManager::Create(engine, sdk, services, clock, s);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            sdk.Pump();
            engine.Frame(1.0f / 60, engine.time() + 1.0 / 60);
        }
    }
};

TEST_F(PolicyOnHouseAds, BannerInterstitialAndAppOpenReachTheScreen) {
    ASSERT_NE(ads, nullptr);
    ads->Start();
    Frames(5);  // initialisation, then the preloads of an app-open ad and an interstitial
    ads->RequestBannerAd();
    Frames(3);
    EXPECT_TRUE(sdk.View().banner);

    ads->ShowAppOpenAd();
    EXPECT_EQ(sdk.View().fullScreen, AdKind::AppOpen);
    sdk.CloseFullScreen();
    Frames(3);
    // Closing an app-open ad loads the next one at once.
    int appOpenLoads = 0;
    for (const std::string& c : sdk.calls())
        if (c.rfind("LoadAppOpen", 0) == 0) ++appOpenLoads;
    EXPECT_EQ(appOpenLoads, 2);

    // The app-open ad counts in the interstitials' 20 s: none right after it.
    ads->ShowInterstitialAd();
    EXPECT_FALSE(sdk.View().fullScreen.has_value());
    Frames(20 * 60);
    ads->ShowInterstitialAd();
    EXPECT_EQ(sdk.View().fullScreen, AdKind::Interstitial);
    sdk.CloseFullScreen();
    Frames(3);
    EXPECT_FALSE(sdk.View().fullScreen.has_value());

    // Back from the background with a fresh app-open ad: it covers the game again.
    sdk.SendAppState(AppState::Background);
    sdk.SendAppState(AppState::Foreground);
    Frames(3);
    EXPECT_EQ(sdk.View().fullScreen, AdKind::AppOpen);
}

}  // namespace
}  // namespace plat::sdl
