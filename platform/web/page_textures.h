#pragma once
// The textures of the page's renderer: the art's sprites rendered once per (sprite id, height
// bucket) and uploaded, and texts rasterised by the page once per (text, size, wrap width,
// alignment). Both are released when they have not been drawn for a while, so a long session
// does not pile up textures. The page itself is reached through PageGraphics.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/web/draw_list.h"

namespace plat::web {

// What the page does with pictures: WebGL textures and the canvas's text drawing.
class PageGraphics {
  public:
    virtual ~PageGraphics() = default;
    // RGBA bytes (straight alpha, rows top to bottom) as a texture; its handle, 0 on failure.
    virtual int Upload(const uint8_t* rgba, int w, int h) = 0;
    // The text in white; handle 0 when nothing could be drawn.
    virtual TextureInfo RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                   TextAlign align) = 0;
    // The pixel size at which text fits boxW x boxH, from pixelSize down to half of it.
    virtual int FitText(const std::string& text, int pixelSize, int boxW, int boxH) = 0;
    virtual void Release(int handle) = 0;
};

class PageTextures final : public TextureSource {
  public:
    explicit PageTextures(PageGraphics& page) : page_(page) {}
    ~PageTextures() override;
    PageTextures(const PageTextures&) = delete;
    PageTextures& operator=(const PageTextures&) = delete;

    TextureInfo Sprite(int id, float pixelHeight) override;
    TextureInfo White() override;
    TextureInfo Text(const std::string& text, int pixelSize, int wrapWidth,
                     TextAlign align) override;
    int FitSize(const std::string& text, int pixelSize, int boxW, int boxH) override;

    // The page lost every texture (its GPU context was reset): forgets them all, releasing
    // none, so each picture is uploaded again when it is next drawn.
    void Forget();
    // Marks the end of a frame; every so often textures unused for kKeepFrames are released.
    void EndFrame();
    std::size_t size() const { return sprites_.size() + texts_.size(); }

    // The pixel height sprite id is rendered at when drawn pixelHeight high: pictures a pixel
    // or two high by nature stay so and are stretched, others take their height bucket (a few
    // sizes per octave, so a zooming camera reuses them), capped at 2048 high and 4096 wide.
    static int RenderHeight(int id, float pixelHeight);

    // About five seconds at 60 frames a second.
    static constexpr uint64_t kKeepFrames = 300;

  private:
    struct Entry {
        TextureInfo tex;
        uint64_t lastUsed = 0;
    };
    template <class Map>
    void Evict(Map& cache);

    PageGraphics& page_;
    std::map<std::pair<int, int>, Entry> sprites_;
    std::map<std::tuple<std::string, int, int, int>, Entry> texts_;
    std::map<std::tuple<std::string, int, int, int>, int> fits_;
    TextureInfo white_;
    uint64_t frame_ = 0;
};

}  // namespace plat::web
