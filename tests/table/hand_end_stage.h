#pragma once
// Helpers of the hand-end, saved-match and shell tests: a loaded table frozen into a chosen
// position, fakes for the shell services the table calls, and a seat-0 player that plays the
// table through touches until a condition holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "match/chain.h"
#include "platform/ui.h"
#include "sim/table_bot.h"
#include "table_fixture.h"

// Counts the advertising chances the table takes.
struct CountingAds final : TableAds {
    int banners = 0;
    int interstitials = 0;
    void RequestBannerAd() override { ++banners; }
    void ShowInterstitialAd() override { ++interstitials; }
};

// A rating check whose answer the test chooses; keeps the closing callback it was given.
struct ScriptedRating final : RatingPrompt {
    bool due = false;
    int calls = 0;
    std::function<void()> onClosed;
    bool ShowRating(std::function<void()> closed) override {
        ++calls;
        if (due) onClosed = std::move(closed);
        return due;
    }
};

// Counts completed scene loads by number.
struct LoadCounter {
    explicit LoadCounter(TableFixture& f) {
        f.backend.engine().scenes().AddLoadListener(
            [this](int index, plat::Scene&) { loads.push_back(index); });
    }
    int Count(int index) const {
        return static_cast<int>(std::count(loads.begin(), loads.end(), index));
    }
    std::vector<int> loads;
};

// A scene that does nothing: the menu, for tests that leave the table.
struct EmptyScene final : plat::Scene {};

// The position a test starts from. Tiles named nowhere are set aside.
struct TablePosition {
    std::vector<std::vector<int>> hands;    // per seat
    std::vector<std::pair<int, int>> laid;  // (tile, tile it attaches to; kStartOfBoard first)
    std::vector<int> yard;
    int turn = 0;
};

// Stops everything the loaded table is doing (after its loading cover has faded out) and
// replaces the dealt hand by `pos`. No turn is started; the caller drives what comes next.
inline void Freeze(TableFixture& f, const TablePosition& pos) {
    f.RunFor(0.4);
    GameManager& gm = f.gm();
    ClearTable(f);
    for (size_t seat = 0; seat < pos.hands.size(); ++seat)
        for (int id : pos.hands[seat]) gm.InstantiateDominoesInHand(id, static_cast<int>(seat));
    for (auto [tile, target] : pos.laid) gm.LayDomino(tile, target);
    gm.boneyardDominoes = pos.yard;
    gm.InstantiateBoneyard();
    gm.DisplayPlayerHands();
    if (!pos.laid.empty()) gm.LayDominoesOnBoard();
    gm.playerTurn = pos.turn;
    // The rules take up the staged hand.
    ASSERT_TRUE(gm.RebuildFlowFromTable());
    f.Step();
    f.observer = RecordingObserver{};
    f.sounds.clear();
}

// Plays seat 0 through touches (the opponents play themselves) until done() holds, checking it
// before every frame; false when maxSeconds passed first.
inline bool PlayUntil(TableFixture& f, TableBot& bot, const std::function<bool()>& done,
                      double maxSeconds = 120) {
    double elapsed = 0;
    while (!done()) {
        if (elapsed >= maxSeconds) return false;
        (void)bot.Act(f.backend.engine(), f.gm());
        f.Step();
        elapsed += f.dt;
    }
    return true;
}

inline int Count(const std::vector<std::string>& items, const std::string& item) {
    return static_cast<int>(std::count(items.begin(), items.end(), item));
}

inline int SoundCount(const TableFixture& f, const std::string& name) {
    return static_cast<int>(std::count_if(f.sounds.begin(), f.sounds.end(),
                                          [&](const RecordedSound& s) { return s.name == name; }));
}

// Loads the table again with `record` as the saved match the menu hands over.
inline void ResumeWith(TableFixture& f, const std::string& record) {
    f.data.pleaseLoadMe = true;
    f.data.savedGame = record;
    f.backend.engine().scenes().LoadScene(2);
    f.Step();  // the new scene is made at the end of this frame
    f.Step();  // and starts in this one
}
