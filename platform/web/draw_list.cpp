/*
 * Flattens the frame's draw commands into one float array in command order, so command i starts at
 * index 16 * i.
 */
#include "platform/web/draw_list.h"

namespace plat::web {

void PackDrawList(const std::vector<draw::DrawCommand>& commands, std::vector<float>& out) {
    out.clear();
    out.reserve(commands.size() * kFloatsPerCommand);
    for (const draw::DrawCommand& c : commands) {
        // Every kind but Copy puts its clip rectangle in slots 6 to 9, where a Copy has its quad's
        // centre and size; the kind in slot 0 tells which one is there.
        const bool clip = c.kind != draw::DrawCommand::Kind::Copy;
        const float fields[kFloatsPerCommand] = {
            static_cast<float>(c.kind),
            static_cast<float>(c.texture),
            c.srcX,
            c.srcY,
            c.srcW,
            c.srcH,
            clip ? static_cast<float>(c.clip.x) : c.quad.center.x,
            clip ? static_cast<float>(c.clip.y) : c.quad.center.y,
            clip ? static_cast<float>(c.clip.w) : c.quad.size.x,
            clip ? static_cast<float>(c.clip.h) : c.quad.size.y,
            c.quad.angle,
            c.quad.flipY ? 1.0f : 0.0f,
            c.color.r,
            c.color.g,
            c.color.b,
            c.color.a,
        };
        out.insert(out.end(), fields, fields + kFloatsPerCommand);
    }
}

}  // namespace plat::web
