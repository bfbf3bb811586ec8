// The All Fives score pop-up on the table: half a second after a scoring lay the sound, the
// banner with the scoring side's text and the points; about 1.9 s after the lay the turn passes,
// or the match ends when the points reach the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_end_stage.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct PopupCase {
    const char* name;
    int players;
    int lead;  // the seat that opens with (0,5): five points
    int yourBefore, opponentBefore;
    const char* banner;
    int nextSeat;  // -1: the match ends instead
};

void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

const PopupCase kCases[] = {
    {"OpponentScores", 2, 1, 0, 0, "5 is a multiple of 5.\nThe opponent score!", 0},
    {"PartnerScoresForUs", 4, 1, 0, 0, "5 is a multiple of 5.\nYou score!", 2},
    {"LeftOpponentScores", 4, 2, 0, 0, "5 is a multiple of 5.\nThe opponent score!", 3},
    {"OpponentReachesTheTarget", 2, 1, 0, 145, "5 is a multiple of 5.\nThe opponent score!", -1},
    {"PartnerReachesTheTarget", 4, 1, 145, 0, "5 is a multiple of 5.\nYou score!", -1},
};

class ScorePopup : public ::testing::TestWithParam<PopupCase> {};

TEST_P(ScorePopup, BannerThenTheTurnOrTheMatchEnd) {
    const PopupCase& c = GetParam();
    TableFixture f(static_cast<int>(GameType::AllFives), c.players);
    f.data.yourPoints = c.yourBefore;
    f.data.opponentPoints = c.opponentBefore;
    f.Load();
    // The seat after the scorer always has a move, so no pass message follows the pop-up.
    std::vector<std::vector<int>> hands = {{TileId(1, 5), TileId(6, 6)},
                                           {TileId(2, 2), TileId(4, 6)},
                                           {TileId(3, 5), TileId(4, 4)},
                                           {TileId(0, 3), TileId(2, 6)}};
    hands.resize(static_cast<size_t>(c.players));
    hands[static_cast<size_t>(c.lead)].insert(hands[static_cast<size_t>(c.lead)].begin(),
                                              TileId(0, 5));
    Freeze(f, {hands, {}, {}, c.lead});
    GameManager& gm = f.gm();
    const TableLayout& ui = gm.layout();
    gm.NextTurn(false);

    double laid = -1, bannerAt = -1, passedAt = -1;
    std::string bannerText;
    const double t0 = f.backend.engine().time();
    while (f.backend.engine().time() - t0 < 5 && passedAt < 0) {
        f.Step();
        const double now = f.backend.engine().time();
        if (laid < 0 && !gm.Chain().layed_ids.empty()) laid = now;
        if (bannerAt < 0 && !f.observer.messages.empty()) {
            bannerAt = now;
            bannerText = ui.textHelpText->text;
        }
        if (gm.playerTurn != c.lead || gm.gameEnded) passedAt = now;
    }
    ASSERT_GE(laid, 0);
    ASSERT_EQ(SoundCount(f, "match"), 1);
    double matchSound = 0;
    for (const RecordedSound& s : f.sounds)
        if (s.name == "match") matchSound = s.time;

    // Half a second for the glides, then the sound and the banner in one frame.
    EXPECT_NEAR(matchSound - laid, 0.5, 1.5 * kFrame);
    EXPECT_NEAR(bannerAt, matchSound, 1e-9);
    ASSERT_EQ(f.observer.messages.size(), 1u);
    EXPECT_EQ(f.observer.messages[0], c.banner);
    EXPECT_EQ(bannerText, c.banner);

    // Swell and fade 1/1.2 s, a 0.3 s pause, the 0.25 s fly-in: then the turn or the end.
    ASSERT_GE(passedAt, 0);
    EXPECT_NEAR(passedAt - laid, 0.5 + 1 / 1.2 + 0.3 + 0.25, 5 * kFrame);
    EXPECT_FALSE(ui.topPartAllFivePtText->activeSelf());
    if (c.nextSeat < 0) {
        EXPECT_TRUE(gm.gameEnded);
        EXPECT_EQ(f.observer.matchEnds, 1);
        EXPECT_EQ(gm.playerTurn, c.lead);
        EXPECT_TRUE(ui.endOfGameContainer->activeSelf());
    } else {
        EXPECT_FALSE(gm.gameEnded);
        EXPECT_EQ(f.observer.matchEnds, 0);
        EXPECT_EQ(gm.playerTurn, c.nextSeat);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScorePopup, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
