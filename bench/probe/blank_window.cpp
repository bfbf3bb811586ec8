// dominoes-blank-window [SECONDS]: the floor under the desktop game's memory. An SDL2 window of
// the game's default size with the same renderer the game asks for (accelerated with vsync,
// OpenGL under X), cleared and presented every frame and drawing nothing else, until SECONDS
// have passed (default: until SIGTERM, SIGINT or the window is closed). `./dominoes rss` runs it
// beside the game on the same X server and compares their resident memory.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) {
    stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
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
    const Uint64 start = SDL_GetTicks64();
    while (!stop && (seconds <= 0 || (SDL_GetTicks64() - start) < seconds * 1000)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stop = 1;
        SDL_SetRenderDrawColor(renderer, 18, 24, 22, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(1);  // vsync paces it under X; this keeps a driver without vsync from spinning
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
