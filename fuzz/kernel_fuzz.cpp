// The rules kernel and the levels on hands chosen by the input. The first bytes pick the mode,
// the player count, the deal's seed and the scores carried in; every further byte picks the move
// (and its target) or the drawn tile of one turn. At every turn the kernel must agree with the
// table's rule functions (legal moves, All Fives count, scores, hand end, award), and Medium
// and Hard (a small budget) must choose a legal move of the seat's view with the sampled hidden
// tiles keeping the view's counts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "fuzz_check.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/kernel.h"
#include "match/levels.h"
#include "match/tally.h"

namespace {

// The input as a stream of choices; 0 once it runs out.
struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int Next(int m) {
        if (m <= 1) return 0;
        const int b = at < size ? data[at++] : 0;
        return b % m;
    }
};

kernel::TileMask MaskOf(const std::vector<int>& tiles) {
    kernel::TileMask mask = 0;
    for (int t : tiles) mask |= kernel::Bit(t);
    return mask;
}

bool Legal(const MoveMap& moves, kernel::Move m) {
    const std::vector<int>* targets = moves.find(m.tile);
    return targets && std::find(targets->begin(), targets->end(), m.target) != targets->end();
}

unsigned BoardPips(const Board& board, GameType mode, int seats) {
    kernel::Position pos = kernel::NewPosition(mode, seats);
    pos.spinnerRule = board.gameHasSpinner;
    kernel::ReplayBoard(pos, board);
    return kernel::OpenPips(pos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices in{data, size};
    const GameType mode = static_cast<GameType>(in.Next(3));
    const int seats = in.Next(2) ? 4 : 2;
    const Rules rules = SetRules(static_cast<int>(mode), seats);
    uint64_t seed = 0;
    for (int k = 0; k < 4; ++k) seed = seed << 8 | static_cast<uint64_t>(in.Next(256));
    base::SeededRandom random(seed);
    StaticData score;
    score.yourPoints = in.Next(256) % rules.pointsTarget;
    score.opponentPoints = in.Next(256) % rules.pointsTarget;

    Board board;
    board.gameHasSpinner = rules.gameHasSpinner;
    std::vector<PlayerManager> players;
    for (int s = 0; s < seats; ++s) players.emplace_back(s);
    std::vector<int> boneyard = InitialBoneyard();
    DistributeStartDominoes(boneyard, rules.startDominoCount, seats, random, [&](int tile, int s) {
        GiveFromBoneyard(boneyard, players, tile, s);
    });
    kernel::Position pos = kernel::NewPosition(mode, seats);
    pos.boneyard = MaskOf(boneyard);
    for (int s = 0; s < seats; ++s)
        pos.hands[static_cast<size_t>(s)] = MaskOf(players[static_cast<size_t>(s)].idsInHand);
    pos.scores = {static_cast<int16_t>(score.yourPoints), static_cast<int16_t>(score.opponentPoints)};
    int turn = DecideWhichPlayerStarts(players, seats, rules.startDominoCount).seat;
    FUZZ_CHECK(kernel::OpeningSeat(pos) == turn, "opening seat");
    pos.turn = static_cast<int8_t>(turn);
    std::vector<levels::Observation> seen;

    for (int guard = 0; guard < 200; ++guard) {
        PlayerManager& me = players[static_cast<size_t>(turn)];
        FUZZ_CHECK(kernel::OpenSum(pos) == CountOpenEnds(board).sum, "open sum");
        FUZZ_CHECK(kernel::FromTable(board, players, boneyard, mode, turn, score.yourPoints,
                                     score.opponentPoints) == pos,
                   "state rebuilt from the records");
        MoveMap moves = BuildListOfPossibleMoves(board, me.idsInHand);
        while (moves.empty() && rules.gameHasBoneyard && !boneyard.empty()) {
            seen.push_back({static_cast<int8_t>(turn), true,
                            static_cast<uint8_t>(BoardPips(board, mode, seats))});
            const int tile =
                boneyard[static_cast<size_t>(in.Next(static_cast<int>(boneyard.size())))];
            GiveFromBoneyard(boneyard, players, tile, turn);
            kernel::Draw(pos, turn, tile);
            moves = BuildListOfPossibleMoves(board, me.idsInHand);
        }
        kernel::MoveList kmoves;
        kernel::LegalMoves(pos, turn, kmoves);
        size_t tableCount = 0;
        for (const auto& entry : moves) tableCount += entry.second.size();
        FUZZ_CHECK(static_cast<size_t>(kmoves.count) == tableCount, "move count");
        for (const kernel::Move& m : kmoves) FUZZ_CHECK(Legal(moves, m), "kernel move not legal");

        if (!moves.empty()) {
            // The levels on this seat's view.
            const levels::SeatView view =
                levels::ViewOfTable(board, players, boneyard.size(), turn, mode, score.yourPoints,
                                    score.opponentPoints, seen);
            FUZZ_CHECK(Legal(moves, levels::ChooseMedium(view)), "Medium's move is not legal");
            FUZZ_CHECK(Legal(moves, levels::ChooseHard(view, seed, 8)), "Hard's move is not legal");
            base::SeededRandom sampler(seed ^ 0x5bd1e995u);
            const kernel::Position sample = levels::SampleHidden(view, sampler);
            for (int s = 0; s < seats; ++s)
                FUZZ_CHECK(sample.HandCount(s) ==
                               static_cast<int>(players[static_cast<size_t>(s)].idsInHand.size()),
                           "sampled hand size of seat " + std::to_string(s));
            FUZZ_CHECK(kernel::Count(sample.boneyard) == static_cast<int>(boneyard.size()),
                       "sampled boneyard size");
        }

        if (moves.empty()) {
            me.hasPassed = true;
            seen.push_back({static_cast<int8_t>(turn), false,
                            static_cast<uint8_t>(BoardPips(board, mode, seats))});
            kernel::Pass(pos, turn);
        } else {
            me.hasPassed = false;
            const auto& entry = *(moves.begin() + in.Next(static_cast<int>(moves.size())));
            const int tile = entry.first;
            const int target =
                entry.second[static_cast<size_t>(in.Next(static_cast<int>(entry.second.size())))];
            LayDomino(board, tile, target);
            me.RemoveFromHand(tile);
            const int scored =
                kernel::Play(pos, turn, {static_cast<int8_t>(tile), static_cast<int8_t>(target)});
            int points = 0;
            bool ended = false;
            if (mode == GameType::AllFives) {
                points = AllFivesScore(CountOpenEnds(board).sum);
                if (points > 0)
                    ended = CreditAllFives(score, turn, seats, points, rules.pointsTarget);
            }
            FUZZ_CHECK(scored == points, "All Fives points");
            FUZZ_CHECK(pos.scores[0] == score.yourPoints && pos.scores[1] == score.opponentPoints,
                       "scores");
            if (ended) {
                FUZZ_CHECK(pos.status == kernel::Status::MatchEnded, "match end by a count");
                return 0;
            }
        }
        bool allPassed = true;
        for (const PlayerManager& p : players) allPassed = allPassed && p.hasPassed;
        const bool over = me.idsInHand.empty() || allPassed;
        kernel::AfterTurn(pos);
        FUZZ_CHECK((pos.status != kernel::Status::Playing) == over, "hand end");
        if (over) break;
        turn = NextSeat(turn, seats);
    }
    const HandResult result = DecideHand(players, turn, seats, static_cast<int>(mode));
    std::array<int, 2> handPoints{0, 0};
    const bool ended = AwardHand(score, result, rules.pointsTarget, handPoints);
    kernel::HandOutcome outcome;
    FUZZ_CHECK(kernel::FinishHand(pos, &outcome) == ended, "match end by the award");
    FUZZ_CHECK(outcome.winner == result.winningPlayer && outcome.award == result.award &&
                   outcome.side == result.awardSide && outcome.domino == result.domino,
               "hand outcome");
    FUZZ_CHECK(pos.scores[0] == score.yourPoints && pos.scores[1] == score.opponentPoints,
               "scores after the award");
    return 0;
}
