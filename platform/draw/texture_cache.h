#pragma once
// The textures a frame is drawn with, the same for every backend: the art's sprites rendered
// once per (sprite id, height bucket), texts rendered once per (text, size, wrap width,
// alignment). Both are released when they have not been drawn for a while, so a long session
// does not pile up textures. The backend makes and releases the pictures (TextureGraphics);
// the cache decides which ones exist.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/ui.h"

namespace plat::draw {

// A picture the backend holds, known by a handle; handle 0 is "nothing to draw".
struct TextureInfo {
    int handle = 0;
    int w = 0;
    int h = 0;
};

// Where the walk of the scene gets its textures: the cache below, or a fake in tests.
class TextureSource {
  public:
    virtual ~TextureSource() = default;
    // Sprite id drawn about pixelHeight pixels high (the source picks the size it renders).
    virtual TextureInfo Sprite(int id, float pixelHeight) = 0;
    // A 1 x 1 white picture for plain rectangles.
    virtual TextureInfo White() = 0;
    // The text in white at pixelSize, wrapped at wrapWidth pixels, its lines aligned.
    virtual TextureInfo Text(const std::string& text, int pixelSize, int wrapWidth,
                             TextAlign align) = 0;
    // The pixel size at which text fits a box of boxW x boxH, starting at pixelSize.
    virtual int FitSize(const std::string& text, int pixelSize, int boxW, int boxH) = 0;
};

// What a backend does with pictures: its GPU's textures and its way of drawing text.
class TextureGraphics {
  public:
    virtual ~TextureGraphics() = default;
    // RGBA bytes (straight alpha, rows top to bottom) as a texture; its handle, 0 on failure.
    virtual int Upload(const uint8_t* rgba, int w, int h) = 0;
    // The text in white, wrapped at wrapWidth pixels (0: one line); handle 0 when nothing
    // could be drawn.
    virtual TextureInfo RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                   TextAlign align) = 0;
    // The pixel size at which text fits boxW x boxH, from pixelSize down to half of it.
    virtual int FitText(const std::string& text, int pixelSize, int boxW, int boxH) = 0;
    virtual void Release(int handle) = 0;
};

// The pixel height sprite id is rendered at when drawn pixelHeight high: pictures a pixel or
// two high by nature stay so and are stretched, others take their height bucket (a few sizes
// per octave, so a zooming camera reuses them), capped at 2048 high and 4096 wide.
int SpriteRenderHeight(int id, float pixelHeight);

class TextureCache final : public TextureSource {
  public:
    explicit TextureCache(TextureGraphics& graphics) : graphics_(graphics) {}
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Invalid sprite ids give handle 0.
    TextureInfo Sprite(int id, float pixelHeight) override;
    TextureInfo White() override;
    // Empty text gives handle 0.
    TextureInfo Text(const std::string& text, int pixelSize, int wrapWidth,
                     TextAlign align) override;
    // Remembered per (text, size, box); no box or no text: pixelSize as it is.
    int FitSize(const std::string& text, int pixelSize, int boxW, int boxH) override;

    // The backend lost every texture (a GPU context reset): forgets them all, releasing none,
    // so each picture is uploaded again when it is next drawn.
    void Forget();
    // Marks the end of a frame; every so often textures unused for kKeepFrames are released.
    void EndFrame();
    std::size_t size() const { return sprites_.size() + texts_.size(); }

    // About five seconds at 60 frames a second (idle frames come slower, so an idle table
    // keeps its textures longer).
    static constexpr uint64_t kKeepFrames = 300;

  private:
    struct Entry {
        TextureInfo tex;
        uint64_t lastUsed = 0;
    };
    template <class Map>
    void Evict(Map& cache);

    TextureGraphics& graphics_;
    std::map<std::pair<int, int>, Entry> sprites_;
    std::map<std::tuple<std::string, int, int, int>, Entry> texts_;
    std::map<std::tuple<std::string, int, int, int>, int> fits_;
    TextureInfo white_;
    uint64_t frame_ = 0;
};

}  // namespace plat::draw
