// The frame's draw list: what is drawn, in which order, with which colour, and when a frame
// counts as unchanged. A fake texture source names every texture after what it shows.
#include "platform/web/draw_list.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/sprites.h"
#include "platform/engine.h"

namespace {

using plat::web::DrawCommand;
using plat::web::DrawListBuilder;
using plat::web::TextureInfo;

// Hands out one handle per distinct picture and remembers what each handle shows.
class FakeTextures final : public plat::web::TextureSource {
  public:
    TextureInfo Sprite(int id, float) override { return Get("sprite " + std::to_string(id), 64); }
    TextureInfo White() override { return Get("white", 1); }
    TextureInfo Text(const std::string& text, int pixelSize, int, plat::TextAlign) override {
        return Get("text " + text, pixelSize);
    }
    int FitSize(const std::string&, int pixelSize, int, int) override { return pixelSize; }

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

class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.scenes().RegisterScene(0, [] { return std::make_unique<plat::Scene>(); });
        engine.scenes().LoadScene(0);
        engine.Frame(1.0f / 60, 0);
        scene = engine.scenes().current();
        ASSERT_NE(scene, nullptr);
        layout = plat::sdl::ComputeWindowLayout(540, 960, false);
    }

    plat::Widget* Widget(plat::Widget& parent, const std::string& name, int sprite) {
        plat::Widget* w = parent.CreateChild(name);
        w->sizeDelta = {200, 100};
        w->AddImage()->sprite = sprite;
        return w;
    }

    // What the copies of the last frame show, in order.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> out;
        for (const DrawCommand& c : builder.commands())
            if (c.kind == DrawCommand::Kind::Copy) out.push_back(textures.names.at(c.texture));
        return out;
    }

    plat::Engine engine{{540, 960}};
    plat::Scene* scene = nullptr;
    plat::sdl::WindowLayout layout;
    FakeTextures textures;
    DrawListBuilder builder{textures};
};

TEST_F(DrawListTest, LayersGoBackgroundTableCanvasOverlayInThatOrder) {
    plat::Widget& root = scene->canvas().root();
    // The menu's panel is made before the background widget, yet the background lies under
    // the table and the panel over it.
    Widget(root, "panel", art::kSpriteIconSettings);
    plat::Widget* bg = Widget(root, "background", art::BackgroundSprite(0));
    bg->sizeDelta = {50, 50};
    plat::Transform* tile = scene->root().CreateChild("tile");
    plat::SpriteRenderer* s = tile->AddSprite();
    s->sprite = art::TileBodySprite(0);
    s->size = {4, 2};
    Widget(engine.overlay().root(), "box", art::kSpriteIconClose);

    ASSERT_TRUE(builder.Build(engine, layout));
    const std::vector<std::string> drawn = Drawn();
    ASSERT_GE(drawn.size(), 4u);
    // The background is tiled: one or more copies first, and it is not drawn again later.
    const std::string bgName = "sprite " + std::to_string(art::BackgroundSprite(0));
    std::size_t i = 0;
    while (i < drawn.size() && drawn[i] == bgName) ++i;
    ASSERT_GT(i, 0u);
    const std::vector<std::string> rest(drawn.begin() + static_cast<long>(i), drawn.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"sprite " + std::to_string(art::TileBodySprite(0)),
                                              "sprite " + std::to_string(art::kSpriteIconSettings),
                                              "sprite " + std::to_string(art::kSpriteIconClose)}));
    // Everything is clipped to the game area, and the clip is let go at the end.
    const auto& cmds = builder.commands();
    EXPECT_EQ(cmds.front().kind, DrawCommand::Kind::Clip);
    EXPECT_EQ(cmds.front().clip, layout.game);
    EXPECT_EQ(cmds.back().kind, DrawCommand::Kind::NoClip);
}

