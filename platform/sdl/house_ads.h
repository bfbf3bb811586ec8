#pragma once
// The desktop's advertising SDK: no ad network, only "house ads", cards about the game itself
// that the backend draws. It answers the ad manager exactly as a network SDK would (loads
// succeed, a shown full-screen ad covers the game until the player closes it, notifications
// follow), so the advertising policy runs unchanged on the desktop.
//
// Answers are never given inside the call that asked: they wait in a queue that the backend
// empties once per frame with Pump, before the engine's frame, on the main thread. Ads handed
// out may outlive the SDK; they then do nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/draw/window_layout.h"
#include "platform/main_thread.h"

namespace plat::sdl {

// What the backend draws for the ads at this moment.
struct HouseAdView {
    bool banner = false;               // a loaded, visible banner
    std::optional<AdKind> fullScreen;  // an interstitial or app-open ad covering the game
    int card = 0;                      // which house card to show (changes with every show)
};

class HouseAdSdk final : public AdSdk {
  public:
    explicit HouseAdSdk(MainThreadQueue& mainThread);
    ~HouseAdSdk() override;
    HouseAdSdk(const HouseAdSdk&) = delete;
    HouseAdSdk& operator=(const HouseAdSdk&) = delete;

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

    // --- the backend ---
    // Delivers every answer queued before this call (answers queued meanwhile wait for the
    // next Pump). Returns how many were delivered.
    std::size_t Pump();
    bool HasPending() const;
    HouseAdView View() const;
    // The player closed the full-screen ad (its close button or the back key); false when none
    // was showing. The closed notification follows with the next Pump.
    bool CloseFullScreen();
    // The app went to the background or came back; the listener hears it with the next Pump.
    void SendAppState(AppState state);

    // Every call the ad manager made, one line each ("Initialize", "ShowInterstitial", ...),
    // for tests and the verbose log.
    const std::vector<std::string>& calls() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

// Where the parts of a full-screen house ad are, in drawable pixels, over the column.
struct FullScreenAdLayout {
    draw::PixelRect card;   // the panel in the middle
    draw::PixelRect icon;   // the app icon on it
    draw::PixelRect close;  // the close button, top-right of the panel
    draw::PixelRect title;  // the headline
    draw::PixelRect body;   // one or two lines under it
    draw::PixelRect note;   // "Esc or x closes it", at the foot of the panel
    // Stacked top to bottom without overlapping: icon, title, body, note. The body's text
    // size lets two lines fit its height.
    float bodyTextPx = 0;
};
FullScreenAdLayout LayoutFullScreenAd(const draw::WindowLayout& layout);

// The texts of house card `card` (any integer; the cards repeat).
struct HouseCard {
    const char* title;
    const char* body;
};
HouseCard HouseCardText(int card, AdKind kind);

}  // namespace plat::sdl
