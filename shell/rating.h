#pragma once
// The rating check the table runs on every continuation to a new hand: every sixth
// continuation, counted across runs in "ratecalls", it queues the rating prompt on the message
// box, until the player sends a rating or declines for good ("Rating" = 1).

#include <functional>

#include "table/services.h"

namespace plat {
class PrefsStore;
}

class RatingCheck final : public RatingPrompt {
  public:
    explicit RatingCheck(plat::PrefsStore& prefs) : prefs_(prefs) {}

    // True when the prompt was queued; onClosed runs when it is closed, whichever way.
    bool ShowRating(std::function<void()> onClosed) override;

    // Continuations between two prompts.
    int handCountShow = 6;

  private:
    plat::PrefsStore& prefs_;
};
