/*
 * Pins the text form of a saved match and checks that writing, validating and reading it agree.
 * Records are built from a SaveInput, taken either from a small fixed example or from a hand
 * played out of a seed, and then go through ValidateSavedRecord and ParseSavedRecord. The mid-hand
 * cases also replay the laid tiles on a fresh board, deal out the stored hands and save again,
 * expecting the same text. The later tables feed in damaged records, which must be refused with a
 * reason, and the last test mangles sound ones by seeded random edits.
 */
#include "match/saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/random.h"
#include "match/deal.h"
#include "match/levels.h"
#include "support/boards.h"

namespace {

constexpr const char* kStarted = "2026-01-02 03:04:05";

// The second hand of a two-player Draw match: seat 0 opened with (6,6), seat 1 laid (5,6).
SaveInput ExampleInput() {
    // Tiles are numbered pair by pair from (0,0) = 0 to (6,6) = 27, which makes (5,6) tile 26.
    // Each laid entry is a tile and the tile it was laid on, so this board is written as 27 on 0,
    // then 26 on 27. The opening tile lies on nothing and carries 0 as its target.
    const Board board = MakeBoard({{{6, 6}}, {{5, 6}, {6, 6}}});
    std::vector<PlayerManager> players{PlayerManager(0), PlayerManager(1)};
    // Hands are saved in holding order, not sorted: seat 1 receives 12 first and 7 last, and the
    // expected record lists them that way. Neither hand may contain 26 or 27, since a tile both
    // laid and held makes a record unusable.
    for (int id : {0, 1, 2, 3, 4, 5}) players[0].DistributeDomino(id);
    for (int id : {12, 8, 9, 10, 11, 7}) players[1].DistributeDomino(id);
    SaveInput input;
    input.started = kStarted;
    input.laid = LaidEntries(board);
    input.hands = HandsOf(players);
    input.handCount = 2;
    input.you = 35;
    input.opponent = 12;
    input.playerCount = 2;
    input.turn = 0;
    return input;
}

// The whole text is compared, so the order of the members, the numbers written as quoted strings
// and the lack of spaces are all part of the format. With no level, passes or observations set,
// "turn" is the last member.
TEST(SavedRecord, ExampleRecordExactly) {
    EXPECT_EQ(
        BuildSavedRecord(ExampleInput()),
        R"({"started":"2026-01-02 03:04:05","laid":[["27","0"],["26","27"]],)"
        R"("players":[{"ids":["0","1","2","3","4","5"]},{"ids":["12","8","9","10","11","7"]}],)"
        R"("handcount":"2","you":"35","opponent":"12","playercount":"2","turn":"0"})");
}

// An ended hand drops the board and the hands: "laid" is written empty, "players" is left out, and
// the hand count of 2 is saved as 3. The scores and the turn are written as given.
TEST(SavedRecord, EndedHandStandsForTheNextHand) {
    SaveInput input = ExampleInput();
    input.handEnded = true;
    input.turn = 1;
    EXPECT_EQ(BuildSavedRecord(input),
              R"({"started":"2026-01-02 03:04:05","laid":[],"handcount":"3","you":"35",)"
              R"("opponent":"12","playercount":"2","turn":"1"})");
}

TEST(SavedRecord, TurnDuringTheScorePopup) {
    // Seat 1 is the only seat without tiles, which is what sets the last check apart from the
    // first two.
    std::vector<PlayerManager> players{Seat(0, {{1, 2}}), Seat(1, {}), Seat(2, {{3, 3}}),
                                       Seat(3, {{4, 4}})};
    // The pop-up passes the turn on after the lay...
    EXPECT_EQ(SavedTurnDuringScorePopup(players, 0, 4), 1);
    // The turn wraps round the table: after seat 3 of four comes seat 0.
    EXPECT_EQ(SavedTurnDuringScorePopup(players, 3, 4), 0);
    // ...unless the seat that laid has emptied its hand: the hand then ends on its turn.
    EXPECT_EQ(SavedTurnDuringScorePopup(players, 1, 4), 1);
}

// A hand in progress: a seeded deal and `lays` opponent-style moves in turn.
struct Hand {
    Board board;
    std::vector<PlayerManager> players;
    // Tiles neither laid nor held. The round-trip test compares this list element by element, so
    // its order counts too.
    std::vector<int> boneyard;
    // The seat to move next; PlayHand has already passed it on from the seat that acted last.
    int turn = 0;
};

// Plays a hand without the table: the seed fixes the deal, and each move is whatever
// OpponentChoice picks from the seat's possible moves. The same arguments therefore give the same
// hand again, which lets the tests below name a hand by its seed alone.
Hand PlayHand(uint64_t seed, int gameType, int playerCount, int lays) {
    Hand hand;
    // Set before any tile is laid, because the rule decides whether a double on this board can
    // take four arms or only two.
    hand.board.gameHasSpinner = SetRules(gameType, playerCount).gameHasSpinner;
    for (int i = 0; i < playerCount; ++i) hand.players.emplace_back(i);
    hand.boneyard = InitialBoneyard();
    base::SeededRandom random(seed);
    DistributeStartDominoes(
        hand.boneyard, SetRules(gameType, playerCount).startDominoCount, playerCount, random,
        [&](int tile, int seat) { GiveFromBoneyard(hand.boneyard, hand.players, tile, seat); });
    // Here k counts the tiles laid and passes counts the passes in a row, so `lays` is an upper
    // limit. With two players, two passes one after the other end the loop early, as nothing more
    // can be laid. No seat draws from the boneyard in this loop.
    for (int k = 0, passes = 0; k < lays && passes < playerCount;) {
        PlayerManager& seat = hand.players[static_cast<size_t>(hand.turn)];
        const auto [tile, target] =
            OpponentChoice(BuildListOfPossibleMoves(hand.board, seat.idsInHand));
        // A negative tile means the seat has no move. A lay has to both place the tile and take it
        // out of the hand; with only one of the two done, the tile would be in two places or in
        // none. It also clears the run of passes.
        if (tile >= 0) {
            LayDomino(hand.board, tile, target);
            seat.RemoveFromHand(tile);
            ++k;
            passes = 0;
        } else {
            ++passes;
        }
        // The turn moves on after a pass as well as after a lay.
        hand.turn = NextSeat(hand.turn, playerCount);
    }
    return hand;
}

// Wraps a played hand in fixed match figures. MidHandRebuildsTheSameHand expects the 4, 60 and 85
// back as literals, and EndedHandRoundTrip expects 4 + 1 = 5, so these values and those tests
// change together.
SaveInput InputOf(const Hand& hand, bool ended = false) {
    SaveInput input;
    input.started = kStarted;
    input.laid = LaidEntries(hand.board);
    input.hands = HandsOf(hand.players);
    input.handEnded = ended;
    input.handCount = 4;
    input.you = 60;
    input.opponent = 85;
    input.playerCount = static_cast<int>(hand.players.size());
    input.turn = hand.turn;
    return input;
}

// Compares two boards by their links and not by their text, so a replay that lays the right tiles
// in the wrong places is caught.
void ExpectSameLinks(const Board& a, const Board& b) {
    EXPECT_EQ(a.layed_ids, b.layed_ids);
    EXPECT_EQ(a.layed_increment_id, b.layed_increment_id);
    EXPECT_EQ(a.spinnerPosed, b.spinnerPosed);
    // Runs over all tile ids, laid or not, so a stray link left on a tile that was never laid
    // shows up too. The id is added to the message to tell which tile differs.
    for (size_t id = 0; id < static_cast<size_t>(kTileCount); ++id) {
        const DominoManager& x = a.dominoManagers[id];
        const DominoManager& y = b.dominoManagers[id];
        EXPECT_EQ(x.layed_id, y.layed_id) << id;
        EXPECT_EQ(x.first_connected_id, y.first_connected_id) << id;
        EXPECT_EQ(x.connected_dominoes, y.connected_dominoes) << id;
        EXPECT_EQ(x.connected_count, y.connected_count) << id;
        EXPECT_EQ(x.isSpinner, y.isSpinner) << id;
    }
}

struct RoundTripCase {
    const char* name;
    uint64_t seed;
    int gameType;
    int playerCount;
    // An upper limit, since PlayHand stops early when the whole table passes.
    int lays;
    // GoogleTest finds this through argument-dependent lookup and prints the case name; without it
    // a failing case would be shown as raw bytes.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Save, parse, rebuild the hand as the resume path does, and save again: the same text, the
// same links and hands, and the boneyard holds exactly the other tiles.
TEST_P(RoundTripTest, MidHandRebuildsTheSameHand) {
    const RoundTripCase& c = GetParam();
    const Hand hand = PlayHand(c.seed, c.gameType, c.playerCount, c.lays);
    const std::string text = BuildSavedRecord(InputOf(hand));

    // Validated first because a failed parse gives only an empty optional, while the check carries
    // the reason to print.
    ASSERT_TRUE(ValidateSavedRecord(text, c.gameType).usable)
        << ValidateSavedRecord(text, c.gameType).error << "\n"
        << text;
    const std::optional<SavedMatch> saved = ParseSavedRecord(text, c.gameType);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->hands.has_value());
    EXPECT_EQ(saved->started, std::optional<std::string>(kStarted));
    // These three literals are the ones InputOf writes into each record.
    EXPECT_EQ(saved->handCount, 4);
    EXPECT_EQ(saved->you, 60);
    EXPECT_EQ(saved->opponent, 85);
    EXPECT_EQ(saved->playerCount, c.playerCount);
    EXPECT_EQ(saved->turn, hand.turn);

