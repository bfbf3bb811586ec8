#pragma once
// The frame's draw commands (platform/draw/scene_walk.h) as the page's renderer reads them:
// kFloatsPerCommand floats each,
//   kind, texture, srcX, srcY, srcW, srcH, centerX, centerY, width, height, angle, flipY,
//   r, g, b, a
// with a clip's rectangle (x, y, w, h) in place of the centre and size.

#include <vector>

#include "platform/draw/scene_walk.h"

namespace plat::web {

inline constexpr int kFloatsPerCommand = 16;

// Packs the commands into out (replacing what it held).
void PackDrawList(const std::vector<draw::DrawCommand>& commands, std::vector<float>& out);

}  // namespace plat::web
