// The frame's draw commands packed for the page: sixteen floats per command, in the order the
// page's renderer reads them.
#include "platform/web/draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using plat::draw::DrawListBuilder;
using plat::draw::TextureInfo;
using plat::web::kFloatsPerCommand;

// Every picture is handle 7, but the white one is 3.
class FakeTextures final : public plat::draw::TextureSource {
  public:
    TextureInfo Sprite(int, float) override { return {7, 64, 64}; }
    TextureInfo White() override { return {3, 1, 1}; }
    TextureInfo Text(const std::string&, int px, int, plat::TextAlign) override {
        return {7, px, px};
    }
    int FitSize(const std::string&, int px, int, int) override { return px; }
};

TEST(DrawListPacking, SixteenFloatsPerCommandInTheOrderThePageReads) {
    plat::Engine engine{{540, 960}};
    engine.scenes().RegisterScene(0, [] { return std::make_unique<plat::Scene>(); });
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60, 0);
    plat::Widget* w = engine.scenes().current()->canvas().root().CreateChild("w");
    w->sizeDelta = {200, 100};
    w->AddImage()->sprite = -1;
    w->image()->color = {0.25f, 0.5f, 0.75f, 1};
    w->localRotation = 90;
    FakeTextures textures;
    DrawListBuilder builder{textures};
    builder.Build(engine, plat::draw::ComputeWindowLayout(540, 960, false));

    std::vector<float> f = {1, 2, 3};  // what was there before is replaced
    plat::web::PackDrawList(builder.commands(), f);
    ASSERT_EQ(f.size(), 3u * kFloatsPerCommand);
    // The clip: kind 1 with the game area's rectangle.
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[6], 0.0f);
    EXPECT_EQ(f[8], 540.0f);
    EXPECT_EQ(f[9], 960.0f);
    // The plain rectangle: the white texture, whole, centred on the screen, turned, tinted.
    const float* c = &f[kFloatsPerCommand];
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 3.0f);
    EXPECT_EQ(c[4], 0.0f);
    EXPECT_NEAR(c[6], 270.0f, 1e-3);
    EXPECT_NEAR(c[7], 480.0f, 1e-3);
    EXPECT_NEAR(c[8], 180.0f, 1e-3);
    EXPECT_NEAR(c[9], 90.0f, 1e-3);
    // Counter-clockwise on the canvas is a turn of -90 degrees in drawable pixels (y down).
    EXPECT_NEAR(std::fmod(c[10] + 360.0f, 360.0f), 270.0f, 1e-3);
    EXPECT_EQ(c[12], 0.25f);
    EXPECT_EQ(c[13], 0.5f);
    EXPECT_EQ(c[14], 0.75f);
    EXPECT_EQ(c[15], 1.0f);
    EXPECT_EQ(f[2 * kFloatsPerCommand], 2.0f);  // the clip let go
}

}  // namespace
