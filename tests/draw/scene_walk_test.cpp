// The walk of the scene into draw commands, shared by every backend: what is drawn, in which
// order, with which colour and source rectangle, when a frame counts as unchanged, and that
// textures are reused from frame to frame. A fake texture source names every texture after
// what it shows.
#include "platform/draw/scene_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/sprites.h"
#include "platform/draw/texture_cache.h"
#include "platform/engine.h"

namespace plat::draw {
namespace {

// Hands out one handle per distinct picture and remembers what each handle shows.
class FakeTextures final : public TextureSource {
  public:
    TextureInfo Sprite(int id, float) override { return Get("sprite " + std::to_string(id), 64); }
    TextureInfo White() override { return Get("white", 1); }
    TextureInfo Text(const std::string& text, int pixelSize, int, TextAlign) override {
        return Get("text " + text, pixelSize);
    }
    int FitSize(const std::string&, int pixelSize, int, int) override { return pixelSize - 2; }

    std::map<int, std::string> names;

  private:
    TextureInfo Get(const std::string& name, int size) {
        for (const auto& [h, n] : names)
            if (n == name) return {h, size * 2, size};
        const int h = static_cast<int>(names.size()) + 1;
        names[h] = name;
        return {h, size * 2, size};
    }
};

std::string SpriteName(int id) {
    return "sprite " + std::to_string(id);
}

class SceneWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.scenes().RegisterScene(0, [] { return std::make_unique<Scene>(); });
        engine.scenes().LoadScene(0);
        engine.Frame(1.0f / 60, 0);
        scene = engine.scenes().current();
        ASSERT_NE(scene, nullptr);
        layout = ComputeWindowLayout(540, 960, false);
    }

    Widget* AddWidget(Widget& parent, const std::string& name, int sprite) {
        Widget* w = parent.CreateChild(name);
        w->sizeDelta = {200, 100};
        w->AddImage()->sprite = sprite;
        return w;
    }
    SpriteRenderer* AddSprite(const char* name, int sprite, Vec2 size, Color c = kWhite,
                              int order = 0) {
        Transform* t = scene->root().CreateChild(name);
        SpriteRenderer* s = t->AddSprite();
        s->sprite = sprite;
        s->size = size;
        s->color = c;
        s->sortingOrder = order;
        return s;
    }

    std::vector<const DrawCommand*> Copies() const {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand& c : builder.commands())
            if (c.kind == DrawCommand::Kind::Copy) out.push_back(&c);
        return out;
    }
    // What the copies of the last frame show, in order.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        for (const DrawCommand* c : Copies()) out.push_back(textures.names.at(c->texture));
        return out;
    }

    Engine engine{{540, 960}};
    Scene* scene = nullptr;
    WindowLayout layout;
    FakeTextures textures;
    DrawListBuilder builder{textures};
};

TEST_F(SceneWalk, LayersGoBackgroundTableCanvasOverlayInThatOrder) {
    Widget& root = scene->canvas().root();
    // The menu's panel is made before the background widget, yet the background lies under
    // the table and the panel over it.
    AddWidget(root, "panel", art::kSpriteIconSettings);
    Widget* bg = AddWidget(root, "background", art::BackgroundSprite(0));
    bg->sizeDelta = {50, 50};
    AddSprite("tile", art::TileBodySprite(0), {4, 2});
    AddWidget(engine.overlay().root(), "box", art::kSpriteIconClose);

    ASSERT_TRUE(builder.Build(engine, layout));
    const std::vector<std::string> drawn = Drawn();
    ASSERT_GE(drawn.size(), 4u);
    // The background is tiled: one or more copies first, and it is not drawn again later.
    const std::string bgName = SpriteName(art::BackgroundSprite(0));
    std::size_t i = 0;
    while (i < drawn.size() && drawn[i] == bgName) ++i;
    ASSERT_GT(i, 0u);
    const std::vector<std::string> rest(drawn.begin() + static_cast<long>(i), drawn.end());
    EXPECT_EQ(rest, (std::vector<std::string>{SpriteName(art::TileBodySprite(0)),
                                              SpriteName(art::kSpriteIconSettings),
                                              SpriteName(art::kSpriteIconClose)}));
    // Everything is clipped to the game area, and the clip is let go at the end.
    const auto& cmds = builder.commands();
    EXPECT_EQ(cmds.front().kind, DrawCommand::Kind::Clip);
    EXPECT_EQ(cmds.front().clip, layout.game);
    EXPECT_EQ(cmds.back().kind, DrawCommand::Kind::NoClip);
}

