/*
 * Splits a window into a centred column, with the game area on top and the strip below, and
 * converts points between window and game pixels. ComputeWindowLayout fills the rectangles; the
 * conversions read only game, so they mean something once it is filled.
 */
#include "platform/draw/window_layout.h"

#include <algorithm>
#include <cmath>

namespace plat::draw {

Vec2 WindowLayout::gameSize() const {
    return {static_cast<float>(std::max(game.w, 1)), static_cast<float>(std::max(game.h, 1))};
}

Vec2 WindowLayout::DrawableToGame(Vec2 drawable) const {
    return {drawable.x - static_cast<float>(game.x),
            static_cast<float>(game.y + game.h) - drawable.y};
}

Vec2 WindowLayout::DrawableToGameClamped(Vec2 drawable) const {
    const Vec2 p = DrawableToGame(drawable);
    const Vec2 size = gameSize();
    return {std::clamp(p.x, 0.0f, size.x), std::clamp(p.y, 0.0f, size.y)};
}

Vec2 WindowLayout::GameToDrawable(Vec2 p) const {
    return {p.x + static_cast<float>(game.x), static_cast<float>(game.y + game.h) - p.y};
}

WindowLayout ComputeWindowLayout(int w, int h, bool bannerStrip) {
    WindowLayout L;
    w = std::max(w, 1);
    h = std::max(h, 1);
    L.drawableW = w;
    L.drawableH = h;
    // Integer comparison of w / h against 3 / 4, so exact 3:4 windows get no bands.
    int colW = w;
    // The products are widened because w * 4 could overflow an int. At 1600 x 900, 6400 > 2700, so
    // colW is 675 and the column starts at x = 462; with a strip, stripH is 87 and the game keeps
    // 813.
    if (static_cast<long long>(w) * 4 > static_cast<long long>(h) * 3)
        colW = std::max(1, h * 3 / 4);
    L.column = {(w - colW) / 2, 0, colW, h};
    int stripH = 0;
    if (bannerStrip) {
        stripH = static_cast<int>(std::lround(static_cast<float>(colW) * kBannerStripRatio));
        // The game keeps at least half the height however odd the window.
        stripH = std::clamp(stripH, 0, h / 2);
    }
    L.game = {L.column.x, 0, colW, h - stripH};
    L.banner = {L.column.x, h - stripH, colW, stripH};
    return L;
}

}  // namespace plat::draw
