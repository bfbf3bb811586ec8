#include "match/levels.h"

#include <algorithm>
#include <bit>

namespace levels {
namespace {

using kernel::Bit;
using kernel::Move;
using kernel::MoveList;
using kernel::Position;
using kernel::TileMask;

constexpr Move kNoMove{-1, -1};

TileMask TilesWith(unsigned pips) {
    return kernel::TilesWithPips(pips);
}

// What Medium weighs a move with, from the mover's side of the table.
struct MediumInputs {
    const Position& pos;
    int seat;
    TileMask hand;
    std::array<unsigned, 4> lacking;  // pips each seat has shown it lacks
    TileMask unseen;                  // tiles the mover cannot see; 0: skip the reply estimate
    std::array<int, 4> counts;        // hand sizes
};

// The most the seat after the mover could score with one of the unseen tiles it may hold, on
// average over those tiles.
double ReplyThreat(const Position& after, TileMask unseen, unsigned lacking) {
    TileMask candidates =
        unseen & ~TilesWith(lacking) & kernel::TilesWithPips(kernel::OpenPips(after));
    const int all = kernel::Count(unseen & ~TilesWith(lacking));
    if (all == 0) return 0;
    int total = 0;
    MoveList replies;
    kernel::LegalMovesOf(after, candidates, replies);
    int tile = -1, best = 0;
    for (const Move& r : replies) {
        if (r.tile != tile) {
            total += best;
            tile = r.tile;
            best = 0;
        }
        const int sum = kernel::OpenSumAfter(after, r);
        if (sum > 0 && sum % 5 == 0) best = std::max(best, sum);
    }
    total += best;
    return static_cast<double>(total) / all;
}

// Medium's score of a move (higher is better); integers in hundredths of a point.
double MediumScore(const MediumInputs& in, Move m) {
    Position after = in.pos;
    kernel::LayOnBoard(after, m);
    const TileMask rest = in.hand & ~Bit(m.tile);
    const int players = in.pos.players;
    const int next = NextSeat(in.seat, players);
    const bool nextIsOpponent = SideOfSeat(next, players) != SideOfSeat(in.seat, players);
    double score = 0;
    if (rest == 0) score += 100000;  // going out ends the hand in our favour
    if (in.pos.mode == GameType::AllFives) {
        const int sum = kernel::OpenSum(after);
        if (sum > 0 && sum % 5 == 0) score += 100.0 * sum;
        if (in.unseen && nextIsOpponent)
            score -= 60.0 * ReplyThreat(after, in.unseen, in.lacking[static_cast<size_t>(next)]);
    }
    // Heavy tiles and doubles cost the most when the hand ends blocked or lost.
    score += 20.0 * kernel::PipSum(m.tile);
    const auto& v = kTilePips[static_cast<size_t>(m.tile)];
    if (v[0] == v[1]) score += 80;
    // Keep suits held: the tiles that will still fit the board after this move.
    const unsigned open = kernel::OpenPips(after);
    score += 30.0 * kernel::Count(rest & TilesWith(open));
    // The pips an opponent lacks: leave them open to it, and do not strand a partner.
    const unsigned nextLacks = in.lacking[static_cast<size_t>(next)];
    if (nextIsOpponent) {
        if (open != 0 && (open & ~nextLacks) == 0) score += 400;
        score += 60.0 * kernel::Count(open & nextLacks);
    } else if (open != 0 && (open & ~nextLacks) == 0) {
        score -= 200;
    }
    return score;
}

Move MediumPick(const MediumInputs& in, const MoveList& moves) {
    Move best = kNoMove;
    double bestScore = 0;
    for (const Move& m : moves) {
        const double s = MediumScore(in, m);
        if (best.tile < 0 || s > bestScore) {
            best = m;
            bestScore = s;
        }
    }
    return best;
}

// Draw counts of a seat before each of its observations, and in all.
int DrawsOf(const SeatView& view, int seat) {
    int draws = 0;
    for (const Observation& o : view.observations)
        if (o.seat == seat && o.drew) ++draws;
    return draws;
}

// The pips each held tile of `seat` is known to lack: slot k (0 the oldest) lacks forbidden[k].
// An observation binds the tiles the seat held then; of the tiles it holds now, at most as many
// as it drew since may be newer, so the oldest count - drawsSince of them are bound.
std::vector<unsigned> ForbiddenSlots(const SeatView& view, int seat) {
    const int count = view.handCounts[static_cast<size_t>(seat)];
    std::vector<unsigned> forbidden(static_cast<size_t>(std::max(count, 0)), 0);
    const int draws = DrawsOf(view, seat);
    int before = 0;
    for (const Observation& o : view.observations) {
        if (o.seat != seat) continue;
        const int bound = count - (draws - before);
        for (int k = 0; k < bound; ++k) forbidden[static_cast<size_t>(k)] |= o.pips;
        if (o.drew) ++before;
    }
    return forbidden;
}

// Medium at every seat of a play-out, with what each seat has shown it lacks there: a seat that
// passed lacks the pips it passed on; one that drew until a tile fitted lacked exactly the pips
// it drew on (it lays the tile that came, so it keeps none of them).
class MediumSeats {
  public:
    Move operator()(const Position& pos, int seat) {
        if (drew_) lacking_[static_cast<size_t>(seat)] = kernel::OpenPips(pos);
        drew_ = false;
        kernel::LegalMoves(pos, seat, moves_);
        const MediumInputs in{pos,      seat, pos.hands[static_cast<size_t>(seat)],
                              lacking_, 0,    {0, 0, 0, 0}};
        return MediumPick(in, moves_);
    }
    void Drew(const Position&, int) { drew_ = true; }
    void Passed(const Position& pos, int seat) {
        lacking_[static_cast<size_t>(seat)] |= kernel::OpenPips(pos);
        drew_ = false;
    }