TEST_F(SceneWalk, TableSpritesGoBySortingOrderBeforeTreeOrder) {
    AddSprite("blue_on_top", art::kSpriteWhitePixel, {2, 2}, {0, 0, 1, 1}, 5);
    AddSprite("red_below", art::kSpriteWhitePixel, {2, 2}, {1, 0, 0, 1}, 1);
    builder.Build(engine, layout);
    const std::vector<const DrawCommand*> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(copies[1]->color, (Color{0, 0, 1, 1}));
}

TEST_F(SceneWalk, HiddenWidgetsAndFadedGroupsAreLeftOutAndAlphaMultiplies) {
    Widget& root = scene->canvas().root();
    Widget* group = root.CreateChild("group");
    group->AddGroup()->alpha = 0.5f;
    Widget* shown = AddWidget(*group, "shown", art::kSpriteIconPlay);
    shown->image()->color = {1, 0.5f, 0.25f, 0.8f};
    AddWidget(*group, "hidden", art::kSpriteIconLock)->SetActive(false);
    Widget* gone = root.CreateChild("gone");
    gone->AddGroup()->alpha = 0;
    AddWidget(*gone, "under", art::kSpriteIconHome);
    Widget* label = group->CreateChild("label");
    label->sizeDelta = {300, 60};
    Text* t = label->AddText();
    t->text = "Round";
    t->color = {1, 1, 1, 1};

    builder.Build(engine, layout);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{SpriteName(art::kSpriteIconPlay), "text Round"}));
    const DrawCommand& icon = builder.commands()[1];
    EXPECT_FLOAT_EQ(icon.color.g, 0.5f);
    EXPECT_FLOAT_EQ(icon.color.a, 0.4f);
    EXPECT_FLOAT_EQ(builder.commands()[2].color.a, 0.5f);
}

TEST_F(SceneWalk, AnUnchangedFrameIsReportedSoItNeedNotBeDrawn) {
    Widget* w = AddWidget(scene->canvas().root(), "w", art::kSpriteIconPlay);
    EXPECT_TRUE(builder.Build(engine, layout));
    EXPECT_FALSE(builder.Build(engine, layout));
    w->image()->color.a = 0.9f;
    EXPECT_TRUE(builder.Build(engine, layout));
    EXPECT_FALSE(builder.Build(engine, layout));
    w->anchoredPosition.x += 1;
    EXPECT_TRUE(builder.Build(engine, layout));
    // A new layout (the window was resized) is a change too.
    EXPECT_TRUE(builder.Build(engine, ComputeWindowLayout(1080, 1920, false)));
    // So is a picture a backend adds after the scene.
    builder.Begin(layout);
    builder.AddScene(engine);
    EXPECT_TRUE(builder.Finish());
    builder.Begin(layout);
    builder.AddScene(engine);
    builder.FillRect({0, 0, 10, 10}, kWhite);
    EXPECT_TRUE(builder.Finish());
}

TEST_F(SceneWalk, NineSlicedPanelsCarryTheirSourceRectangles) {
    Widget* panel = AddWidget(scene->canvas().root(), "panel", art::kSpritePanel);
    panel->sizeDelta = {400, 300};
    builder.Build(engine, layout);
    const std::vector<const DrawCommand*> pieces = Copies();
    ASSERT_EQ(pieces.size(), 9u);
    float area = 0;
    for (const DrawCommand* p : pieces) {
        EXPECT_GT(p->srcW, 0);
        EXPECT_GT(p->srcH, 0);
        area += p->quad.size.x * p->quad.size.y;
    }
    // The pieces cover the panel's rectangle (400 x 300 UI units at 0.9 pixels each) exactly.
    EXPECT_NEAR(area, 360.0f * 270.0f, 1.0f);
}

