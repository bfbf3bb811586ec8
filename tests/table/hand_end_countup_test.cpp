// The score count-up: the numbers of the top bar and of the end-of-hand panel step up to the
// scores every 0.1 s.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hand_end_stage.h"

namespace {

// One change of the shown numbers: the frame it happened in and the two numbers.
struct Shown {
    int frame;
    int you;
    int opp;
    friend bool operator==(const Shown&, const Shown&) = default;
};

class CountUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.Load();
        Freeze(f, {{{TileId(1, 2)}, {TileId(3, 4)}}, {}, {}, 0});
    }

    GameManager& gm() { return f.gm(); }

    void Show(int you, int opp) {
        gm().layout().yourPointsCount->text = std::to_string(you);
        gm().layout().yourOpponentCount->text = std::to_string(opp);
    }

    Shown Read(int frame) {
        const TableLayout& L = gm().layout();
        // The panel's totals follow the top bar at every step.
        EXPECT_EQ(L.endOfHandYouTotalCount->text, L.yourPointsCount->text);
        EXPECT_EQ(L.endOfHandOpponentTotalCount->text, L.yourOpponentCount->text);
        return {frame, std::stoi(L.yourPointsCount->text), std::stoi(L.yourOpponentCount->text)};
    }

    // Steps frames until no count-up runs, listing every change of the shown numbers
    // (frame 0 is the one the count-up started in).
    std::vector<Shown> Run(const std::function<void(int frame)>& eachFrame = {}) {
        std::vector<Shown> changes{Read(0)};
        for (int frame = 1; frame < 2000 && gm().incrementingScore; ++frame) {
            if (eachFrame) eachFrame(frame);
            f.Step();
            Shown now = Read(frame);
            if (now.you != changes.back().you || now.opp != changes.back().opp)
                changes.push_back(now);
        }
        EXPECT_FALSE(gm().incrementingScore);
        return changes;
    }

    TableFixture f;
};

// The two documented runs, 40 -> 75 in steps of 2 and 40 -> 55 in steps of 1, one step each
// 0.1 s (6 frames of 1/60 s), the last step clamped at the score.
TEST_F(CountUpTest, StepsOfTwoAbove20AndOfOneOtherwise) {
    for (const auto& [score, expected] :
         {std::pair{75, std::vector<int>{42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70,
                                         72, 74, 75}},
          std::pair{
              55, std::vector<int>{41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55}}}) {
        SCOPED_TRACE(score);
        Show(40, 12);
        f.data.yourPoints = score;
        f.data.opponentPoints = 12;
        gm().StartRoutine(gm().IncrementScore());
        const std::vector<Shown> changes = Run();
        std::vector<int> values;
        for (const Shown& s : changes) {
            values.push_back(s.you);
            EXPECT_EQ(s.opp, 12);
        }
        EXPECT_EQ(values, expected);
        for (size_t i = 1; i < changes.size(); ++i)
            EXPECT_EQ(changes[i].frame - changes[i - 1].frame, 6) << "step " << i;
    }
}

// Both sides counting at once: the larger gap sets a step of 2 for both, and the side with
// the smaller gap stops at its score while the other counts on.
TEST_F(CountUpTest, BothSidesCountWithOneStep) {
    Show(3, 10);
    f.data.yourPoints = 8;
    f.data.opponentPoints = 41;
    gm().StartRoutine(gm().IncrementScore());
    std::vector<std::pair<int, int>> shown;
    for (const Shown& s : Run()) shown.emplace_back(s.you, s.opp);
    // 3 -> 8 in steps of 2, then held; 10 -> 41 in steps of 2, the last one clamped.
    std::vector<std::pair<int, int>> expected{{5, 12}, {7, 14}};
    for (int opp = 16; opp <= 40; opp += 2) expected.emplace_back(8, opp);
    expected.emplace_back(8, 41);
    EXPECT_EQ(shown, expected);
}

TEST_F(CountUpTest, NothingToCountLeavesTheFlagDown) {
    Show(20, 30);
    f.data.yourPoints = 20;
    f.data.opponentPoints = 30;
    gm().StartRoutine(gm().IncrementScore());
    EXPECT_FALSE(gm().incrementingScore);
    EXPECT_EQ(gm().layout().endOfHandYouTotalCount->text, "");
}

// A hand-end award landing while the pop-up's count runs: the count goes on to the new score
// one step at a time instead of jumping to it.
TEST_F(CountUpTest, ScoreRaisedMidCountIsCountedToo) {
    Show(40, 0);
    f.data.yourPoints = 45;
    f.data.opponentPoints = 0;
    gm().StartRoutine(gm().IncrementScore());
    const std::vector<Shown> changes = Run([&](int frame) {
        if (frame == 14) f.data.yourPoints = 50;
    });
    std::vector<int> values;
    for (const Shown& s : changes) values.push_back(s.you);
    EXPECT_EQ(values, (std::vector<int>{41, 42, 43, 44, 45, 46, 47, 48, 49, 50}));
}

// A second count-up started while one runs waits a frame, runs alongside, and both end on the
// scores; the shown numbers never go back.
TEST_F(CountUpTest, OverlappingCountUpsConverge) {
    Show(10, 10);
    f.data.yourPoints = 25;
    f.data.opponentPoints = 18;
    gm().StartRoutine(gm().IncrementScore());
    f.Step(3);
    gm().StartRoutine(gm().IncrementScore());
    std::vector<Shown> changes;
    for (int frame = 0; frame < 600; ++frame) {
        f.Step();
        changes.push_back(Read(frame));
    }
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_GE(changes[i].you, changes[i - 1].you);
        EXPECT_GE(changes[i].opp, changes[i - 1].opp);
    }
    EXPECT_EQ(changes.back(), (Shown{599, 25, 18}));
    EXPECT_FALSE(gm().incrementingScore);
}

}  // namespace
