#include "platform/sdl/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "art/render.h"
#include "art/sprites.h"
#include "platform/draw/quads.h"

namespace plat::sdl {

namespace {

// Frames a texture may go unused before it is released (about five seconds at 60 fps; idle
// frames come slower, so an idle table keeps its textures longer).
constexpr uint64_t kKeepFrames = 300;

TextureRef Upload(SDL_Renderer* r, int w, int h, const void* rgba) {
    TextureRef ref;
    if (w <= 0 || h <= 0) return ref;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return ref;
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ref.texture = t;
    ref.w = w;
    ref.h = h;
    return ref;
}

template <class Map>
void Evict(Map& cache, uint64_t frame) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.ref.texture) SDL_DestroyTexture(it->second.ref.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Splits text into lines no wider than wrapWidth pixels, breaking at spaces (a word wider
// than the box keeps a line of its own) and at the text's own newlines.
std::vector<std::string> WrapLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string para = text.substr(start, nl - start);
        start = nl + 1;
        if (wrapWidth <= 0) {
            lines.push_back(para);
            continue;
        }
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            const std::string word = para.substr(i, sp - i);
            i = sp + 1;
            const std::string candidate = line.empty() ? word : line + " " + word;
            int w = 0;
            TTF_SizeUTF8(font, candidate.c_str(), &w, nullptr);
            if (w <= wrapWidth || line.empty()) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

SpriteTextures::~SpriteTextures() {
    for (auto& [key, e] : cache_)
        if (e.ref.texture) SDL_DestroyTexture(e.ref.texture);
    if (white_.texture) SDL_DestroyTexture(white_.texture);
}

TextureRef SpriteTextures::Get(int id, float pixelHeight) {
    if (!art::IsValidSprite(id)) return {};
    const art::SpriteSpec& spec = art::SpriteInfo(id);
    // Pictures a few pixels high by nature (a white pixel, a hairline) stay that size and are
    // stretched; the rest are drawn at the bucket of the height they are shown at, capped so
    // a close zoom cannot ask for a giant picture.
    int h = spec.naturalHeight <= 2 ? std::max(spec.naturalHeight, 1)
                                    : std::min(HeightBucket(pixelHeight), 2048);
    if (static_cast<long long>(art::SpriteWidthFor(id, h)) > 4096)
        h = std::max(1, static_cast<int>(4096 / std::max(spec.aspect, 1e-3f)));
    const auto key = std::make_pair(id, h);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        const art::Image img = art::RenderSprite(id, h);
        Entry e;
        e.ref = Upload(renderer_, img.width, img.height, img.rgba.data());
        it = cache_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.ref;
}

TextureRef SpriteTextures::White() {
    if (!white_.texture) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = Upload(renderer_, 1, 1, px);
    }
    return white_;
}

void SpriteTextures::EndFrame() {
    ++frame_;
    if (frame_ % 60 == 0) Evict(cache_, frame_);
}

TextTextures::TextTextures(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "dominoes: text is off: %s\n", TTF_GetError());
        return;
    }
    TTF_Font* probe = TTF_OpenFont(fontPath_.c_str(), 16);
    if (!probe) {
        std::fprintf(stderr, "dominoes: text is off: cannot open the font %s (%s)\n",
                     fontPath_.c_str(), TTF_GetError());
        return;
    }
    fonts_[16] = probe;
    ok_ = true;
}

TextTextures::~TextTextures() {
    for (auto& [key, e] : cache_)
        if (e.ref.texture) SDL_DestroyTexture(e.ref.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextTextures::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (f) fonts_[pixelSize] = f;
    return f;
}

int TextTextures::FitSize(const std::string& text, int pixelSize, int boxW, int boxH) {
    if (!ok_ || text.empty() || boxW <= 0 || boxH <= 0) return pixelSize;
    const auto key = std::make_tuple(text, pixelSize, boxW, boxH);
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    int size = pixelSize;
    const int smallest = std::max(4, pixelSize / 2);
    while (size > smallest) {
        TTF_Font* f = Font(size);
        if (!f) break;
        const auto lines = WrapLines(f, text, boxW);
        int widest = 0;
        for (const std::string& l : lines) {
            int w = 0;
            TTF_SizeUTF8(f, l.c_str(), &w, nullptr);
            widest = std::max(widest, w);
        }
        const int tall = static_cast<int>(lines.size()) * TTF_FontLineSkip(f);
        // A little slack in height: a line's skip includes space under the descenders.
        if (widest <= boxW && tall <= boxH + boxH / 4) break;
        size = std::max(smallest, size * 9 / 10);
        if (size == smallest) break;
    }
    if (fits_.size() > 4096) fits_.clear();
    fits_[key] = size;
    return size;
}

TextureRef TextTextures::Get(const std::string& text, int pixelSize, int wrapWidth,
                             TextAlignH align) {
    if (!ok_ || text.empty()) return {};
    const Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Entry e;
        if (TTF_Font* f = Font(pixelSize)) {
            const auto lines = WrapLines(f, text, wrapWidth);
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i) joined += '\n';
                joined += lines[i];
            }
            const SDL_Color white{255, 255, 255, 255};
            TTF_SetFontWrappedAlign(f, align == TextAlignH::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == TextAlignH::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Surface* s = lines.size() > 1
                                 ? TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), white, 0)
                                 : TTF_RenderUTF8_Blended(f, joined.c_str(), white);
            if (s) {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(s);
                if (rgba) {
                    if (SDL_LockSurface(rgba) == 0) {
                        // Rows may be padded; copy them tightly.
                        std::vector<uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
                        for (int y = 0; y < rgba->h; ++y)
                            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                        rgba->w * 4,
                                        px.data() + static_cast<std::size_t>(y) * rgba->w * 4);
                        SDL_UnlockSurface(rgba);
                        e.ref = Upload(renderer_, rgba->w, rgba->h, px.data());
                    }
                    SDL_FreeSurface(rgba);
                }
            }
        }
        it = cache_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.ref;
}

void TextTextures::EndFrame() {
    ++frame_;
    if (frame_ % 60 == 0) Evict(cache_, frame_);
}

}  // namespace plat::sdl
