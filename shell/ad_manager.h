#pragma once
// The single owner of all advertising: it starts the advertising SDK, keeps one banner at the
// bottom of the menu and table screens, preloads interstitials and shows one at a scene change
// at most every 20 s of app time (an app-open ad counts as one), and shows an app-open ad after
// launch and on every return to the foreground while the loaded one is younger than four hours.
// Scenes only ask; the policy here decides. The SDK may answer on any thread: every answer is
// handed to the main thread before it touches a field, so all the state below belongs to the
// main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/dates.h"
#include "platform/ads.h"
#include "shell/settings.h"
#include "table/services.h"

namespace plat {
class AppServices;
class Engine;
}  // namespace plat

// A list of listeners raised together.
class AdEvent {
  public:
    void Add(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void Raise() const;
    std::size_t size() const { return listeners_.size(); }

  private:
    std::vector<std::function<void()>> listeners_;
};

// What happened to an ad, for whoever traces them (the simulator's log).
enum class AdAction : uint8_t { Request, Load, Show, Close };

class AdManager final : public TableAds {
  public:
    // The registered ad manager, or null.
    static AdManager* Instance;

    // Makes and registers the ad manager; null when one is registered already (a second one
    // removes itself at once).
    static std::unique_ptr<AdManager> Create(plat::Engine& engine, plat::AdSdk& sdk,
                                             plat::AppServices& services, base::Clock& clock,
                                             ExternalSettings settings);
    ~AdManager() override;
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Configures and initialises the SDK and listens to app-state changes.
    void Start();

    // Replaces the banner with a fresh one (menu and table, when their scene is created).
    void RequestBannerAd() override;
    // An interstitial chance (a scene change marked for one).
    void ShowInterstitialAd() override;
    // An app-open chance (the first menu after launch, a return to the foreground). A shown
    // app-open ad counts in the spacing of interstitials like one of them.
    void ShowAppOpenAd();
    // An interstitial or app-open ad was shown and has not been closed yet.
    bool FullScreenAdShowing() const override { return fullScreenShowing_; }

    plat::AdRequest CreateAdRequest() const { return {}; }
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void DestroyBannerAd();
    void DestroyInterstitialAd();
    void DestroyAppOpenAd();
    // A loaded, unshown app-open ad whose four hours have not run out (local clock).
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(plat::AppState state);
    void HandleInitCompleteAction(const plat::InitializationStatus& initstatus);
    // True when the network is reachable through the carrier or a local network.
    static bool IsInternetConnection();

    // App time: the engine's clock in seconds since start-up.
    double AppTime() const;

    std::shared_ptr<plat::BannerView> bannerView;
    std::shared_ptr<plat::InterstitialAd> interstitialAd;
    std::shared_ptr<plat::AppOpenAd> appOpenAd;
    static constexpr int64_t APPOPEN_TIMEOUT = 4 * 3600;  // seconds
    base::DateTime appOpenExpireTime;
    double lastIntAdTime = 0;
    double lastIntLoadAdTime = 0;
    float adsDifferenceTime = 20;

    AdEvent OnAdLoadedEvent;
    AdEvent OnAdFailedToLoadEvent;
    AdEvent OnAdOpeningEvent;
    AdEvent OnAdFailedToShowEvent;    // never raised
    AdEvent OnUserEarnedRewardEvent;  // never raised
    AdEvent OnAdClosedEvent;

    // Hears every request, load, show and close (may be empty).
    std::function<void(plat::AdKind, AdAction)> trace;

    const ExternalSettings& settings() const { return settings_; }

  private:
    AdManager(plat::Engine& engine, plat::AdSdk& sdk, plat::AppServices& services,
              base::Clock& clock, ExternalSettings settings);
    // Any thread: runs action on the main thread in the next frame, if the ad manager behind
    // weak still lives then. Static so that a worker thread never touches a destroyed object.
    static void OnMain(const std::weak_ptr<AdManager*>& weak, plat::AdSdk* sdk,
                       std::function<void(AdManager&)> action);
    void Trace(plat::AdKind kind, AdAction action) const;
    void Log(const std::string& line) const;
    // Starts the spacing of interstitials at a full-screen ad's show.
    void FullScreenShown();

    bool fullScreenShowing_ = false;

    plat::Engine& engine_;
    plat::AdSdk& sdk_;
    plat::AppServices& services_;
    base::Clock& clock_;
    ExternalSettings settings_;
    // Held weakly by every handed-out callback; reset first on destruction.
    std::shared_ptr<AdManager*> self_;
};
