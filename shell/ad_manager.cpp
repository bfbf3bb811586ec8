/*
 * Loads banner, interstitial and app-open ads through the SDK and decides when the full-screen
 * ones may show. Start initialises the SDK, and its completion loads the first app-open ad and
 * interstitial; after that, scene requests, returns to the foreground and close events drive
 * further shows and loads. SDK callbacks that change state hold a weak handle and go through
 * OnMain, so a late answer to a destroyed manager does nothing. App time spaces the interstitials,
 * while the local clock ages the app-open ad.
 */
#include "shell/ad_manager.h"

#include <string_view>

#include "platform/app.h"
#include "platform/engine.h"

AdManager* AdManager::Instance = nullptr;

void AdEvent::Raise() const {
    // A copy: a listener may add listeners.
    const auto listeners = listeners_;
    // Listeners added while this loop runs are first heard at the next Raise. Empty ones are
    // skipped, since calling an empty std::function throws.
    for (const auto& l : listeners)
        if (l) l();
}

std::unique_ptr<AdManager> AdManager::Create(plat::Engine& engine, plat::AdSdk& sdk,
                                             plat::AppServices& services, base::Clock& clock,
                                             ExternalSettings settings) {
    if (Instance) return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<AdManager> m(new AdManager(engine, sdk, services, clock, std::move(settings)));
    Instance = m.get();
    return m;
}

AdManager::AdManager(plat::Engine& engine, plat::AdSdk& sdk, plat::AppServices& services,
                     base::Clock& clock, ExternalSettings settings)
    : engine_(engine),
      sdk_(sdk),
      services_(services),
      clock_(clock),
      settings_(std::move(settings)),
      self_(std::make_shared<AdManager*>(this)) {}

AdManager::~AdManager() {
    // From here on, queued actions fail to lock their weak handle, so none of them reaches the
    // manager while the rest is torn down.
    self_.reset();
    sdk_.SetAppStateListener(nullptr);
    DestroyBannerAd();
    if (Instance == this) Instance = nullptr;
}

void AdManager::OnMain(const std::weak_ptr<AdManager*>& weak, plat::AdSdk* sdk,
                       std::function<void(AdManager&)> action) {
    sdk->RunOnMainThread([weak, action = std::move(action)] {
        // The lock is taken when the action runs, not when it is posted, so a manager destroyed in
        // between is skipped. The handle shares ownership of the pointer cell alone; the manager
        // itself belongs to the unique_ptr that Create returned.
        if (const auto self = weak.lock()) action(**self);
    });
}

double AdManager::AppTime() const {
    return engine_.time();
}

void AdManager::Trace(plat::AdKind kind, AdAction action) const {
    if (trace) trace(kind, action);
}

void AdManager::Log(const std::string& line) const {
    services_.Info(line);
}

void AdManager::Start() {
    sdk_.SetAppPauseOnFullScreen(true);
    plat::RequestConfiguration config;
    config.testDeviceIds = {"SIMULATOR"};
    config.childDirected = plat::ChildDirectedTreatment::Unspecified;
    sdk_.SetRequestConfiguration(config);
    std::weak_ptr<AdManager*> weak = self_;
    // Captured as a raw pointer because OnMain needs the SDK before it is known whether the
    // manager still lives; the SDK therefore has to outlive these callbacks.
    plat::AdSdk* sdk = &sdk_;
    sdk_.Initialize([weak, sdk](const plat::InitializationStatus& status) {
        OnMain(weak, sdk, [status](AdManager& m) { m.HandleInitCompleteAction(status); });
    });
    sdk_.SetAppStateListener([weak, sdk](plat::AppState state) {
        OnMain(weak, sdk, [state](AdManager& m) { m.OnAppStateChanged(state); });
    });
}

void AdManager::HandleInitCompleteAction(const plat::InitializationStatus&) {
    Log("Initialization complete.");
    // Both loads start whatever the status reports, as it is not inspected.
    RequestAndLoadAppOpenAd();
    RequestAndLoadInterstitialAd();
}

