// The texture cache every backend draws with: one upload per sprite and height bucket, texts per
// size and wrap, and every texture released once it goes unused (or with the cache), never one
// still drawn.
#include "platform/draw/texture_cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "art/sprites.h"

namespace {

using plat::draw::TextureCache;
using plat::draw::TextureInfo;

// Stands in for the graphics backend and keeps a ledger of live textures. Sprites and texts draw
// their handles from one counter that starts at 1, so no two textures share a handle and 0 stays
// free to mean no picture.
class FakeGraphics final : public plat::draw::TextureGraphics {
  public:
    int Upload(const uint8_t*, int, int) override {
        ++uploads;
        live.insert(next);
        return next++;
    }
    TextureInfo RenderText(const std::string& text, int px, int, plat::TextAlign) override {
        ++texts;
        live.insert(next);
        return {next++, static_cast<int>(text.size()) * px / 2, px};
    }
    // One less than asked, so a size that went through here can be told from one the cache handed
    // back unchanged.
    int FitText(const std::string&, int px, int, int) override {
        ++fits;
        return px - 1;
    }
    void Release(int handle) override {
        // erase returns 0 for a handle that is not live, so a second release fails the test, and
        // so does releasing a handle that was never issued.
        EXPECT_EQ(live.erase(handle), 1u) << "handle " << handle << " released twice";
    }

    int uploads = 0, texts = 0, fits = 0, next = 1;
    std::set<int> live;
};

TEST(TextureCache, ASpriteIsUploadedOncePerHeightBucket) {
    FakeGraphics gfx;
    TextureCache tex(gfx);
    const int id = art::kSpriteIconPlay;
    const TextureInfo a = tex.Sprite(id, 41);
    const TextureInfo b = tex.Sprite(id, 45);
    // Heights 41 and 45 fall in one bucket and share a texture, while 90 below needs its own,
    // which makes two uploads.
    EXPECT_EQ(a.handle, b.handle);
    EXPECT_EQ(a.h, plat::draw::SpriteRenderHeight(id, 41));
    EXPECT_GE(a.h, 41);
    EXPECT_NE(tex.Sprite(id, 90).handle, a.handle);
    EXPECT_EQ(gfx.uploads, 2);
    // No picture, no upload.
    EXPECT_EQ(tex.Sprite(0, 40).handle, 0);
    EXPECT_EQ(tex.Sprite(art::kSpriteCount, 40).handle, 0);
    EXPECT_EQ(gfx.uploads, 2);
}

TEST(TextureCache, UnusedTexturesAreReleasedAndDrawnOnesKept) {
    FakeGraphics gfx;
    {
        // The inner scope destroys the cache while gfx still exists, so the ledger can be checked
        // afterwards.
        TextureCache tex(gfx);
        const int kept = tex.Sprite(art::kSpriteIconPlay, 40).handle;
        const int dropped = tex.Sprite(art::kSpriteIconLock, 40).handle;
        const int keptText = tex.Text("Round", 20, 100, plat::TextAlign::Center).handle;
        tex.Text("Opponent", 20, 100, plat::TextAlign::Center);
        // Ends kKeepFrames + 61 frames. The two pictures asked for in each frame stay in use; the
        // other two were last asked for before the loop.
        for (uint64_t f = 0; f <= TextureCache::kKeepFrames + 60; ++f) {
            tex.Sprite(art::kSpriteIconPlay, 40);
            tex.Text("Round", 20, 100, plat::TextAlign::Center);
            tex.EndFrame();
        }
        EXPECT_EQ(gfx.live, (std::set<int>{kept, keptText}));
        EXPECT_FALSE(gfx.live.count(dropped));
        EXPECT_EQ(tex.Sprite(art::kSpriteIconPlay, 40).handle, kept);
    }
    EXPECT_TRUE(gfx.live.empty()) << "the cache releases what it holds when it goes";
}

TEST(TextureCache, TextsAreKeptPerSizeWrapAndAlignmentAndFitsAreRemembered) {
    FakeGraphics gfx;
    TextureCache tex(gfx);
    const int a = tex.Text("Draw", 20, 100, plat::TextAlign::Center).handle;
    EXPECT_EQ(tex.Text("Draw", 20, 100, plat::TextAlign::Center).handle, a);
    EXPECT_NE(tex.Text("Draw", 21, 100, plat::TextAlign::Center).handle, a);
    EXPECT_NE(tex.Text("Draw", 20, 90, plat::TextAlign::Center).handle, a);
    EXPECT_NE(tex.Text("Draw", 20, 100, plat::TextAlign::Left).handle, a);
    // Four renders for five calls: the repeat adds none, and each later call changes just one of
    // size, wrap width and alignment.
    EXPECT_EQ(gfx.texts, 4);
    EXPECT_EQ(tex.Text("", 20, 100, plat::TextAlign::Center).handle, 0);

    EXPECT_EQ(tex.FitSize("Block", 30, 100, 40), 29);
    EXPECT_EQ(tex.FitSize("Block", 30, 100, 40), 29);
    EXPECT_EQ(gfx.fits, 1);
    // The fake would have answered 29, so 30 shows that it was not asked.
    EXPECT_EQ(tex.FitSize("Block", 30, 0, 40), 30);  // no box: nothing to fit
}

TEST(TextureCache, AfterALostContextEveryPictureIsUploadedAgainAndNoneReleased) {
    FakeGraphics gfx;
    TextureCache tex(gfx);
    const int sprite = tex.Sprite(art::kSpriteIconPlay, 40).handle;
    const int white = tex.White().handle;
    tex.Text("Round", 20, 100, plat::TextAlign::Center);
    // The GPU's textures are gone with its context; releasing them would name dead handles.
    gfx.live.clear();
    // With the ledger already emptied, releasing an old handle, here or when the cache is
    // destroyed, would fail in Release.
    tex.Forget();
    EXPECT_NE(tex.Sprite(art::kSpriteIconPlay, 40).handle, sprite);
    EXPECT_NE(tex.White().handle, white);
    tex.Text("Round", 20, 100, plat::TextAlign::Center);
    // Sprite and white, each uploaded before and after Forget. Only the three textures made since
    // then are live.
    EXPECT_EQ(gfx.uploads, 4);
    EXPECT_EQ(gfx.texts, 2);
    EXPECT_EQ(gfx.live.size(), 3u);
}

}  // namespace