    Hand resumed;
    // The record has no member for the spinner rule, so it is worked out again from the game type
    // and the stored player count. This has to come before ReplayLaid, which needs the rule to
    // rebuild the spinner's arms.
    resumed.board.gameHasSpinner = SetRules(c.gameType, *saved->playerCount).gameHasSpinner;
    resumed.boneyard = InitialBoneyard();
    const bool spinner = ReplayLaid(resumed.board, saved->laid);
    EXPECT_EQ(spinner, hand.board.spinnerPosed);
    // Laid tiles leave the boneyard first, then the held ones below, so what remains is the rest
    // of the set. The erase relies on the tile being found: erasing at end() is undefined, and the
    // validated record names no tile twice.
    for (int id : resumed.board.layed_ids)
        resumed.boneyard.erase(std::find(resumed.boneyard.begin(), resumed.boneyard.end(), id));
    // The seats are added in order, each before its tiles, because GiveFromBoneyard is given a
    // seat by its index. Stored ids are dealt in their stored order, which keeps each hand in the
    // order the comparison below expects.
    for (int i = 0; i < *saved->playerCount; ++i) {
        resumed.players.emplace_back(i);
        for (int id : (*saved->hands)[static_cast<size_t>(i)])
            GiveFromBoneyard(resumed.boneyard, resumed.players, id, i);
    }
    resumed.turn = *saved->turn;

