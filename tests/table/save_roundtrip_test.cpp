// The saved match on the table: a save taken during a hand, after it, or during the All Fives
// pop-up, and the table rebuilt from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "hand_end_stage.h"
#include "match/levels.h"
#include "match/saved.h"

namespace {

// Everything a resumed hand must give back, taken from a live table.
struct HandState {
    struct Laid {
        int id, layedId, firstConnected, connectedCount;
        LinkMap connected;
        bool spinner;
        GridPoint bottom, top;
        bool shown;
        std::vector<int> sortingOrders;  // body, faces, groove
        friend bool operator==(const Laid&, const Laid&) = default;
    };
    std::vector<Laid> laid;
    bool spinnerPosed = false;
    std::vector<std::vector<int>> hands;
    std::set<int> yard;
    int you = 0, opponent = 0, handCount = 0, turn = 0;
};

HandState Take(TableFixture& f) {
    GameManager& gm = f.gm();
    HandState s;
    for (int id : gm.Chain().layed_ids) {
        const DominoManager& dm = gm.Chain().dominoManagers[id];
        const TilePlace& at = gm.boardPlaces[id];
        const plat::Transform* trans = gm.tileObjects[id].trans;
        std::vector<int> orders;
        for (const plat::SpriteRenderer* sr : trans->sprites()) orders.push_back(sr->sortingOrder);
        s.laid.push_back({id, dm.layed_id, dm.first_connected_id, dm.connected_count,
                          dm.connected_dominoes, dm.isSpinner, at.bottom_pos, at.top_pos,
                          trans->activeInHierarchy(), orders});
    }
    s.spinnerPosed = gm.Chain().spinnerPosed;
    for (const PlayerManager& p : gm.players) s.hands.push_back(p.idsInHand);
    s.yard = {gm.boneyardDominoes.begin(), gm.boneyardDominoes.end()};
    s.you = f.data.yourPoints;
    s.opponent = f.data.opponentPoints;
    s.handCount = f.data.handCount;
    s.turn = gm.playerTurn;
    return s;
}

struct RoundTripCase {
    const char* name;
    GameType mode;
    int playerCount;
    uint64_t seed;
    size_t laidAtLeast;
    bool needSpinner;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

const RoundTripCase kRoundTrips[] = {
    {"DrawMidHand", GameType::Draw, 2, 11, 5, false},
    {"BlockMidHand", GameType::Block, 2, 12, 4, false},
    {"AllFivesWithSpinner", GameType::AllFives, 2, 13, 4, true},
    {"FourPlayers", GameType::Draw, 4, 14, 6, false},
};

class SaveRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// A hand played for a while, saved, and resumed comes back with the same chain (links, laying
// numbers, spinner, places on the table, tiles shown in the same drawing order), the same hands in
// the same order, the same scores, hand number and seat on turn; the boneyard holds exactly the
// other tiles.
TEST_P(SaveRoundTrip, ResumedHandIsTheSavedOne) {
    const RoundTripCase& c = GetParam();
    TableFixture f(static_cast<int>(c.mode), c.playerCount, c.seed);
    f.data.handCount = 3;
    f.data.yourPoints = 15;
    f.data.opponentPoints = 35;
    f.Load();
    base::SeededRandom botRandom(c.seed);
    TableBot bot(botRandom, BotPolicy::Random);
    bot.pressContinue = false;  // stay in this hand
    GameManager* gm = &f.gm();
    ASSERT_TRUE(PlayUntil(
        f, bot,
        [&] {
            return gm->Chain().layed_ids.size() >= c.laidAtLeast && !gm->allFivesPopupRunning &&
                   (!c.needSpinner || gm->Chain().spinnerPosed);
        },
        60))
        << "the hand never reached the wanted position";
    ASSERT_FALSE(gm->handEnded) << "the hand ended first; pick another seed";

    const HandState before = Take(f);
    gm->SaveGame();
    const std::string key = "savedgame_" + std::to_string(static_cast<int>(c.mode));
    const std::string record = f.prefs->GetString(key);
    // The table has also saved after each of the player's turns; the last save is this one.
    ASSERT_FALSE(f.observer.saves.empty());
    ASSERT_EQ(f.observer.saves.back(), record);
    ASSERT_TRUE(ValidateSavedRecord(record, static_cast<int>(c.mode), c.playerCount).usable);

    f.data.handCount = 1;
    f.data.yourPoints = 0;
    f.data.opponentPoints = 0;
    f.observer = RecordingObserver{};
    ResumeWith(f, record);
    gm = &f.gm();

    EXPECT_FALSE(f.data.pleaseLoadMe);
    const HandState after = Take(f);
    EXPECT_EQ(after.laid, before.laid);
    EXPECT_EQ(after.spinnerPosed, before.spinnerPosed);
    EXPECT_EQ(after.hands, before.hands);
    EXPECT_EQ(after.yard, before.yard);
    EXPECT_EQ(after.you, before.you);  // All Fives may have scored since the deal
    EXPECT_EQ(after.opponent, before.opponent);
    EXPECT_EQ(after.handCount, 3);
    EXPECT_EQ(after.turn, before.turn);
    EXPECT_EQ(gm->layout().yourOpponentCount->text, std::to_string(before.opponent));
    for (size_t seat = 0; seat < after.hands.size(); ++seat)
        for (int id : after.hands[seat]) EXPECT_TRUE(gm->dominosUIRects.count(id)) << id;
    // The spinner hint comes back with a restored All Fives board holding a double.
    EXPECT_EQ(Count(f.observer.messages, Text(4)), c.needSpinner ? 1 : 0);

    // The resumed hand plays on.
    bot.Reset();
    EXPECT_TRUE(PlayUntil(
        f, bot, [&] { return f.gm().handEnded; }, 300));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved while the end-of-hand panel is up: no chain, no hands, the next hand's number; resumed,
// a fresh hand is dealt and the stored seat opens it, without the first-player choice.
class SaveAfterHandEnded : public ::testing::TestWithParam<std::pair<GameType, int>> {};

TEST_P(SaveAfterHandEnded, StandsForTheNextHand) {
    const auto [mode, turn] = GetParam();
    TableFixture f(static_cast<int>(mode), 2);
    f.data.handCount = 2;
    f.Load();
    // The seat on turn lays its last tile; the other keeps (3,4) and (6,6).
    std::vector<std::vector<int>> hands{{}, {}};
    hands[static_cast<size_t>(1 - turn)] = {TileId(3, 4), TileId(6, 6)};
    Freeze(f, {hands, {}, {}, turn});
    f.gm().EndOfHand();
    f.RunFor(0.2);
    f.gm().SaveGame();

    const int award = mode == GameType::AllFives ? 20 : 19;
    const std::string record =
        f.prefs->GetString("savedgame_" + std::to_string(static_cast<int>(mode)));
    EXPECT_EQ(record,
              "{\"started\":\"2026-01-01 00:00:00\",\"laid\":[],\"handcount\":\"3\",\"you\":\"" +
                  std::to_string(turn == 0 ? award : 0) + "\",\"opponent\":\"" +
                  std::to_string(turn == 1 ? award : 0) + "\",\"playercount\":\"2\",\"turn\":\"" +
                  std::to_string(turn) + "\"}");

    f.observer = RecordingObserver{};
    ResumeWith(f, record);
    GameManager& gm = f.gm();
    EXPECT_EQ(f.data.handCount, 3);
    EXPECT_EQ(gm.playerTurn, turn);
    ASSERT_EQ(gm.players.size(), 2u);
    EXPECT_EQ(gm.players[0].idsInHand.size(), 7u);
    EXPECT_EQ(gm.players[1].idsInHand.size(), 7u);
    EXPECT_EQ(gm.boneyardDominoes.size(), 14u);
    EXPECT_TRUE(gm.Chain().layed_ids.empty());
    EXPECT_EQ(Count(f.observer.messages, Text(0)) + Count(f.observer.messages, Text(8)), 0);
    if (turn == 0) {
        EXPECT_EQ(gm.possibleMoves.size(), 7u);  // anything opens an empty board
    } else {
        f.RunFor(1.1);
        ASSERT_EQ(gm.Chain().layed_ids.size(), 1u);
        EXPECT_EQ(gm.players[1].idsInHand.size(), 6u);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, SaveAfterHandEnded,
                         ::testing::Values(std::pair{GameType::Draw, 0},
                                           std::pair{GameType::Draw, 1},
                                           std::pair{GameType::AllFives, 1}),
                         [](const auto& info) {
                             const GameType mode = info.param.first;
                             return std::string(mode == GameType::Draw    ? "Draw"
                                                : mode == GameType::Block ? "Block"
                                                                          : "AllFives") +
                                    "_Seat" + std::to_string(info.param.second) + "LaysLast";
                         });

// A four-player record restores four seats; a fresh deal from it gives each seat 5 tiles.
TEST(SaveResume, FourPlayerRecordDealsFiveEach) {
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    f.data.pleaseLoadMe = true;
    f.data.savedGame =
        "{\"started\":\"2026-01-01 00:00:00\",\"laid\":[],\"handcount\":\"2\",\"you\":\"10\","
        "\"opponent\":\"20\",\"playercount\":\"4\",\"turn\":\"2\"}";
    f.Load();
    GameManager& gm = f.gm();
    EXPECT_EQ(f.data.playerCount, 4);
    ASSERT_EQ(gm.players.size(), 4u);
    for (const PlayerManager& p : gm.players) EXPECT_EQ(p.idsInHand.size(), 5u);
    EXPECT_EQ(gm.boneyardDominoes.size(), 8u);
    EXPECT_EQ(gm.playerTurn, 2);
    EXPECT_TRUE(gm.layout().leftOpponentHandHolder->activeSelf());
    EXPECT_TRUE(gm.layout().rightOpponentHandHolder->activeSelf());
    EXPECT_EQ(gm.layout().handCount->text, "2");
    EXPECT_EQ(gm.layout().yourOpponentCount->text, "20");
}

// The level of the computer seats goes into the record and comes back from it, whatever level
// the data held before the resume; a record without one (any written before levels) resumes
// at Easy.
TEST(SaveResume, LevelComesBackWithTheMatch) {
    const Level levels[] = {Level::Easy, Level::Medium, Level::Hard};
    for (const Level level : levels) {
        SCOPED_TRACE(std::string(LevelName(level)));
        TableFixture f(static_cast<int>(GameType::Block), 2, 21);
        f.data.opponentLevel = level;
        f.Load();
        f.gm().SaveGame();
        const std::string record = f.prefs->GetString("savedgame_1");
        if (level == Level::Easy)
            EXPECT_EQ(record.find("level"), std::string::npos) << record;
        else
            EXPECT_TRUE(record.ends_with(",\"level\":\"" + std::string(LevelName(level)) + "\"}"))
                << record;
        // Resumed by a table whose data holds each other level.
        for (const Level before : levels) {
            f.data.opponentLevel = before;
            ResumeWith(f, record);
            EXPECT_EQ(f.data.opponentLevel, level) << "data held " << LevelName(before);
        }
    }
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    f.data.opponentLevel = Level::Hard;
    f.data.pleaseLoadMe = true;
    f.data.savedGame =
        "{\"started\":\"2026-01-01 00:00:00\",\"laid\":[],\"handcount\":\"2\",\"you\":\"10\","
        "\"opponent\":\"20\",\"playercount\":\"2\",\"turn\":\"1\"}";
    f.Load();
    EXPECT_EQ(f.data.opponentLevel, Level::Easy);
}

// Saves taken while the All Fives pop-up runs.
struct PopupCase {
    const char* name;
    std::vector<int> opponentHand;  // seat 1 leads (0,5) from it: 5 points
    int opponentBefore;
    int storedTurn;
    // Seat 0 passed at its last turn: the record leaves that flag out, since the pop-up hands
    // seat 0 a new turn, which the resume must not take as a pass under way.
    bool seat0HadPassed = false;
};

void PrintTo(const PopupCase& c, std::ostream* os) {
    *os << c.name;
}

const PopupCase kPopupCases[] = {
    {"TurnPassesToSeat0", {TileId(0, 5), TileId(2, 2)}, 0, 0},
    {"PointsReachTheTarget", {TileId(0, 5), TileId(2, 2)}, 145, 0},
    {"LastTileOfSeat1", {TileId(0, 5)}, 0, 1},
    {"Seat0HadPassed", {TileId(0, 5), TileId(2, 2)}, 0, 0, true},
};

class SaveDuringPopup : public ::testing::TestWithParam<PopupCase> {};

TEST_P(SaveDuringPopup, ResumesAsThePopupWouldHaveGoneOn) {
    const PopupCase& c = GetParam();
    TableFixture f(static_cast<int>(GameType::AllFives), 2);
    f.data.opponentPoints = c.opponentBefore;
    f.Load();
    const std::vector<int> mine{TileId(1, 5), TileId(6, 6)};
    Freeze(f, {{mine, c.opponentHand}, {}, {}, 1});
    GameManager& gm = f.gm();
    gm.players[0].hasPassed = c.seat0HadPassed;
    gm.NextTurn(false);
    ASSERT_TRUE(f.RunUntil([&] { return gm.allFivesPopupRunning; }, 3));
    f.RunFor(0.6);
    ASSERT_TRUE(gm.allFivesPopupRunning);
    gm.SaveGame();

    std::vector<int> theirs = c.opponentHand;
    theirs.erase(theirs.begin());
    std::string theirIds;
    for (int id : theirs) theirIds += (theirIds.empty() ? "\"" : ",\"") + std::to_string(id) + "\"";
    const std::string record = f.prefs->GetString("savedgame_2");
    EXPECT_EQ(record,
              "{\"started\":\"2026-01-01 00:00:00\",\"laid\":[[\"5\",\"0\"]],\"players\":[{\"ids\":"
              "[\"11\",\"27\"]},{\"ids\":[" +
                  theirIds + "]}],\"handcount\":\"1\",\"you\":\"0\",\"opponent\":\"" +
                  std::to_string(std::min(c.opponentBefore + 5, 150)) +
                  "\",\"playercount\":\"2\",\"turn\":\"" + std::to_string(c.storedTurn) + "\"}");

    f.observer = RecordingObserver{};
    ResumeWith(f, record);
    GameManager& resumed = f.gm();
    EXPECT_EQ(resumed.Chain().layed_ids, std::vector<int>{TileId(0, 5)});
    EXPECT_EQ(resumed.players[1].idsInHand, theirs);
    EXPECT_EQ(resumed.playerTurn, c.storedTurn);
    if (c.opponentBefore + 5 >= 150) {
        // The pop-up would have closed the match: so does the resumed table, and so do the
        // rules it goes on with.
        EXPECT_TRUE(resumed.gameEnded);
        EXPECT_EQ(resumed.RuleState().phase, flow::Phase::MatchEnded);
        EXPECT_EQ(f.observer.matchEnds, 1);
        EXPECT_TRUE(resumed.layout().endOfGameContainer->activeSelf());
        EXPECT_TRUE(resumed.layout().endOfGameTitleLoseImage->activeSelf());
    } else if (theirs.empty()) {
        // Seat 1 had laid its last tile: the hand ends at once, a domino for seat 1, and seat
        // 0's 18 pips round to 20.
        EXPECT_TRUE(resumed.handEnded);
        EXPECT_EQ(resumed.winningPlayer, 1);
        EXPECT_EQ(Count(f.observer.messages, Text(7)), 1);
        EXPECT_EQ(f.data.opponentPoints, 25);
    } else {
        EXPECT_FALSE(resumed.handEnded);
        EXPECT_EQ(f.data.opponentPoints, 5);
        // Seat 0 is on turn and (1,5) fits the open 5.
        EXPECT_TRUE(resumed.possibleMoves.contains(TileId(1, 5)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveDuringPopup, ::testing::ValuesIn(kPopupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves taken while a seat's pass shows: its banner is up and the pause before the turn goes on
// runs. The seat whose turn starts (`turn`) and maybe others after it pass; the save comes half
// way through the pause of the pass numbered `passesBefore`.
struct PassCase {
    const char* name;
    GameType mode;
    int playerCount;
    std::vector<std::vector<int>> hands;  // around [6|6], the only laid tile
    int turn;
    size_t passesBefore;
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

const PassCase kPassCases[] = {
    {"Seat1PassesSeat0Plays",
     GameType::Block,
     2,
     {{TileId(5, 6), TileId(0, 0)}, {TileId(1, 2), TileId(2, 3)}},
     1,
     1},
    {"Seat0PassesSeat1Plays",
     GameType::Block,
     2,
     {{TileId(1, 2), TileId(0, 0)}, {TileId(2, 6), TileId(3, 3)}},
     0,
     1},
    // Seat 0 passed first: seat 1's pass blocks the hand when its pause ends.
    {"SecondPassBlocksTheHand", GameType::Block, 2, {{TileId(0, 0)}, {TileId(1, 2)}}, 0, 2},
    // The boneyard is empty, so a Draw seat without a move passes too.
    {"DrawWithAnEmptyBoneyard",
     GameType::Draw,
     2,
     {{TileId(5, 6), TileId(0, 0)}, {TileId(1, 2), TileId(2, 3)}},
     1,
     1},
    {"FourSeatsSeat2Passes",
     GameType::Block,
     4,
     {{TileId(0, 0), TileId(0, 1)},
      {TileId(0, 2), TileId(0, 3)},
      {TileId(1, 2), TileId(1, 3)},
      {TileId(4, 6), TileId(2, 3)}},
     2,
     1},
};

// What happens from the end of the pass on, and the table it leaves.
struct AfterThePass {
    std::vector<int> passes;
    std::vector<std::string> messages;
    std::vector<std::string> saves;
    int handEnds = 0;
    int turn = 0;
    bool handEnded = false;
    std::vector<int> laid;
    std::vector<std::vector<int>> hands;
    std::vector<bool> passed;
    std::vector<levels::Observation> observations;
};

AfterThePass Seen(TableFixture& f) {
    const GameManager& gm = f.gm();
    AfterThePass a;
    a.passes = f.observer.passes;
    a.messages = f.observer.messages;
    a.saves = f.observer.saves;
    a.handEnds = f.observer.handEnds;
    a.turn = gm.playerTurn;
    a.handEnded = gm.handEnded;
    a.laid = gm.Chain().layed_ids;
    for (const PlayerManager& p : gm.players) {
        a.hands.push_back(p.idsInHand);
        a.passed.push_back(p.hasPassed);
    }
    a.observations = gm.observations;
    return a;
}

// Stages the case and runs until the pass to be saved is half way through its pause.
void PlayToThePause(TableFixture& f, const PassCase& c) {
    f.Load();
    Freeze(f, {c.hands, {{TileId(6, 6), kStartOfBoard}}, {}, c.turn});
    GameManager& gm = f.gm();
    gm.NextTurn(false);
    ASSERT_TRUE(f.RunUntil([&] { return f.observer.passes.size() == c.passesBefore; }, 5));
    f.RunFor(0.5);
    ASSERT_TRUE(gm.players[static_cast<size_t>(gm.playerTurn)].hasPassed);
    ASSERT_FALSE(gm.handEnded);
}

class SaveDuringPass : public ::testing::TestWithParam<PassCase> {};

// The resumed table goes on from the pass: the seat does not pass a second time, the pass flags
// and what the seats saw come back, and from the end of the pass on the table does and shows
// exactly what a table that was never left does when the pause ends.
TEST_P(SaveDuringPass, ResumeContinuesThePass) {
    const PassCase& c = GetParam();
    const int mode = static_cast<int>(c.mode);

    TableFixture kept(mode, c.playerCount);
    PlayToThePause(kept, c);
    const int passer = kept.gm().playerTurn;
    kept.observer = RecordingObserver{};
    ASSERT_TRUE(
        kept.RunUntil([&] { return kept.gm().playerTurn != passer || kept.gm().handEnded; }, 1));
    kept.RunFor(1.5);
    const AfterThePass want = Seen(kept);

    TableFixture f(mode, c.playerCount);
    PlayToThePause(f, c);
    const std::vector<levels::Observation> seenBefore = f.gm().observations;
    f.gm().SaveGame();
    const std::string record = f.prefs->GetString("savedgame_" + std::to_string(mode));
    EXPECT_NE(record.find(",\"passed\":["), std::string::npos) << record;
    f.observer = RecordingObserver{};
    ResumeWith(f, record);
    const std::vector<levels::Observation> seenAfterResume = f.gm().observations;
    f.RunFor(1.5);
    const AfterThePass got = Seen(f);

    EXPECT_EQ(got.passes, want.passes);
    EXPECT_EQ(got.messages, want.messages);
    EXPECT_EQ(got.saves, want.saves);
    EXPECT_EQ(got.handEnds, want.handEnds);
    EXPECT_EQ(got.handEnded, want.handEnded);
    EXPECT_EQ(got.turn, want.turn);
    EXPECT_EQ(got.laid, want.laid);
    EXPECT_EQ(got.hands, want.hands);
    EXPECT_EQ(got.passed, want.passed);
    EXPECT_EQ(got.observations, want.observations);
    // Every draw and pass seen before the save is there again, first in line.
    ASSERT_GE(seenAfterResume.size(), seenBefore.size());
    EXPECT_TRUE(std::equal(seenBefore.begin(), seenBefore.end(), seenAfterResume.begin()));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveDuringPass, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A seat that passed at its last turn gets its next turn after a resume. Block: seat 1 passes on
// [6|6], seat 0 lays [2|6], and the record written as seat 0's turn ends (turn 1) is resumed:
// seat 1 answers on the 2 instead of losing its turn.
TEST(SaveDuringPassFlags, AnEarlierPassDoesNotCostTheNextTurn) {
    TableFixture f(static_cast<int>(GameType::Block), 2);
    f.Load();
    Freeze(f, {{{TileId(2, 6), TileId(0, 0)}, {TileId(1, 2), TileId(3, 3)}},
               {{TileId(6, 6), kStartOfBoard}},
               {},
               1});
    GameManager* gm = &f.gm();
    gm->NextTurn(false);
    ASSERT_TRUE(f.RunUntil([&] { return gm->playerTurn == 0; }, 2));
    ASSERT_EQ(f.observer.passes, std::vector<int>{1});
    base::SeededRandom botRandom(3);
    TableBot bot(botRandom, BotPolicy::First);
    ASSERT_TRUE(PlayUntil(
        f, bot, [&] { return gm->playerTurn == 1; }, 10));
    ASSERT_EQ(gm->Chain().layed_ids.size(), 2u);
    const std::string record = f.prefs->GetString("savedgame_1");
    ASSERT_FALSE(f.observer.saves.empty());
    EXPECT_EQ(f.observer.saves.back(), record);
    EXPECT_NE(record.find(R"("turn":"1")"), std::string::npos) << record;

    f.observer = RecordingObserver{};
    ResumeWith(f, record);
    gm = &f.gm();
    EXPECT_EQ(gm->playerTurn, 1);
    f.RunFor(1.2);
    EXPECT_EQ(std::count(f.observer.passes.begin(), f.observer.passes.end(), 1), 0);
    EXPECT_EQ(gm->Chain().layed_ids.size(), 3u);
    EXPECT_EQ(gm->players[1].idsInHand, std::vector<int>{TileId(3, 3)});
}

}  // namespace
