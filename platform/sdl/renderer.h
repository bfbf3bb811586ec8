#pragma once
// Draws the engine's scene graph with SDL_Renderer, back to front:
//   1. the side bands and the banner strip's ground (plain colour),
//   2. the scene canvas's "background" widget (a direct child of the canvas root of that name:
//      the table's or the menu's background picture, which lies under the table),
//   3. the table layer through the camera: sprites with their colour, by sorting order, turned
//      by their objects' yaw,
//   4. the rest of the scene canvas: images with colour (nine-sliced where the art says so,
//      backgrounds tiled), texts, group opacity, rotations,
//   5. the engine's overlay canvas (the message box),
//   6. the house ads: the banner in its strip, a full-screen card over the whole column.
// Everything of the game is clipped to the game area.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/draw/quads.h"
#include "platform/draw/window_layout.h"
#include "platform/engine.h"
#include "platform/sdl/house_ads.h"
#include "platform/sdl/textures.h"

namespace plat::sdl {

// The font the desktop game draws its texts with (Debian's fonts-dejavu-core).
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The colour of the bands beside and below the game.
inline constexpr SDL_Color kBandColor{18, 24, 22, 255};

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Works out what the frame shows (ads may be null: no ads) without drawing it. Returns
    // false when that is exactly what the last rendered frame showed, so the caller may leave
    // the window as it is.
    bool Prepare(Engine& engine, const WindowLayout& layout, const HouseAdView* ads);
    // Draws what Prepare worked out (the caller presents it).
    void Render();
    // Prepare and Render.
    void Draw(Engine& engine, const WindowLayout& layout, const HouseAdView* ads);

    bool textOk() const { return texts_.ok(); }
    std::size_t textureCount() const { return sprites_.size() + texts_.size(); }

  private:
    void DrawTree(const Widget& w, float alpha, bool skipBackground);
    void DrawWidget(const Widget& w, float alpha);
    void DrawImage(const Widget& w, const Quad& q, const Image& img, float alpha);
    void DrawText(const Widget& w, const Quad& q, const Text& t, float alpha);
    void DrawTable(Scene& scene);
    void DrawBanner(const HouseAdView& ads);
    void DrawFullScreenAd(const HouseAdView& ads);
    // A texture over a quad, tinted; src null for the whole texture.
    void Blit(const TextureRef& tex, const Quad& q, Color color, const SDL_FRect* src = nullptr);
    // A sprite over an axis-aligned rectangle of drawable pixels.
    void BlitRect(int sprite, const PixelRect& r, Color color);
    void FillRect(const PixelRect& r, Color color);
    // Text in a rectangle of drawable pixels, centred.
    void TextRect(const std::string& text, const PixelRect& r, float pixelSize, Color color);

    void SetClip(const SDL_Rect* clip);

    // One step of a frame: a texture copied over a turned rectangle, or a change of the clip.
    struct Command {
        enum class Kind : uint8_t { Copy, Clip, NoClip };
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        bool hasSrc = false;
        bool flip = false;
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        float angle = 0;
        SDL_Color color{255, 255, 255, 255};
        SDL_Rect clip{0, 0, 0, 0};
        bool operator==(const Command& o) const;
    };

    SDL_Renderer* r_;
    SpriteTextures sprites_;
    TextTextures texts_;
    WindowLayout layout_;
    std::vector<Command> commands_;  // the frame being prepared
    std::vector<Command> shown_;     // the frame last rendered
    bool clipOn_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    bool rendered_ = false;
};

}  // namespace plat::sdl