    ExpectSameLinks(resumed.board, hand.board);
    for (size_t i = 0; i < hand.players.size(); ++i)
        EXPECT_EQ(resumed.players[i].idsInHand, hand.players[i].idsInHand);
    // Both lists begin as InitialBoneyard() and only lose tiles, so they match in order as well,
    // whatever the order of removal.
    EXPECT_EQ(resumed.boneyard, hand.boneyard);
    EXPECT_EQ(BuildSavedRecord(InputOf(resumed)), text);
}

// The table covers game types 0 to 2 and both table sizes. "DrawOpening" asks for 0 lays, so the
// loop in PlayHand never runs and the record holds full hands with an empty board. The lambda
// turns the case name into the test name, so names have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Hands, RoundTripTest,
                         testing::Values(RoundTripCase{"DrawOpening", 5, 0, 2, 0},
                                         RoundTripCase{"DrawMidHand", 5, 0, 2, 6},
                                         RoundTripCase{"BlockLongHand", 11, 1, 2, 20},
                                         RoundTripCase{"FourPlayers", 7, 2, 4, 9},
                                         RoundTripCase{"FivesLongHand", 23, 2, 2, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRecord, SpinnerBoardRoundTrip) {
    // A spinner with four arms; (2,5) laid later is an ordinary double-free tile.
    const Board board = MakeBoard({{{5, 5}},
                                   {{1, 5}, {5, 5}},
                                   {{2, 5}, {5, 5}},
                                   {{3, 5}, {5, 5}},
                                   {{4, 5}, {5, 5}},
                                   {{2, 2}, {2, 5}}},
                                  true);
    SaveInput input;
    input.started = kStarted;
    input.laid = LaidEntries(board);
    // Neither hand holds a tile from the board above, or the record would be refused before the
    // spinner is looked at.
    input.hands = {Ids({{6, 6}}), Ids({{0, 1}, {1, 1}})};
    const std::string text = BuildSavedRecord(input);
    // Game type 2 plays with a spinner. Type 0, at the end of this test, does not, so there the
    // third tile on (5,5) is already one too many.
    const std::optional<SavedMatch> saved = ParseSavedRecord(text, 2);
    ASSERT_TRUE(saved.has_value());
    Board rebuilt;
    rebuilt.gameHasSpinner = true;
    EXPECT_TRUE(ReplayLaid(rebuilt, saved->laid));
    ExpectSameLinks(rebuilt, board);
    // All four arms count as links of (5,5). The later (2,2) is a double too, but the board
    // already has its spinner, so it stays a plain one.
    EXPECT_EQ(rebuilt.dominoManagers[static_cast<size_t>(T({5, 5}))].connected_count, 4);
    EXPECT_FALSE(rebuilt.dominoManagers[static_cast<size_t>(T({2, 2}))].isSpinner);
    // Without the spinner rule the same chain is not a legal board.
    EXPECT_FALSE(ValidateSavedRecord(text, 0).usable);
}

TEST(SavedRecord, EndedHandRoundTrip) {
    const Hand hand = PlayHand(3, 0, 4, 5);
    const std::string text = BuildSavedRecord(InputOf(hand, true));
    // The current player count passed in is 2, while the record stores 4. The stored count wins:
    // it is read back as 4, and the turn is judged against four seats.
    const std::optional<SavedMatch> saved = ParseSavedRecord(text, 0, 2);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->laid.empty());
    EXPECT_FALSE(saved->hands.has_value());
    // InputOf gives hand 4; a record of an ended hand already names the next one.
    EXPECT_EQ(saved->handCount, 5);
    EXPECT_EQ(saved->playerCount, 4);
    EXPECT_EQ(saved->turn, hand.turn);
}

TEST(SavedRecord, AbsentMembersStayAbsent) {
    const std::optional<SavedMatch> empty = ParseSavedRecord("{}");
    ASSERT_TRUE(empty.has_value());
    // Each operand asks whether a value is present, not whether it is nonzero, so a member wrongly
    // read as 0 would fail here.
    EXPECT_FALSE(empty->started || empty->hands || empty->handCount || empty->you ||
                 empty->opponent || empty->playerCount || empty->turn || empty->level);
    EXPECT_TRUE(empty->laid.empty());
    // "players" without "laid": an empty board, on which the stored seat opens.
    const auto noLaid = ParseSavedRecord(R"({"players":[{"ids":["1"]},{"ids":[]}],"turn":"1"})");
    ASSERT_TRUE(noLaid.has_value());
    EXPECT_TRUE(noLaid->laid.empty());
    // Comparing the optional with a vector fails when it is empty, so this checks presence and
    // content at once. Seat 1 has an empty list, which is not the same as having no hands at all.
    EXPECT_EQ(noLaid->hands, (std::vector<std::vector<int>>{{1}, {}}));
}

// The level goes last, after "turn", and only when it is not Easy: an Easy record is exactly
// the one written before levels existed. Each level reads back as itself, and a record without
// the member reads as no level (the table resumes it at Easy).
TEST(SavedRecord, LevelIsTheLastMemberAndRoundTrips) {
    // The example leaves the level at its default, so this also shows that a SaveInput starts at
    // Easy.
    const std::string easy = BuildSavedRecord(ExampleInput());
    EXPECT_EQ(easy.find("level"), std::string::npos) << easy;
    const std::optional<SavedMatch> old = ParseSavedRecord(easy, 0);
    ASSERT_TRUE(old.has_value());
    EXPECT_FALSE(old->level.has_value());

    const struct {
        Level level;
        const char* tail;
    } cases[] = {{Level::Medium, R"("turn":"0","level":"medium"})"},
                 {Level::Hard, R"("turn":"0","level":"hard"})"}};
    for (const auto& c : cases) {
        SaveInput input = ExampleInput();
        input.level = c.level;
        const std::string text = BuildSavedRecord(input);
        // Everything before the new member is the Easy record unchanged.
        EXPECT_EQ(text.substr(0, easy.size() - 1), easy.substr(0, easy.size() - 1));
        // The tail starts at "turn", so it pins both the place of the level and the closing brace
        // right after it.
        EXPECT_TRUE(text.ends_with(c.tail)) << text;
        const std::optional<SavedMatch> saved = ParseSavedRecord(text, 0);
        ASSERT_TRUE(saved.has_value()) << ValidateSavedRecord(text, 0).error;
        EXPECT_EQ(saved->level, c.level) << text;
    }
    // A hand-written "easy" is a level like the others.
    const auto written = ParseSavedRecord(R"({"turn":"1","level":"easy"})");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->level, Level::Easy);
}

