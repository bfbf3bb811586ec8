// The scene renderer drawn into a software renderer on a memory surface (no window needed):
// what lands on which pixel, with which colour, as SDL executes the shared draw list (which
// commands the list holds is tested with the walk, tests/draw/scene_walk_test.cpp).
#include "platform/sdl/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "art/sprites.h"
#include "platform/engine.h"

namespace plat::sdl {
namespace {

struct Rgb {
    int r, g, b;
};

// A 400 x 300 drawable: wider than 3:4, so the game is the 225 px column in the middle
// (x 87 to 312) with a band on each side. The engine's screen is 225 x 300: 0.375 pixels per
// UI unit, and the camera shows 10 world units of height (30 px per unit).
struct Draw : ::testing::Test {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    Engine engine{{225, 300}};
    draw::WindowLayout layout = draw::ComputeWindowLayout(400, 300, false);
    Scene* current = nullptr;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        scene = std::make_unique<SceneRenderer>(renderer, kDefaultFontPath);
        engine.scenes().RegisterScene(1, [] { return std::make_unique<Scene>(); });
        engine.scenes().LoadScene(1);
        engine.scenes().ApplyPendingLoad();
        current = engine.scenes().current();
        current->camera().position = {0, 10, 0};
        current->camera().orthographicSize = 5;
    }
    void TearDown() override {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    void Render() {
        scene->Draw(engine, layout, nullptr);
        SDL_RenderPresent(renderer);
    }
    Rgb At(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // A plain rectangle widget of colour c, its centre at UI point (x, y) from the bottom-left.
    Widget* Rect(Widget& parent, const char* name, Vec2 centre, Vec2 size, Color c) {
        Widget* w = parent.CreateChild(name);
        w->anchorMin = w->anchorMax = {0, 0};
        w->anchoredPosition = centre;
        w->sizeDelta = size;
        Image* img = w->AddImage();
        img->sprite = -1;
        img->color = c;
        return w;
    }
    // A table object with a plain white square sprite of side `size` at world (x, z).
    SpriteRenderer* Square(const char* name, Vec3 pos, float size, Color c, int order = 0) {
        Transform* t = current->root().CreateChild(name);
        t->localPosition = pos;
        SpriteRenderer* s = t->AddSprite();
        s->sprite = art::kSpriteWhitePixel;
        s->size = {size, size};
        s->color = c;
        s->sortingOrder = order;
        return s;
    }
};

void ExpectColour(Rgb got, Rgb want, int tol = 3) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

TEST_F(Draw, LayersFromBackToFront) {
    Widget& root = current->canvas().root();
    // The background widget, created last, still lies under the table.
    Square("red_tile", {0, 0, 0}, 2, {1, 0, 0, 1});
    Rect(root, "green_marker", {300, 400}, {40, 40}, {0, 1, 0, 1});
    Widget* bg = root.CreateChild("background");
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->sizeDelta = {0, 0};
    bg->AddImage()->color = {0, 0, 1, 1};
    bg->image()->sprite = -1;
    Widget& over = engine.overlay().root();
    Rect(over, "yellow_overlay", {100, 100}, {40, 40}, {1, 1, 0, 1});
    Render();

    ExpectColour(At(10, 150), {kBandColor.r, kBandColor.g, kBandColor.b});   // left band
    ExpectColour(At(390, 150), {kBandColor.r, kBandColor.g, kBandColor.b});  // right band
    ExpectColour(At(100, 20), {0, 0, 255});                                  // background
    // The tile: 60 px square centred on the game area (x 199.5, y 150).
    ExpectColour(At(175, 130), {255, 0, 0});
    ExpectColour(At(225, 175), {255, 0, 0});
    ExpectColour(At(160, 150), {0, 0, 255});
    // The canvas over the table: the marker sits on the tile's centre.
    ExpectColour(At(199, 150), {0, 255, 0});
    // The overlay over everything; UI (100, 100) is drawable (87 + 37.5, 300 - 37.5).
    ExpectColour(At(124, 262), {255, 255, 0});
}

TEST_F(Draw, TurnedAndFadedWidgets) {
    Widget& root = current->canvas().root();
    Rect(root, "black", {300, 400}, {600, 800}, {0, 0, 0, 1});
    // 40 x 200 UI upright; a quarter turn lays it flat: 75 px wide, 15 px tall on screen.
    Widget* bar = Rect(root, "bar", {300, 400}, {40, 200}, {1, 1, 1, 1});
    bar->localRotation = 90;
    // Half transparent through its group.
    Widget* faded = root.CreateChild("faded");
    faded->anchorMin = {0, 0};
    faded->anchorMax = {1, 1};
    faded->sizeDelta = {0, 0};
    faded->AddGroup()->alpha = 0.5f;
    Rect(*faded, "grey", {100, 700}, {80, 80}, {1, 1, 1, 1});
    Widget* off = Rect(root, "switched_off", {500, 700}, {80, 80}, {1, 0, 0, 1});
    off->SetActive(false);
    Render();

    // Centre of the game at drawable (199.5, 150).
    ExpectColour(At(199 + 30, 150), {255, 255, 255});
    ExpectColour(At(199 - 30, 150), {255, 255, 255});
    ExpectColour(At(199, 150 - 20), {0, 0, 0});
    ExpectColour(At(199, 150 + 20), {0, 0, 0});
    // UI (100, 700): drawable (87 + 37.5, 300 - 262.5).
    ExpectColour(At(124, 37), {128, 128, 128}, 4);
    // UI (500, 700): nothing drawn there.
    ExpectColour(At(87 + 187, 37), {0, 0, 0});
}

TEST_F(Draw, TextIsDrawnInItsBox) {
    if (!scene->textOk()) GTEST_SKIP() << "DejaVu Sans is not installed";
    Widget& root = current->canvas().root();
    Rect(root, "black", {300, 400}, {600, 800}, {0, 0, 0, 1});
    Widget* label = root.CreateChild("label");
    label->anchorMin = label->anchorMax = {0, 0};
    label->anchoredPosition = {300, 400};
    label->sizeDelta = {500, 120};
    Text* t = label->AddText();
    t->text = "Dominoes";
    t->fontSize = 80;
    t->color = {1, 1, 1, 1};
    Render();
    // White pixels inside the box (x 106 to 293, y 127 to 173), none far outside it.
    int inside = 0, outside = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 87; x < 312; ++x) {
            const bool lit = At(x, y).r > 128;
            const bool inBox = x >= 100 && x <= 300 && y >= 120 && y <= 180;
            (inBox ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

// SDL's software renderer cuts copies down to whole pixels and drops one thinner than a pixel:
// the tiles' divider line (1.8 px at the default window) vanished. Each thin black bar, upright
// and turned a quarter, must leave at least as much ink across it as it is thick, and a bar
// thinner than a pixel no more than that; none grows by a whole pixel.
TEST_F(Draw, ThinCopiesKeepTheirInkInSoftware) {
    Widget& root = current->canvas().root();
    Rect(root, "white", {300, 400}, {600, 800}, {1, 1, 1, 1});
    const float kPxPerUnit = 0.375f;
    const float widths[] = {0.4f, 0.7f, 1.8f, 3.2f};
    for (int i = 0; i < 4; ++i) {
        // Upright bars along the top half, each 30 px tall; flat ones along the bottom half.
        Rect(root, "upright", {100.0f + 130 * i, 600}, {widths[i] / kPxPerUnit, 80}, {0, 0, 0, 1});
        Widget* flat =
            Rect(root, "flat", {100.0f + 130 * i, 200}, {widths[i] / kPxPerUnit, 80}, {0, 0, 0, 1});
        flat->localRotation = 90;
    }
    Render();
    for (int i = 0; i < 4; ++i) {
        // UI x 100 + 130 i is drawable 87 + 0.375 (100 + 130 i); upright bars cross row 75,
        // flat ones column x at drawable y 225.
        const int x = 87 + static_cast<int>(kPxPerUnit * (100 + 130 * i));
        float across = 0, down = 0;
        for (int d = -6; d <= 6; ++d) {
            across += (255 - At(x + d, 75).r) / 255.0f;
            down += (255 - At(x, 225 + d).r) / 255.0f;
        }
        const float most = widths[i] < 1 ? widths[i] + 0.05f : widths[i] + 0.95f;
        for (float ink : {across, down}) {
            EXPECT_GE(ink, widths[i] - 0.34f) << "a bar " << widths[i] << " px thick";
            EXPECT_LE(ink, most) << "a bar " << widths[i] << " px thick";
        }
    }
}

// Pieces that meet at a fraction of a pixel (a button's slices) still meet once the software
// renderer puts them on whole pixels: no column of what lies under them shows between them.
TEST_F(Draw, PiecesThatMeetLeaveNoSeamInSoftware) {
    Widget& root = current->canvas().root();
    Rect(root, "black", {300, 400}, {600, 800}, {0, 0, 0, 1});
    // Eleven white pieces side by side, 13.7 UI units (5.1375 px) wide each, from UI x 200.
    const float w = 13.7f;
    for (int i = 0; i < 11; ++i)
        Rect(root, "piece", {200 + w * (static_cast<float>(i) + 0.5f), 400}, {w, 80}, {1, 1, 1, 1});
    Render();
    // UI x 200 to 350.7 is drawable 162 to 218.5; row 150 is the middle of the game.
    for (int x = 163; x <= 217; ++x) EXPECT_GT(At(x, 150).r, 250) << "a seam at x " << x;
}

// The loop leaves an unchanged picture on screen and slows down when it stays so; a change too
// small for SDL to draw (colours are bytes there) must not keep it busy.
TEST_F(Draw, OnlyAChangeSdlWouldDrawCountsAsAChange) {
    Widget* w = Rect(current->canvas().root(), "w", {300, 400}, {80, 80}, {1, 0.5f, 0, 1});
    struct Step {
        const char* what;
        Color color;
        bool changed;
    };
    const Step steps[] = {
        {"the same frame", {1, 0.5f, 0, 1}, false},
        {"alpha within its byte", {1, 0.5f, 0, 0.999f}, false},
        {"green within its byte", {1, 0.501f, 0, 0.999f}, false},
        {"alpha a byte lower", {1, 0.501f, 0, 0.99f}, true},
        {"green a byte higher", {1, 0.505f, 0, 0.99f}, true},
    };
    ASSERT_TRUE(scene->Prepare(engine, layout, nullptr)) << "the first frame";
    scene->Render();
    for (const Step& s : steps) {
        w->image()->color = s.color;
        EXPECT_EQ(scene->Prepare(engine, layout, nullptr), s.changed) << s.what;
        scene->Render();
    }
    // Prepared but not rendered: the window still shows the last rendered frame.
    w->image()->color = {0, 0, 1, 1};
    EXPECT_TRUE(scene->Prepare(engine, layout, nullptr));
    w->image()->color = {1, 0.505f, 0, 0.99f};
    EXPECT_FALSE(scene->Prepare(engine, layout, nullptr));
}

}  // namespace
}  // namespace plat::sdl
