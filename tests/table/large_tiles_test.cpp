// Larger tiles for the human's hand: on phones and the desktop sizes the tiles grow where the
// row leaves room, fall back to the row's width when many are held, and never reach the screen's
// bottom edge, the turn marker or the board; the pause panel's switch stores the choice and lays
// the hand again at once; picking up, dropping, drawing and a resumed match follow the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hand_end_stage.h"
#include "match/saved.h"
#include "match/text_keys.h"
#include "table/prefs_keys.h"
#include "touch_stage.h"

namespace {

constexpr float kEps = 1e-3f;

struct Screen {
    const char* name;
    plat::Vec2 px;
};

// Phones at three device pixels to the CSS pixel (360 x 640 is also the desktop window at
// 1080 x 1920), the desktop window at its default size, and a narrow folding phone's outer
// screen, the tallest for its width, where the hand area's band limits the growth.
const Screen kScreens[] = {
    {"Phone360x640", {1080, 1920}}, {"Phone390x844", {1170, 2532}},  {"Phone412x915", {1236, 2745}},
    {"Desktop540x960", {540, 960}}, {"Narrow344x882", {1032, 2646}},
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

// A table loaded at `px`, with the larger-tiles switch stored before the scene came up or not.
struct Table {
    Table(plat::Vec2 px, bool large, int gameType = static_cast<int>(GameType::Draw),
          uint64_t seed = 7)
        : f(gameType, 2, seed, px) {
        if (large) f.prefs->SetInt(keys::kLargeTiles, 1);
        f.Load();
    }
    TableFixture f;
};

// The human holds `n` tiles, the opponent seven, [6|6] is laid, and it is the human's turn.
Position HandOf(int n) {
    Position p;
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    std::vector<int> free;
    for (int id = 0; id < kTileCount; ++id)
        if (id != TileId(6, 6)) free.push_back(id);
    for (int k = 0; k < n; ++k) p.human.push_back(free[static_cast<size_t>(k)]);
    for (int k = n; k < n + 7; ++k) p.opponent.push_back(free[static_cast<size_t>(k)]);
    for (size_t k = static_cast<size_t>(n) + 7; k < free.size(); ++k) p.yard.push_back(free[k]);
    return p;
}

// Where the tiles of a seat's row show on the canvas, left to right.
std::vector<plat::Rect> RowRects(GameManager& gm, int seat) {
    std::vector<plat::Rect> out;
    for (int id : gm.players[static_cast<size_t>(seat)].idsInHand)
        out.push_back(gm.dominosUIRects.at(id)->CanvasRect());
    std::sort(out.begin(), out.end(),
              [](const plat::Rect& a, const plat::Rect& b) { return a.min.x < b.min.x; });
    return out;
}

float ShownWidth(GameManager& gm) {
    return RowRects(gm, 0).front().size().x;
}

// The human's row lies on the screen, tile beside tile, above the screen's bottom edge and under
// both the turn marker and the board.
void ExpectRowFits(GameManager& gm) {
    const TableLayout& L = gm.layout();
    const plat::Rect screen = L.root->CanvasRect();
    const plat::Rect area = L.mainPlayerHandParent->CanvasRect();
    const plat::Rect marker = L.turnMarkerYou->CanvasRect();
    ASSERT_TRUE(L.turnMarkerYou->activeInHierarchy()) << "the human is on turn";
    const std::vector<plat::Rect> row = RowRects(gm, 0);
    ASSERT_FALSE(row.empty());
    EXPECT_GE(row.front().min.x, screen.min.x - kEps);
    EXPECT_LE(row.back().max.x, screen.max.x + kEps);
    for (size_t k = 0; k < row.size(); ++k) {
        SCOPED_TRACE("tile " + std::to_string(k));
        if (k + 1 < row.size()) {
            EXPECT_LE(row[k].max.x, row[k + 1].min.x + kEps);
        }
        EXPECT_GE(row[k].min.y, screen.min.y);
        EXPECT_LE(row[k].max.y, area.max.y) << "the board starts at " << area.max.y;
        EXPECT_LE(row[k].max.y, marker.min.y) << "the turn marker starts at " << marker.min.y;
    }
}

class LargeTilesOnScreen : public ::testing::TestWithParam<Screen> {};

// With few tiles held they are clearly larger; with a full or an overfull hand the row keeps to
// the screen's width and the tiles are still no smaller than without the switch. The board band
// and the opponent's row stay where they were.
TEST_P(LargeTilesOnScreen, HandGrowsWhereItFitsAndCoversNothing) {
    const Screen s = GetParam();
    const struct {
        int held;
        float atLeast;  // shown width with the switch over the width without
    } counts[] = {{3, 1.12f}, {5, 1.1f}, {7, 1.0f}, {13, 1.0f}};
    for (const auto& c : counts) {
        SCOPED_TRACE(std::to_string(c.held) + " tiles held");
        Table normal(s.px, false), large(s.px, true);
        for (Table* t : {&normal, &large}) {
            Stage(t->f, HandOf(c.held));
            t->f.Step();  // the turn marker shows from the turn's first frame
        }
        GameManager& n = normal.f.gm();
        GameManager& g = large.f.gm();
        ASSERT_EQ(g.players[0].idsInHand.size(), static_cast<size_t>(c.held));
        {
            SCOPED_TRACE("with the switch");
            ExpectRowFits(g);
        }
        {
            SCOPED_TRACE("without the switch");
            ExpectRowFits(n);
        }
        EXPECT_GE(ShownWidth(g), c.atLeast * ShownWidth(n) - kEps)
            << ShownWidth(g) << " against " << ShownWidth(n);

        EXPECT_FLOAT_EQ(g.paddingDownUI, n.paddingDownUI);
        EXPECT_FLOAT_EQ(g.boardHeightUI, n.boardHeightUI);
        const std::vector<plat::Rect> top = RowRects(g, 1), topBefore = RowRects(n, 1);
        ASSERT_EQ(top.size(), topBefore.size());
        for (size_t k = 0; k < top.size(); ++k) {
            EXPECT_NEAR(top[k].min.x, topBefore[k].min.x, kEps);
            EXPECT_NEAR(top[k].min.y, topBefore[k].min.y, kEps);
            EXPECT_NEAR(top[k].max.y, topBefore[k].max.y, kEps);
        }
    }
}

// The tile drawn from the boneyard joins the hand at the hand's larger size; the panel's own
// tiles stay apart and inside the panel.
TEST_P(LargeTilesOnScreen, DrawnTileTakesTheLargerSize) {
    const Screen s = GetParam();
    Table t(s.px, true);
    Position p;
    p.laid = {{TileId(6, 6), kStartOfBoard}};
    p.human = {TileId(0, 1), TileId(1, 2)};
    p.opponent = {TileId(4, 6), TileId(1, 1)};
    p.yard = {TileId(0, 0), TileId(2, 3), TileId(5, 6), TileId(0, 4)};
    Stage(t.f, p);
    GameManager& gm = t.f.gm();
    ASSERT_TRUE(gm.onBoneYard);
    t.f.RunFor(1.5);  // the panel is in
    ASSERT_GT(gm.widthDominoHandUI, gm.widthDominoMainPlayerUI);

    const plat::Rect area = gm.layout().boneYard->CanvasRect();
    std::vector<plat::Rect> panel;
    for (int id : gm.boneyardDominoes) panel.push_back(gm.dominosUIRects.at(id)->CanvasRect());
    for (size_t a = 0; a < panel.size(); ++a) {
        SCOPED_TRACE("panel tile " + std::to_string(a));
        EXPECT_GE(panel[a].min.x, area.min.x - kEps);
        EXPECT_LE(panel[a].max.x, area.max.x + kEps);
        EXPECT_GE(panel[a].min.y, area.min.y - kEps);
        EXPECT_LE(panel[a].max.y, area.max.y + kEps);
        for (size_t b = a + 1; b < panel.size(); ++b) {
            const bool apart = panel[a].max.x <= panel[b].min.x + kEps ||
                               panel[b].max.x <= panel[a].min.x + kEps ||
                               panel[a].max.y <= panel[b].min.y + kEps ||
                               panel[b].max.y <= panel[a].min.y + kEps;
            EXPECT_TRUE(apart) << "overlaps panel tile " << b;
        }
    }

    const plat::Vec2 held = RowRects(gm, 0).front().size();
    plat::Widget* drawn = gm.dominosUIRects.at(TileId(5, 6));
    t.f.backend.Tap(t.f.PixelOf(*drawn), t.f.dt);
    ASSERT_EQ(drawn->parent(), gm.layout().mainPlayerHand);
    const plat::Rect rect = drawn->CanvasRect();
    EXPECT_NEAR(rect.size().x, held.x, kEps);
    EXPECT_NEAR(rect.size().y, held.y, kEps);
    // Its faces were made for the larger tile and sit inside it.
    for (const char* part : {"face0", "face1"}) {
        const plat::Rect face = drawn->Find(part)->CanvasRect();
        EXPECT_GE(face.min.y, rect.min.y - kEps) << part;
        EXPECT_LE(face.max.y, rect.max.y + kEps) << part;
        EXPECT_GT(face.size().x, 0.9f * rect.size().x) << part;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LargeTilesOnScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch writes "largeTiles" and removes it again; the hand takes the new size at once,
// exactly as a table loaded with that choice lays it, faces included.
TEST(LargeTilesSwitch, IsKeptInTheStoreAndLaysTheHandAtOnce) {
    const plat::Vec2 phone{1170, 2532};
    Table t(phone, false), loadedLarge(phone, true);
    Stage(t.f, HandOf(4));
    Stage(loadedLarge.f, HandOf(4));
    GameManager& gm = t.f.gm();
    GameManager& want = loadedLarge.f.gm();
    plat::Widget* button = gm.layout().settingsLargeTilesButton;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->onClick);
    auto buttonText = [&] {
        for (plat::Widget* part : button->children())
            if (part->text()) return part->text()->text;
        return std::string();
    };
    const std::vector<plat::Rect> before = RowRects(gm, 0);
    const int sample = gm.players[0].idsInHand.front();
    const plat::Rect faceBefore = gm.dominosUIRects.at(sample)->Find("face0")->CanvasRect();

    gm.ShowSettings();
    t.f.RunFor(0.5);
    EXPECT_EQ(buttonText(), Text(texts::kLargeTilesOff));
    button->onClick();
    EXPECT_EQ(t.f.prefs->GetInt(keys::kLargeTiles), 1);
    EXPECT_EQ(buttonText(), Text(texts::kLargeTilesOn));
    const std::vector<plat::Rect> on = RowRects(gm, 0), wanted = RowRects(want, 0);
    ASSERT_EQ(on.size(), wanted.size());
    for (size_t k = 0; k < on.size(); ++k) {
        SCOPED_TRACE("tile " + std::to_string(k));
        EXPECT_NEAR(on[k].min.x, wanted[k].min.x, 0.01f);
        EXPECT_NEAR(on[k].max.x, wanted[k].max.x, 0.01f);
        EXPECT_NEAR(on[k].min.y, wanted[k].min.y, 0.01f);
        EXPECT_NEAR(on[k].max.y, wanted[k].max.y, 0.01f);
    }
    EXPECT_GT(on.front().size().x, 1.15f * before.front().size().x);
    const plat::Rect face = gm.dominosUIRects.at(sample)->Find("face0")->CanvasRect();
    const plat::Rect faceWanted = want.dominosUIRects.at(sample)->Find("face0")->CanvasRect();
    EXPECT_NEAR(face.size().x, faceWanted.size().x, 0.01f);
    EXPECT_NEAR(face.min.y, faceWanted.min.y, 0.01f);
    EXPECT_FLOAT_EQ(gm.minValidDropY, want.minValidDropY);

    button->onClick();
    EXPECT_FALSE(t.f.prefs->HasKey(keys::kLargeTiles));
    EXPECT_EQ(buttonText(), Text(texts::kLargeTilesOff));
    const std::vector<plat::Rect> off = RowRects(gm, 0);
    for (size_t k = 0; k < off.size(); ++k) {
        EXPECT_NEAR(off[k].min.x, before[k].min.x, 0.01f);
        EXPECT_NEAR(off[k].max.y, before[k].max.y, 0.01f);
    }
    const plat::Rect faceAfter = gm.dominosUIRects.at(sample)->Find("face0")->CanvasRect();
    EXPECT_NEAR(faceAfter.size().x, faceBefore.size().x, 0.01f);
}

// A large tile is picked up by its upper end and laid by a release just above the drop line,
// which lies lower than the normal tiles' line: the taller tile reaches the board sooner. A
// release under the line puts it back.
TEST(LargeTilesTouch, PickUpAndDropFollowTheSize) {
    const plat::Vec2 phone{1170, 2532};
    Table normal(phone, false);
    const float normalLine = normal.f.gm().minValidDropY;
    Table t(phone, true);
    Position p;
    p.laid = {{TileId(2, 4), kStartOfBoard}};
    p.human = {TileId(4, 5), TileId(0, 0), TileId(1, 1)};
    p.opponent = {TileId(0, 3), TileId(1, 3), TileId(3, 3)};
    Stage(t.f, p);
    GameManager& gm = t.f.gm();
    ASSERT_LT(gm.minValidDropY, normalLine - 5);
    const int tile = TileId(4, 5);
    const plat::Rect r = gm.dominosUIRects.at(tile)->CanvasRect();
    const plat::Rect screen = gm.layout().root->CanvasRect();
    // Canvas units to pixels.
    const plat::Vec2 k{gm.screenSize.x / screen.size().x, gm.screenSize.y / screen.size().y};
    const plat::Vec2 upperEnd{(r.min.x + r.max.x) * 0.5f * k.x,
                              (r.min.y + 0.92f * r.size().y) * k.y};

    const plat::Vec2 under = PixelOfUI(t.f, {40, gm.minValidDropY - 4});
    Drag(t.f, upperEnd, under);
    EXPECT_TRUE(InHand(gm, tile));
    t.f.RunFor(0.5);  // back in its place in the row

    const float between = 0.5f * (gm.minValidDropY + normalLine);
    Drag(t.f, upperEnd, PixelOfUI(t.f, {40, between}));
    EXPECT_TRUE(IsLaid(gm, tile));
}

// A match saved with the switch on resumes with the larger hand, fitted to its row, and plays on
// to the hand's end.
TEST(LargeTilesSavedMatch, ResumesWithTheLargerHand) {
    Table t({1170, 2532}, true, static_cast<int>(GameType::Draw), 11);
    base::SeededRandom botRandom(11);
    TableBot bot(botRandom, BotPolicy::Random);
    bot.pressContinue = false;
    GameManager* gm = &t.f.gm();
    ASSERT_TRUE(PlayUntil(
        t.f, bot, [&] { return gm->Chain().layed_ids.size() >= 5; }, 60));
    ASSERT_FALSE(gm->handEnded);
    gm->SaveGame();
    const std::string record = t.f.prefs->GetString(keys::SavedGameKey(0));
    ASSERT_TRUE(ValidateSavedRecord(record, 0, 2).usable);
    const std::vector<int> held = gm->players[0].idsInHand;

    ResumeWith(t.f, record);
    gm = &t.f.gm();
    ASSERT_EQ(gm->players[0].idsInHand, held);
    EXPECT_GT(gm->widthDominoHandUI, 1.15f * gm->widthDominoMainPlayerUI);
    for (int id : held) {
        const plat::Widget* w = gm->dominosUIRects.at(id);
        EXPECT_EQ(w->sizeDelta, (plat::Vec2{2 * gm->widthDominoHandUI, gm->widthDominoHandUI}));
    }
    const plat::Rect screen = gm->layout().root->CanvasRect();
    const plat::Rect area = gm->layout().mainPlayerHandParent->CanvasRect();
    for (const plat::Rect& r : RowRects(*gm, 0)) {
        EXPECT_GE(r.min.x, screen.min.x - kEps);
        EXPECT_LE(r.max.x, screen.max.x + kEps);
        EXPECT_GE(r.min.y, screen.min.y);
        EXPECT_LE(r.max.y, area.max.y);
    }
    bot.Reset();
    EXPECT_TRUE(PlayUntil(
        t.f, bot, [&] { return t.f.gm().handEnded; }, 300));
}

}  // namespace
