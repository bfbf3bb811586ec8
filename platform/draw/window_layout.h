#pragma once
// Where the game sits in the desktop window. The window may have any shape; the game is a
// portrait column at most 3:4 wide (wider windows get plain bands left and right), and the
// bottom of that column is a strip of its own for the banner, so a banner never covers a tile.
// The engine's screen is the game area only: its pixels have (0, 0) at the bottom-left of the
// game area, while the window's drawable pixels have (0, 0) at the top-left of the window.

#include "platform/base_names.h"

namespace plat::draw {

// A rectangle of drawable pixels, (x, y) its top-left corner, y down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(Vec2 p) const {
        return p.x >= static_cast<float>(x) && p.x < static_cast<float>(x + w) &&
               p.y >= static_cast<float>(y) && p.y < static_cast<float>(y + h);
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The column is never wider than kMaxAspect (width / height).
inline constexpr float kMaxAspect = 3.0f / 4.0f;
// The banner strip's height over the column's width: the shape of a 468 x 60 banner.
inline constexpr float kBannerStripRatio = 60.0f / 468.0f;

struct WindowLayout {
    int drawableW = 0;
    int drawableH = 0;
    PixelRect column;  // the game area and the banner strip together
    PixelRect game;    // what the engine sees as its screen
    PixelRect banner;  // empty (h == 0) without a strip

    // The engine's screen size in pixels (at least 1 x 1).
    Vec2 gameSize() const;
    // A drawable pixel (top-left origin) as an engine pixel (bottom-left origin of the game
    // area). Points outside the game area map outside the engine's screen.
    Vec2 DrawableToGame(Vec2 drawable) const;
    // The same, clamped into the game area (a drag that leaves the game keeps to its edge).
    Vec2 DrawableToGameClamped(Vec2 drawable) const;
    // An engine pixel back to a drawable pixel.
    Vec2 GameToDrawable(Vec2 game) const;
};

// The layout of a drawable of w x h pixels; bannerStrip reserves the strip at the bottom.
// Sizes below 1 pixel are treated as 1.
WindowLayout ComputeWindowLayout(int w, int h, bool bannerStrip);

}  // namespace plat::draw
