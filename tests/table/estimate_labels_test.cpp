// Where the All Fives estimate labels stand on busy boards: every label shown while a tile is
// held stays off the pips of every laid tile, off the other labels and on the screen,
// close to its own target.
// Everything is compared in screen pixels: the tile faces through the table camera, the labels
// through the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "match/allfives.h"
#include "match/chain.h"
#include "touch_stage.h"

namespace {

// The side of a tile face sprite on the table (a tile half is 2 x 2, its face a little less).
constexpr float kFaceSide = 1.86f;

// The tile with pips a and b, in either order.
constexpr int T(int a, int b) {
    return a <= b ? TileId(a, b) : TileId(b, a);
}

struct PixelRect {
    plat::Vec2 min, max;
};

// Overlap of more than half a pixel both ways (touching edges do not count).
bool Overlap(const PixelRect& a, const PixelRect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0.5f && h > 0.5f;
}

std::string Show(const PixelRect& r) {
    std::ostringstream os;
    os << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
    return os.str();
}

// One drawn face of a laid tile, in pixels.
struct Face {
    int tile;
    PixelRect rect;
};

// The faces of the laid tiles as drawn: the square face sprites of the tile objects, their
// corners taken through the camera.
std::vector<Face> LaidFaces(TableFixture& f) {
    GameManager& gm = f.gm();
    const plat::ScreenSnapshot snap = f.backend.Snapshot();
    const plat::Camera& cam = f.scene().camera();
    std::vector<Face> faces;
    for (int id : gm.Chain().layed_ids) {
        const std::string path = "domino_" + std::to_string(id);
        for (const plat::SpriteView& s : snap.sprites) {
            if (s.transform != gm.tileObjects[id].trans) continue;
            if (std::abs(s.size.x - s.size.y) > 1e-3f || s.size.x < kFaceSide * 0.5f) continue;
            const float h = s.size.x / 2;
            const plat::Vec3 a = cam.WorldToScreenPoint({s.position.x - h, 0, s.position.z - h});
            const plat::Vec3 b = cam.WorldToScreenPoint({s.position.x + h, 0, s.position.z + h});
            faces.push_back({id,
                             {{std::min(a.x, b.x), std::min(a.y, b.y)},
                              {std::max(a.x, b.x), std::max(a.y, b.y)}}});
        }
    }
    return faces;
}

PixelRect LabelPixels(const plat::Widget& label) {
    const plat::Rect r = label.CanvasRect();
    const plat::Canvas* c = label.canvas();
    return {c->CanvasToScreen(r.min), c->CanvasToScreen(r.max)};
}

// A shown label and the laid tile it stands by.
struct ShownLabel {
    int target;
    std::string text;
    PixelRect rect;
};

// The labels shown while `held` is held, each with its target: the pool hands its labels out in
// target order, skipping targets whose sum would be 0.
std::vector<ShownLabel> ShownLabels(TableFixture& f, int held) {
    GameManager& gm = f.gm();
    std::vector<int> labelled;
    for (int t : *gm.possibleMoves.find(held))
        if (t != kStartOfBoard && EstimateLabel(gm.Chain(), held, t) != 0) labelled.push_back(t);
    std::vector<ShownLabel> out;
    for (size_t i = 0; i < gm.allFivesTextRect.size(); ++i) {
        const plat::Widget* w = gm.allFivesTextRect[i];
        if (!w->activeSelf()) continue;
        EXPECT_LT(i, labelled.size()) << "more labels than labelled targets";
        if (i >= labelled.size()) break;
        out.push_back({labelled[i], gm.allFivesTextText[i]->text, LabelPixels(*w)});
    }
    EXPECT_EQ(out.size(), std::min(labelled.size(), gm.allFivesTextRect.size()));
    return out;
}

// Holds `held` over the staged board and checks where every label stands.
void CheckLabels(TableFixture& f, int held, size_t expectLabels) {
    GameManager& gm = f.gm();
    ASSERT_TRUE(gm.possibleMoves.find(held)) << "the held tile must have a target";
    const plat::Vec2 from = PixelOfHandTile(f, held);
    FingerDown(f, from);
    ASSERT_NE(gm.touchedDomino, nullptr);

    const std::vector<Face> faces = LaidFaces(f);
    ASSERT_EQ(faces.size(), 2 * gm.Chain().layed_ids.size()) << "every laid tile shows two faces";
    const std::vector<ShownLabel> labels = ShownLabels(f, held);
    EXPECT_EQ(labels.size(), expectLabels);
    for (size_t i = 0; i < labels.size(); ++i) {
        const ShownLabel& l = labels[i];
        // Off every face: the neighbours' pips, and the target's own, whose open end the
        // label is about. Yet near that target: within two faces of one of its own.
        float nearest = 1e9f;
        for (const Face& face : faces) {
            EXPECT_FALSE(Overlap(l.rect, face.rect))
                << "label \"" << l.text << "\" of target " << l.target << " at " << Show(l.rect)
                << " covers a face of tile " << face.tile << " at " << Show(face.rect);
            if (face.tile != l.target) continue;
            const float dx =
                std::max({face.rect.min.x - l.rect.max.x, l.rect.min.x - face.rect.max.x, 0.0f});
            const float dy =
                std::max({face.rect.min.y - l.rect.max.y, l.rect.min.y - face.rect.max.y, 0.0f});
            nearest = std::min(nearest, std::hypot(dx, dy));
        }
        const float side = faces.front().rect.max.x - faces.front().rect.min.x;
        EXPECT_LE(nearest, 2 * side)
            << "label \"" << l.text << "\" strays from target " << l.target;
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(Overlap(l.rect, labels[j].rect))
                << "labels of targets " << l.target << " and " << labels[j].target << " overlap";
        // A label stays on the screen.
        EXPECT_GE(l.rect.min.x, 0);
        EXPECT_LE(l.rect.max.x, gm.screenSize.x);
        EXPECT_GE(l.rect.min.y, 0);
        EXPECT_LE(l.rect.max.y, gm.screenSize.y);
    }
    FingerUp(f, from);
}

// A chain laid tile after tile: each (tile, target) as LayDomino takes them.
struct BoardCase {
    const char* name;
    std::vector<std::pair<int, int>> laid;
    int held;
    size_t labels;  // how many labels it shows
};

// A line of tiles through the pips `pips`, each tile laid on the one before it.
std::vector<std::pair<int, int>> Line(const std::vector<int>& pips, int attachTo) {
    std::vector<std::pair<int, int>> laid;
    int last = attachTo;
    for (size_t i = 0; i + 1 < pips.size(); ++i) {
        const int tile = T(pips[i], pips[i + 1]);
        laid.push_back({tile, last});
        last = tile;
    }
    return laid;
}

std::vector<std::pair<int, int>> Concat(std::vector<std::vector<std::pair<int, int>>> parts) {
    std::vector<std::pair<int, int>> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<BoardCase> Boards() {
    const int spin5 = T(5, 5);
    const int spin3 = T(3, 3);
    return {
        // The spinner taken on all four sides, two tiles an arm, every arm ending in a 6: the
        // held double scores on each of them.
        {"FourArmsScoring",
         Concat({{{spin5, kStartOfBoard}},
                 {{T(5, 1), spin5}, {T(5, 2), spin5}},
                 {{T(5, 3), spin5}, {T(5, 4), spin5}},
                 {{T(1, 6), T(5, 1)}, {T(2, 6), T(5, 2)}},
                 {{T(3, 6), T(5, 3)}, {T(4, 6), T(5, 4)}}}),
         T(6, 6), 4},
        // The same spinner with one tile an arm: four ends right beside the spinner.
        {"FourShortArms",
         {{spin5, kStartOfBoard},
          {T(5, 1), spin5},
          {T(5, 2), spin5},
          {T(5, 3), spin5},
          {T(5, 4), spin5}},
         T(1, 2),
         2},
        // Four arms of three tiles, three of them ending in a 4.
        {"FourLongArms",
         Concat({{{spin3, kStartOfBoard}},
                 Line({3, 0, 1, 4}, spin3),
                 Line({3, 1, 2, 4}, spin3),
                 Line({3, 2, 5, 4}, spin3),
                 Line({3, 4, 6, 5}, spin3)}),
         T(0, 4), 3},
        // Long east and west arms with short north and south ones: the short arms' ends lie
        // between the long arms' first tiles.
        {"LongSidesShortUpDown",
         Concat({{{spin3, kStartOfBoard}},
                 Line({3, 0, 1, 2, 4, 6}, spin3),
                 Line({3, 5, 0, 2, 6}, spin3),
                 {{T(3, 4), spin3}, {T(3, 6), spin3}}}),
         T(5, 6), 3},
        // No double: a chain of fourteen tiles laid at one end, folded back and forth by the
        // width limit so that its rows lie side by side; the held tile fits both ends.
        {"FoldedChain", Line({0, 1, 2, 3, 4, 5, 6, 0, 2, 4, 6, 1, 3, 5, 0}, kStartOfBoard), T(0, 3),
         2},
        // Twenty tiles with the spinner in the middle of the line: the longest arms fold.
        {"TwentyTilesAroundASpinner",
         Concat({{{T(2, 2), kStartOfBoard}},
                 Line({2, 0, 1, 3, 4, 5, 6, 0, 3, 5, 1, 4}, T(2, 2)),
                 Line({2, 3, 6, 1, 2}, T(2, 2)),
                 Line({2, 5, 0, 4}, T(2, 2))}),
         T(4, 6), 2},
    };
}

class BusyBoards : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BusyBoards, LabelsStayOffEveryFaceNearTheirTarget) {
    const BoardCase& c = GetParam();
    TableFixture f(AllFives);
    f.Load();
    Position p;
    p.laid = c.laid;
    p.human = {c.held, T(0, 0)};
    Stage(f, p);
    CheckLabels(f, c.held, c.labels);
}

INSTANTIATE_TEST_SUITE_P(Boards, BusyBoards, ::testing::ValuesIn(Boards()),
                         [](const auto& info) { return std::string(info.param.name); });

// Boards grown by random legal lays (a seeded sweep): a held tile with two or more targets.
TEST(BusyBoardsSweep, LabelsStayOffEveryFaceNearTheirTarget) {
    int boardsChecked = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        base::SeededRandom random(seed);
        TableFixture f(AllFives);
        f.Load();
        // Grow a board on a scratch copy of a cleared table's chain.
        ClearTable(f);
        Board scratch = f.gm().Chain();
        std::vector<int> pool(kTileCount);
        for (int i = 0; i < kTileCount; ++i) pool[static_cast<size_t>(i)] = i;
        for (size_t i = pool.size(); i > 1; --i)
            std::swap(pool[i - 1], pool[static_cast<size_t>(random.Range(static_cast<int>(i)))]);
        const int want = 8 + random.Range(13);
        Position p;
        std::vector<int> left = pool;
        while (static_cast<int>(p.laid.size()) < want) {
            bool laidOne = false;
            for (size_t k = 0; k < left.size() && !laidOne; ++k) {
                const std::vector<int> targets = TargetsOf(scratch, left[k]);
                if (targets.empty()) continue;
                const int t =
                    targets[static_cast<size_t>(random.Range(static_cast<int>(targets.size())))];
                LayDomino(scratch, left[k], t);
                p.laid.push_back({left[k], t});
                left.erase(left.begin() + static_cast<long>(k));
                laidOne = true;
            }
            if (!laidOne) break;
        }
        int held = -1;
        for (int tile : left)
            if (TargetsOf(scratch, tile).size() >= 2) {
                held = tile;
                break;
            }
        if (held < 0) continue;
        p.human = {held};
        Stage(f, p);
        size_t labelled = 0;
        for (int t : TargetsOf(scratch, held))
            if (EstimateLabel(f.gm().Chain(), held, t) != 0) ++labelled;
        CheckLabels(f, held, std::min<size_t>(labelled, 6));
        ++boardsChecked;
    }
    // Most seeds give a tile with two targets or more: the sweep is not empty.
    EXPECT_GE(boardsChecked, 12);
}

