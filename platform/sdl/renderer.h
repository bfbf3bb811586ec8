#pragma once
// Draws the engine's scene graph with SDL_Renderer: the shared walk of the scene
// (platform/draw/scene_walk.h) lists what the frame shows, this adds the house ads over it (the
// banner in its strip, a full-screen card over the whole column) and copies the list's textures
// into the window. The side bands and the banner strip's ground are the cleared window.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/draw/scene_walk.h"
#include "platform/draw/texture_cache.h"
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
    bool Prepare(Engine& engine, const draw::WindowLayout& layout, const HouseAdView* ads);
    // Draws what Prepare worked out (the caller presents it).
    void Render();
    // Prepare and Render.
    void Draw(Engine& engine, const draw::WindowLayout& layout, const HouseAdView* ads);

    bool textOk() const { return graphics_.textOk(); }
    std::size_t textureCount() const { return cache_.size(); }

  private:
    void DrawBanner(const HouseAdView& ads);
    void DrawFullScreenAd(const HouseAdView& ads);

    // One step of a frame as SDL draws it: a texture copied over a turned rectangle, or a change
    // of the clip.
    struct Command {
        // Fill: a rectangle of one colour (the software renderer's single-pixel copies).
        enum class Kind : uint8_t { Copy, Fill, Clip, NoClip };
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        bool hasSrc = false;
        bool flip = false;
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        float angle = 0;
        SDL_ScaleMode scale = SDL_ScaleModeLinear;  // set per copy in software only
        bool opaque = false;                        // software only: copied without blending
        SDL_Color color{255, 255, 255, 255};
        SDL_Rect clip{0, 0, 0, 0};
        bool operator==(const Command& o) const;
    };

    // How the software renderer scales a copy (see the definition).
    SDL_ScaleMode SoftwareScaleMode(const Command& c) const;

    SDL_Renderer* r_;
    SdlGraphics graphics_;
    const bool software_;  // SDL's software renderer (no sub-pixel coverage)
    draw::TextureCache cache_{graphics_};
    draw::DrawListBuilder list_{cache_};
    draw::WindowLayout layout_;
    std::vector<Command> commands_;  // the frame being prepared
    std::vector<Command> shown_;     // the frame last rendered
    bool rendered_ = false;
};

}  // namespace plat::sdl
