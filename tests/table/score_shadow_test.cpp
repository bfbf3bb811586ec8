// The All Fives score pop-up's shadows: an outline copied over every scored end that swells
// and fades while the points label appears. A shadow grows past its tile, over the tile's
// neighbours, so it belongs under the tiles: drawn before every body and face of the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_end_stage.h"
#include "platform/draw/quads.h"

namespace {

struct ShadowCase {
    const char* name;
    TablePosition position;  // seat 1 on turn lays its first tile, which scores
    size_t shadows;          // scored ends
};

TEST(ScoreShadow, DrawnUnderEveryTile) {
    const ShadowCase cases[] = {
        // The first tile of the hand, (5,5), is its own scored end: it has laying number 0,
        // so its body has the lowest drawing order a tile takes.
        {"FirstTileScores", {{{TileId(6, 6)}, {TileId(5, 5), TileId(2, 6)}}, {}, {}, 1}, 1},
        // (1,5) on (0,1): the ends 0 and 5 score 5.
        {"SecondTileScores",
         {{{TileId(6, 6)}, {TileId(1, 5), TileId(2, 6)}}, {{TileId(0, 1), kStartOfBoard}}, {}, 1},
         2},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture f(static_cast<int>(GameType::AllFives), 2);
        f.Load();
        Freeze(f, c.position);
        GameManager& gm = f.gm();
        gm.BuildListOfPossibleMoves();
        gm.PlayOpponent();
        ASSERT_TRUE(gm.allFivesPopupRunning);
        f.RunFor(0.6);  // past the pop-up's half-second wait, into the swell and fade

        // The order both backends draw the table in.
        const std::vector<plat::draw::TableSprite> drawn =
            plat::draw::CollectTableSprites(f.scene().root());
        std::vector<size_t> shadows, tiles;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const std::string& name = drawn[i].transform->name;
            if (name == "tile_shadow") shadows.push_back(i);
            if (name.rfind("domino_", 0) == 0) tiles.push_back(i);
        }
        ASSERT_EQ(shadows.size(), c.shadows);
        ASSERT_EQ(tiles.size(), 4 * gm.Chain().layed_ids.size());  // body, two faces, groove
        for (size_t s : shadows) {
            // Each shadow hangs under the tile it marks.
            EXPECT_EQ(drawn[s].transform->parent()->name.rfind("domino_", 0), 0u);
            for (size_t t : tiles)
                EXPECT_LT(s, t) << "a shadow is drawn over " << drawn[t].transform->name
                                << " (sprite order " << drawn[t].sprite->sortingOrder << ")";
        }
    }
}

}  // namespace
