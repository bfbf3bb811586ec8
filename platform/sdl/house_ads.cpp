/*
 * Plays the part of an ad SDK with built-in ads: requests put their answers in a queue, and Pump
 * runs them, so ad callbacks arrive from Pump and not from inside the request. The state sits in
 * one Core owned by the SDK object; the ads hold it weakly and fall silent once it is gone. A
 * full-screen ad is made by a load answer, becomes the showing one in Show, and leaves through
 * CloseFullScreen, which queues its closed event. View gives a snapshot for drawing, while the
 * layout and card text at the end are computed from their arguments alone.
 */
#include "platform/sdl/house_ads.h"

#include <algorithm>
#include <utility>

namespace plat::sdl {

// A full-screen ad the SDK can take off the screen again.
class ShownAd {
  public:
    virtual ~ShownAd() = default;
    virtual void QueueClosed() = 0;
};

// Answers run in the order they were queued. mainThread is a borrowed pointer, so the queue it
// points to must outlive its use by RunOnMainThread. The latest banner is held weakly because it
// belongs to the app.
struct HouseAdSdk::Core {
    MainThreadQueue* mainThread = nullptr;
    std::deque<std::function<void()>> queue;
    std::vector<std::string> calls;
    std::function<void(AppState)> appStateListener;
    std::weak_ptr<BannerView> banner;  // the latest banner made
    std::shared_ptr<ShownAd> showing;  // kept alive while it covers the screen
    AdKind showingKind = AdKind::Interstitial;
    // Goes up by one with each successful Show of either kind, so the first ad shown has card 1.
    int card = 0;
};

namespace {

using Core = HouseAdSdk::Core;

// Must be owned by a shared_ptr, as CreateBanner does, because LoadAd takes a weak pointer to
// itself.
class HouseBanner final : public BannerView, public std::enable_shared_from_this<HouseBanner> {
  public:
    HouseBanner(std::weak_ptr<Core> core, AdSize size, AdPosition position)
        : core_(std::move(core)), size_(size), position_(position) {}

    void SetEvents(BannerEvents events) override { events_ = std::move(events); }
    void LoadAd(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        core->calls.push_back("LoadBanner");
        // The waiting answer does not keep the banner alive: one released or destroyed before the
        // next Pump gets no events.
        core->queue.push_back([self = weak_from_this()] {
            auto b = self.lock();
            if (!b || b->destroyed_) return;
            // The flags are set before the handlers run, so a handler that calls Hide has the last
            // word.
            b->loaded_ = true;
            b->visible_ = true;
            if (b->events_.loaded) b->events_.loaded();
            if (b->events_.impression) b->events_.impression();
        });
    }
    void Show() override {
        if (auto core = core_.lock(); core && !destroyed_) core->calls.push_back("ShowBanner");
        visible_ = true;
    }
    void Hide() override {
        if (auto core = core_.lock(); core && !destroyed_) core->calls.push_back("HideBanner");
        visible_ = false;
    }
    void Destroy() override {
        if (destroyed_) return;
        if (auto core = core_.lock()) core->calls.push_back("DestroyBanner");
        destroyed_ = true;
        visible_ = false;
    }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }

    // Show may set visible_ before the load is answered or after Destroy; the other two flags keep
    // such a banner off the screen.
    bool onScreen() const { return loaded_ && visible_ && !destroyed_; }

  private:
    std::weak_ptr<Core> core_;
    AdSize size_;
    AdPosition position_;
    BannerEvents events_;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
};

// An interstitial or app-open house ad: Base is InterstitialAd or AppOpenAd.
template <class Base>
class HouseFullScreen final : public Base,
                              public ShownAd,
                              public std::enable_shared_from_this<HouseFullScreen<Base>> {
  public:
    HouseFullScreen(std::weak_ptr<Core> core, AdKind kind) : core_(std::move(core)), kind_(kind) {}

    void SetEvents(FullScreenEvents events) override { events_ = std::move(events); }
    bool CanShowAd() const override { return canShow_; }
    void Show() override {
        auto core = core_.lock();
        // Once the SDK is gone there is no queue to answer through, so Show does nothing, not even
        // report a failure.
        if (!core) return;
        core->calls.push_back(kind_ == AdKind::AppOpen ? "ShowAppOpen" : "ShowInterstitial");
        auto self = this->weak_from_this();
        // An ad can be shown once. canShow_ starts true and is cleared by Show and by Destroy; a
        // later Show is still logged, but is answered with showFailed.
        if (!canShow_) {
            core->queue.push_back([self] {
                auto ad = self.lock();
                if (ad && ad->events_.showFailed) ad->events_.showFailed({1, "ad already shown"});
            });
            return;
        }
        canShow_ = false;
        // A second full-screen ad takes the place of one still showing; the first is closed.
        if (core->showing) core->showing->QueueClosed();
        // A replaced ad's closed answer is already in the queue, so it comes before this ad's
        // opened. From here Core shares ownership, and the app may let go of its pointer while the
        // ad is up.
        core->showing = this->shared_from_this();
        core->showingKind = kind_;
        ++core->card;
        core->queue.push_back([self] {
            auto ad = self.lock();
            if (!ad) return;
            if (ad->events_.opened) ad->events_.opened();
            if (ad->events_.impression) ad->events_.impression();
        });
    }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        canShow_ = false;
        if (auto core = core_.lock())
            core->calls.push_back(kind_ == AdKind::AppOpen ? "DestroyAppOpen"
                                                           : "DestroyInterstitial");
    }
    void QueueClosed() override {
        auto core = core_.lock();
        if (!core) return;
        core->queue.push_back([self = this->weak_from_this()] {
            auto ad = self.lock();
            if (ad && ad->events_.closed) ad->events_.closed();
        });
    }

