// dominoes-blank-window [--textured] [SECONDS]: the floor under the desktop game's memory. An
// SDL2 window of the game's default size with the same renderer the game asks for (accelerated
// with vsync, OpenGL under X), cleared and presented every frame and drawing nothing else, until
// SECONDS have passed (default: until SIGTERM, SIGINT or the window is closed). `./dominoes rss`
// runs it beside the game on the same X server and compares their resident memory.
// --textured also draws one small texture the ways the game draws its pictures (blended, faded,
// tinted, turned, clipped), which shows what the renderer itself adds once it draws textures.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) {
    stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool textured = false;
    double seconds = 0.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--textured") == 0)
            textured = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "dominoes-blank-window: %s\n", SDL_GetError());
        return 1;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    SDL_Window* window =
        SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "dominoes-blank-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "dominoes-blank-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        std::printf("dominoes-blank-window: renderer %s\n", info.name);
    std::fflush(stdout);
    SDL_Texture* picture = nullptr;
    if (textured) {
        std::vector<Uint8> px(64 * 64 * 4);
        for (int i = 0; i < 64 * 64; ++i) {
            px[i * 4 + 0] = static_cast<Uint8>(i % 64 * 4);
            px[i * 4 + 1] = static_cast<Uint8>(i / 64 * 4);
            px[i * 4 + 2] = 128;
            px[i * 4 + 3] = static_cast<Uint8>(255 - i % 64);
        }
        picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
        if (picture) {
            SDL_UpdateTexture(picture, nullptr, px.data(), 64 * 4);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    int frame = 0;
    const Uint64 start = SDL_GetTicks64();
    while (!stop && (seconds <= 0 || (SDL_GetTicks64() - start) < seconds * 1000)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stop = 1;
        SDL_SetRenderDrawColor(renderer, 18, 24, 22, 255);
        SDL_RenderClear(renderer);
        if (picture) {
            ++frame;
            const SDL_FRect dst{40.0f + frame % 200, 100.0f, 128.0f, 96.0f};
            SDL_SetTextureAlphaMod(picture, static_cast<Uint8>(128 + frame % 128));
            SDL_SetTextureColorMod(picture, 255, 200, static_cast<Uint8>(frame % 256));
            SDL_RenderCopyExF(renderer, picture, nullptr, &dst, frame % 360, nullptr,
                              frame % 2 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            const SDL_Rect clip{0, 300, 540, 300};
            SDL_RenderSetClipRect(renderer, &clip);
            const SDL_FRect big{0, 250, 540, 400};
            SDL_RenderCopyF(renderer, picture, nullptr, &big);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 90);
            const SDL_FRect bar{0, 900, 540, 60};
            SDL_RenderFillRectF(renderer, &bar);
        }
        SDL_RenderPresent(renderer);
        SDL_Delay(1);  // vsync paces it under X; this keeps a driver without vsync from spinning
    }
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
