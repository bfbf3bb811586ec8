#pragma once
// The mobile advertising SDK as the ad manager uses it: configuration, initialisation, a
// banner, interstitials and app-open ads with their notifications, app-state notifications and
// a hand-over to the main thread. An SDK may call every callback here on a thread of its own;
// the ad manager posts each one to the main thread (MainThreadQueue) before it touches its
// fields. SimulatedAdSdk is the headless SDK whose answers a test decides.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/main_thread.h"

namespace plat {

enum class AdKind : uint8_t { Banner, Interstitial, AppOpen };
enum class AppState : uint8_t { Foreground, Background };
enum class AdPosition : uint8_t { Top, Bottom };
enum class ScreenOrientation : uint8_t { Portrait, Landscape };
enum class ChildDirectedTreatment : uint8_t { Unspecified, ChildDirected, NotChildDirected };

// "Foreground" / "Background": the state's name in the "App State is " log line.
const char* AppStateName(AppState state);
const char* AdKindName(AdKind kind);

// Banner size in density-independent pixels (468 x 60, 728 x 90 on tablets).
struct AdSize {
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
};

// Applies to every request made after it is set.
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    ChildDirectedTreatment childDirected = ChildDirectedTreatment::Unspecified;
};

// One ad request. The game sends default requests only (no keywords, no extras).
struct AdRequest {};

// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

// What an impression earned (the "paid" notification); the game ignores it.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

// Handed to the initialisation callback.
struct InitializationStatus {
    bool ready = true;
};

// Notifications of a banner. Any of them may be empty.
struct BannerEvents {
    std::function<void()> loaded = nullptr;
    std::function<void(const AdError&)> loadFailed = nullptr;
    std::function<void()> impression = nullptr;
    std::function<void()> clicked = nullptr;
    std::function<void()> fullScreenOpened = nullptr;
    std::function<void()> fullScreenClosed = nullptr;
    std::function<void(const AdValue&)> paid = nullptr;
};

// Notifications of an interstitial or app-open ad. Any of them may be empty.
struct FullScreenEvents {
    std::function<void()> opened = nullptr;
    std::function<void()> closed = nullptr;
    std::function<void()> impression = nullptr;
    std::function<void()> clicked = nullptr;
    std::function<void(const AdError&)> showFailed = nullptr;
    std::function<void(const AdValue&)> paid = nullptr;
};

// A banner view. Methods may be called from the main thread at any time; a destroyed banner
// ignores calls and sends no more notifications.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void SetEvents(BannerEvents events) = 0;
    // Loads an ad; the banner shows itself once loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
};

// An interstitial or app-open ad that finished loading. It can be shown once: CanShowAd is true
// from the load until Show or Destroy. Show covers the screen until the player closes it.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual void SetEvents(FullScreenEvents events) = 0;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {};
class AppOpenAd : public FullScreenAd {};

// The result of a load: the ad, or an error (then the ad is null).
using InterstitialLoadCallback =
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using AppOpenLoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

// The SDK operations the ad manager uses. Callbacks and notifications may arrive on any thread.
class AdSdk {
  public:
    virtual ~AdSdk() = default;
    // Whether the app is paused while a full-screen ad covers it.
    virtual void SetAppPauseOnFullScreen(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the SDK; onComplete is called once when it is ready.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // listener hears every change of the app between foreground and background (replaces any
    // earlier listener).
    virtual void SetAppStateListener(std::function<void(AppState)> listener) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                  InterstitialLoadCallback onResult) = 0;
    virtual void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                             const AdRequest& request, AppOpenLoadCallback onResult) = 0;
    // Runs action on the main thread during the next frame.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
};

// How the simulated SDK answers loads of one kind of ad.
enum class LoadOutcome : uint8_t { Succeed, Fail, NeverAnswer };
struct LoadBehaviour {
    LoadOutcome outcome = LoadOutcome::Succeed;
    int delayMs = 0;      // the answer comes this long after the load (Succeed and Fail)
    std::string message;  // the error message of Fail
};

// The headless SDK. Every callback and notification is delivered from one worker thread (a
// queue ordered by due time with a condition variable), never from the caller's thread and
// never inside the call that caused it, so the ad manager's hand-over to the main thread is
// exercised for real. RunOnMainThread posts to the given queue. The worker is joined on
// destruction; answers still due, and loads set to never answer, are then dropped. Ads handed
// out may outlive the SDK; they do nothing afterwards.
//
// Everything the SDK is asked is written to calls(), one line per call, e.g.
//   "SetAppPauseOnFullScreen on", "SetRequestConfiguration SIMULATOR", "Initialize",
//   "CreateBanner <unit> 468x60 bottom", "LoadBanner <unit>", "ShowBanner", "HideBanner",
//   "DestroyBanner", "LoadInterstitial <unit>", "ShowInterstitial", "DestroyInterstitial",
//   "LoadAppOpen <unit> portrait", "ShowAppOpen", "DestroyAppOpen".
class SimulatedAdSdk final : public AdSdk {
  public:
    explicit SimulatedAdSdk(MainThreadQueue& mainThread);
    ~SimulatedAdSdk() override;
    SimulatedAdSdk(const SimulatedAdSdk&) = delete;
    SimulatedAdSdk& operator=(const SimulatedAdSdk&) = delete;

    void SetAppPauseOnFullScreen(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    void SetAppStateListener(std::function<void(AppState)> listener) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                          InterstitialLoadCallback onResult) override;
    void LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, AppOpenLoadCallback onResult) override;
    void RunOnMainThread(std::function<void()> action) override;

    // --- what a test decides ---
    // Answers of later loads of kind (default: succeed at once).
    void SetLoadBehaviour(AdKind kind, LoadBehaviour behaviour);
    // Delay of the initialisation callback (default 0).
    void SetInitializeDelay(int delayMs);
    // The app goes to the background or returns; the listener hears it from the worker.
    void SendAppState(AppState state);
    // The player closes the full-screen ad on screen (the closed notification follows from the
    // worker); false when none is on screen.
    bool CloseFullScreenAd();

    // --- what a test reads ---
    // The latest calls, oldest first: at most kCallLogLimit of them, so a long run does not
    // pile up lines.
    std::vector<std::string> calls() const;
    // Every call since the start, also those that left calls().
    std::size_t callCount() const;
    // Number of calls since the start whose line starts with prefix (a tally per distinct
    // line is kept for this: the SDK is asked a handful of different things).
    int CountCalls(std::string_view prefix) const;
    static constexpr std::size_t kCallLogLimit = 2048;
    bool fullScreenAdShowing() const;
    RequestConfiguration requestConfiguration() const;
    // The thread that delivers callbacks.
    std::thread::id workerThreadId() const;
    // Blocks until no answer is due any more (loads set never to answer do not count) and the
    // worker is not delivering one, or timeout passes; true when idle.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    struct Core;  // the state the worker and the handed-out ads share

  private:
    std::shared_ptr<Core> core_;
    std::thread worker_;
};

}  // namespace plat
