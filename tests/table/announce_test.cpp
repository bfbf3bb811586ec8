// What the screen reader is told at the table: the focus walk, the lay with its touching pips,
// the turn, an opponent's draw without its tile, the banner's messages, in the chosen language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/chain.h"
#include "platform/input.h"
#include "table/announcer.h"
#include "touch_stage.h"

namespace {

using plat::Key;

// A table whose spoken lines are collected in order in said. The hook captures this, so the object
// must stay where it was built.
struct Listening {
    explicit Listening(int mode) : f(mode) {
        // Set before Load, so that lines spoken while the table loads are caught too.
        f.ctx.announce = [this](const std::string& s) { said.push_back(s); };
        f.Load();
    }
    // Queues all the keys and then runs a single step, so after a list such as Left, Activate
    // said.back() is the last line the whole list produced.
    void Press(std::initializer_list<Key> keys) {
        for (Key k : keys) f.backend.engine().input().PushKey(k);
        f.Step();
    }
    bool Said(const std::string& s) const {
        return std::find(said.begin(), said.end(), s) != said.end();
    }
    TableFixture f;
    std::vector<std::string> said;
};

TEST(Announcements, FocusLayAndTurnAreSpokenWithTheTouchingPips) {
    Listening l(Block);
    Stage(l.f, TwoEndsWithAnAnswer());
    EXPECT_TRUE(l.Said("Your turn"));
    GameManager& gm = l.f.gm();
    while (gm.keyFocusTile != TileId(2, 6)) l.Press({Key::Next});
    EXPECT_EQ(l.said.back(), "six-two, can go on the two or the six");
    l.Press({Key::Right});
    EXPECT_EQ(l.said.back(), "double six, can go on the six");
    // Left goes back to six-two and Activate picks it up. It fits two ends: the two is offered
    // first, and Up then moves to the six.
    l.Press({Key::Left, Key::Activate});
    EXPECT_EQ(l.said.back(), "on the two");
    l.Press({Key::Up});
    EXPECT_EQ(l.said.back(), "on the six");
    l.said.clear();
    l.Press({Key::Activate});
    ASSERT_GE(l.said.size(), 2u);
    EXPECT_EQ(l.said[0], "You laid six-two on the six");
    EXPECT_EQ(l.said[1], "Opponent's turn");
    l.f.RunFor(1.5);
    EXPECT_TRUE(l.Said("Opponent laid two-blank on the two")) << ::testing::PrintToString(l.said);
}

TEST(Announcements, AnOpponentsDrawIsSpokenWithoutItsTile) {
    Listening l(Draw);
    Position p;
    // The only open pip is six and the opponent holds 1-2 and 1-1, so it has to draw; in the yard
    // just 4-6 fits.
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    p.human = {TileId(0, 1), TileId(5, 6)};
    p.opponent = {TileId(1, 2), TileId(1, 1)};
    p.yard = {TileId(0, 0), TileId(2, 3), TileId(4, 6)};
    p.turn = 1;
    Stage(l.f, p);
    l.f.RunUntil([&] { return l.f.gm().playerTurn == 0; }, 20);
    ASSERT_FALSE(l.f.observer.draws.empty());
    EXPECT_TRUE(l.Said("Opponent drew a tile"));
    for (const auto& [seat, tile] : l.f.observer.draws)
        for (const std::string& s : l.said) {
            // Only lines about drawing are searched, since the same tile may rightly be named
            // later, when it is laid.
            if (s.find("drew") != std::string::npos) {
                EXPECT_EQ(s.find(SayTile(tile)), std::string::npos) << s;
            }
        }
    // The simulator's observer behind the announcer heard the same events.
    EXPECT_EQ(l.f.observer.draws.back().first, 1);
}

TEST(Announcements, BannerMessagesAreSpokenOnOneLine) {
    Listening l(Block);
    Position p = TwoEndsWithAnAnswer();
    // The open ends are two and six, and 1-1 matches neither.
    p.human = {TileId(1, 1)};  // nothing fits: the player must pass
    p.yard = {};
    Stage(l.f, p);
    EXPECT_TRUE(l.Said("No more valid move You have to pass")) << ::testing::PrintToString(l.said);
    EXPECT_TRUE(l.Said("You pass"));
}

TEST(Announcements, SpokenInTheChosenLanguage) {
    Listening l(Block);
    // Chosen before staging, because the turn is already announced by the time Stage returns.
    ASSERT_TRUE(l.f.language.SetLanguage("es"));
    Stage(l.f, TwoEndsWithAnAnswer());
    EXPECT_TRUE(l.Said("Tu turno"));
    GameManager& gm = l.f.gm();
    while (gm.keyFocusTile != TileId(2, 6)) l.Press({Key::Next});
    EXPECT_EQ(l.said.back(), "seis-dos, va en el dos o en el seis");
    // Picks up six-two, moves from the two to the six and lays it, all in one step.
    l.Press({Key::Activate, Key::Up, Key::Activate});
    EXPECT_TRUE(l.Said("Pusiste seis-dos en el seis"));
}

}  // namespace
