// The music synthesiser of the web game, built as a module of its own that runs in a worker
// of the page (synth_worker.js): a track takes a noticeable moment to compute, and on the
// page's main thread that would freeze the game whenever the playlist moves on.
#include <emscripten.h>

#include <cstdint>

#include "art/sound.h"

namespace {

art::Pcm last;  // the track computed last; its samples stay valid until the next call

}  // namespace

extern "C" {

// Computes music track `track` (art::SynthMusic); returns its 16-bit samples.
EMSCRIPTEN_KEEPALIVE const int16_t* synth_music(int track) {
    last = art::SynthMusic(track);
    return last.samples.data();
}

EMSCRIPTEN_KEEPALIVE int synth_count() {
    return static_cast<int>(last.samples.size());
}

EMSCRIPTEN_KEEPALIVE int synth_rate() {
    return last.sampleRate;
}

}  // extern "C"
