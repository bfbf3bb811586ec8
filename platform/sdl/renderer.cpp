#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "art/sprites.h"

namespace plat::sdl {

namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath)
    : r_(renderer), graphics_(renderer, fontPath), software_(graphics_.software()) {}

bool SceneRenderer::Command::operator==(const Command& o) const {
    return kind == o.kind && texture == o.texture && hasSrc == o.hasSrc && flip == o.flip &&
           scale == o.scale && opaque == o.opaque && src.x == o.src.x && src.y == o.src.y &&
           src.w == o.src.w && src.h == o.src.h && dst.x == o.dst.x && dst.y == o.dst.y &&
           dst.w == o.dst.w && dst.h == o.dst.h && angle == o.angle && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
           clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h;
}

SDL_ScaleMode SceneRenderer::SoftwareScaleMode(const Command& c) const {
    // SDL's software renderer blends a smoothly scaled copy through a temporary surface the
    // size of the copy, made and freed each time: the table's felt, its bars and the
    // background (each drawn a few pixels larger or smaller than its texture) cost two thirds
    // of a 1080 x 1920 frame that way, and the game fell to 30 frames a second. Nearest
    // sampling blends straight into the window; drawn within a tenth of their size, or
    // stretched from a single pixel, pictures look the same either way. Anything scaled
    // further keeps the smooth scaling.
    int w = c.src.w, h = c.src.h;
    if (!c.hasSrc && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0)
        return SDL_ScaleModeLinear;
    auto near = [](int from, float to) {
        return from == 1 ||
               (to >= 0.9f * static_cast<float>(from) && to <= 1.1f * static_cast<float>(from));
    };
    return near(w, c.dst.w) && near(h, c.dst.h) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

void SceneRenderer::Render() {
    SDL_SetRenderDrawColor(r_, kBandColor.r, kBandColor.g, kBandColor.b, 255);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderClear(r_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Clip:
                SDL_RenderSetClipRect(r_, &c.clip);
                break;
            case Command::Kind::NoClip:
                SDL_RenderSetClipRect(r_, nullptr);
                break;
            case Command::Kind::Fill:
                SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(r_, &c.dst);
                break;
            case Command::Kind::Copy:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                if (software_) {
                    SDL_SetTextureScaleMode(c.texture, c.scale);
                    SDL_SetTextureBlendMode(c.texture,
                                            c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                }
                SDL_RenderCopyExF(r_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle,
                                  nullptr, c.flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
                break;
        }
    }
    SDL_RenderSetClipRect(r_, nullptr);
    shown_ = commands_;
    rendered_ = true;
}

void SceneRenderer::Draw(Engine& engine, const draw::WindowLayout& layout, const HouseAdView* ads) {
    Prepare(engine, layout, ads);
    Render();
}

bool SceneRenderer::Prepare(Engine& engine, const draw::WindowLayout& layout,
                            const HouseAdView* ads) {
    layout_ = layout;
    list_.Begin(layout);
    list_.AddScene(engine);
    if (ads) {
        DrawBanner(*ads);
        DrawFullScreenAd(*ads);
    }
    list_.Finish();
    cache_.EndFrame();

    // The list in SDL's terms: the handles' textures, colours in bytes, whole-pixel sources.
    // The frame is compared in these terms, not by the list's own comparison: a change finer
    // than SDL draws (a fade within one byte of alpha) does not count as a change.
    commands_.clear();
    for (const draw::DrawCommand& d : list_.commands()) {
        Command c;
        switch (d.kind) {
            case draw::DrawCommand::Kind::Clip:
                c.kind = Command::Kind::Clip;
                c.clip = {d.clip.x, d.clip.y, d.clip.w, d.clip.h};
                break;
            case draw::DrawCommand::Kind::NoClip:
                c.kind = Command::Kind::NoClip;
                break;
            case draw::DrawCommand::Kind::Copy: {
                c.texture = graphics_.Texture(d.texture);
                const draw::Quad& q = d.quad;
                Vec2 size = q.size;
                float alpha = d.color.a;
                Vec2 centre = q.center;
                if (software_) {
                    // SDL's software renderer cuts a copy down to whole pixels and drops one
                    // thinner than a pixel, where OpenGL draws the share of each pixel it
                    // covers: a tile's 1.8 px divider line came out 1 px of its lit lip only,
                    // or nothing. A copy thinner than a pixel is drawn a pixel thick, that much
                    // fainter; each edge goes to the nearest whole pixel, so pieces that meet
                    // (a button's slices) still meet, and a copy loses none of its rounded size.
                    for (float* side : {&size.x, &size.y}) {
                        if (*side > 0 && *side < 1) {
                            alpha *= *side;
                            *side = 1;
                        }
                    }
                    auto edges = [](float& mid, float& extent) {
                        if (extent <= 0) return;
                        const float lo = std::round(mid - extent / 2);
                        const float hi = std::max(std::round(mid + extent / 2),
                                                  lo + std::max(1.0f, std::round(extent)));
                        mid = (lo + hi) / 2;
                        extent = hi - lo;
                    };
                    edges(centre.x, size.x);
                    edges(centre.y, size.y);
                }
                c.color = {Channel(d.color.r), Channel(d.color.g), Channel(d.color.b),
                           Channel(alpha)};
                if (!c.texture || c.color.a == 0) continue;
                c.dst = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
                c.angle = q.angle;
                c.flip = q.flipY;
                if (d.srcW > 0) {
                    // Source rectangles are whole pixels in SDL 2.26's float copy.
                    c.hasSrc = true;
                    c.src = {static_cast<int>(std::lround(d.srcX)),
                             static_cast<int>(std::lround(d.srcY)),
                             std::max(1, static_cast<int>(std::lround(d.srcW))),
                             std::max(1, static_cast<int>(std::lround(d.srcH)))};
                }
                if (software_) {
                    c.scale = SoftwareScaleMode(c);
                    const SdlGraphics::Facts* facts = graphics_.FactsOf(d.texture);
                    // A stretched single pixel is a rectangle of its colour, tinted: filled
                    // straight into the window instead of scaled through a temporary picture.
                    if (facts && facts->onePixel && std::fmod(c.angle, 180.0f) == 0) {
                        auto tint = [](Uint8 a, Uint8 b) {
                            return static_cast<Uint8>((a * b + 127) / 255);
                        };
                        c.kind = Command::Kind::Fill;
                        c.color = {tint(facts->pixel.r, c.color.r), tint(facts->pixel.g, c.color.g),
                                   tint(facts->pixel.b, c.color.b),
                                   tint(facts->pixel.a, c.color.a)};
                        c.texture = nullptr;
                        if (c.color.a == 0) continue;
                    }
                    c.opaque = facts && facts->opaque && c.color.a == 255;
                }
                break;
            }
        }
        commands_.push_back(c);
    }
    return !rendered_ || !(commands_ == shown_);
}

void SceneRenderer::DrawBanner(const HouseAdView& ads) {
    const draw::PixelRect& b = layout_.banner;
    if (b.h <= 0 || !ads.banner) return;
    list_.FillRect(b, {0.07f, 0.22f, 0.16f, 1});
    list_.FillRect({b.x, b.y, b.w, std::max(1, b.h / 24)}, {1.0f, 0.84f, 0.35f, 0.9f});
    const int pad = b.h / 9;
    const int icon = b.h - 2 * pad;
    list_.BlitRect(art::kSpriteAppIcon, {b.x + pad, b.y + pad, icon, icon}, kWhite);
    // The small tag that says what this is, in the top-right corner.
    const draw::PixelRect tag{b.x + b.w - b.h * 2 / 3 - pad, b.y + pad + b.h / 24, b.h * 2 / 3,
                              b.h / 4};
    list_.FillRect(tag, {1, 1, 1, 0.18f});
    list_.TextRect("AD", tag, static_cast<float>(tag.h) * 0.8f, {1, 1, 1, 0.9f});
    const int textX = b.x + 2 * pad + icon;
    const int textW = tag.x - textX - pad;
    const HouseCard card = HouseCardText(ads.card, AdKind::Interstitial);
    const int titleH = (b.h - 2 * pad) * 45 / 100;
    list_.TextRect(card.title, {textX, b.y + pad, textW, titleH},
                   static_cast<float>(titleH) * 0.85f, {1.0f, 0.86f, 0.4f, 1});
    list_.TextRect(card.body,
                   {textX, b.y + pad + titleH, b.x + b.w - pad - textX, b.h - 2 * pad - titleH},
                   static_cast<float>(titleH) * 0.6f, {0.95f, 0.97f, 0.95f, 1});
}

void SceneRenderer::DrawFullScreenAd(const HouseAdView& ads) {
    if (!ads.fullScreen) return;
    const FullScreenAdLayout a = LayoutFullScreenAd(layout_);
    list_.FillRect(layout_.column, {0.02f, 0.04f, 0.03f, 0.82f});
    list_.BlitRect(art::kSpritePanel, a.card, {0.12f, 0.16f, 0.2f, 0.98f});
    list_.BlitRect(art::kSpriteAppIcon, a.icon, kWhite);
    const HouseCard card = HouseCardText(ads.card, *ads.fullScreen);
    list_.TextRect(card.title, a.title, static_cast<float>(a.title.h) * 0.7f,
                   {1.0f, 0.84f, 0.35f, 1});
    list_.TextRect(card.body, a.body, a.bodyTextPx, {0.92f, 0.95f, 0.93f, 1});
    list_.BlitRect(art::kSpriteRoundButton, a.close, {0.85f, 0.3f, 0.3f, 1});
    const int inset = a.close.w / 4;
    list_.BlitRect(
        art::kSpriteIconClose,
        {a.close.x + inset, a.close.y + inset, a.close.w - 2 * inset, a.close.h - 2 * inset},
        kWhite);
    list_.TextRect("House ad \u00b7 Esc or \u00d7 closes it", a.note,
                   static_cast<float>(a.note.h) * 0.55f, {1, 1, 1, 0.6f});
}

}  // namespace plat::sdl