TEST_F(SceneWalk, TiledPicturesAreClippedToTheirRectangleWithinTheClipThatWasOn) {
    Widget& root = scene->canvas().root();
    // 180 x 90 pixels in the middle of the game, and one wider than the game.
    AddWidget(root, "inside", art::BackgroundSprite(1));
    AddWidget(root, "wide", art::BackgroundSprite(2))->sizeDelta = {800, 100};
    builder.Build(engine, layout);
    std::vector<PixelRect> clips;
    for (const DrawCommand& c : builder.commands())
        if (c.kind == DrawCommand::Kind::Clip) clips.push_back(c.clip);
    ASSERT_EQ(clips.size(), 5u);
    EXPECT_EQ(clips[0], layout.game);
    EXPECT_NEAR(clips[1].x, 180, 1);
    EXPECT_NEAR(clips[1].y, 435, 1);
    EXPECT_NEAR(clips[1].w, 180, 1);
    EXPECT_NEAR(clips[1].h, 90, 1);
    // After each tiled picture the game's clip is on again.
    EXPECT_EQ(clips[2], layout.game);
    EXPECT_EQ(clips[3].x, 0);
    EXPECT_EQ(clips[3].w, 540);
    EXPECT_NEAR(clips[3].h, 90, 1);
    EXPECT_EQ(clips[4], layout.game);
    EXPECT_EQ(builder.commands().back().kind, DrawCommand::Kind::NoClip);
}

TEST_F(SceneWalk, BackendPicturesFillTheirRectanglesAndCentreTheirTexts) {
    builder.Begin(layout);
    builder.FillRect({10, 20, 100, 40}, {2, 0.5f, -1, 0.5f});
    builder.FillRect({10, 20, 0, 40}, kWhite);               // empty: nothing
    builder.FillRect({10, 20, 100, 40}, {1, 1, 1, 0.001f});  // invisible: nothing
    builder.TextRect("AD", {10, 20, 100, 40}, 30, kWhite);
    builder.Finish();
    const std::vector<const DrawCommand*> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(textures.names.at(copies[0]->texture), "white");
    EXPECT_EQ(copies[0]->quad.center, (Vec2{60, 40}));
    EXPECT_EQ(copies[0]->quad.size, (Vec2{100, 40}));
    // Colours are clamped into 0..1.
    EXPECT_EQ(copies[0]->color, (Color{1, 0.5f, 0, 0.5f}));
    // The text is asked at the size that fits (the fake shrinks by two) and keeps its own size,
    // centred on the rectangle.
    EXPECT_EQ(textures.names.at(copies[1]->texture), "text AD");
    EXPECT_EQ(copies[1]->quad.center, (Vec2{60, 40}));
    EXPECT_EQ(copies[1]->quad.size, (Vec2{56, 28}));
}

// Counts what the cache uploads.
class CountingGraphics final : public TextureGraphics {
  public:
    int Upload(const uint8_t*, int, int) override { return ++uploads; }
    TextureInfo RenderText(const std::string&, int px, int, TextAlign) override {
        return {++uploads, px, px};
    }
    int FitText(const std::string&, int px, int, int) override { return px; }
    void Release(int) override {}
    int uploads = 0;
};

TEST_F(SceneWalk, TexturesAreReusedAcrossFramesAndSmallZooms) {
    CountingGraphics graphics;
    TextureCache cache(graphics);
    DrawListBuilder walk(cache);
    scene->camera().position = {0, 10, 0};
    scene->camera().orthographicSize = 5;
    AddSprite("tile", art::TileBodySprite(0), {4, 2});
    walk.Build(engine, layout);
    ASSERT_EQ(graphics.uploads, 1);
    walk.Build(engine, layout);
    EXPECT_EQ(graphics.uploads, 1);
    // The camera eases out a little: the tile shrinks within its height bucket.
    scene->camera().orthographicSize = 5.2f;
    walk.Build(engine, layout);
    EXPECT_EQ(graphics.uploads, 1);
    // Zoomed out to half the size, it needs a smaller picture.
    scene->camera().orthographicSize = 10;
    walk.Build(engine, layout);
    EXPECT_EQ(graphics.uploads, 2);
}

}  // namespace
}  // namespace plat::draw
