/*
 * Turns raw RGBA pixels and UTF-8 strings into SDL textures that callers hold by integer handle.
 * Both routes end in Upload: RenderText breaks the string into lines, lets SDL_ttf paint them onto
 * a surface and passes the tightly packed pixels on. Fonts come from one file, opened per pixel
 * size and shared by measuring and rendering, so FitText and RenderText can push each other's
 * sizes out of the small font pool. The constructor settles the pixel format and whether text
 * works at all; without a font, uploads still work and the text calls return early.
 */
#include "platform/sdl/textures.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace plat::sdl {

namespace {

// Splits text into lines no wider than wrapWidth pixels, breaking at spaces (a word wider
// than the box keeps a line of its own) and at the text's own newlines.
std::vector<std::string> WrapLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Running up to and including the end keeps empty lines: "a\n" yields "a" and an empty line,
    // and an empty text yields one empty line.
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
            // An empty line takes even a word that is too wide, since no later line would have
            // more room. With 60 pixels of width, 5-pixel spaces and words of 30, 40 and 20, the
            // candidates measure 75 and then 65, so each word ends up on its own line.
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

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Opaque pictures in the window's own format are copied as they are, row by row.
    if (software_) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        const Uint32 f = window ? SDL_GetWindowPixelFormat(window)
                                : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
        if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) opaqueFormat_ = f;
    }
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
    // The probe stays open as the first font of the pool, so a later request for this size finds
    // it there.
    fonts_[16] = {probe, ++fontUses_};
    ok_ = true;
}

SdlGraphics::~SdlGraphics() {
    // Textures have to go while their renderer still exists, and fonts while SDL_ttf is still
    // running.
    for (auto& [handle, e] : textures_) SDL_DestroyTexture(e.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f.font);
    if (TTF_WasInit()) TTF_Quit();
}

SDL_Texture* SdlGraphics::Texture(int handle) const {
    const auto it = textures_.find(handle);
    return it == textures_.end() ? nullptr : it->second.texture;
}

const SdlGraphics::Facts* SdlGraphics::FactsOf(int handle) const {
    const auto it = textures_.find(handle);
    return it == textures_.end() ? nullptr : &it->second.facts;
}

int SdlGraphics::Upload(const uint8_t* rgba, int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Facts facts;
    facts.opaque = true;
    // The scan ends at the first pixel that is not fully opaque; the result picks the texture
    // format below.
    for (std::size_t i = 0; i < pixels && facts.opaque; ++i) facts.opaque = rgba[i * 4 + 3] == 255;
    facts.onePixel = w == 1 && h == 1;
    if (facts.onePixel) facts.pixel = {rgba[0], rgba[1], rgba[2], rgba[3]};
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (software_) format = facts.opaque ? opaqueFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return 0;
    if (format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    } else {
        // Both formats that reach this branch use four bytes per pixel, so the source's sizes hold
        // here too: 3 x 2 pixels take 24 bytes in rows of 12.
        std::vector<uint8_t> native(pixels * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, format, native.data(), w * 4);
        SDL_UpdateTexture(t, nullptr, native.data(), w * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Numbering starts at 1 and Release gives no number back, so 0 is free to mean failure and a
    // stale handle does not find a newer texture.
    const int handle = next_++;
    textures_[handle] = {t, facts};
    return handle;
}

void SdlGraphics::Release(int handle) {
    const auto it = textures_.find(handle);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

TTF_Font* SdlGraphics::Font(int pixelSize) {
    // Clamping before the lookup lets out-of-range sizes share an entry: 600 and 512 both use the
    // font at 512.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) {
        it->second.lastUsed = ++fontUses_;
        return it->second.font;
    }
    if (fonts_.size() >= kMaxFonts) {
        // The smallest use number marks the font left alone the longest. Closing it invalidates a
        // pointer that an earlier call returned for that size, which is why callers ask for the
        // font again at each size.
        const auto oldest = std::min_element(
            fonts_.begin(), fonts_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (f) fonts_[pixelSize] = {f, ++fontUses_};
    return f;
}

int SdlGraphics::FitText(const std::string& text, int pixelSize, int boxW, int boxH) {
    if (!ok_) return pixelSize;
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
        // The line count times the line skip gives the height; a box 40 high accepts up to 50.
        const int tall = static_cast<int>(lines.size()) * TTF_FontLineSkip(f);
        // A little slack in height: a line's skip includes space under the descenders.
        if (widest <= boxW && tall <= boxH + boxH / 4) break;
        // From 40 the sizes tried are 36, 32, 28, 25 and 22; the next step, 19, is raised to the
        // floor of 20. The floor is returned without being measured, so a text may still overflow
        // its box at that size.
        size = std::max(smallest, size * 9 / 10);
        if (size == smallest) break;
    }
    return size;
}

draw::TextureInfo SdlGraphics::RenderText(const std::string& text, int pixelSize, int wrapWidth,
                                          TextAlign align) {
    draw::TextureInfo info;
    if (!ok_ || text.empty()) return info;
    TTF_Font* f = Font(pixelSize);
    if (!f) return info;
    const auto lines = WrapLines(f, text, wrapWidth);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The breaks are handed over as newlines and the wrap width given to SDL_ttf is 0, so it
        // breaks nowhere else. A text fitted with the same width and size is therefore drawn with
        // the lines that were measured.
        if (i) joined += '\n';
        joined += lines[i];
    }
    const SDL_Color white{255, 255, 255, 255};
    // The alignment sticks to the pooled font, so it is set before each render; otherwise the
    // previous text's choice would carry over.
    TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = lines.size() > 1 ? TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), white, 0)
                                      : TTF_RenderUTF8_Blended(f, joined.c_str(), white);
    if (!s) return info;
    // Upload expects bytes in R, G, B, A order, which the surface from SDL_ttf need not have.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return info;
    if (SDL_LockSurface(rgba) == 0) {
        // Rows may be padded; copy them tightly.
        std::vector<uint8_t> px(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                        px.data() + static_cast<std::size_t>(y) * rgba->w * 4);
        SDL_UnlockSurface(rgba);
        const int handle = Upload(px.data(), rgba->w, rgba->h);
        // The size reported is that of the rendered picture, not of the wrap box.
        if (handle) info = {handle, rgba->w, rgba->h};
    }
    SDL_FreeSurface(rgba);
    return info;
}

}  // namespace plat::sdl