  private:
    std::array<unsigned, 4> lacking_{};
    MoveList moves_;
    bool drew_ = false;  // the seat on turn drew this turn
};

MediumInputs InputsOf(const SeatView& view) {
    MediumInputs in{view.board, view.seat,         view.board.hands[static_cast<size_t>(view.seat)],
                    {},         HiddenTiles(view), view.handCounts};
    for (int s = 0; s < view.board.players; ++s)
        in.lacking[static_cast<size_t>(s)] = s == view.seat ? 0u : VoidPips(view, s);
    return in;
}

}  // namespace

SeatView ViewOfTable(const Board& board, const std::vector<PlayerManager>& players,
                     size_t boneyardCount, int seat, GameType mode, int yourPoints,
                     int opponentPoints, std::span<const Observation> observations) {
    SeatView view;
    view.seat = seat;
    const int seats = static_cast<int>(std::min<size_t>(players.size(), 4));
    kernel::Position& pos = view.board;
    pos = kernel::NewPosition(mode, seats);
    pos.spinnerRule = board.gameHasSpinner;
    pos.boneyard = 0;
    kernel::ReplayBoard(pos, board);
    for (int s = 0; s < seats; ++s) {
        const PlayerManager& p = players[static_cast<size_t>(s)];
        view.handCounts[static_cast<size_t>(s)] = static_cast<int>(p.idsInHand.size());
        if (p.hasPassed) pos.passed |= static_cast<uint8_t>(1u << s);
    }
    for (int id : players[static_cast<size_t>(seat)].idsInHand)
        pos.hands[static_cast<size_t>(seat)] |= Bit(id);
    view.boneyardCount = static_cast<int>(boneyardCount);
    pos.turn = static_cast<int8_t>(seat);
    pos.scores = {static_cast<int16_t>(yourPoints), static_cast<int16_t>(opponentPoints)};
    view.observations.assign(observations.begin(), observations.end());
    return view;
}

TileMask HiddenTiles(const SeatView& view) {
    return kernel::kAllTiles & ~view.board.laid & ~view.board.hands[static_cast<size_t>(view.seat)];
}

unsigned VoidPips(const SeatView& view, int seat) {
    // Pips bound on every held tile but at most one (the one a draw just brought, which it may
    // well have laid at once).
    const std::vector<unsigned> forbidden = ForbiddenSlots(view, seat);
    const int count = static_cast<int>(forbidden.size());
    const int draws = DrawsOf(view, seat);
    unsigned pips = 0;
    int before = 0;
    for (const Observation& o : view.observations) {
        if (o.seat != seat) continue;
        if (o.drew) ++before;
        if (count > 0 && draws - before <= 0) pips |= o.pips;
    }
    return pips;
}

Position SampleHidden(const SeatView& view, base::Random& random) {
    struct Slot {
        int seat;
        unsigned forbidden;
    };
    std::vector<Slot> slots;
    for (int s = 0; s < view.board.players; ++s) {
        if (s == view.seat) continue;
        for (unsigned f : ForbiddenSlots(view, s)) slots.push_back({s, f});
    }
    // The most bound slots take their tiles first.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return kernel::Count(a.forbidden) > kernel::Count(b.forbidden);
    });
    const TileMask hidden = HiddenTiles(view);
    for (int attempt = 0; attempt < 24; ++attempt) {
        // After many failed attempts the observations are given up (a record resumed
        // mid-hand, say): counts still hold.
        const bool honour = attempt < 20;
        Position pos = view.board;
        TileMask pool = hidden;
        bool ok = true;
        for (const Slot& slot : slots) {
            TileMask allowed = pool & (honour ? ~TilesWith(slot.forbidden) : kernel::kAllTiles);
            if (allowed == 0) {
                ok = false;
                break;
            }
            int n = random.Range(kernel::Count(allowed));
            for (; n > 0; --n) allowed &= allowed - 1;
            const int tile = std::countr_zero(allowed);
            pos.hands[static_cast<size_t>(slot.seat)] |= Bit(tile);
            pool &= ~Bit(tile);
        }
        if (!ok) continue;
        pos.boneyard = pool;
        return pos;
    }
    Position pos = view.board;
    pos.boneyard = hidden;
    return pos;
}

