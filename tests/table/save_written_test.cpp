// A kill or a power cut cannot be caught, so the table writes its match out after each of the
// player's turns and at every hand's end. Whole matches are played by the bot, and at each of
// those moments the store's medium (what survives the process) is compared with the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/random.h"
#include "hand_end_stage.h"
#include "platform/prefs.h"

namespace {

// The text the medium holds, parsed; nothing when it holds no store.
std::optional<base::Json> StoredJson(const TableFixture& f) {
    if (!f.memory->text) return std::nullopt;
    return base::ParseJson(*f.memory->text);
}

// The saved-match record of the mode as the medium holds it.
std::optional<base::Json> StoredRecord(const TableFixture& f, int mode) {
    const auto store = StoredJson(f);
    if (!store) return std::nullopt;
    const base::Json* text = base::Member(*store, "savedgame_" + std::to_string(mode));
    if (!text || !text->is_string()) return std::nullopt;
    return base::ParseJson(text->get<std::string>());
}

std::vector<int> Ints(const base::Json& array) {
    std::vector<int> out;
    for (const auto& v : array) out.push_back(base::AsInt(v).value_or(-1));
    return out;
}

std::vector<int> LaidIds(const base::Json& record) {
    std::vector<int> out;
    for (const auto& entry : record["laid"]) out.push_back(base::AsInt(entry[0]).value_or(-1));
    return out;
}

int IntOf(const base::Json& record, const char* key) {
    const base::Json* v = base::Member(record, key);
    return v ? base::AsInt(*v).value_or(-1) : -1;
}

struct WriteCase {
    const char* name;
    GameType mode;
    int players;
    uint64_t seed;
    BotPolicy policy;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

const WriteCase kCases[] = {
    {"Draw", GameType::Draw, 2, 21, BotPolicy::Random},
    {"Block", GameType::Block, 2, 22, BotPolicy::First},
    {"AllFives", GameType::AllFives, 2, 23, BotPolicy::Random},
    {"DrawFourSeats", GameType::Draw, 4, 24, BotPolicy::Random},
};

class SaveWrittenOut : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SaveWrittenOut, AfterEachOfThePlayersTurnsAndAtEveryHandEnd) {
    const WriteCase& c = GetParam();
    const int mode = static_cast<int>(c.mode);
    TableFixture f(mode, c.players, c.seed);
    f.Load();
    base::SeededRandom botRandom(c.seed);
    TableBot bot(botRandom, c.policy);
    bot.pressRestart = false;

    const GameManager* seen = nullptr;
    int lastTurn = -1;
    bool lastEnded = false;
    int turnChecks = 0, handChecks = 0;
    bool matchOver = false;
    for (double t = 0; t < 3000 && !matchOver; t += f.dt) {
        (void)bot.Act(f.backend.engine(), f.gm());
        f.Step();
        GameManager& gm = f.gm();
        if (!f.scene().started()) {  // the next hand's table, not dealt yet
            seen = nullptr;
            continue;
        }
        if (&gm != seen) {
            seen = &gm;
            bot.Reset();
            lastTurn = gm.playerTurn;
            lastEnded = gm.handEnded;
            continue;
        }
        if (lastTurn == 0 && gm.playerTurn != 0 && !gm.handEnded) {
            // The player's turn has just ended: the medium holds the table as it stands, with
            // the turn handed on.
            SCOPED_TRACE("after the player's turn, hand " + std::to_string(f.data.handCount));
            const auto record = StoredRecord(f, mode);
            ASSERT_TRUE(record.has_value()) << (f.memory->text ? *f.memory->text : "no store");
            EXPECT_EQ(LaidIds(*record), gm.Chain().layed_ids);
            ASSERT_EQ((*record)["players"].size(), gm.players.size()) << base::Compact(*record);
            for (size_t seat = 0; seat < gm.players.size(); ++seat)
                EXPECT_EQ(Ints((*record)["players"][seat]["ids"]), gm.players[seat].idsInHand)
                    << "seat " << seat;
            EXPECT_EQ(IntOf(*record, "turn"), gm.playerTurn);
            EXPECT_EQ(IntOf(*record, "you"), f.data.yourPoints);
            EXPECT_EQ(IntOf(*record, "opponent"), f.data.opponentPoints);
            ++turnChecks;
        }
        if (!lastEnded && gm.handEnded) {
            SCOPED_TRACE("at the end of hand " + std::to_string(f.data.handCount));
            if (gm.gameEnded) {
                matchOver = true;
                const auto store = StoredJson(f);
                ASSERT_TRUE(store.has_value());
                // A won match's star and the removal of its saved match are written at once.
                if (f.data.yourPoints > f.data.opponentPoints) {
                    EXPECT_EQ(base::Member(*store, "savedgame_" + std::to_string(mode)), nullptr);
                    const base::Json* stars = base::Member(*store, "stars");
                    ASSERT_NE(stars, nullptr);
                    EXPECT_EQ(base::AsInt(*stars), f.data.stars);
                }
            } else {
                // The ended hand stands for the next one: no chain, no hands, the scores
                // awarded and the next hand's number.
                const auto record = StoredRecord(f, mode);
                ASSERT_TRUE(record.has_value());
                EXPECT_TRUE((*record)["laid"].empty());
                EXPECT_FALSE(record->contains("players"));
                EXPECT_EQ(IntOf(*record, "handcount"), f.data.handCount + 1);
                EXPECT_EQ(IntOf(*record, "you"), f.data.yourPoints);
                EXPECT_EQ(IntOf(*record, "opponent"), f.data.opponentPoints);
                ++handChecks;
            }
        }
        lastTurn = gm.playerTurn;
        lastEnded = gm.handEnded;
    }
    EXPECT_TRUE(matchOver) << "the match did not end in time";
    EXPECT_GE(turnChecks, 5);
    EXPECT_GE(handChecks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveWrittenOut, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the player's turns and the hand ends write: the computer's turns do not, and neither
// does the deal that opens a hand.
TEST(SaveWrittenOutOnly, TheComputersTurnsAndTheDealWriteNothing) {
    TableFixture f(static_cast<int>(GameType::Draw), 4, 31);
    f.Load();
    base::SeededRandom botRandom(31);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressContinue = false;
    const int writesAtStart = f.memory->writes;
    int yourTurnsEnded = 0;
    int lastTurn = f.gm().playerTurn;
    ASSERT_TRUE(PlayUntil(
        f, bot,
        [&] {
            const GameManager& gm = f.gm();
            if (lastTurn == 0 && gm.playerTurn != 0 && !gm.handEnded) ++yourTurnsEnded;
            lastTurn = gm.playerTurn;
            return gm.handEnded;
        },
        600));
    EXPECT_GE(yourTurnsEnded, 2);
    // One write per turn of the player, one at the hand's end.
    EXPECT_EQ(f.memory->writes - writesAtStart, yourTurnsEnded + 1);
}

}  // namespace
