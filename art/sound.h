#pragma once
// Synthesised sound: the game's effects and its music are computed from code into 16-bit mono
// PCM, deterministically (the same name, variant or track always gives the same samples).

#include <cstddef>
#include <cstdint>
#include <memory>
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
// an empty clip. Holds the whole track (a few megabytes); a player that only needs what plays
// next reads a MusicStream instead.
Pcm SynthMusic(int track);

// Music track rendered as it plays, a piece at a time: the samples of SynthMusic(track) in the
// same order, whatever the sizes of the reads, holding only the notes that sound at the moment.
// Its first construction for a track in a run makes one silent pass over the track to learn
// its loudness. An unknown track is an empty stream.
class MusicStream {
  public:
    explicit MusicStream(int track);
    ~MusicStream();
    MusicStream(MusicStream&&) noexcept;
    MusicStream& operator=(MusicStream&&) noexcept;

    int sampleRate() const { return kMusicRate; }
    // Samples in the whole track, and how many were read so far.
    std::size_t size() const;
    std::size_t position() const;
    bool done() const { return position() >= size(); }
    // Writes the next samples (up to count) to out; returns how many, 0 at the end.
    std::size_t Read(int16_t* out, std::size_t count);
    // Back to the track's first sample.
    void Rewind();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace art
