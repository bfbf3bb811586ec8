// The desktop's text pictures over a long session: fonts stay few however many sizes the texts
// ask for (the least recently used one is closed), a closed size opens again as it was, and
// released textures are gone. A software renderer on a memory surface, no window.
#include "platform/sdl/textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/sdl/renderer.h"

namespace plat::sdl {
namespace {

struct Texts : ::testing::Test {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphics> graphics;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        graphics = std::make_unique<SdlGraphics>(renderer, kDefaultFontPath);
        if (!graphics->textOk()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    void TearDown() override {
        graphics.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // Renders text at size and releases it again; its picture's size.
    std::pair<int, int> Measure(int size) {
        const draw::TextureInfo t = graphics->RenderText("Stars 1,250", size, 0, TextAlign::Center);
        EXPECT_NE(t.handle, 0) << size;
        graphics->Release(t.handle);
        return {t.w, t.h};
    }
};

TEST_F(Texts, ManySizesKeepFewFontsAndAReopenedSizeDrawsAsBefore) {
    std::map<int, std::pair<int, int>> first;
    Measure(24);
    for (int size = 10; size < 90; size += 2) {
        if (size == 24) continue;
        first[size] = Measure(size);
        EXPECT_LE(graphics->fontCount(), SdlGraphics::kMaxFonts) << size;
        // One size used all along stays open while the others come and go.
        EXPECT_TRUE(graphics->fontOpen(24)) << "the size in use was closed at " << size;
        Measure(24);
    }
    EXPECT_FALSE(graphics->fontOpen(10)) << "the least recently used size stays open";
    for (const auto& [size, wh] : first) EXPECT_EQ(Measure(size), wh) << size;
    EXPECT_EQ(graphics->textureCount(), 0u) << "released texts leave no texture";
}

TEST_F(Texts, FittingTriesManySizesWithFewFonts) {
    const std::string text = "A long sentence that has to shrink a lot to fit a narrow box";
    int last = 200;
    for (int box = 400; box >= 60; box -= 20) {
        const int size = graphics->FitText(text, 120, box, 40);
        EXPECT_LE(size, last) << "a narrower box never fits a bigger size";
        last = size;
        EXPECT_LE(graphics->fontCount(), SdlGraphics::kMaxFonts);
    }
    EXPECT_LT(last, 120);
}

}  // namespace
}  // namespace plat::sdl