// The pass flags and the observations follow every other member (the level included), each
// only when it holds something, and read back as written.
struct HandMembersCase {
    const char* name;
    // Indexed by seat, so {false, true} is written as ["1"]. An empty list and one without any
    // true both leave the member out.
    std::vector<bool> passed;
    // Each one is written as a triple of quoted numbers, with the flag in the middle as "0" or
    // "1": {1, false, 64} becomes ["1","0","64"]. Their order is kept.
    std::vector<levels::Observation> observations;
    Level level;
    const char* tail;  // what follows "turn":"0"
};

TEST(SavedRecord, PassesAndObservationsAreTrailingMembersAndRoundTrip) {
    const HandMembersCase cases[] = {
        {"NothingToHold", {false, false}, {}, Level::Easy, "}"},
        {"OnePass",
         {false, true},
         {{1, false, 64}},
         Level::Easy,
         R"(,"passed":["1"],"observations":[["1","0","64"]]})"},
        {"BothPassedAtMedium",
         {true, true},
         {{0, true, 96}, {0, false, 96}, {1, false, 127}},
         Level::Medium,
         R"(,"level":"medium","passed":["0","1"],)"
         R"("observations":[["0","1","96"],["0","0","96"],["1","0","127"]]})"},
        {"DrawsWithoutPasses",
         {},
         {{1, true, 0}, {1, true, 1}},
         Level::Hard,
         R"(,"level":"hard","observations":[["1","1","0"],["1","1","1"]]})"},
        {"FlagsOnlyAtHard", {true, false}, {}, Level::Hard, R"(,"level":"hard","passed":["0"]})"},
    };
    const std::string plain = BuildSavedRecord(ExampleInput());
    // Dropping the last character removes the closing brace, so each case's tail, which brings its
    // own brace, can be joined straight on.
    const std::string head = plain.substr(0, plain.size() - 1);  // up to "turn":"0"
    for (const HandMembersCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveInput input = ExampleInput();
        input.passed = c.passed;
        input.observations = c.observations;
        input.level = c.level;
        const std::string text = BuildSavedRecord(input);
        EXPECT_EQ(text, head + c.tail);
        const std::optional<SavedMatch> saved = ParseSavedRecord(text, 0);
        ASSERT_TRUE(saved.has_value()) << ValidateSavedRecord(text, 0).error;
        // The text does not tell {false, false} from an empty list, as neither writes the member,
        // so both read back as empty. Once a seat has passed, the full list returns: ["0"] at two
        // seats gives {true, false}, and the trailing false can only come from the number of
        // seats.
        const bool anyPassed = std::find(c.passed.begin(), c.passed.end(), true) != c.passed.end();
        EXPECT_EQ(saved->passed, anyPassed ? c.passed : std::vector<bool>{});
        EXPECT_EQ(saved->observations, c.observations);
        // Saved again from what was read, the record is the same text.
        SaveInput again = ExampleInput();
        // Only the three trailing members are taken from the parsed record; the rest comes from
        // the example again. The level falls back to Easy because an Easy record does not store
        // one.
        again.passed = saved->passed;
        again.observations = saved->observations;
        again.level = saved->level.value_or(Level::Easy);
        EXPECT_EQ(BuildSavedRecord(again), text);
    }
}

