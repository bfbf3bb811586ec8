#include "platform/draw/quads.h"

#include <algorithm>
#include <cmath>

namespace plat::draw {

Vec2 Quad::right() const {
    const float a = DegToRad(angle);
    return {std::cos(a), std::sin(a)};
}

Vec2 Quad::down() const {
    const float a = DegToRad(angle);
    const Vec2 d{-std::sin(a), std::cos(a)};
    return flipY ? -d : d;
}

Vec2 Quad::ToScreen(Vec2 local) const {
    return center + right() * local.x + down() * local.y;
}

Quad QuadFromAxes(Vec2 center, Vec2 right, Vec2 down) {
    Quad q;
    q.center = center;
    q.size = {Length(right), Length(down)};
    if (q.size.x > 0) {
        q.angle = RadToDeg(std::atan2(right.y, right.x));
    } else if (q.size.y > 0) {
        // A quad squashed to a line: turn it by its other axis.
        q.angle = RadToDeg(std::atan2(-down.x, down.y));
    }
    // The down vector an unmirrored quad at this angle would have.
    const float a = DegToRad(q.angle);
    const Vec2 unmirrored{-std::sin(a), std::cos(a)};
    q.flipY = Dot(down, unmirrored) < 0;
    return q;
}

namespace {

void Collect(const Transform& t, std::vector<TableSprite>& out) {
    if (!t.activeSelf() || t.destroyed()) return;
    const auto sprites = t.sprites();
    if (!sprites.empty()) {
        const Affine m = t.localToWorld();
        for (const SpriteRenderer* s : sprites) {
            if (!s->enabled || s->sprite <= 0) continue;
            const Vec3 c = m * Vec3{s->offset.x, 0, s->offset.y};
            out.push_back({&t, s, c.y, static_cast<int>(out.size())});
        }
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) Collect(*t.child(i), out);
}

}  // namespace

std::vector<TableSprite> CollectTableSprites(const Transform& root) {
    std::vector<TableSprite> out;
    for (std::size_t i = 0; i < root.childCount(); ++i) Collect(*root.child(i), out);
    std::stable_sort(out.begin(), out.end(), [](const TableSprite& a, const TableSprite& b) {
        if (a.sprite->sortingOrder != b.sprite->sortingOrder)
            return a.sprite->sortingOrder < b.sprite->sortingOrder;
        if (a.height != b.height) return a.height < b.height;
        return a.order < b.order;
    });
    return out;
}

Quad SpriteQuad(const Camera& camera, const Transform& t, const SpriteRenderer& s,
                const WindowLayout& layout) {
    const Affine m = t.localToWorld();
    const Vec3 c = m * Vec3{s.offset.x, 0, s.offset.y};
    const Vec3 ex = m.linear * Vec3{s.size.x, 0, 0};
    const Vec3 ez = m.linear * Vec3{0, 0, s.size.y};
    const Vec3 sc = camera.WorldToScreenPoint(c);
    const float ppu =
        camera.orthographicSize > 0 ? camera.screenSize().y / (2 * camera.orthographicSize) : 0;
    // World +x is screen right and world +z screen up; drawable y runs down. The picture's
    // top edge is its local +z side, so its down vector is local -z.
    const Vec2 right{ex.x * ppu, -ex.z * ppu};
    const Vec2 down{-ez.x * ppu, ez.z * ppu};
    return QuadFromAxes(layout.GameToDrawable({sc.x, sc.y}), right, down);
}

Quad WidgetQuad(const Widget& w, const WindowLayout& layout) {
    const Canvas* canvas = w.canvas();
    const float k = canvas ? canvas->scaleFactor() : 1.0f;
    // Bottom-left, top-left, top-right, bottom-right, in canvas units with y up.
    const auto c = w.WorldCorners();
    const Vec2 bl = layout.GameToDrawable(c[0] * k);
    const Vec2 tl = layout.GameToDrawable(c[1] * k);
    const Vec2 tr = layout.GameToDrawable(c[2] * k);
    const Vec2 br = layout.GameToDrawable(c[3] * k);
    return QuadFromAxes((bl + tl + tr + br) * 0.25f, tr - tl, bl - tl);
}

float WidgetPixelScale(const Widget& w) {
    const Canvas* canvas = w.canvas();
    const float k = canvas ? canvas->scaleFactor() : 1.0f;
    // The length of a local unit step along x once every scale up the tree is applied.
    const Vec2 a = w.LocalToCanvas({0, 0});
    const Vec2 b = w.LocalToCanvas({1, 0});
    const Vec2 c = w.LocalToCanvas({0, 1});
    return k * std::max(Length(b - a), Length(c - a));
}

int HeightBucket(float px) {
    if (!(px > 0)) return 1;
    if (px <= 8) return static_cast<int>(std::ceil(px));
    // Four sizes per octave: 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, ...
    int base = 8;
    while (base * 2 < px && base < (1 << 14)) base *= 2;
    for (int step = 4; step <= 8; ++step) {
        const int h = base * step / 4;
        if (static_cast<float>(h) >= px) return std::min(h, 4096);
    }
    return std::min(base * 2, 4096);
}

std::vector<SlicePiece> NineSlice(float texW, float texH, float srcBorder, float destW, float destH,
                                  float destBorder) {
    std::vector<SlicePiece> pieces;
    if (texW <= 0 || texH <= 0 || destW <= 0 || destH <= 0) return pieces;
    const float sb = std::clamp(srcBorder, 0.0f, std::min(texW, texH) * 0.5f);
    const float db = std::clamp(destBorder, 0.0f, std::min(destW, destH) * 0.5f);
    float sx[3] = {0, sb, texW - sb};
    float sw[3] = {sb, texW - 2 * sb, sb};
    float sy[3] = {0, sb, texH - sb};
    float sh[3] = {sb, texH - 2 * sb, sb};
    // A border of half the picture (a pill) leaves no middle to stretch: the middle line of
    // pixels stands in for it.
    if (sw[1] < 1) {
        sx[1] = std::floor(texW / 2 - 0.5f);
        sw[1] = 1;
    }
    if (sh[1] < 1) {
        sy[1] = std::floor(texH / 2 - 0.5f);
        sh[1] = 1;
    }
    const float dx[3] = {0, db, destW - db};
    const float dw[3] = {db, destW - 2 * db, db};
    const float dy[3] = {0, db, destH - db};
    const float dh[3] = {db, destH - 2 * db, db};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (sw[c] <= 0 || sh[r] <= 0 || dw[c] <= 0 || dh[r] <= 0) continue;
            pieces.push_back({sx[c], sy[r], sw[c], sh[r], dx[c], dy[r], dw[c], dh[r]});
        }
    }
    return pieces;
}

}  // namespace plat::draw