Move ChooseMedium(const SeatView& view) {
    MoveList moves;
    kernel::LegalMoves(view.board, view.seat, moves);
    if (moves.empty()) return kNoMove;
    return MediumPick(InputsOf(view), moves);
}

void PlayOutMedium(Position& pos, kernel::Rng& random) {
    kernel::PlayHand(pos, MediumSeats{}, random);
}

double MatchValue(const Position& pos, int side) {
    const int mine = pos.scores[static_cast<size_t>(side)];
    const int theirs = pos.scores[static_cast<size_t>(1 - side)];
    if (pos.status == kernel::Status::MatchEnded) return mine >= pos.target ? 1.0 : 0.0;
    const double lead = static_cast<double>(mine - theirs) / pos.target;
    return std::clamp(0.5 + 0.5 * lead, 0.01, 0.99);
}

void HardSearch::Start(const SeatView& view, uint64_t seed, int budget) {
    view_ = view;
    kernel::LegalMoves(view_.board, view_.seat, candidates_);
    value_.assign(static_cast<size_t>(candidates_.count), 0.0);
    random_.Seed(seed);
    played_ = 0;
    sample_index_ = 0;
    candidate_ = 0;
    samples_ = candidates_.count > 0 ? std::max(1, budget / candidates_.count) : 0;
    // One move (or none) needs no search.
    done_ = candidates_.count <= 1;
}

bool HardSearch::Step(int playouts) {
    const int side = SideOfSeat(view_.seat, view_.board.players);
    for (int n = 0; n < playouts && !done_; ++n) {
        if (candidate_ == 0) {
            sample_ = SampleHidden(view_, random_);
            sampleSeed_ = (static_cast<uint64_t>(random_.Range(1 << 30)) << 30) ^
                          static_cast<uint64_t>(random_.Range(1 << 30));
        }
        // Every candidate meets the same sample and the same draws.
        Position pos = sample_;
        kernel::Rng draws(sampleSeed_);
        const Move first = candidates_.moves[static_cast<size_t>(candidate_)];
        kernel::PlayTurn(
            pos, [first](const Position&, int) { return first; }, draws);
        PlayOutMedium(pos, draws);
        value_[static_cast<size_t>(candidate_)] += MatchValue(pos, side);
        ++played_;
        if (++candidate_ == candidates_.count) {
            candidate_ = 0;
            if (++sample_index_ >= samples_) done_ = true;
        }
    }
    return done_;
}

Move HardSearch::best() const {
    if (candidates_.count == 0) return kNoMove;
    int best = 0;
    for (int k = 1; k < candidates_.count; ++k)
        if (value_[static_cast<size_t>(k)] > value_[static_cast<size_t>(best)]) best = k;
    return candidates_.moves[static_cast<size_t>(best)];
}

Move ChooseHard(const SeatView& view, uint64_t seed, int budget) {
    HardSearch search;
    search.Start(view, seed, budget);
    while (!search.Step(1 << 20)) {
    }
    return search.best();
}

}  // namespace levels
