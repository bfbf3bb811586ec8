/*
 * Looks textures up by what they show and at which size, makes the ones it lacks through
 * graphics_, and stamps sprites and texts with frame_ when they are asked for. EndFrame advances
 * that counter and on every sixtieth call releases entries left unused too long, so it belongs
 * once at the end of each frame. The cache owns the handles; the copies it returns do not keep a
 * texture alive.
 */
#include "platform/draw/texture_cache.h"

#include <algorithm>

#include "art/render.h"
#include "art/sprites.h"
#include "platform/draw/quads.h"

namespace plat::draw {

int SpriteRenderHeight(int id, float pixelHeight) {
    const art::SpriteSpec& spec = art::SpriteInfo(id);
    // A height of 100 is rendered at 112, the next bucket up.
    int h = spec.naturalHeight <= 2 ? std::max(spec.naturalHeight, 1)
                                    : std::min(HeightBucket(pixelHeight), 2048);
    // With an aspect of 4 the height becomes 4096 / 4 = 1024. The lower bound on the aspect avoids
    // a division by zero.
    if (static_cast<long long>(art::SpriteWidthFor(id, h)) > 4096)
        h = std::max(1, static_cast<int>(4096 / std::max(spec.aspect, 1e-3f)));
    return h;
}

// Releases through graphics_, which therefore has to outlive the cache.
TextureCache::~TextureCache() {
    for (auto& [key, e] : sprites_)
        if (e.tex.handle) graphics_.Release(e.tex.handle);
    for (auto& [key, e] : texts_)
        if (e.tex.handle) graphics_.Release(e.tex.handle);
    if (white_.handle) graphics_.Release(white_.handle);
}

TextureInfo TextureCache::Sprite(int id, float pixelHeight) {
    if (!art::IsValidSprite(id)) return {};
    // The key holds the rendered height, not the one asked for, so 97 and 110 share the entry for
    // 112.
    const auto key = std::make_pair(id, SpriteRenderHeight(id, pixelHeight));
    auto it = sprites_.find(key);
    if (it == sprites_.end()) {
        const art::Image img = art::RenderSprite(id, key.second);
        Entry e;
        // A picture that fails is stored with handle 0 as well, so it is not rendered again on
        // every frame.
        if (img.width > 0 && img.height > 0)
            e.tex = {graphics_.Upload(img.rgba.data(), img.width, img.height), img.width,
                     img.height};
        it = sprites_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex;
}

TextureInfo TextureCache::White() {
    if (!white_.handle) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = {graphics_.Upload(px, 1, 1), 1, 1};
    }
    return white_;
}

TextureInfo TextureCache::Text(const std::string& text, int pixelSize, int wrapWidth,
                               TextAlign align) {
    if (text.empty()) return {};
    const auto key = std::make_tuple(text, pixelSize, wrapWidth, static_cast<int>(align));
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Entry e;
        e.tex = graphics_.RenderText(text, pixelSize, wrapWidth, align);
        it = texts_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex;
}

int TextureCache::FitSize(const std::string& text, int pixelSize, int boxW, int boxH) {
    if (text.empty() || boxW <= 0 || boxH <= 0) return pixelSize;
    const auto key = std::make_tuple(text, pixelSize, boxW, boxH);
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    const int size = graphics_.FitText(text, pixelSize, boxW, boxH);
    // Fits carry no frame stamp, so the map is emptied when it grows too large; that only costs
    // measuring again.
    if (fits_.size() > 4096) fits_.clear();
    fits_[key] = size;
    return size;
}

// fits_ stays, as it holds sizes and no textures.
void TextureCache::Forget() {
    sprites_.clear();
    texts_.clear();
    white_ = {};
}

template <class Map>
void TextureCache::Evict(Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
        // lastUsed never exceeds frame_, so the unsigned difference cannot wrap. An entry last
        // used in frame 100 survives the check at 360 and goes at 420.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.tex.handle) graphics_.Release(it->second.tex.handle);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    Evict(sprites_);
    Evict(texts_);
}

}  // namespace plat::draw
