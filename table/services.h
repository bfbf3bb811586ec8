#pragma once
// What the table asks of the app shell, as small interfaces so the table can be run and tested
// without the menu, the music or the advertising around it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Plays short effects by name ("click", "domino", "hint", "match", "win").
class SoundEffects {
  public:
    virtual ~SoundEffects() = default;
    virtual void PlaySound(std::string_view sound, float volume) = 0;
};

// The advertising chances the table takes.
class TableAds {
  public:
    virtual ~TableAds() = default;
    virtual void RequestBannerAd() = 0;
    virtual void ShowInterstitialAd() = 0;
    // True while a full-screen ad covers the game (from its show until it is closed).
    virtual bool FullScreenAdShowing() const { return false; }
};

// The rating check: true when the prompt was queued; closing it runs onClosed.
class RatingPrompt {
  public:
    virtual ~RatingPrompt() = default;
    virtual bool ShowRating(std::function<void()> onClosed) = 0;
};

// Hears what happens at the table, in order (the simulator writes it as an event log).
class TableObserver {
  public:
    virtual ~TableObserver() = default;
    virtual void OnHand(int /*hand*/, const std::vector<std::vector<int>>& /*deal*/,
                        const std::vector<int>& /*boneyard*/, float /*boardRatio*/) {}
    virtual void OnMessage(const std::string& /*text*/) {}
    virtual void OnLay(int /*seat*/, int /*tile*/, int /*on*/, bool /*firstTile*/) {}
    virtual void OnDraw(int /*seat*/, int /*tile*/) {}
    virtual void OnPass(int /*seat*/) {}
    virtual void OnBoard() {}
    virtual void OnScore(int /*seat*/, int /*points*/) {}
    virtual void OnHandEnd(int /*winner*/, int /*award*/) {}
    virtual void OnMatchEnd() {}
    virtual void OnSave(const std::string& /*record*/) {}
    virtual void OnResume() {}
    // The turn went to seat, which has a move to make.
    virtual void OnTurn(int /*seat*/) {}
};