  private:
    std::weak_ptr<Core> core_;
    AdKind kind_;
    FullScreenEvents events_;
    bool canShow_ = true;
    bool destroyed_ = false;
};

}  // namespace

HouseAdSdk::HouseAdSdk(MainThreadQueue& mainThread) : core_(std::make_shared<Core>()) {
    core_->mainThread = &mainThread;
}

// Answers not yet run are dropped along with the core.
HouseAdSdk::~HouseAdSdk() = default;

void HouseAdSdk::SetAppPauseOnFullScreen(bool pause) {
    core_->calls.push_back(std::string("SetAppPauseOnFullScreen ") + (pause ? "on" : "off"));
}

void HouseAdSdk::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::string line = "SetRequestConfiguration";
    for (const std::string& id : configuration.testDeviceIds) line += " " + id;
    core_->calls.push_back(line);
}

void HouseAdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    core_->calls.push_back("Initialize");
    // Initialization is reported as successful at the next Pump; an empty callback is accepted.
    core_->queue.push_back([cb = std::move(onComplete)] {
        if (cb) cb(InitializationStatus{true});
    });
}

void HouseAdSdk::SetAppStateListener(std::function<void(AppState)> listener) {
    core_->appStateListener = std::move(listener);
}

std::shared_ptr<BannerView> HouseAdSdk::CreateBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) {
    core_->calls.push_back("CreateBanner " + unitId + " " + std::to_string(size.width) + "x" +
                           std::to_string(size.height) +
                           (position == AdPosition::Bottom ? " bottom" : " top"));
    auto banner = std::make_shared<HouseBanner>(core_, size, position);
    // View looks at this banner alone, so a second banner takes the first one's place there even
    // if the app still holds the first.
    core_->banner = banner;
    return banner;
}

void HouseAdSdk::LoadInterstitial(const std::string& unitId, const AdRequest&,
                                  InterstitialLoadCallback onResult) {
    core_->calls.push_back("LoadInterstitial " + unitId);
    // The queue lives inside Core, so a strong pointer captured in an answer would form a cycle
    // and keep Core alive for as long as the answer waits.
    std::weak_ptr<Core> weak = core_;
    core_->queue.push_back([weak, cb = std::move(onResult)] {
        if (!cb) return;
        // The ad object is created when the answer runs, not at the request, and can be shown at
        // once. The empty second argument means no error.
        cb(std::make_shared<HouseFullScreen<InterstitialAd>>(weak, AdKind::Interstitial),
           std::nullopt);
    });
}

void HouseAdSdk::LoadAppOpen(const std::string& unitId, ScreenOrientation orientation,
                             const AdRequest&, AppOpenLoadCallback onResult) {
    core_->calls.push_back(
        "LoadAppOpen " + unitId +
        (orientation == ScreenOrientation::Portrait ? " portrait" : " landscape"));
    std::weak_ptr<Core> weak = core_;
    core_->queue.push_back([weak, cb = std::move(onResult)] {
        if (!cb) return;
        cb(std::make_shared<HouseFullScreen<AppOpenAd>>(weak, AdKind::AppOpen), std::nullopt);
    });
}

// This goes to the app's own main-thread queue; Pump does not run it and HasPending does not count
// it.
void HouseAdSdk::RunOnMainThread(std::function<void()> action) {
    core_->mainThread->Post(std::move(action));
}

std::size_t HouseAdSdk::Pump() {
    std::deque<std::function<void()>> batch;
    // Handlers may make new requests while the batch runs. Those land in the emptied queue and
    // wait for the next Pump, so the loop ends and its iterators stay valid. With three answers
    // waiting, one of which starts a load, Pump returns 3 and HasPending is then true.
    batch.swap(core_->queue);
    // Keeps the core alive should an answer drop the last reference to the SDK's ads.
    const std::shared_ptr<Core> keep = core_;
    for (auto& answer : batch) answer();
    return batch.size();
}

