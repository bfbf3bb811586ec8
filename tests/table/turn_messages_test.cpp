// What the table tells the player about turns: the opening message names the seat and the tile
// that won the choice, and a lasting marker shows whose turn it is.
#include "table/turn_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "touch_stage.h"

namespace {

struct OpeningCase {
    const char* name;
    int players;
    std::vector<std::vector<int>> hands;  // seat by seat, in hand order
    int seat;                             // the seat that opens
    const char* message;
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

const OpeningCase kOpenings[] = {
    {"OpponentsDouble",
     2,
     {{TileId(1, 2), TileId(5, 5)}, {TileId(0, 4), TileId(6, 6)}},
     1,
     "Your opponent starts with 6-6"},
    {"YourHigherDouble",
     2,
     {{TileId(0, 6), TileId(5, 5)}, {TileId(3, 3), TileId(4, 6)}},
     0,
     "You start with 5-5"},
    {"DoubleBeatsHeavierTile",
     2,
     {{TileId(0, 0), TileId(1, 3)}, {TileId(5, 6), TileId(4, 6)}},
     0,
     "You start with 0-0"},
    {"NoDoublesHeaviestTile",
     2,
     {{TileId(4, 6), TileId(0, 1)}, {TileId(5, 6), TileId(0, 2)}},
     1,
     "No doubles: your opponent starts with the heaviest tile, 6-5"},
    // Equal totals: the tile met first stays the best.
    {"NoDoublesTieStaysWithTheFirst",
     2,
     {{TileId(2, 5), TileId(0, 1)}, {TileId(1, 6), TileId(0, 3)}},
     0,
     "No doubles: you start with the heaviest tile, 5-2"},
    {"PartnersDouble",
     4,
     {{TileId(0, 1)}, {TileId(4, 4)}, {TileId(2, 3)}, {TileId(3, 3)}},
     1,
     "Your partner starts with 4-4"},
    {"SideOpponentsDouble",
     4,
     {{TileId(0, 1)}, {TileId(2, 2)}, {TileId(2, 3)}, {TileId(6, 6)}},
     3,
     "Your opponent starts with 6-6"},
};

class OpeningMessage : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningMessage, NamesTheSeatAndItsTile) {
    const OpeningCase& c = GetParam();
    TableFixture f(static_cast<int>(GameType::Draw), c.players);
    f.Load();
    ClearTable(f);
    GameManager& gm = f.gm();
    gm.startDominoCount = static_cast<int>(c.hands[0].size());
    for (size_t seat = 0; seat < c.hands.size(); ++seat)
        for (int id : c.hands[seat]) gm.InstantiateDominoesInHand(id, static_cast<int>(seat));
    gm.DisplayPlayerHands();
    f.observer.messages.clear();
    ASSERT_TRUE(gm.RebuildFlowFromTable(true));
    gm.DecideWhichPlayerStarts();
    EXPECT_EQ(gm.playerTurn, c.seat);
    ASSERT_FALSE(f.observer.messages.empty());
    EXPECT_EQ(f.observer.messages.front(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Deals, OpeningMessage, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// Which marker shows, read from the widgets: the player's over the hand, the other one under
// the top row with its words.
struct MarkerSeen {
    bool you;
    bool other;
    std::string otherText;
};

MarkerSeen Seen(TableFixture& f) {
    const TableLayout& L = f.gm().layout();
    return {L.turnMarkerYou->activeInHierarchy(), L.turnMarkerOther->activeInHierarchy(),
            L.turnMarkerOtherText->text};
}

// The marker follows the turn for as long as it lasts, not only for the reminder: it is up on
// the player's turn long after the reminder would have gone, moves to the opponent when the
// player lays, comes back, and goes when the hand ends.
TEST(TurnMarker, FollowsTheTurnAndGoesAtTheEndOfTheHand) {
    TableFixture f;
    f.Load();
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 6), TileId(1, 1)};
    p.opponent = {TileId(2, 2), TileId(0, 3)};
    p.yard = {TileId(3, 3)};
    Stage(f, p);
    GameManager& gm = f.gm();
    f.Step();
    MarkerSeen seen = Seen(f);
    EXPECT_TRUE(seen.you);
    EXPECT_FALSE(seen.other);
    f.RunFor(10);  // well past the reminder
    EXPECT_TRUE(Seen(f).you);

    Drag(f, PixelOfHandTile(f, TileId(4, 6)), PixelOfUI(f, {0, gm.minValidDropY + 200}));
    ASSERT_TRUE(IsLaid(gm, TileId(4, 6)));
    f.Step();
    seen = Seen(f);
    EXPECT_FALSE(seen.you);
    EXPECT_TRUE(seen.other);
    EXPECT_EQ(seen.otherText, "Opponent is thinking...");

    ASSERT_TRUE(f.RunUntil([&] { return gm.playerTurn == 0; }, 3));
    f.Step();
    EXPECT_TRUE(Seen(f).you);

    gm.handEnded = true;
    f.Step();
    seen = Seen(f);
    EXPECT_FALSE(seen.you);
    EXPECT_FALSE(seen.other);
}

TEST(TurnMarker, StateByTurnAndTable) {
    struct Case {
        int turn, players;
        bool handEnded, gameEnded;
        TurnMarker expected;
    };
    const Case cases[] = {
        {0, 2, false, false, TurnMarker::You},      {1, 2, false, false, TurnMarker::Opponent},
        {1, 4, false, false, TurnMarker::Partner},  {2, 4, false, false, TurnMarker::Opponent},
        {3, 4, false, false, TurnMarker::Opponent}, {0, 2, true, false, TurnMarker::None},
        {1, 2, false, true, TurnMarker::None},      {2, 2, false, false, TurnMarker::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " of " << c.players);
        EXPECT_EQ(TurnMarkerFor(c.turn, c.players, c.handEnded, c.gameEnded), c.expected);
    }
}

}  // namespace