void AdManager::OnAppStateChanged(plat::AppState state) {
    Log(std::string("App State is ") + plat::AppStateName(state));
    if (state == plat::AppState::Foreground) ShowAppOpenAd();
}

bool AdManager::IsInternetConnection() {
    return Instance && Instance->services_.networkReachable();
}

// ---- Banner ----

void AdManager::RequestBannerAd() {
    DestroyBannerAd();
    // A model such as "iPad13,4" gets 728x90; one such as "iPhone14,5" gets 468x60.
    const bool tablet = std::string_view(services_.deviceModel()).starts_with("iPad");
    const plat::AdSize size = tablet ? plat::AdSize{728, 90} : plat::AdSize{468, 60};
    bannerView = sdk_.CreateBanner(settings_.android_bannerad_id, size, plat::AdPosition::Bottom);
    if (!bannerView) return;
    std::weak_ptr<AdManager*> weak = self_;
    plat::AdSdk* sdk = &sdk_;
    plat::BannerEvents events;
    events.loaded = [weak, sdk] {
        OnMain(weak, sdk, [](AdManager& m) {
            m.Log("Banner ad loaded.");
            m.Trace(plat::AdKind::Banner, AdAction::Load);
            m.OnAdLoadedEvent.Raise();
        });
    };
    events.loadFailed = [weak, sdk](const plat::AdError&) {
        OnMain(weak, sdk, [](AdManager& m) { m.OnAdFailedToLoadEvent.Raise(); });
    };
    events.fullScreenOpened = [weak, sdk] {
        OnMain(weak, sdk, [](AdManager& m) { m.OnAdOpeningEvent.Raise(); });
    };
    events.fullScreenClosed = [weak, sdk] {
        OnMain(weak, sdk, [](AdManager& m) { m.OnAdClosedEvent.Raise(); });
    };
    events.impression = [] {};
    events.clicked = [] {};
    events.paid = [](const plat::AdValue&) {};
    // The events are attached before LoadAd, so that even an immediate answer finds them.
    bannerView->SetEvents(std::move(events));
    Trace(plat::AdKind::Banner, AdAction::Request);
    bannerView->LoadAd(CreateAdRequest());
}

void AdManager::DestroyBannerAd() {
    // With no banner this does nothing, so RequestBannerAd and the destructor can call it without
    // checking.
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// ---- Interstitial ----

void AdManager::RequestAndLoadInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();  // kept until a new one arrives
    std::weak_ptr<AdManager*> weak = self_;
    plat::AdSdk* sdk = &sdk_;
    Trace(plat::AdKind::Interstitial, AdAction::Request);
    sdk_.LoadInterstitial(
        settings_.android_interstitial_id, CreateAdRequest(),
        [weak, sdk](std::shared_ptr<plat::InterstitialAd> ad, std::optional<plat::AdError> error) {
            OnMain(weak, sdk, [weak, sdk, ad, error](AdManager& m) {
                // A failed load changes no field and is not retried here; ShowInterstitialAd asks
                // again at a later chance.
                if (!ad || error) return;
                m.interstitialAd = ad;
                m.Trace(plat::AdKind::Interstitial, AdAction::Load);
                plat::FullScreenEvents events;
                events.opened = [weak, sdk] {
                    OnMain(weak, sdk, [](AdManager& m2) { m2.OnAdOpeningEvent.Raise(); });
                };
                events.closed = [weak, sdk] {
                    OnMain(weak, sdk, [](AdManager& m2) {
                        m2.fullScreenShowing_ = false;
                        // An ad closed at 130 s holds back a reload through ShowInterstitialAd
                        // until 150 s. The close itself loads nothing, unlike that of an app-open
                        // ad.
                        m2.lastIntLoadAdTime = m2.AppTime() + 20.0;
                        m2.Trace(plat::AdKind::Interstitial, AdAction::Close);
                        m2.OnAdClosedEvent.Raise();
                    });
                };
                events.impression = [] {};
                events.clicked = [] {};
                events.showFailed = [weak, sdk](const plat::AdError&) {
                    // Only the flag is undone; the spacing begun by FullScreenShown keeps running.
                    OnMain(weak, sdk, [](AdManager& m2) { m2.fullScreenShowing_ = false; });
                };
                events.paid = [](const plat::AdValue&) {};
                ad->SetEvents(std::move(events));
            });
        });
}

