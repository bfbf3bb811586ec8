#pragma once
// Synthesised sound: the game's effects and its music are computed from code into 16-bit mono
// PCM, deterministically (the same name, variant or track always gives the same samples).

#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

inline constexpr int kEffectRate = 44100;  // sample rate of the effects
inline constexpr int kMusicRate = 22050;   // sample rate of the music (half the size)

// A mono clip: sampleRate samples per second, signed 16-bit.
struct Pcm {
    int sampleRate = kEffectRate;
    std::vector<int16_t> samples;

    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// Number of variants of effect name: 3 or more for "domino" (different wooden clacks), 1 for
// "click", "hint", "match" and "win", 0 for any other name.
int EffectVariants(std::string_view name);
// Variant (0 .. EffectVariants(name) - 1) of effect name. An unknown name or variant gives an
// empty clip.
Pcm SynthEffect(std::string_view name, int variant = 0);

// Number of music tracks in the playlist.
int MusicTrackCount();
// Music track 0 .. MusicTrackCount() - 1: a minute or more of gentle music that starts and ends
// in silence, so it can follow itself or another track without a click. Any other track gives
// an empty clip.
Pcm SynthMusic(int track);

}  // namespace art
