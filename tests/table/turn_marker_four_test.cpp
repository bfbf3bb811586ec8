// The lasting turn marker at a table of four: the partner's under the top row, each side
// opponent's under its own row (and nowhere else), kept under that row as the row grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table/turn_messages.h"
#include "touch_stage.h"

namespace {

struct Box {
    plat::Vec2 min, max;
};

Box PixelsOf(const plat::Widget& w) {
    const plat::Rect r = w.CanvasRect();
    return {w.canvas()->CanvasToScreen(r.min), w.canvas()->CanvasToScreen(r.max)};
}

// Which markers show, with the words of the one under the top row.
struct Shown {
    bool you, top, left, right;
    std::string topText;
};

Shown ShownMarkers(GameManager& gm) {
    const TableLayout& L = gm.layout();
    return {L.turnMarkerYou->activeInHierarchy(), L.turnMarkerOther->activeInHierarchy(),
            L.turnMarkerLeft->activeInHierarchy(), L.turnMarkerRight->activeInHierarchy(),
            L.turnMarkerOtherText->text};
}

// The text shown inside a widget (its first text child).
std::string TextIn(const plat::Widget& w) {
    for (const plat::Widget* c : w.children())
        if (c->text()) return c->text()->text;
    return "";
}

// A dealt table of `players` seats at `screen`, the hand under way.
void Deal(TableFixture& f) {
    f.Load();
    ASSERT_TRUE(f.RunUntil(
        [&] {
            const GameManager& gm = f.gm();
            return !gm.players.empty() && gm.players.back().dominoes_in_hand > 0 &&
                   !gm.Chain().layed_ids.empty();
        },
        20));
}

TEST(FourSeatTurnMarker, EachSeatHasItsOwnMarker) {
    struct Case {
        int seat;
        bool handEnded;
        Shown expect;
    };
    const Case cases[] = {
        {0, false, {true, false, false, false, ""}},
        {1, false, {false, true, false, false, "Partner is thinking..."}},
        {2, false, {false, false, true, false, ""}},
        {3, false, {false, false, false, true, ""}},
        {2, true, {false, false, false, false, ""}},
        {3, true, {false, false, false, false, ""}},
    };
    TableFixture f(Draw, 4);
    Deal(f);
    GameManager& gm = f.gm();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "seat " << c.seat << (c.handEnded ? ", hand over" : ""));
        gm.playerTurn = c.seat;
        gm.handEnded = c.handEnded;
        gm.ShowTurnMarker();
        const Shown s = ShownMarkers(gm);
        EXPECT_EQ(s.you, c.expect.you);
        EXPECT_EQ(s.top, c.expect.top);
        EXPECT_EQ(s.left, c.expect.left);
        EXPECT_EQ(s.right, c.expect.right);
        if (c.expect.top) {
            EXPECT_EQ(s.topText, c.expect.topText);
        }
    }
    EXPECT_EQ(TextIn(*gm.layout().turnMarkerLeft), "Thinking...");
    EXPECT_EQ(TextIn(*gm.layout().turnMarkerRight), "Thinking...");
}

// At a table of two nothing changes: the opponent's marker is under the top row.
TEST(FourSeatTurnMarker, TwoSeatsKeepTheTopMarker) {
    TableFixture f(Draw, 2);
    Deal(f);
    GameManager& gm = f.gm();
    gm.playerTurn = 1;
    gm.ShowTurnMarker();
    const Shown s = ShownMarkers(gm);
    EXPECT_TRUE(s.top);
    EXPECT_EQ(s.topText, "Opponent is thinking...");
    EXPECT_FALSE(s.left || s.right || s.you);
}

// A side marker stands just under its own row, over the same column, on screen, at the phone's
// size as at the default one, also after the row has grown by two drawn tiles.
TEST(FourSeatTurnMarker, SideMarkerStaysUnderItsRow) {
    for (plat::Vec2 screen : {plat::Vec2{1080, 1920}, plat::Vec2{390, 844}}) {
        TableFixture f(Draw, 4, 7, screen);
        Deal(f);
        GameManager& gm = f.gm();
        for (int grow = 0; grow < 2; ++grow) {
            for (int seat : {2, 3}) {
                SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y << " seat " << seat
                                                  << " grown " << grow);
                gm.playerTurn = seat;
                gm.ShowTurnMarker();
                const TableLayout& L = gm.layout();
                const plat::Widget& marker = seat == 2 ? *L.turnMarkerLeft : *L.turnMarkerRight;
                const plat::Widget* row = seat == 2 ? L.leftOpponentHand : L.rightOpponentHand;
                ASSERT_TRUE(marker.activeInHierarchy());
                const Box m = PixelsOf(marker);
                Box tiles{{1e9f, 1e9f}, {-1e9f, -1e9f}};
                for (const plat::Widget* t : row->children()) {
                    if (!t->activeSelf()) continue;
                    const Box b = PixelsOf(*t);
                    tiles.min = {std::min(tiles.min.x, b.min.x), std::min(tiles.min.y, b.min.y)};
                    tiles.max = {std::max(tiles.max.x, b.max.x), std::max(tiles.max.y, b.max.y)};
                }
                ASSERT_LT(tiles.min.x, tiles.max.x) << "the row holds tiles";
                // Under the lowest tile (y grows upwards), and close under it.
                const float tileWidth = tiles.max.x - tiles.min.x;
                EXPECT_LE(m.max.y, tiles.min.y);
                EXPECT_GE(m.max.y, tiles.min.y - tileWidth);
                // Over the row's column, from the row's own edge of the screen.
                EXPECT_LT(std::max(m.min.x, tiles.min.x), std::min(m.max.x, tiles.max.x));
                EXPECT_GE(m.min.x, 0);
                EXPECT_LE(m.max.x, screen.x);
                if (seat == 2) {
                    EXPECT_LT(m.max.x, screen.x / 2);
                } else {
                    EXPECT_GT(m.min.x, screen.x / 2);
                }
            }
            // Both side seats draw a tile: their rows grow downwards too.
            for (int seat : {2, 3}) {
                ASSERT_FALSE(gm.boneyardDominoes.empty());
                gm.InstantiateDominoesInHand(gm.boneyardDominoes.back(), seat);
            }
            gm.DisplayPlayerHands();
        }
    }
}

TEST(FourSeatTurnMarker, PlaceByTurnAndTable) {
    struct Case {
        int turn, players;
        bool handEnded, gameEnded;
        TurnMarkerPlace expected;
    };
    const Case cases[] = {
        {0, 4, false, false, TurnMarkerPlace::YourRow},
        {1, 4, false, false, TurnMarkerPlace::TopRow},
        {2, 4, false, false, TurnMarkerPlace::LeftRow},
        {3, 4, false, false, TurnMarkerPlace::RightRow},
        {1, 2, false, false, TurnMarkerPlace::TopRow},
        {2, 2, false, false, TurnMarkerPlace::None},
        {3, 4, true, false, TurnMarkerPlace::None},
        {2, 4, false, true, TurnMarkerPlace::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn << " of " << c.players);
        EXPECT_EQ(TurnMarkerPlaceFor(c.turn, c.players, c.handEnded, c.gameEnded), c.expected);
    }
}

}  // namespace