// The placement on its own: a free first choice is kept; a blocked one moves to the nearest
// free place around the anchor, the first choice's side first; with nothing free it stays.
struct PlaceCase {
    const char* name;
    std::vector<PixelBox> blocked;
    plat::Vec2 expect;
};

class PlaceLabel : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceLabel, TakesTheNearestFreePlace) {
    const PlaceCase& c = GetParam();
    // Anchor at (100, 100), first choice 40 px above it, a 20 x 20 label in a 200 x 200 area.
    const plat::Vec2 at = PlaceEstimateLabel({100, 140}, {100, 100}, {20, 20}, c.blocked,
                                             {{0, 0}, {200, 200}}, 10, 80);
    EXPECT_NEAR(at.x, c.expect.x, 0.01f);
    EXPECT_NEAR(at.y, c.expect.y, 0.01f);
    const PixelBox box{at - plat::Vec2{10, 10}, at + plat::Vec2{10, 10}};
    if (c.expect.x != 100 || c.expect.y != 140) {
        for (const PixelBox& b : c.blocked) EXPECT_FALSE(BoxesOverlap(box, b, 0.5f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceLabel,
    ::testing::Values(
        PlaceCase{"FreeFirstChoiceKept", {{{0, 0}, {200, 120}}}, {100, 140}},
        // All below y 150 blocked: straight up from the anchor, the first ring clear of it.
        PlaceCase{"BlockedGoesUpFirst", {{{0, 0}, {200, 150}}}, {100, 160}},
        // Everything but the left edge blocked: the nearest free place is left of the anchor.
        PlaceCase{"OnlyTheLeftIsFree", {{{35, 0}, {200, 200}}}, {20, 100}},
        // Nothing free within reach: the first choice stays.
        PlaceCase{"NothingFreeKeepsTheFirstChoice", {{{0, 0}, {200, 200}}}, {100, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
