#pragma once
// The geometry of drawing the scene graph: where each table sprite and each widget lands in
// the window, as a turned rectangle in drawable pixels (y down, the way SDL draws). Kept apart
// from the SDL calls so the mapping can be checked with plain engine objects.

#include <vector>

#include "platform/base_names.h"
#include "platform/camera.h"
#include "platform/draw/window_layout.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace plat::draw {

// A rectangle turned about its centre. size.x runs along the picture's rows, size.y down its
// columns; angle is in degrees, clockwise on screen (SDL_RenderCopyEx's convention); flipY
// mirrors the picture top to bottom (a quad seen from below, a negative scale).
struct Quad {
    Vec2 center{0, 0};
    Vec2 size{0, 0};
    float angle = 0;
    bool flipY = false;

    // The unit vectors of the picture's right and down on screen.
    Vec2 right() const;
    Vec2 down() const;
    // A point given in the quad's own frame (x right, y down, from the centre) on screen.
    Vec2 ToScreen(Vec2 local) const;
};

// The quad whose picture's right edge vector (top-left to top-right) is `right` and whose
// down vector (top-left to bottom-left) is `down`, both in drawable pixels.
Quad QuadFromAxes(Vec2 center, Vec2 right, Vec2 down);

// One sprite of the table layer, with what orders it.
struct TableSprite {
    const Transform* transform = nullptr;
    const SpriteRenderer* sprite = nullptr;
    float height = 0;  // world y of its centre: nearer the camera draws later
    int order = 0;     // tree order, the last tie-breaker
};

// Every enabled sprite with a picture under the scene's root whose object is active in the
// hierarchy, in drawing order: by sortingOrder, then height, then tree order.
std::vector<TableSprite> CollectTableSprites(const Transform& root);

// Where a table sprite lands, seen through the camera (the camera looks straight down, screen
// right is +x, screen up is +z; the picture's top is the quad's local +z).
Quad SpriteQuad(const Camera& camera, const Transform& t, const SpriteRenderer& s,
                const WindowLayout& layout);

// Where a widget's rectangle lands (its canvas maps UI units to game pixels).
Quad WidgetQuad(const Widget& w, const WindowLayout& layout);

// Pixel scale of a widget on screen: drawable pixels per local unit (canvas scale times the
// widgets' scales). Fonts are sized with it.
float WidgetPixelScale(const Widget& w);

// The texture height a picture drawn px pixels high is rendered at: a few sizes per octave so
// a zooming camera reuses textures, never smaller than px by more than a rounding.
int HeightBucket(float px);

// One of the nine pieces of a sliced picture: a source rectangle in texture pixels and a
// destination in the quad's own frame (x right, y down, from the quad's top-left corner).
struct SlicePiece {
    float sx, sy, sw, sh;
    float dx, dy, dw, dh;
};

// The pieces of a texture texW x texH whose border is srcBorder texture pixels on each side,
// drawn over destW x destH with destBorder pixels of border. The border shrinks to fit when the
// destination is smaller than two borders; empty pieces are left out. When the border takes
// the whole picture (a pill), its middle line of pixels is stretched over the middle.
std::vector<SlicePiece> NineSlice(float texW, float texH, float srcBorder, float destW, float destH,
                                  float destBorder);

}  // namespace plat::draw