void AdManager::ShowInterstitialAd() {
    const double now = AppTime();
    // An ad shown at 100 s sets lastIntAdTime to 120: a chance at 119 s is dropped, one at 120 s
    // passes.
    if (lastIntAdTime > now) return;
    if (interstitialAd && interstitialAd->CanShowAd()) {
        FullScreenShown();
        Trace(plat::AdKind::Interstitial, AdAction::Show);
        interstitialAd->Show();
        return;
    }
    // Without a showable ad, a chance only starts a load, at most one per 20 s by this route. The
    // ad that arrives is not shown at once but waits for a later chance.
    if (lastIntLoadAdTime > now) return;
    lastIntLoadAdTime = now + 20.0;
    RequestAndLoadInterstitialAd();
}

void AdManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->Destroy();
    interstitialAd.reset();
}

// ---- App-open ----

bool AdManager::IsAppOpenAdAvailable() const {
    // Both sides are local time. An ad loaded at 10:00:00 can still be shown at 13:59:59 but no
    // longer at 14:00:00.
    return appOpenAd && appOpenAd->CanShowAd() && base::LocalNow(clock_) < appOpenExpireTime;
}

void AdManager::FullScreenShown() {
    fullScreenShowing_ = true;
    // Counted from the show, not the close, so time spent in the ad uses up the wait as far as the
    // engine's clock runs on meanwhile.
    lastIntAdTime = AppTime() + static_cast<double>(adsDifferenceTime);
}

void AdManager::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    // The player just had a full-screen ad: the next interstitial waits its 20 s as after one
    // of its own (else the launch's app-open ad is followed by one over the first hand).
    FullScreenShown();
    Trace(plat::AdKind::AppOpen, AdAction::Show);
    appOpenAd->Show();
}

void AdManager::RequestAndLoadAppOpenAd() {
    // The old ad is dropped before the request, so IsAppOpenAdAvailable is false until the new one
    // arrives.
    DestroyAppOpenAd();
    std::weak_ptr<AdManager*> weak = self_;
    plat::AdSdk* sdk = &sdk_;
    Trace(plat::AdKind::AppOpen, AdAction::Request);
    sdk_.LoadAppOpen(
        settings_.android_appopenad_id, plat::ScreenOrientation::Portrait, CreateAdRequest(),
        [weak, sdk](std::shared_ptr<plat::AppOpenAd> ad, std::optional<plat::AdError> error) {
            OnMain(weak, sdk, [weak, sdk, ad, error](AdManager& m) {
                if (!ad || error) return;
                m.appOpenAd = ad;
                // The four hours count from the ad's arrival on the main thread, not from the
                // request.
                m.appOpenExpireTime = base::AddSeconds(base::LocalNow(m.clock_), APPOPEN_TIMEOUT);
                m.Trace(plat::AdKind::AppOpen, AdAction::Load);
                plat::FullScreenEvents events;
                events.opened = [weak, sdk] {
                    OnMain(weak, sdk, [](AdManager& m2) { m2.OnAdOpeningEvent.Raise(); });
                };
                events.closed = [weak, sdk] {
                    OnMain(weak, sdk, [](AdManager& m2) {
                        m2.fullScreenShowing_ = false;
                        m2.Trace(plat::AdKind::AppOpen, AdAction::Close);
                        // Replaces the used ad at once, so that one can be ready for the next
                        // return to the foreground. It comes before the event, so listeners no
                        // longer find the closed ad in appOpenAd.
                        m2.RequestAndLoadAppOpenAd();
                        m2.OnAdClosedEvent.Raise();
                    });
                };
                events.impression = [] {};
                events.clicked = [] {};
                events.showFailed = [weak, sdk](const plat::AdError&) {
                    OnMain(weak, sdk, [](AdManager& m2) { m2.fullScreenShowing_ = false; });
                };
                events.paid = [](const plat::AdValue&) {};
                ad->SetEvents(std::move(events));
            });
        });
}

void AdManager::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}
