#pragma once
// The desktop's pictures behind the shared texture cache: SDL textures for uploaded pixels,
// and texts rendered by SDL_ttf. Which textures exist, and for how long, the cache decides
// (platform/draw/texture_cache.h).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/draw/texture_cache.h"

namespace plat::sdl {

class SdlGraphics final : public draw::TextureGraphics {
  public:
    // fontPath: a TrueType font; when it cannot be opened texts are not drawn (one log line).
    SdlGraphics(SDL_Renderer* renderer, std::string fontPath);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    bool textOk() const { return ok_; }
    // Drawing with SDL's software renderer (its textures and copies are made for it).
    bool software() const { return software_; }
    // The texture of a handle; null for 0 or a released one.
    SDL_Texture* Texture(int handle) const;
    // What the software renderer can draw faster when it knows it: a picture without
    // transparent pixels is copied without blending, a single pixel stretched over a rectangle
    // is a filled rectangle.
    struct Facts {
        bool opaque = false;    // every pixel's alpha is 255
        bool onePixel = false;  // 1 x 1; its colour is pixel
        SDL_Color pixel{255, 255, 255, 255};
    };
    // Null for 0 or a released handle.
    const Facts* FactsOf(int handle) const;

    int Upload(const uint8_t* rgba, int w, int h) override;
    // Empty text, no font or a failed render give handle 0.
    draw::TextureInfo RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                 TextAlign align) override;
    // Wrapped at boxW, shrinking by tenths (never below half of pixelSize).
    int FitText(const std::string& text, int pixelSize, int boxW, int boxH) override;
    void Release(int handle) override;

    // Fonts open at once, one per pixel size: each holds its glyph cache, and fitting texts
    // tries many sizes, so the least recently used is closed beyond this many.
    static constexpr std::size_t kMaxFonts = 6;
    std::size_t fontCount() const { return fonts_.size(); }
    bool fontOpen(int pixelSize) const { return fonts_.count(pixelSize) != 0; }
    std::size_t textureCount() const { return textures_.size(); }

  private:
    // The font at pixelSize (clamped to 4 .. 512), opened when missing; valid until the next
    // call.
    TTF_Font* Font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool ok_ = false;
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    std::map<int, OpenFont> fonts_;
    uint64_t fontUses_ = 0;
    struct Entry {
        SDL_Texture* texture = nullptr;
        Facts facts;
    };
    std::map<int, Entry> textures_;
    // SDL's software renderer: pictures are kept in the window's own pixel format, so copies
    // blend without converting every pixel on every frame.
    bool software_ = false;
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the window's, when it is 32-bit RGB
    int next_ = 1;
};

}  // namespace plat::sdl
