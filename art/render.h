#pragma once
// Drawing of the catalogue's sprites (sprites.h) into RGBA buffers. Every picture is made from
// anti-aliased signed-distance shapes, so it is sharp at whatever size the backend asks for;
// nothing is loaded from disk.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace art {

// An 8-bit RGBA picture, rows top to bottom, 4 bytes per pixel, straight (not premultiplied)
// alpha: the layout SDL and a browser canvas take as they are.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The 4 bytes of pixel (x, y); no bounds check.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Draws sprite id at pixelHeight pixels high and SpriteWidthFor(id, pixelHeight) wide.
// Unknown ids and heights below 1 give an empty image (0 x 0).
Image RenderSprite(int id, int pixelHeight);

// Sprites already drawn, by id and height: the backend asks per id and size and gets each
// picture made once, when it is first needed. Not thread-safe; one per backend.
class SpriteCache {
  public:
    // The picture of id at pixelHeight, drawn now if it was not drawn before. The reference
    // stays valid until Clear.
    const Image& Get(int id, int pixelHeight);
    // Forgets every picture (after a change of screen size, say).
    void Clear() { images_.clear(); }
    std::size_t Size() const { return images_.size(); }

  private:
    std::map<std::pair<int, int>, Image> images_;
};

}  // namespace art
