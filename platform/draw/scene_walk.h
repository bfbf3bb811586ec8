#pragma once
// The picture of one frame as a flat list of draw commands, built from the engine's scene
// graph back to front, the same for every backend:
//   1. the scene canvas's "background" widget (a direct child of the canvas root of that name:
//      the table's or the menu's background picture, which lies under the table),
//   2. the table layer through the camera: sprites with their colour, by sorting order, height
//      and tree order, turned by their objects' yaw,
//   3. the rest of the scene canvas: images with colour (nine-sliced where the art says so,
//      backgrounds tiled), texts, group opacity, rotations,
//   4. the engine's overlay canvas (the message box).
// Everything of the game is clipped to the game area. A backend may add pictures of its own
// after the scene (FillRect, BlitRect, TextRect), then executes the list: each command is a
// texture over a turned quad, or a change of the clip rectangle.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/quads.h"
#include "platform/draw/texture_cache.h"
#include "platform/draw/window_layout.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace plat::draw {

// One step of a frame: a texture over a turned quad, or a change of the clip rectangle.
struct DrawCommand {
    enum class Kind : uint8_t { Copy, Clip, NoClip };
    Kind kind = Kind::Copy;
    int texture = 0;  // a TextureInfo handle, never 0 in a copy
    // The part of the texture, in texture pixels (at least 1 x 1); srcW <= 0 means the whole
    // texture.
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    Quad quad;
    Color color = kWhite;  // each channel in 0..1, alpha at least half a 255th
    PixelRect clip;
    friend bool operator==(const DrawCommand& a, const DrawCommand& b);
};

class DrawListBuilder {
  public:
    explicit DrawListBuilder(TextureSource& textures) : textures_(textures) {}

    // Starts a frame drawn in this layout; the list built before is kept to compare with.
    void Begin(const WindowLayout& layout);
    // The engine's scene and overlay, clipped to the game area (the clip is let go after).
    void AddScene(Engine& engine);
    // Ends the frame. True when it differs from the frame built before (or when it is the
    // first), so an unchanged picture need not be drawn again.
    bool Finish();
    // Begin, AddScene and Finish.
    bool Build(Engine& engine, const WindowLayout& layout);

    const std::vector<DrawCommand>& commands() const { return commands_; }

    // Pictures of the backend's own over rectangles of drawable pixels, unclipped unless a
    // clip is on: a plain colour; a sprite (nine-sliced where the art says so, its border
    // scaled with the column); a text centred in the rectangle, shrunk to fit it.
    void FillRect(const PixelRect& r, Color color);
    void BlitRect(int sprite, const PixelRect& r, Color color);
    void TextRect(const std::string& text, const PixelRect& r, float pixelSize, Color color);

  private:
    void DrawTree(const Widget& w, float alpha, bool skipBackground);
    void DrawWidget(const Widget& w, float alpha);
    void DrawImage(const Widget& w, const Quad& q, const Image& img, float alpha);
    void DrawText(const Widget& w, const Quad& q, const plat::Text& t, float alpha);
    void DrawTable(const Scene& scene);
    // A texture over a quad, tinted; src (x, y, w, h in texture pixels) null for all of it.
    void Blit(const TextureInfo& tex, const Quad& q, Color color, const float* src = nullptr);
    void SetClip(const PixelRect* clip);

    TextureSource& textures_;
    WindowLayout layout_;
    std::vector<DrawCommand> commands_;
    std::vector<DrawCommand> previous_;
    bool built_ = false;
    bool clipOn_ = false;
    PixelRect clip_;
};

}  // namespace plat::draw