bool HouseAdSdk::HasPending() const {
    return !core_->queue.empty();
}

HouseAdView HouseAdSdk::View() const {
    HouseAdView v;
    // The cast holds because CreateBanner, which sets this pointer, stores a HouseBanner.
    if (auto b = core_->banner.lock()) v.banner = static_cast<const HouseBanner&>(*b).onScreen();
    if (core_->showing) v.fullScreen = core_->showingKind;
    v.card = core_->card;
    return v;
}

bool HouseAdSdk::CloseFullScreen() {
    if (!core_->showing) return false;
    // The ad is taken out of Core before its event is queued: View stops reporting it at once,
    // while the closed handler runs at the next Pump. A second call finds nothing showing and
    // returns false.
    std::shared_ptr<ShownAd> ad = std::move(core_->showing);
    core_->showing.reset();
    core_->calls.push_back("CloseFullScreen");
    ad->QueueClosed();
    return true;
}

void HouseAdSdk::SendAppState(AppState state) {
    // The listener is looked up when the answer runs, so one set after this call but before Pump
    // still hears the state.
    core_->queue.push_back([weak = std::weak_ptr<Core>(core_), state] {
        auto core = weak.lock();
        if (core && core->appStateListener) core->appStateListener(state);
    });
}

const std::vector<std::string>& HouseAdSdk::calls() const {
    return core_->calls;
}

FullScreenAdLayout LayoutFullScreenAd(const draw::WindowLayout& layout) {
    const draw::PixelRect& col = layout.column;
    FullScreenAdLayout a;
    // Multiplying before dividing keeps the integer percentages from becoming 0. A 540 by 960
    // column at the origin gives cardW 453 and cardH min(576, 679) = 576, so the card starts at
    // (43, 192).
    const int cardW = col.w * 84 / 100;
    const int cardH = std::min(col.h * 60 / 100, cardW * 3 / 2);
    a.card = {col.x + (col.w - cardW) / 2, col.y + (col.h - cardH) / 2, cardW, cardH};
    // A tenth of the column, but at least 24 pixels so that the button stays usable in a narrow
    // one. At width 540 it is 54 with a margin of 18, which puts it at (424, 210).
    const int closeSize = std::max(24, col.w / 10);
    const int margin = closeSize / 3;
    a.close = {a.card.x + a.card.w - closeSize - margin, a.card.y + margin, closeSize, closeSize};
    // The icon takes what the texts leave: on a wide, short column (a landscape window) the
    // card is short for its width, and an icon sized by the width pushed the texts into the
    // note at the foot.
    const int iconSize = std::min(cardW * 42 / 100, cardH * 34 / 100);
    a.icon = {a.card.x + (cardW - iconSize) / 2, a.card.y + cardH * 11 / 100, iconSize, iconSize};
    const int textX = a.card.x + cardW / 12;
    const int textW = cardW - cardW / 6;
    const int gap = cardH / 40;
    a.title = {textX, a.icon.y + iconSize + cardH / 25, textW, cardH / 9};
    a.note = {a.card.x, a.card.y + cardH - cardH / 9, cardW, cardH / 12};
    const int bodyY = a.title.y + a.title.h + gap;
    // The body fills the space between title and note, and max keeps its height from going
    // negative. In the 540 by 960 example the icon is 190 high from y 255, the title starts at 468
    // and is 64 high, and the gap is 14, so the body starts at 546. The note starts at 704, which
    // leaves 704 - 14 - 546 = 144.
    a.body = {textX, bodyY, textW, std::max(0, a.note.y - gap - bodyY)};
    // Two lines with their spacing (a line is about 1.2 times the text size).
    a.bodyTextPx =
        std::min(static_cast<float>(a.title.h) * 0.4f, static_cast<float>(a.body.h) / 2.4f);
    return a;
}

HouseCard HouseCardText(int card, AdKind kind) {
    // App-open ads ignore the card number, though showing one still advances the counter the
    // interstitials use.
    if (kind == AdKind::AppOpen) {
        return {"Welcome to the table", "Draw, Block or All Fives: pick a game and play."};
    }
    static constexpr HouseCard kCards[] = {
        {"Try All Fives", "Score whenever the open ends add up to a multiple of five."},
        {"Six tile designs", "Ivory, ebony, wood, marble and more: pick yours in the menu."},
        {"Block or Draw?", "No boneyard in Block: every pass counts. Can you win to 100?"},
        {"New tables to play on", "Six backgrounds for the table, chosen from the menu."},
    };
    constexpr int n = static_cast<int>(sizeof kCards / sizeof kCards[0]);
    // In C++ a remainder takes the sign of the dividend, so n is added before the second one to
    // keep the index in range. With four cards, 5 gives 1, and -1 gives (-1 + 4) % 4 = 3.
    return kCards[((card % n) + n) % n];
}

}  // namespace plat::sdl
