#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "art/sprites.h"

namespace plat::sdl {

namespace {

// The art's natural sizes are pixels on a 540 x 960 screen, whose canvas has 0.9 pixels per
// UI unit; this turns them into UI units.
constexpr float kReferencePixelsPerUnit = 540.0f / 600.0f;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// True when a quad lies wholly outside the rectangle (cheap bounding-circle test).
bool Outside(const Quad& q, const PixelRect& clip) {
    const float radius = 0.5f * std::sqrt(q.size.x * q.size.x + q.size.y * q.size.y);
    return q.center.x + radius < static_cast<float>(clip.x) ||
           q.center.y + radius < static_cast<float>(clip.y) ||
           q.center.x - radius > static_cast<float>(clip.x + clip.w) ||
           q.center.y - radius > static_cast<float>(clip.y + clip.h);
}

bool Upright(const Quad& q) {
    const float a = std::fmod(std::fabs(q.angle), 360.0f);
    return (a < 0.01f || a > 359.99f) && !q.flipY;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontPath)
    : r_(renderer), sprites_(renderer), texts_(renderer, fontPath) {}

bool SceneRenderer::Command::operator==(const Command& o) const {
    return kind == o.kind && texture == o.texture && hasSrc == o.hasSrc && flip == o.flip &&
           src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
           dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           angle == o.angle && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && clip.x == o.clip.x &&
           clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h;
}

void SceneRenderer::SetClip(const SDL_Rect* clip) {
    Command c;
    if (clip) {
        c.kind = Command::Kind::Clip;
        c.clip = *clip;
        clip_ = *clip;
    } else {
        c.kind = Command::Kind::NoClip;
    }
    clipOn_ = clip != nullptr;
    commands_.push_back(c);
}

void SceneRenderer::Blit(const TextureRef& tex, const Quad& q, Color color, const SDL_FRect* src) {
    if (!tex.texture || q.size.x <= 0 || q.size.y <= 0 || color.a <= 0) return;
    Command c;
    c.texture = tex.texture;
    c.color = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    if (c.color.a == 0) return;
    c.dst = {q.center.x - q.size.x / 2, q.center.y - q.size.y / 2, q.size.x, q.size.y};
    c.angle = q.angle;
    c.flip = q.flipY;
    if (src) {
        // Source rectangles are whole pixels in SDL 2.26's float copy.
        c.hasSrc = true;
        c.src = {static_cast<int>(std::lround(src->x)), static_cast<int>(std::lround(src->y)),
                 std::max(1, static_cast<int>(std::lround(src->w))),
                 std::max(1, static_cast<int>(std::lround(src->h)))};
    }
    commands_.push_back(c);
}

void SceneRenderer::Render() {
    SDL_SetRenderDrawColor(r_, kBandColor.r, kBandColor.g, kBandColor.b, 255);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderClear(r_);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Clip:
                SDL_RenderSetClipRect(r_, &c.clip);
                break;
            case Command::Kind::NoClip:
                SDL_RenderSetClipRect(r_, nullptr);
                break;
            case Command::Kind::Copy:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_RenderCopyExF(r_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle,
                                  nullptr, c.flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
                break;
        }
    }
    SDL_RenderSetClipRect(r_, nullptr);
    shown_ = commands_;
    rendered_ = true;
}

void SceneRenderer::Draw(Engine& engine, const WindowLayout& layout, const HouseAdView* ads) {
    Prepare(engine, layout, ads);
    Render();
}

void SceneRenderer::BlitRect(int sprite, const PixelRect& r, Color color) {
    Quad q;
    q.center = {static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
                static_cast<float>(r.y) + static_cast<float>(r.h) / 2};
    q.size = {static_cast<float>(r.w), static_cast<float>(r.h)};
    const art::SpriteSpec& spec = art::SpriteInfo(sprite);
    if (spec.sliceBorder > 0) {
        const TextureRef tex = sprites_.Get(sprite, spec.naturalHeight);
        const float destBorder = spec.sliceBorder * static_cast<float>(spec.naturalHeight) *
                                 static_cast<float>(layout_.column.w) / 540.0f;
        for (const SlicePiece& p : NineSlice(static_cast<float>(tex.w), static_cast<float>(tex.h),
                                             spec.sliceBorder * static_cast<float>(tex.h), q.size.x,
                                             q.size.y, destBorder)) {
            Quad piece;
            piece.center = {static_cast<float>(r.x) + p.dx + p.dw / 2,
                            static_cast<float>(r.y) + p.dy + p.dh / 2};
            piece.size = {p.dw, p.dh};
            const SDL_FRect src{p.sx, p.sy, p.sw, p.sh};
            Blit(tex, piece, color, &src);
        }
        return;
    }
    Blit(sprites_.Get(sprite, q.size.y), q, color);
}

void SceneRenderer::FillRect(const PixelRect& r, Color color) {
    if (r.w <= 0 || r.h <= 0) return;
    Quad q;
    q.center = {static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
                static_cast<float>(r.y) + static_cast<float>(r.h) / 2};
    q.size = {static_cast<float>(r.w), static_cast<float>(r.h)};
    Blit(sprites_.White(), q, color);
}

void SceneRenderer::TextRect(const std::string& text, const PixelRect& r, float pixelSize,
                             Color color) {
    const int px =
        texts_.FitSize(text, std::max(4, static_cast<int>(std::lround(pixelSize))), r.w, r.h);
    const TextureRef tex = texts_.Get(text, px, r.w, TextAlignH::Center);
    if (!tex.texture) return;
    Quad q;
    q.center = {static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
                static_cast<float>(r.y) + static_cast<float>(r.h) / 2};
    q.size = {static_cast<float>(tex.w), static_cast<float>(tex.h)};
    Blit(tex, q, color);
}

bool SceneRenderer::Prepare(Engine& engine, const WindowLayout& layout, const HouseAdView* ads) {
    layout_ = layout;
    commands_.clear();
    clipOn_ = false;

    const SDL_Rect game = ToSdl(layout.game);
    SetClip(&game);
    if (Scene* scene = engine.scenes().current()) {
        Widget& root = scene->canvas().root();
        const float rootAlpha = root.group() ? root.group()->alpha : 1.0f;
        if (root.activeSelf()) {
            if (Widget* bg = root.Find("background"))
                if (bg->activeSelf() && !bg->destroyPending()) DrawTree(*bg, rootAlpha, false);
        }
        DrawTable(*scene);
        if (root.activeSelf()) DrawTree(root, 1.0f, true);
    }
    if (engine.overlay().root().activeSelf()) DrawTree(engine.overlay().root(), 1.0f, false);
    SetClip(nullptr);

    if (ads) {
        DrawBanner(*ads);
        DrawFullScreenAd(*ads);
    }
    sprites_.EndFrame();
    texts_.EndFrame();
    return !rendered_ || !(commands_ == shown_);
}

void SceneRenderer::DrawTree(const Widget& w, float alpha, bool skipBackground) {
    if (!w.activeSelf() || w.destroyed()) return;
    const float a = alpha * (w.group() ? w.group()->alpha : 1.0f);
    if (a <= 0) return;
    DrawWidget(w, a);
    const bool isRoot = w.parent() == nullptr;
    for (std::size_t i = 0; i < w.childCount(); ++i) {
        const Widget* c = w.child(i);
        if (skipBackground && isRoot && c->name == "background") continue;
        DrawTree(*c, a, false);
    }
}

void SceneRenderer::DrawWidget(const Widget& w, float alpha) {
    const Image* img = w.image();
    const Text* txt = w.text();
    const bool showImage = img && img->enabled;
    const bool showText = txt && txt->enabled && !txt->text.empty();
    if (!showImage && !showText) return;
    const Quad q = WidgetQuad(w, layout_);
    if (Outside(q, layout_.game)) return;
    if (showImage) DrawImage(w, q, *img, alpha);
    if (showText) DrawText(w, q, *txt, alpha);
}

void SceneRenderer::DrawImage(const Widget& w, const Quad& q, const Image& img, float alpha) {
    Color c = img.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    if (!art::IsValidSprite(img.sprite)) {
        Blit(sprites_.White(), q, c);
        return;
    }
    const art::SpriteSpec& spec = art::SpriteInfo(img.sprite);
    const float pixelScale = WidgetPixelScale(w);
    if (spec.tileable && Upright(q)) {
        // Repeats at its natural size, so a background is not stretched across the screen.
        const float tile = std::max(
            8.0f, static_cast<float>(spec.naturalHeight) / kReferencePixelsPerUnit * pixelScale);
        const TextureRef tex = sprites_.Get(img.sprite, tile);
        const float x0 = q.center.x - q.size.x / 2, y0 = q.center.y - q.size.y / 2;
        const bool hadClip = clipOn_;
        const SDL_Rect old = clip_;
        SDL_Rect mine{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                      static_cast<int>(std::ceil(q.size.x)), static_cast<int>(std::ceil(q.size.y))};
        SDL_Rect clip;
        if (hadClip) {
            if (!SDL_IntersectRect(&old, &mine, &clip)) return;
        } else {
            clip = mine;
        }
        SetClip(&clip);
        const float tw = tile * spec.aspect;
        for (float y = y0; y < y0 + q.size.y; y += tile) {
            for (float x = x0; x < x0 + q.size.x; x += tw) {
                Quad t;
                // Tiles overlap by a hair so no seam shows between them.
                t.center = {x + tw / 2, y + tile / 2};
                t.size = {tw + 0.5f, tile + 0.5f};
                Blit(tex, t, c);
            }
        }
        SetClip(hadClip ? &old : nullptr);
        return;
    }
    if (spec.sliceBorder > 0) {
        const float destBorder = spec.sliceBorder * static_cast<float>(spec.naturalHeight) /
                                 kReferencePixelsPerUnit * pixelScale;
        const TextureRef tex = sprites_.Get(img.sprite, destBorder / spec.sliceBorder);
        const std::vector<SlicePiece> pieces =
            NineSlice(static_cast<float>(tex.w), static_cast<float>(tex.h),
                      spec.sliceBorder * static_cast<float>(tex.h), q.size.x, q.size.y, destBorder);
        for (const SlicePiece& p : pieces) {
            Quad piece = q;
            piece.center =
                q.ToScreen({p.dx + p.dw / 2 - q.size.x / 2, p.dy + p.dh / 2 - q.size.y / 2});
            piece.size = {p.dw, p.dh};
            const SDL_FRect src{p.sx, p.sy, p.sw, p.sh};
            Blit(tex, piece, c, &src);
        }
        return;
    }
    Blit(sprites_.Get(img.sprite, q.size.y), q, c);
}

void SceneRenderer::DrawText(const Widget& w, const Quad& q, const Text& t, float alpha) {
    Color c = t.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    const float px = t.fontSize * WidgetPixelScale(w);
    if (px < 3) return;
    const int boxW = std::max(1, static_cast<int>(q.size.x));
    const int boxH = std::max(1, static_cast<int>(q.size.y));
    const int size = texts_.FitSize(t.text, static_cast<int>(std::lround(px)), boxW, boxH);
    const TextAlignH align = t.align == TextAlign::Left    ? TextAlignH::Left
                             : t.align == TextAlign::Right ? TextAlignH::Right
                                                           : TextAlignH::Center;
    const TextureRef tex = texts_.Get(t.text, size, boxW, align);
    if (!tex.texture) return;
    const float tw = static_cast<float>(tex.w), th = static_cast<float>(tex.h);
    float x = 0;
    if (align == TextAlignH::Left) x = -q.size.x / 2 + tw / 2;
    if (align == TextAlignH::Right) x = q.size.x / 2 - tw / 2;
    Quad tq;
    tq.angle = q.angle;
    // Text reads the right way round even under a mirroring scale.
    Quad upright = q;
    upright.flipY = false;
    tq.center = upright.ToScreen({x, 0});
    tq.size = {tw, th};
    Blit(tex, tq, c);
}

void SceneRenderer::DrawTable(Scene& scene) {
    const Camera& camera = scene.camera();
    for (const TableSprite& ts : CollectTableSprites(scene.root())) {
        const Quad q = SpriteQuad(camera, *ts.transform, *ts.sprite, layout_);
        if (q.size.x < 0.25f && q.size.y < 0.25f) continue;
        if (Outside(q, layout_.game)) continue;
        Blit(sprites_.Get(ts.sprite->sprite, q.size.y), q, ts.sprite->color);
    }
}

void SceneRenderer::DrawBanner(const HouseAdView& ads) {
    const PixelRect& b = layout_.banner;
    if (b.h <= 0 || !ads.banner) return;
    FillRect(b, {0.07f, 0.22f, 0.16f, 1});
    FillRect({b.x, b.y, b.w, std::max(1, b.h / 24)}, {1.0f, 0.84f, 0.35f, 0.9f});
    const int pad = b.h / 9;
    const int icon = b.h - 2 * pad;
    BlitRect(art::kSpriteAppIcon, {b.x + pad, b.y + pad, icon, icon}, kWhite);
    // The small tag that says what this is, in the top-right corner.
    const PixelRect tag{b.x + b.w - b.h * 2 / 3 - pad, b.y + pad + b.h / 24, b.h * 2 / 3, b.h / 4};
    FillRect(tag, {1, 1, 1, 0.18f});
    TextRect("AD", tag, static_cast<float>(tag.h) * 0.8f, {1, 1, 1, 0.9f});
    const int textX = b.x + 2 * pad + icon;
    const int textW = tag.x - textX - pad;
    const HouseCard card = HouseCardText(ads.card, AdKind::Interstitial);
    const int titleH = (b.h - 2 * pad) * 45 / 100;
    TextRect(card.title, {textX, b.y + pad, textW, titleH}, static_cast<float>(titleH) * 0.85f,
             {1.0f, 0.86f, 0.4f, 1});
    TextRect(card.body,
             {textX, b.y + pad + titleH, b.x + b.w - pad - textX, b.h - 2 * pad - titleH},
             static_cast<float>(titleH) * 0.6f, {0.95f, 0.97f, 0.95f, 1});
}

void SceneRenderer::DrawFullScreenAd(const HouseAdView& ads) {
    if (!ads.fullScreen) return;
    const FullScreenAdLayout a = LayoutFullScreenAd(layout_);
    FillRect(layout_.column, {0.02f, 0.04f, 0.03f, 0.82f});
    BlitRect(art::kSpritePanel, a.card, {0.12f, 0.16f, 0.2f, 0.98f});
    BlitRect(art::kSpriteAppIcon, a.icon, kWhite);
    const HouseCard card = HouseCardText(ads.card, *ads.fullScreen);
    TextRect(card.title, a.title, static_cast<float>(a.title.h) * 0.7f, {1.0f, 0.84f, 0.35f, 1});
    TextRect(card.body, a.body, static_cast<float>(a.title.h) * 0.4f, {0.92f, 0.95f, 0.93f, 1});
    BlitRect(art::kSpriteRoundButton, a.close, {0.85f, 0.3f, 0.3f, 1});
    const int inset = a.close.w / 4;
    BlitRect(art::kSpriteIconClose,
             {a.close.x + inset, a.close.y + inset, a.close.w - 2 * inset, a.close.h - 2 * inset},
             kWhite);
    const PixelRect note{a.card.x, a.card.y + a.card.h - a.card.h / 9, a.card.w, a.card.h / 12};
    TextRect("House ad \u00b7 Esc or \u00d7 closes it", note, static_cast<float>(note.h) * 0.55f,
             {1, 1, 1, 0.6f});
}

}  // namespace plat::sdl
