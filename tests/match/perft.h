#pragma once
// Perft over the rules: from a position, walk every distinct lay sequence to the end of the hand
// and count the leaves, with a checksum of the scores each leaf ends with. A table of positions
// and their counts pins the legal moves, the draws and passes, the hand ends and the awards at
// once: any change of the rules moves a count or a checksum.
//
// The walker does not know the rules type. It calls a "position ops" object:
//   using State = ...;                          a copyable state of a hand and its match
//   bool Ended(const State&)                    the hand is over (domino, blocked, or the match
//                                               ended by a count)
//   template <class F> void ForEachLay(const State&, F&& f)
//                                               calls f(child) for each legal lay of the seat on
//                                               turn, in the rules' move order, the turn handed on
//   bool CanDraw(const State&)                  the seat on turn may draw (its mode has a
//                                               boneyard and the boneyard is not empty)
//   State DrawLowest(const State&)              the seat on turn draws the boneyard's lowest id
//   State Pass(const State&)                    the seat on turn passes, the turn handed on
//   uint64_t LeafValue(const State&)            the leaf's contribution to the checksum (the
//                                               scores once the hand is decided)
// so the match flow and the kernel can be counted by the same walker against the same table.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace perft {

struct Count {
    uint64_t leaves = 0;
    uint64_t checksum = 0;
    friend bool operator==(const Count&, const Count&) = default;
};

// The children of a node, by perft's own convention: every legal lay; with none, one draw (the
// lowest tile id of the boneyard) when the seat may draw, else one pass. A draw keeps the turn,
// so the seat that drew branches again at the child.
template <class Ops, class F>
void ForEachChild(const Ops& ops, const typename Ops::State& state, F&& f) {
    bool laid = false;
    ops.ForEachLay(state, [&](const typename Ops::State& child) {
        laid = true;
        f(child);
    });
    if (laid) return;
    if (ops.CanDraw(state))
        f(ops.DrawLowest(state));
    else
        f(ops.Pass(state));
}

template <class Ops>
void Walk(const Ops& ops, const typename Ops::State& state, Count& count) {
    if (ops.Ended(state)) {
        ++count.leaves;
        count.checksum += ops.LeafValue(state);
        return;
    }
    ForEachChild(ops, state, [&](const typename Ops::State& child) { Walk(ops, child, count); });
}

// The leaves and the checksum of every lay sequence from `state` to the end of its hand.
template <class Ops>
Count Perft(const Ops& ops, const typename Ops::State& state) {
    Count count;
    Walk(ops, state, count);
    return count;
}

// Follows the first child `plies` times (fewer if the hand ends first): the first legal lay, or
// the draw or pass the convention gives. Rows start there so their trees stay small.
template <class Ops>
typename Ops::State FirstLine(const Ops& ops, typename Ops::State state, int plies) {
    for (int i = 0; i < plies && !ops.Ended(state); ++i) {
        bool taken = false;
        typename Ops::State next = state;
        ForEachChild(ops, state, [&](const typename Ops::State& child) {
            if (!taken) next = child;
            taken = true;
        });
        state = std::move(next);
    }
    return state;
}

}  // namespace perft
