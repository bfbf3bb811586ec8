#pragma once
// Puts a loaded table into a chosen position (hands, laid chain, boneyard, seat on turn) and
// drives the human's finger in pixels, for the table's tests; also the modes' names and the
// positions several of them play from.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "match/chain.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "table_fixture.h"

// A position to play from. Tiles named nowhere are set aside (in no hand, not in the boneyard).
struct Position {
    std::vector<int> human;
    std::vector<int> opponent;
    std::vector<std::pair<int, int>> laid;  // (tile, laid tile it attaches to; kStartOfBoard first)
    std::vector<int> yard;                  // the boneyard, before the panel's shuffle
    int turn = 0;                           // the seat whose turn then starts
};

// The modes as the fixtures take them, and their names for test labels.
inline constexpr int Draw = static_cast<int>(GameType::Draw);
inline constexpr int Block = static_cast<int>(GameType::Block);
inline constexpr int AllFives = static_cast<int>(GameType::AllFives);

inline const char* ModeName(int mode) {
    return mode == Draw ? "Draw" : mode == Block ? "Block" : "AllFives";
}

// [2|4] then [4|6]: open ends 2 and 6. The human holds [2|6] (targets [2|4] and [4|6], in that
// order), [6|6] (the single target [4|6]) and the unplayable [1|1]; the opponent cannot answer
// on the 2.
inline Position TwoEnds() {
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}, {TileId(4, 6), TileId(2, 4)}};
    p.human = {TileId(2, 6), TileId(6, 6), TileId(1, 1)};
    p.opponent = {TileId(0, 0), TileId(0, 3), TileId(3, 5)};
    p.yard = {TileId(3, 3), TileId(1, 3)};
    return p;
}

// The same, but the opponent can answer on the 2 with [0|2].
inline Position TwoEndsWithAnAnswer() {
    Position p = TwoEnds();
    p.opponent[0] = TileId(0, 2);
    return p;
}

// Nothing in the human's hand fits [6|6]; the boneyard holds three tiles, [5|6] among them.
inline Position MustDraw() {
    Position p;
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    p.human = {TileId(0, 1), TileId(1, 2)};
    p.opponent = {TileId(4, 6), TileId(1, 1)};
    p.yard = {TileId(0, 0), TileId(2, 3), TileId(5, 6)};
    return p;
}

// Replaces the dealt hand by `pos`, lets the tiles glide and the camera settle, then starts the
// turn of `pos.turn` as the turn cycle would at the start of a hand.
inline void Stage(TableFixture& f, const Position& pos) {
    GameManager& gm = f.gm();
    ClearTable(f);
    gm.handEnded = false;
    gm.onBoneYard = false;
    gm.showItsYourTurnHint = false;
    gm.layout().boneYardContainer->SetActive(false);
    gm.layout().boneYardContainer->anchoredPosition = {580, 0};

    for (int id : pos.human) gm.InstantiateDominoesInHand(id, 0);
    for (int id : pos.opponent) gm.InstantiateDominoesInHand(id, 1);
    for (auto [tile, target] : pos.laid) gm.LayDomino(tile, target);
    gm.boneyardDominoes = pos.yard;
    gm.InstantiateBoneyard();
    gm.DisplayPlayerHands();

    // Frozen input while the board settles: no seat 0 turn yet.
    gm.playerTurn = 1;
    if (!pos.laid.empty()) {
        gm.LayDominoesOnBoard();
        ASSERT_TRUE(f.RunUntil([&] { return !gm.adjustingCamera && !gm.adjustingCameraPos; }, 10));
        f.RunFor(0.5);
    }
    f.observer.messages.clear();
    f.observer.draws.clear();
    f.observer.passes.clear();
    f.sounds.clear();
    gm.playerTurn = pos.turn;
    // The rules take up the staged hand.
    ASSERT_TRUE(gm.RebuildFlowFromTable());
    gm.NextTurn(false);
}

// Pixels of a point in bottom-centre UI units (x from the centre line, y up from the bottom).
inline plat::Vec2 PixelOfUI(TableFixture& f, plat::Vec2 ui) {
    const GameManager& gm = f.gm();
    return {(ui.x + gm.screenSizeUI.x / 2) / gm.screenSizeUI.x * gm.screenSize.x,
            ui.y / gm.screenSizeUI.y * gm.screenSize.y};
}

// The screen pixel of a laid tile's on-table position.
inline plat::Vec2 PixelOfLaid(TableFixture& f, int tile) {
    plat::Vec3 s =
        f.scene().camera().WorldToScreenPoint(f.gm().tileObjects[tile].trans->position());
    return {s.x, s.y};
}

inline plat::Vec2 PixelOfHandTile(TableFixture& f, int tile) {
    return f.PixelOf(*f.gm().dominosUIRects.at(tile));
}

// Puts the finger down at `from` and keeps it there for one frame (the pick-up frame).
inline void FingerDown(TableFixture& f, plat::Vec2 from) {
    f.backend.TouchDown(from);
    f.Step();
}

// Moves the held finger to `to` in a straight line over `seconds` (at least one frame).
inline void FingerMove(TableFixture& f, plat::Vec2 from, plat::Vec2 to, double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds / f.dt + 0.5));
    for (int i = 1; i <= frames; ++i) {
        f.backend.TouchMove(from +
                            (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        f.Step();
    }
}

// Lifts the finger (where it was last seen) and steps the release frame.
inline void FingerUp(TableFixture& f, plat::Vec2 at) {
    f.backend.TouchUp(at);
    f.Step();
}

// A whole drag: down at `from`, `seconds` of movement to `to`, a short rest, release.
inline void Drag(TableFixture& f, plat::Vec2 from, plat::Vec2 to, double seconds = 0.5) {
    FingerDown(f, from);
    FingerMove(f, from, to, seconds);
    f.Step();
    FingerUp(f, to);
}

inline bool InHand(const GameManager& gm, int tile) {
    const auto& hand = gm.players[0].idsInHand;
    return std::find(hand.begin(), hand.end(), tile) != hand.end();
}

inline bool IsLaid(const GameManager& gm, int tile) {
    return std::find(gm.Chain().layed_ids.begin(), gm.Chain().layed_ids.end(), tile) !=
           gm.Chain().layed_ids.end();
}

inline int CountMessages(const TableFixture& f, const std::string& text) {
    return static_cast<int>(
        std::count(f.observer.messages.begin(), f.observer.messages.end(), text));
}

inline int CountSounds(const TableFixture& f, const std::string& name) {
    return static_cast<int>(std::count_if(f.sounds.begin(), f.sounds.end(),
                                          [&](const RecordedSound& s) { return s.name == name; }));
}
