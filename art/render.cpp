/*
 * Turns a sprite id and height into a picture, and keeps pictures already made. RenderSprite sizes
 * a canvas, picks a painter by the id's range, passes it the offset from that range's base and
 * takes the image off the canvas. SpriteCache::Get calls it only on a miss.
 */
#include "art/render.h"

#include "art/painters.h"
#include "art/sprites.h"

namespace art {

Image RenderSprite(int id, int pixelHeight) {
    // Comes before the canvas is made, so the final else receives only valid ids that no earlier
    // branch claimed.
    if (!IsValidSprite(id) || pixelHeight < 1) return Image{};
    draw::Canvas canvas(SpriteWidthFor(id, pixelHeight), pixelHeight);
    if (id >= kTileBodyBase && id < kTileBackBase) {
        draw::PaintTileBody(canvas, id - kTileBodyBase);
    } else if (id >= kTileBackBase && id < kFaceBase) {
        draw::PaintTileBack(canvas, id - kTileBackBase);
    } else if (id >= kFaceBase && id < kBackgroundBase) {
        // Faces are numbered design by design: the quotient is the design, the remainder the pip.
        int face = id - kFaceBase;
        draw::PaintFace(canvas, face / kFacesPerDesign, face % kFacesPerDesign);
    } else if (id >= kBackgroundBase && id < kModeTitleBase) {
        draw::PaintBackground(canvas, id - kBackgroundBase);
    } else if (id >= kModeTitleBase && id < kModeTitleBase + kModeCount) {
        draw::PaintModeTitle(canvas, id - kModeTitleBase);
    } else if (id >= kModePlaqueBase && id < kModePlaqueBase + kModeCount) {
        // The same plaque as the mode title, without its word.
        draw::PaintModeTitle(canvas, id - kModePlaqueBase, false);
    } else if (id == kSpriteTileShadow) {
        draw::PaintTileShadow(canvas);
    } else if (id == kSpriteHighlightGlow) {
        draw::PaintHighlightGlow(canvas);
    } else if (id == kSpriteDividerLine) {
        draw::PaintDividerLine(canvas);
    } else if (id == kSpriteVignette) {
        draw::PaintVignette(canvas);
    } else {
        draw::PaintWidget(canvas, id);
    }
    return canvas.TakeImage();
}

const Image& SpriteCache::Get(int id, int pixelHeight) {
    auto key = std::make_pair(id, pixelHeight);
    auto it = images_.find(key);
    // A std::map insertion leaves references to other entries valid. Empty images from rejected
    // requests are stored too, and count in Size.
    if (it == images_.end()) it = images_.emplace(key, RenderSprite(id, pixelHeight)).first;
    return it->second;
}

}  // namespace art
