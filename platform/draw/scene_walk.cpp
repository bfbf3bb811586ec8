/*
 * Walks the widget trees and the table sprites, turns what can be seen into quads and appends them
 * to commands_ in painting order. Begin has to come first: it stores the layout that the other
 * methods read and sets the last list aside, which Finish then compares with the new one. Texture
 * copies go through Blit, which drops those that would show nothing. Clip changes go through
 * SetClip, which also records the current clip so that a tiled image can narrow it and put it
 * back.
 */
#include "platform/draw/scene_walk.h"

#include <algorithm>
#include <cmath>

#include "art/sprites.h"

namespace plat::draw {

namespace {

// The art's natural sizes are pixels on a 540 x 960 screen, whose canvas has 0.9 pixels per
// UI unit; this turns them into UI units.
constexpr float kReferencePixelsPerUnit = 540.0f / 600.0f;

// True when a quad lies wholly outside the rectangle (cheap bounding-circle test).
bool Outside(const Quad& q, const PixelRect& clip) {
    // Half the diagonal reaches the corners at any angle: a 30 x 40 quad gets radius 25. A quad
    // near the edge may be kept although it shows nothing, but one that shows is not dropped.
    const float radius = 0.5f * std::sqrt(q.size.x * q.size.x + q.size.y * q.size.y);
    return q.center.x + radius < static_cast<float>(clip.x) ||
           q.center.y + radius < static_cast<float>(clip.y) ||
           q.center.x - radius > static_cast<float>(clip.x + clip.w) ||
           q.center.y - radius > static_cast<float>(clip.y + clip.h);
}

// Tiling depends on this, since it lays unturned tiles from the top-left corner. Whole turns count
// as upright, a half turn does not.
bool Upright(const Quad& q) {
    const float a = std::fmod(std::fabs(q.angle), 360.0f);
    return (a < 0.01f || a > 359.99f) && !q.flipY;
}

// The overlap of two rectangles; false when they do not overlap.
bool Intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that only touch do not overlap: 0..10 and 10..20 give x0 = x1 = 10. In that case
    // out keeps its old value.
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The quad that fills a rectangle of drawable pixels, upright.
Quad RectQuad(const PixelRect& r) {
    Quad q;
    q.center = {static_cast<float>(r.x) + static_cast<float>(r.w) / 2,
                static_cast<float>(r.y) + static_cast<float>(r.h) / 2};
    q.size = {static_cast<float>(r.w), static_cast<float>(r.h)};
    return q;
}

}  // namespace

// Finish detects a changed frame with this, so a field added to DrawCommand must be compared here
// too, or a change in it alone would go unnoticed. Floats are compared exactly.
bool operator==(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == b.kind && a.texture == b.texture && a.srcX == b.srcX && a.srcY == b.srcY &&
           a.srcW == b.srcW && a.srcH == b.srcH && a.quad.center == b.quad.center &&
           a.quad.size == b.quad.size && a.quad.angle == b.quad.angle &&
           a.quad.flipY == b.quad.flipY && a.color == b.color && a.clip == b.clip;
}

void DrawListBuilder::SetClip(const PixelRect* clip) {
    DrawCommand c;
    if (clip) {
        c.kind = DrawCommand::Kind::Clip;
        c.clip = *clip;
        // Without a clip the last rectangle stays in clip_, so clip_ has meaning only while
        // clipOn_ is true.
        clip_ = *clip;
    } else {
        c.kind = DrawCommand::Kind::NoClip;
    }
    clipOn_ = clip != nullptr;
    commands_.push_back(c);
}

void DrawListBuilder::Blit(const TextureInfo& tex, const Quad& q, Color color, const float* src) {
    if (tex.handle == 0 || q.size.x <= 0 || q.size.y <= 0) return;
    color.r = std::clamp(color.r, 0.0f, 1.0f);
    color.g = std::clamp(color.g, 0.0f, 1.0f);
    color.b = std::clamp(color.b, 0.0f, 1.0f);
    color.a = std::clamp(color.a, 0.0f, 1.0f);
    // An alpha below half a step of 1/255 would round to 0 in an 8-bit channel.
    if (color.a < 0.5f / 255.0f) return;
    DrawCommand c;
    c.texture = tex.handle;
    c.quad = q;
    c.color = color;
    // Without src, srcW stays 0, which stands for the whole texture.
    if (src) {
        c.srcX = src[0];
        c.srcY = src[1];
        c.srcW = std::max(src[2], 1.0f);
        c.srcH = std::max(src[3], 1.0f);
    }
    commands_.push_back(c);
}

void DrawListBuilder::Begin(const WindowLayout& layout) {
    // Swapping keeps the storage of both vectors in use; what gets cleared is the list from two
    // frames ago.
    previous_.swap(commands_);
    commands_.clear();
    layout_ = layout;
    clipOn_ = false;
}

void DrawListBuilder::AddScene(Engine& engine) {
    SetClip(&layout_.game);
    if (Scene* scene = engine.scenes().current()) {
        const Widget& root = scene->canvas().root();
        // The background is drawn by a walk that starts below the root, so the root's opacity has
        // to be passed in. The later walk starts at the root with 1 and applies it itself.
        const float rootAlpha = root.group() ? root.group()->alpha : 1.0f;
        if (root.activeSelf()) {
            if (const Widget* bg = root.Find("background"))
                if (bg->activeSelf() && !bg->destroyPending()) DrawTree(*bg, rootAlpha, false);
        }
        DrawTable(*scene);
        if (root.activeSelf()) DrawTree(root, 1.0f, true);
    }
    if (engine.overlay().root().activeSelf()) DrawTree(engine.overlay().root(), 1.0f, false);
    SetClip(nullptr);
}

bool DrawListBuilder::Finish() {
    // The first frame counts as changed even if its list is empty, because there is nothing valid
    // to compare it with.
    const bool changed = !built_ || commands_ != previous_;
    built_ = true;
    return changed;
}

bool DrawListBuilder::Build(Engine& engine, const WindowLayout& layout) {
    Begin(layout);
    AddScene(engine);
    return Finish();
}

void DrawListBuilder::FillRect(const PixelRect& r, Color color) {
    if (r.w <= 0 || r.h <= 0) return;
    Blit(textures_.White(), RectQuad(r), color);
}

void DrawListBuilder::BlitRect(int sprite, const PixelRect& r, Color color) {
    const Quad q = RectQuad(r);
    const art::SpriteSpec& spec = art::SpriteInfo(sprite);
    if (spec.sliceBorder > 0) {
        const TextureInfo tex = textures_.Sprite(sprite, static_cast<float>(spec.naturalHeight));
        // sliceBorder is a fraction of the picture's height. With 0.25 and a natural height of 40
        // the border is 10 pixels on a 540 wide column, and 20 on one of 1080.
        const float destBorder = spec.sliceBorder * static_cast<float>(spec.naturalHeight) *
                                 static_cast<float>(layout_.column.w) / 540.0f;
        for (const SlicePiece& p : NineSlice(static_cast<float>(tex.w), static_cast<float>(tex.h),
                                             spec.sliceBorder * static_cast<float>(tex.h), q.size.x,
                                             q.size.y, destBorder)) {
            Quad piece;
            // Pieces are placed by their top-left corner, quads by their centre. With r.x = 100,
            // dx = 20 and dw = 60 the centre is at 150.
            piece.center = {static_cast<float>(r.x) + p.dx + p.dw / 2,
                            static_cast<float>(r.y) + p.dy + p.dh / 2};
            piece.size = {p.dw, p.dh};
            const float src[4] = {p.sx, p.sy, p.sw, p.sh};
            Blit(tex, piece, color, src);
        }
        return;
    }
    Blit(textures_.Sprite(sprite, q.size.y), q, color);
}

void DrawListBuilder::TextRect(const std::string& text, const PixelRect& r, float pixelSize,
                               Color color) {
    const int px =
        textures_.FitSize(text, std::max(4, static_cast<int>(std::lround(pixelSize))), r.w, r.h);
    const TextureInfo tex = textures_.Text(text, px, r.w, TextAlign::Center);
    if (tex.handle == 0) return;
    Quad q = RectQuad(r);
    // The quad takes the texture's size instead of the rectangle's, so the letters are not
    // stretched; the centre stays that of the rectangle.
    q.size = {static_cast<float>(tex.w), static_cast<float>(tex.h)};
    Blit(tex, q, color);
}

// A parent is drawn before its children, so they cover it, and later siblings cover earlier ones.
// Opacities multiply down the tree: a group of 0.5 inside another of 0.5 draws at 0.25. An
// inactive or fully transparent widget hides its whole subtree.
void DrawListBuilder::DrawTree(const Widget& w, float alpha, bool skipBackground) {
    if (!w.activeSelf() || w.destroyed()) return;
    const float a = alpha * (w.group() ? w.group()->alpha : 1.0f);
    if (a <= 0) return;
    DrawWidget(w, a);
    const bool isRoot = w.parent() == nullptr;
    for (std::size_t i = 0; i < w.childCount(); ++i) {
        const Widget* c = w.child(i);
        // Only children of the tree's root are skipped; the recursion passes false, so a deeper
        // widget of that name is still drawn.
        if (skipBackground && isRoot && c->name == "background") continue;
        DrawTree(*c, a, false);
    }
}

void DrawListBuilder::DrawWidget(const Widget& w, float alpha) {
    const Image* img = w.image();
    const plat::Text* txt = w.text();
    const bool showImage = img && img->enabled;
    const bool showText = txt && txt->enabled && !txt->text.empty();
    if (!showImage && !showText) return;
    const Quad q = WidgetQuad(w, layout_);
    // This drops the widget alone. DrawTree still visits its children, which may reach outside
    // their parent's rectangle.
    if (Outside(q, layout_.game)) return;
    if (showImage) DrawImage(w, q, *img, alpha);
    if (showText) DrawText(w, q, *txt, alpha);
}

void DrawListBuilder::DrawImage(const Widget& w, const Quad& q, const Image& img, float alpha) {
    Color c = img.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    // An image without a valid sprite is a plain rectangle in its own colour.
    if (!art::IsValidSprite(img.sprite)) {
        Blit(textures_.White(), q, c);
        return;
    }
    const art::SpriteSpec& spec = art::SpriteInfo(img.sprite);
    const float pixelScale = WidgetPixelScale(w);
    // A turned or mirrored tileable image falls through to the sliced or stretched drawing below.
    if (spec.tileable && Upright(q)) {
        // Repeats at its natural size, so a background is not stretched across the screen.
        const float tile = std::max(
            8.0f, static_cast<float>(spec.naturalHeight) / kReferencePixelsPerUnit * pixelScale);
        const TextureInfo tex = textures_.Sprite(img.sprite, tile);
        const float x0 = q.center.x - q.size.x / 2, y0 = q.center.y - q.size.y / 2;
        const bool hadClip = clipOn_;
        // This must be a copy, because SetClip overwrites clip_ before the old rectangle is put
        // back.
        const PixelRect old = clip_;
        const PixelRect mine{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                             static_cast<int>(std::ceil(q.size.x)),
                             static_cast<int>(std::ceil(q.size.y))};
        PixelRect clip = mine;
        if (hadClip && !Intersect(old, mine, clip)) return;
        SetClip(&clip);
        const float tw = tile * spec.aspect;
        // The last row and column may run past the quad, and the clip cuts them off: a height of
        // 250 with tiles of 100 takes rows at 0, 100 and 200. The steps must be above 0 for the
        // loops to end.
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
        // Dividing the fraction out again gives the whole picture's height at this scale, so the
        // texture's size follows the border and not the widget's height.
        const TextureInfo tex = textures_.Sprite(img.sprite, destBorder / spec.sliceBorder);
        for (const SlicePiece& p : NineSlice(static_cast<float>(tex.w), static_cast<float>(tex.h),
                                             spec.sliceBorder * static_cast<float>(tex.h), q.size.x,
                                             q.size.y, destBorder)) {
            Quad piece = q;
            // ToScreen measures from the centre, hence the half sizes taken off: in a quad 200
            // wide, a piece with dx = 0 and dw = 20 sits at x = -90. The pieces thus turn and
            // mirror together with the quad.
            piece.center =
                q.ToScreen({p.dx + p.dw / 2 - q.size.x / 2, p.dy + p.dh / 2 - q.size.y / 2});
            piece.size = {p.dw, p.dh};
            const float src[4] = {p.sx, p.sy, p.sw, p.sh};
            Blit(tex, piece, c, src);
        }
        return;
    }
    Blit(textures_.Sprite(img.sprite, q.size.y), q, c);
}

void DrawListBuilder::DrawText(const Widget& w, const Quad& q, const plat::Text& t, float alpha) {
    Color c = t.color;
    c.a *= alpha;
    if (c.a <= 0.001f) return;
    const float px = t.fontSize * WidgetPixelScale(w);
    if (px < 3) return;
    const int boxW = std::max(1, static_cast<int>(q.size.x));
    const int boxH = std::max(1, static_cast<int>(q.size.y));
    const int size = textures_.FitSize(t.text, static_cast<int>(std::lround(px)), boxW, boxH);
    // The text is wrapped at the same width it was fitted to, so the size found still holds.
    const TextureInfo tex = textures_.Text(t.text, size, boxW, t.align);
    if (tex.handle == 0) return;
    const float tw = static_cast<float>(tex.w), th = static_cast<float>(tex.h);
    float x = 0;
    // Moves the texture's edge to the box's edge: a texture 60 wide in a box of 200 gets x = -100
    // + 30 = -70. Centred text keeps 0.
    if (t.align == TextAlign::Left) x = -q.size.x / 2 + tw / 2;
    if (t.align == TextAlign::Right) x = q.size.x / 2 - tw / 2;
    Quad tq;
    tq.angle = q.angle;
    // Text reads the right way round even under a mirroring scale.
    Quad upright = q;
    upright.flipY = false;
    tq.center = upright.ToScreen({x, 0});
    tq.size = {tw, th};
    Blit(tex, tq, c);
}

void DrawListBuilder::DrawTable(const Scene& scene) {
    const Camera& camera = scene.camera();
    for (const TableSprite& ts : CollectTableSprites(scene.root())) {
        const Quad q = SpriteQuad(camera, *ts.transform, *ts.sprite, layout_);
        // Both sides must be tiny, so a long thin sprite of 0.1 x 50 pixels is still drawn.
        if (q.size.x < 0.25f && q.size.y < 0.25f) continue;
        if (Outside(q, layout_.game)) continue;
        Blit(textures_.Sprite(ts.sprite->sprite, q.size.y), q, ts.sprite->color);
    }
}

}  // namespace plat::draw
