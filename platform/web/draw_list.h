#pragma once
// The picture of one frame as a flat list of textured quads, built from the engine's scene
// graph in the order the desktop draws it:
//   1. the scene canvas's "background" widget (a direct child of the canvas root of that name),
//   2. the table layer through the camera: sprites by sorting order, height and tree order,
//   3. the rest of the scene canvas: images (tiled backgrounds, nine-sliced panels), texts,
//      group opacity, rotations,
//   4. the engine's overlay canvas (the message box).
// Everything is clipped to the game area. The geometry (where a sprite or a widget lands) is
// the desktop's own, from platform/sdl/quads.h; only the textures differ, and those come from a
// TextureSource, so the list can be built and checked without a browser.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/quads.h"
#include "platform/draw/window_layout.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace plat::web {

// A picture the page holds, known by a handle; handle 0 is "nothing to draw".
struct TextureInfo {
    int handle = 0;
    int w = 0;
    int h = 0;
};

// Where textures come from: the page's WebGL textures, or a fake in tests.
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

// One step of a frame: a texture over a turned quad, or a change of the clip rectangle.
struct DrawCommand {
    enum class Kind : uint8_t { Copy, Clip, NoClip };
    Kind kind = Kind::Copy;
    int texture = 0;
    // The part of the texture, in texture pixels; srcW <= 0 means the whole texture.
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    sdl::Quad quad;
    Color color = kWhite;
    sdl::PixelRect clip;
    friend bool operator==(const DrawCommand& a, const DrawCommand& b);
};

class DrawListBuilder {
  public:
    explicit DrawListBuilder(TextureSource& textures) : textures_(textures) {}

    // Builds the frame the engine shows now. Returns true when it differs from the frame
    // built before (or when it is the first), so an unchanged picture need not be drawn.
    bool Build(Engine& engine, const sdl::WindowLayout& layout);
    const std::vector<DrawCommand>& commands() const { return commands_; }

    // The commands as the page's renderer reads them: kFloatsPerCommand floats each,
    //   kind, texture, srcX, srcY, srcW, srcH, centerX, centerY, width, height, angle, flipY,
    //   r, g, b, a
    // with a clip's rectangle (x, y, w, h) in place of the centre and size.
    static constexpr int kFloatsPerCommand = 16;
    const std::vector<float>& Packed();

  private:
    void DrawTree(const Widget& w, float alpha, bool skipBackground);
    void DrawWidget(const Widget& w, float alpha);
    void DrawImage(const Widget& w, const sdl::Quad& q, const Image& img, float alpha);
    void DrawText(const Widget& w, const sdl::Quad& q, const plat::Text& t, float alpha);
    void DrawTable(const Scene& scene);
    void Blit(const TextureInfo& tex, const sdl::Quad& q, Color color, const float* src = nullptr);
    void SetClip(const sdl::PixelRect* clip);

    TextureSource& textures_;
    sdl::WindowLayout layout_;
    std::vector<DrawCommand> commands_;
    std::vector<DrawCommand> previous_;
    std::vector<float> packed_;
    bool built_ = false;
    bool clipOn_ = false;
    sdl::PixelRect clip_;
};

}  // namespace plat::web
