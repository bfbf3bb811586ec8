// dominoes-menu-points WIDTH HEIGHT: where a player taps to start a Draw match on a desktop
// window of that size: the Draw button, then the new-match button of the mode panel. Built from
// the menu's own layout, so `./dominoes bench` can drive the real desktop game to the table
// with X11 clicks (xdotool) and measure it there. Prints "draw X Y" and "new X Y" in window
// pixels, origin at the top-left as X11 counts them.
#include <cstdio>
#include <cstdlib>

#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/menu_layout.h"

namespace {

void Print(const char* what, const plat::Widget& w, float height) {
    const plat::Vec2 p = w.canvasPosition() * w.canvas()->scaleFactor();
    std::printf("%s %d %d\n", what, static_cast<int>(p.x + 0.5f),
                static_cast<int>(height - p.y + 0.5f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dominoes-menu-points WIDTH HEIGHT\n");
        return 2;
    }
    const float w = static_cast<float>(std::atof(argv[1]));
    const float h = static_cast<float>(std::atof(argv[2]));
    if (!(w > 0) || !(h > 0)) {
        std::fprintf(stderr, "dominoes-menu-points: bad size\n");
        return 2;
    }
    plat::Scene scene;
    scene.canvas().SetScreenSize({w, h});
    const MenuLayout layout = BuildMenuLayout(scene, {w, h});
    if (!layout.modeButtons[0] || !layout.newGameButton) return 1;
    Print("draw", *layout.modeButtons[0], h);
    Print("new", *layout.newGameButton, h);
    return 0;
}