TEST_F(DrawListTest, HiddenWidgetsAndFadedGroupsAreLeftOutAndAlphaMultiplies) {
    plat::Widget& root = scene->canvas().root();
    plat::Widget* group = root.CreateChild("group");
    group->AddGroup()->alpha = 0.5f;
    plat::Widget* shown = Widget(*group, "shown", art::kSpriteIconPlay);
    shown->image()->color = {1, 0.5f, 0.25f, 0.8f};
    Widget(*group, "hidden", art::kSpriteIconLock)->SetActive(false);
    plat::Widget* gone = root.CreateChild("gone");
    gone->AddGroup()->alpha = 0;
    Widget(*gone, "under", art::kSpriteIconHome);
    plat::Widget* label = group->CreateChild("label");
    label->sizeDelta = {300, 60};
    plat::Text* t = label->AddText();
    t->text = "Round";
    t->color = {1, 1, 1, 1};

    builder.Build(engine, layout);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"sprite " + std::to_string(art::kSpriteIconPlay),
                                                 "text Round"}));
    const DrawCommand& icon = builder.commands()[1];
    EXPECT_FLOAT_EQ(icon.color.g, 0.5f);
    EXPECT_FLOAT_EQ(icon.color.a, 0.4f);
    EXPECT_FLOAT_EQ(builder.commands()[2].color.a, 0.5f);
}

TEST_F(DrawListTest, AnUnchangedFrameIsReportedSoItNeedNotBeDrawn) {
    plat::Widget* w = Widget(scene->canvas().root(), "w", art::kSpriteIconPlay);
    EXPECT_TRUE(builder.Build(engine, layout));
    EXPECT_FALSE(builder.Build(engine, layout));
    w->image()->color.a = 0.9f;
    EXPECT_TRUE(builder.Build(engine, layout));
    EXPECT_FALSE(builder.Build(engine, layout));
    w->anchoredPosition.x += 1;
    EXPECT_TRUE(builder.Build(engine, layout));
    // A new layout (the page was resized) is a change too.
    EXPECT_TRUE(builder.Build(engine, plat::sdl::ComputeWindowLayout(1080, 1920, false)));
}

TEST_F(DrawListTest, NineSlicedPanelsCarryTheirSourceRectangles) {
    plat::Widget* panel = Widget(scene->canvas().root(), "panel", art::kSpritePanel);
    panel->sizeDelta = {400, 300};
    builder.Build(engine, layout);
    std::vector<const DrawCommand*> pieces;
    for (const DrawCommand& c : builder.commands())
        if (c.kind == DrawCommand::Kind::Copy) pieces.push_back(&c);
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

TEST_F(DrawListTest, PackedCommandsHoldSixteenFloatsInTheOrderThePageReads) {
    plat::Widget* w = Widget(scene->canvas().root(), "w", -1);
    w->image()->color = {0.25f, 0.5f, 0.75f, 1};
    w->localRotation = 90;
    builder.Build(engine, layout);
    const std::vector<float>& f = builder.Packed();
    ASSERT_EQ(f.size(), 3u * DrawListBuilder::kFloatsPerCommand);
    // The clip: kind 1 with the game area's rectangle.
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[6], 0.0f);
    EXPECT_EQ(f[8], 540.0f);
    EXPECT_EQ(f[9], 960.0f);
    // The plain rectangle: the white texture, whole, centred on the screen, turned, tinted.
    const float* c = &f[DrawListBuilder::kFloatsPerCommand];
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(textures.names.at(static_cast<int>(c[1])), "white");
    EXPECT_EQ(c[4], 0.0f);
    EXPECT_NEAR(c[6], 270.0f, 1e-3);
    EXPECT_NEAR(c[7], 480.0f, 1e-3);
    EXPECT_NEAR(c[8], 180.0f, 1e-3);
    EXPECT_NEAR(c[9], 90.0f, 1e-3);
    // Counter-clockwise on the canvas is a turn of -90 degrees in drawable pixels (y down).
    EXPECT_NEAR(std::fmod(c[10] + 360.0f, 360.0f), 270.0f, 1e-3);
    EXPECT_EQ(c[12], 0.25f);
    EXPECT_EQ(c[14], 0.75f);
    EXPECT_EQ(f[2 * DrawListBuilder::kFloatsPerCommand], 2.0f);  // the clip let go
}

}  // namespace
