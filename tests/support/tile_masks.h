#pragma once
// Tile masks from lists of tile ids, for tests that set up the rules kernel's positions (its
// hands and boneyard are masks, bit i standing for tile id i) from the lists the table keeps.

#include <vector>

#include "match/kernel.h"

namespace support {

// The mask holding exactly the tiles listed (a tile listed twice is held once).
inline kernel::TileMask MaskOf(const std::vector<int>& tiles) {
    kernel::TileMask mask = 0;
    for (int t : tiles) mask |= kernel::Bit(t);
    return mask;
}

}  // namespace support
