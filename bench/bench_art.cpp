// What the desktop and web games make at start-up and on first use: the sound effects (their
// lengths are registered when the app starts), one music track (made when it is first played),
// and sprites at the sizes a 540 x 960 window draws them (each made when first drawn).
#include <benchmark/benchmark.h>

#include <string_view>

#include "art/render.h"
#include "art/sound.h"
#include "art/sprites.h"

namespace {

void BM_SynthEffectsAtStart(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (std::string_view name : {"click", "win", "match", "hint"})
            samples += art::SynthEffect(name).samples.size();
        for (int v = 0; v < art::EffectVariants("domino"); ++v)
            samples += art::SynthEffect("domino", v).samples.size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SynthEffectsAtStart)->Unit(benchmark::kMillisecond);

void BM_SynthMusicTrack(benchmark::State& state) {
    for (auto _ : state) {
        art::Pcm track = art::SynthMusic(0);
        benchmark::DoNotOptimize(track);
    }
}
BENCHMARK(BM_SynthMusicTrack)->Unit(benchmark::kMillisecond);

// A sprite id at the height in pixels the window draws it.
void BM_RenderSprite(benchmark::State& state, int id, int pixelHeight) {
    for (auto _ : state) {
        art::Image img = art::RenderSprite(id, pixelHeight);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK_CAPTURE(BM_RenderSprite, Background960, art::kBackgroundBase, 960)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSprite, TileBody64, art::kTileBodyBase, 64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSprite, Vignette960, art::kSpriteVignette, 960)
    ->Unit(benchmark::kMillisecond);

}  // namespace
