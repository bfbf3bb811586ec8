#pragma once
// Textures of the desktop renderer: the art's sprites rendered once per (sprite id, height
// bucket), and texts rendered by SDL_ttf once per (text, size, wrap width, alignment). Both
// forget what has not been drawn for a while, so a long session does not pile up textures.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace plat::sdl {

// A texture with its size in pixels; null texture when there is nothing to draw.
struct TextureRef {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
};

class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer* renderer);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Sprite id drawn about pixelHeight high: the texture of its height bucket, rendered now
    // if needed. Invalid ids give a null texture.
    TextureRef Get(int id, float pixelHeight);
    // A 1 x 1 white texture for plain coloured rectangles.
    TextureRef White();
    // Marks the end of a frame; textures unused for a few seconds are released.
    void EndFrame();
    std::size_t size() const { return cache_.size(); }

  private:
    struct Entry {
        TextureRef ref;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::map<std::pair<int, int>, Entry> cache_;
    TextureRef white_;
    uint64_t frame_ = 0;
};

// How a text is laid out in its box.
enum class TextAlignH : uint8_t { Left, Center, Right };

class TextTextures {
  public:
    // fontPath: a TrueType font; when it cannot be opened texts are not drawn (one log line).
    TextTextures(SDL_Renderer* renderer, std::string fontPath);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    bool ok() const { return ok_; }
    // The text in white at pixelSize, wrapped at wrapWidth pixels (0: one line), lines
    // aligned as asked. Empty text or a failed render give a null texture.
    TextureRef Get(const std::string& text, int pixelSize, int wrapWidth, TextAlignH align);
    // The pixel size at which text fits a box of boxW x boxH when wrapped at boxW, starting at
    // pixelSize and shrinking (never below half of it).
    int FitSize(const std::string& text, int pixelSize, int boxW, int boxH);
    void EndFrame();
    std::size_t size() const { return cache_.size(); }

  private:
    TTF_Font* Font(int pixelSize);
    struct Entry {
        TextureRef ref;
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, int>;
    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool ok_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> cache_;
    std::map<std::tuple<std::string, int, int, int>, int> fits_;
    uint64_t frame_ = 0;
};

}  // namespace plat::sdl
