// dominoes-icon OUT.png [SIZE]: writes the app icon, drawn by the game's art, as a PNG for the
// desktop's menus and launchers (the install puts it in the hicolor icon theme).
#include <cstdio>
#include <cstdlib>

#include "art/files.h"
#include "art/render.h"
#include "art/sprites.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: dominoes-icon OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "dominoes-icon: size must be 16 to 1024\n");
        return 2;
    }
    if (!art::WritePng(art::RenderSprite(art::kSpriteAppIcon, size), argv[1])) {
        std::fprintf(stderr, "dominoes-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