// A hand without passes or draws, and any ended hand, is written exactly as before the members
// existed: the record the example pins.
TEST(SavedRecord, WithoutPassesOrObservationsTheRecordIsUnchanged) {
    SaveInput none = ExampleInput();
    none.passed = {false, false};
    EXPECT_EQ(BuildSavedRecord(none), BuildSavedRecord(ExampleInput()));
    EXPECT_EQ(BuildSavedRecord(none).find("passed"), std::string::npos);
    SaveInput ended = ExampleInput();
    ended.handEnded = true;
    const std::string endedText = BuildSavedRecord(ended);
    // Set after endedText was taken, so the comparison shows that an ended hand drops passes and
    // observations even when the input still holds them.
    ended.passed = {true, true};
    ended.observations = {{0, false, 3}};
    EXPECT_EQ(BuildSavedRecord(ended), endedText);
}

struct DamagedCase {
    const char* name;
    std::string text;
    // Type 2 has the spinner rule, the more generous one for links. A case that depends on a
    // double taking only two tiles has to pass 0 itself.
    int gameType = 2;
    // The number of seats used for judging a record that does not say how many it has.
    int currentPlayerCount = 2;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedRecordTest : public testing::TestWithParam<DamagedCase> {};

// The check asks only that a reason is given, not which one, so a case proves something only when
// the record is wrong in the one way its name says.
TEST_P(DamagedRecordTest, IsUnusable) {
    const DamagedCase& c = GetParam();
    const SavedRecordCheck check = ValidateSavedRecord(c.text, c.gameType, c.currentPlayerCount);
    EXPECT_FALSE(check.usable);
    EXPECT_FALSE(check.error.empty());
    EXPECT_FALSE(ParseSavedRecord(c.text, c.gameType, c.currentPlayerCount).has_value());
}

// A two-seat hand around a given "laid" member.
std::string WithLaid(const std::string& laid) {
    return R"({"laid":)" + laid + R"(,"players":[{"ids":["1"]},{"ids":["2"]}],"turn":"0"})";
}

// A two-seat hand in progress with one more member after "turn".
std::string WithHand(const std::string& member) {
    return R"({"laid":[["27","0"]],"players":[{"ids":["1"]},{"ids":["2"]}],"turn":"0",)" + member +
           "}";
}

// The link cases follow the tile numbers. In "ThirdLinkOnNonDouble", (3,6) has (3,3) on its 3 and
// (6,6) on its 6, so (1,3) finds the 3 taken. "ThirdLinkOnPlainDouble" puts three tiles on (6,6)
// under game type 0, where two is the limit. "FifthLinkOnSpinner" puts five on it under type 2,
// where four is. In "OnTileLaidLater" tile 20 names 26 one entry before 26 is laid: a target has
// to be on the board already.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    testing::Values(
        DamagedCase{"Empty", ""}, DamagedCase{"NotJson", "{\"laid\":["},
        DamagedCase{"TrailingGarbage", "{} x"}, DamagedCase{"Array", "[]"},
        DamagedCase{"Number", "42"}, DamagedCase{"Null", "null"},
        DamagedCase{"StartedNotString", R"({"started":5})"},
        DamagedCase{"LaidNotArray", R"({"laid":{}})"},
        DamagedCase{"LaidEntryNotPair", WithLaid(R"([["27"]])")},
        DamagedCase{"LaidEntryTriple", WithLaid(R"([["27","0","0"]])")},
        DamagedCase{"LaidEntryNotArray", WithLaid(R"(["27"])")},
        DamagedCase{"IdOutOfRange", WithLaid(R"([["28","0"]])")},
        DamagedCase{"IdNegative", WithLaid(R"([["-1","0"]])")},
        DamagedCase{"IdPlusSign", WithLaid(R"([["+5","0"]])")},
        DamagedCase{"IdWithSpace", WithLaid(R"([[" 5","0"]])")},
        DamagedCase{"IdEmptyString", WithLaid(R"([["","0"]])")},
        DamagedCase{"IdJsonNumber", WithLaid(R"([[5,"0"]])")},
        DamagedCase{"IdHuge", WithLaid(R"([["99999999999999999999","0"]])")},
        DamagedCase{"TargetOutOfRange", WithLaid(R"([["27","0"],["26","30"]])")},
        DamagedCase{"LaidTwice", WithLaid(R"([["27","0"],["26","27"],["27","26"]])")},
        DamagedCase{"LaidAndHeld", WithLaid(R"([["27","0"],["1","27"]])")},
        DamagedCase{"HeldTwice", R"({"players":[{"ids":["3"]},{"ids":["4","3"]}]})"},
        DamagedCase{"OnTileNotLaid", WithLaid(R"([["27","0"],["26","24"]])")},
        DamagedCase{"OnTileLaidLater", WithLaid(R"([["27","0"],["20","26"],["26","27"]])")},
        DamagedCase{"NoSharedPip", WithLaid(R"([["27","0"],["5","27"]])")},
        // (5,6) covers the 5 of (3,5); (1,5) cannot go there as well.
        DamagedCase{"CoveredPip", WithLaid(R"([["20","0"],["26","20"],["11","20"]])")},
        // A non-double with both ends taken.
        DamagedCase{"ThirdLinkOnNonDouble",
                    WithLaid(R"([["21","0"],["18","21"],["27","21"],["9","21"]])")},
        DamagedCase{"ThirdLinkOnPlainDouble",
                    WithLaid(R"([["27","0"],["26","27"],["24","27"],["21","27"]])"), 0},
        DamagedCase{
            "FifthLinkOnSpinner",
            WithLaid(R"([["27","0"],["26","27"],["24","27"],["21","27"],["17","27"],["12","27"]])"),
            2},
        DamagedCase{"TooManyLaid", WithLaid("[" +
                                            [] {
                                                // Built in place by a lambda called at once: 29
                                                // pairs with a comma and one without make 30
                                                // entries, two more than there are tiles.
                                                std::string entries;
                                                for (int i = 0; i < 29; ++i)
                                                    entries += R"(["0","0"],)";
                                                return entries + R"(["0","0"])";
                                            }() +
                                            "]")},
        DamagedCase{"PlayerCountThree", R"({"playercount":"3"})"},
        DamagedCase{"PlayerCountZero", R"({"playercount":"0"})"},
        DamagedCase{"PlayerCountNegative", R"({"playercount":"-2"})"},
        DamagedCase{"PlayerCountNumber", R"({"playercount":2})"},
        DamagedCase{"SeatsDisagreeWithCount",
                    R"({"players":[{"ids":["1"]},{"ids":["2"]}],"playercount":"4"})"},
        DamagedCase{"SeatsDisagreeWithCurrentCount",
                    R"({"players":[{"ids":["1"]},{"ids":["2"]},{"ids":[]},{"ids":[]}]})", 2, 2},
        DamagedCase{"LevelUnknown", R"({"turn":"0","level":"expert"})"},
        DamagedCase{"LevelCapitalised", R"({"turn":"0","level":"Hard"})"},
        DamagedCase{"LevelEmpty", R"({"turn":"0","level":""})"},
        DamagedCase{"LevelNumber", R"({"turn":"0","level":2})"},
        DamagedCase{"LevelNull", R"({"turn":"0","level":null})"},
        DamagedCase{"LevelArray", R"({"turn":"0","level":["hard"]})"},
        DamagedCase{"PassedNotArray", WithHand(R"("passed":"1")")},
        DamagedCase{"PassedSeatOutOfRange", WithHand(R"("passed":["2"])")},
        DamagedCase{"PassedSeatOfFourAtTwo", WithHand(R"("passed":["3"])")},
        DamagedCase{"PassedSeatNegative", WithHand(R"("passed":["-1"])")},
        DamagedCase{"PassedSeatJsonNumber", WithHand(R"("passed":[1])")},
        DamagedCase{"PassedTwice", WithHand(R"("passed":["1","1"])")},
        DamagedCase{"PassedMoreThanSeats", WithHand(R"("passed":["0","1","0"])")},
        DamagedCase{"PassedWithoutHand", R"({"laid":[],"turn":"0","passed":["1"]})"},
        DamagedCase{"ObservationsNotArray", WithHand(R"("observations":{})")},
        DamagedCase{"ObservationNotTriple", WithHand(R"("observations":[["1","0"]])")},
        DamagedCase{"ObservationQuadruple", WithHand(R"("observations":[["1","0","3","4"]])")},
        DamagedCase{"ObservationNotArray", WithHand(R"("observations":["1"])")},
        DamagedCase{"ObservationSeatOutOfRange", WithHand(R"("observations":[["2","0","3"]])")},
        DamagedCase{"ObservationDrewTwo", WithHand(R"("observations":[["1","2","3"]])")},
        DamagedCase{"ObservationPipsOver127", WithHand(R"("observations":[["1","0","128"]])")},
        DamagedCase{"ObservationPipsNegative", WithHand(R"("observations":[["1","0","-3"]])")},
        DamagedCase{"ObservationJsonNumbers", WithHand(R"("observations":[[1,0,3]])")},
        DamagedCase{"ObservationsWithoutHand", R"({"turn":"0","observations":[["1","0","3"]]})"},
        DamagedCase{"TurnOutsideSeats", R"({"playercount":"2","turn":"2"})"},
        DamagedCase{"TurnOutsideCurrentSeats", R"({"turn":"3"})"},
        DamagedCase{"TurnNegative", R"({"turn":"-1"})"},
        DamagedCase{"HandCountNegative", R"({"handcount":"-1"})"},
        DamagedCase{"HandCountNotNumeric", R"({"handcount":"two"})"},
        DamagedCase{"ScoreOverflowsInt", R"({"you":"2147483648"})"},
        DamagedCase{"ScoreFraction", R"({"opponent":"1.5"})"},
        DamagedCase{"ScoreNull", R"({"opponent":null})"},
        DamagedCase{"PlayersNotArray", R"({"players":{"ids":[]}})"},
        DamagedCase{"SeatNotObject", R"({"players":[["1"],["2"]]})"},
        DamagedCase{"SeatWithoutIds", R"({"players":[{"id":["1"]},{"ids":["2"]}]})"},
        DamagedCase{"IdsNotArray", R"({"players":[{"ids":"1"},{"ids":["2"]}]})"},
        DamagedCase{"HeldIdOutOfRange", R"({"players":[{"ids":["28"]},{"ids":[]}]})"},
        DamagedCase{"MoreThan28InAll", R"({"players":[{"ids":[)" +
                                           [] {
                                               // Gives the ids 0 to 27, then 0 twice more, 30 in
                                               // all. Each id is in range, so it is the list as a
                                               // whole that cannot be a hand.
                                               std::string ids;
                                               for (int i = 0; i < 29; ++i)
                                                   ids += "\"" + std::to_string(i % 28) + "\",";
                                               return ids + "\"0\"";
                                           }() +
                                           R"(]},{"ids":[]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedRecordCheck, AcceptsWhatTheGameWrites) {
    EXPECT_TRUE(ValidateSavedRecord(BuildSavedRecord(ExampleInput()), 0).usable);
    SaveInput ended = ExampleInput();
    ended.handEnded = true;
    EXPECT_TRUE(ValidateSavedRecord(BuildSavedRecord(ended), 0).usable);
    // The upper edge of what "ScoreOverflowsInt" refuses one step further on. Seat 3 is in range
    // because the record itself gives four players.
    EXPECT_TRUE(ValidateSavedRecord(R"({"you":"2147483647","playercount":"4","turn":"3"})").usable);
    // The same turn is refused in "TurnOutsideCurrentSeats"; here the caller's count of 4 makes it
    // a seat.
    EXPECT_TRUE(ValidateSavedRecord(R"({"turn":"3"})", 2, 4).usable);
    // Unknown members are left alone; the first entry's target is ignored on replay.
    EXPECT_TRUE(ValidateSavedRecord(WithLaid(R"([["27","5"],["26","27"]])") + "").usable);
    // Leading zeros are accepted, unlike a sign or a space in front of the digits.
    EXPECT_TRUE(ValidateSavedRecord(R"({"extra":[1,2,{"x":null}],"handcount":"007"})").usable);
    // Both new members at their limits, in any order of seats, and empty.
    EXPECT_TRUE(
        ValidateSavedRecord(WithHand(R"("passed":["1","0"],"observations":[["1","1","127"]])"))
            .usable);
    EXPECT_TRUE(ValidateSavedRecord(WithHand(R"("passed":[],"observations":[])")).usable);
}

// Damaged copies of real records, made by deterministic edits: nothing may throw or crash (the
// sanitizer build runs this too), and Parse agrees with Validate.
TEST(SavedRecordCheck, SurvivesMangledRecords) {
    // With level, passes and observations set, this record gives the edits below the trailing
    // members to hit as well.
    SaveInput hard = InputOf(PlayHand(4, 2, 2, 18));
    hard.level = Level::Hard;
    hard.passed = {true, false};
    hard.observations = {{0, true, 20}, {0, false, 20}, {1, true, 66}};
    std::vector<std::string> seeds = {
        BuildSavedRecord(ExampleInput()), BuildSavedRecord(InputOf(PlayHand(9, 2, 4, 12))),
        BuildSavedRecord(InputOf(PlayHand(4, 2, 2, 18))), BuildSavedRecord(hard)};
    // Mostly characters that mean something in JSON, so an edit often changes the structure. The
    // backslash and the u can start a broken escape, and the last byte never occurs in valid
    // UTF-8.
    const std::string alphabet = "{}[]\",:0123456789-+.e \\u\xff";
    // The fixed seed repeats the same edits in each run, so a failure can be reproduced. Adding or
    // removing a draw anywhere in the loop shifts all the rounds after it.
    base::SeededRandom random(2024);
    int usable = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[static_cast<size_t>(random.Range(static_cast<int>(seeds.size())))];
        const int edits = 1 + random.Range(4);
        // One to four edits. The loop stops once the text is empty, as there is then no position
        // left to pick.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const auto at = static_cast<size_t>(random.Range(static_cast<int>(text.size())));
            // Drawn even when the edit turns out to be an erase or a cut, so each edit uses the
            // same number of draws.
            const char c =
                alphabet[static_cast<size_t>(random.Range(static_cast<int>(alphabet.size())))];
            switch (random.Range(4)) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                case 2:
                    text.erase(at, 1);
                    break;
                default:
                    // Cuts the text off at the chosen place, like a write that stopped halfway; at
                    // position 0 nothing is left.
                    text.resize(at);
                    break;
            }
        }
        SavedRecordCheck check;
        EXPECT_NO_THROW(check = ValidateSavedRecord(text));
        // Both calls use the same default arguments; with different rules or seat counts they
        // could rightly disagree.
        EXPECT_EQ(ParseSavedRecord(text).has_value(), check.usable) << text;
        // A reason is given exactly when the record is refused.
        EXPECT_EQ(check.error.empty(), check.usable);
        usable += check.usable ? 1 : 0;
    }
    // Without this the loop would also pass if every record were refused, and the agreement above
    // would show little.
    EXPECT_GT(usable, 0);  // some edits leave a record that is still sound
}

}  // namespace
