// A saved match that cannot be used is not resumed: the table starts a fresh match and the
// stored text stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "hand_end_stage.h"

namespace {

// One stored text that must be refused. The name becomes the test's suffix, so it has to be unique
// and purely alphanumeric.
struct DamagedCase {
    const char* name;
    const char* record;
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the struct's raw contents.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Ids run from 0 to 27, so 28 is one past the end. In LaidWhereItCannotAttach, tile 0 is [0|0] and
// tile 27 is [6|6]: they share no pips.
const DamagedCase kDamaged[] = {
    {"NotJson", "{\"laid\":[[\"27\",\"0\"]"},
    {"NotAnObject", "[\"27\",\"0\"]"},
    {"IdOutOfRange",
     "{\"laid\":[],\"players\":[{\"ids\":[\"28\"]},{\"ids\":[\"3\"]}],\"playercount\":\"2\"}"},
    {"NegativeNumber", "{\"laid\":[],\"players\":[{\"ids\":[\"-1\"]},{\"ids\":[\"3\"]}]}"},
    {"TileHeldTwice",
     "{\"laid\":[],\"players\":[{\"ids\":[\"4\",\"5\"]},{\"ids\":[\"5\"]}],\"playercount\":\"2\"}"},
    {"TileHeldAndLaid",
     "{\"laid\":[[\"27\",\"0\"]],\"players\":[{\"ids\":[\"27\"]},{\"ids\":[\"3\"]}]}"},
    {"ThreePlayers", "{\"laid\":[],\"handcount\":\"2\",\"playercount\":\"3\",\"turn\":\"0\"}"},
    {"SeatsMissing", "{\"laid\":[],\"players\":[{\"ids\":[\"4\"]}],\"playercount\":\"2\"}"},
    {"TurnNotASeat", "{\"laid\":[],\"handcount\":\"2\",\"playercount\":\"2\",\"turn\":\"2\"}"},
    {"LaidWhereItCannotAttach",
     "{\"laid\":[[\"27\",\"0\"],[\"0\",\"27\"]],"
     "\"players\":[{\"ids\":[\"1\"]},{\"ids\":[\"2\"]}]}"},
    {"ScoreNotANumber", "{\"laid\":[],\"you\":\"ten\",\"playercount\":\"2\"}"},
};

class DamagedRecord : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, FreshMatchAndTheStoredTextUntouched) {
    const DamagedCase& c = GetParam();
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    // These values differ from a fresh match's 1, 0 and 0, so the checks below fail if the refused
    // resume leaves them standing.
    f.data.handCount = 5;
    f.data.yourPoints = 30;
    f.data.opponentPoints = 40;
    f.data.pleaseLoadMe = true;
    f.data.savedGame = c.record;
    // The key ends in the mode's number, 0 for Draw. The same text goes to the table and the
    // store, so any rewrite shows up.
    f.prefs->SetString("savedgame_0", c.record);
    f.Load();
    GameManager& gm = f.gm();

    EXPECT_FALSE(f.data.pleaseLoadMe);
    EXPECT_EQ(f.data.handCount, 1);
    EXPECT_EQ(f.data.yourPoints, 0);
    EXPECT_EQ(f.data.opponentPoints, 0);
    EXPECT_EQ(f.data.playerCount, 2);
    ASSERT_EQ(gm.players.size(), 2u);
    EXPECT_EQ(gm.players[0].idsInHand.size(), 7u);
    EXPECT_EQ(gm.players[1].idsInHand.size(), 7u);
    // Two hands of 7 leave 28 - 14 = 14 tiles.
    EXPECT_EQ(gm.boneyardDominoes.size(), 14u);
    EXPECT_TRUE(gm.Chain().layed_ids.empty());
    EXPECT_EQ(gm.layout().handCount->text, "1");
    EXPECT_EQ(gm.layout().yourPointsCount->text, "0");
    EXPECT_EQ(f.prefs->GetString("savedgame_0"), c.record);

    // The fresh match plays: the first player is chosen and opens within a couple of seconds.
    base::SeededRandom botRandom(3);
    TableBot bot(botRandom, BotPolicy::First);
    EXPECT_TRUE(PlayUntil(
        f, bot, [&] { return !f.gm().Chain().layed_ids.empty(); }, 5));
    // Checked again because play has gone on since the load, up to the first laid tile.
    EXPECT_EQ(f.prefs->GetString("savedgame_0"), c.record);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecord, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
