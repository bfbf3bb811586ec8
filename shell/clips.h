#pragma once
// The app's sound clips, registered by name on plat::Audio with their lengths: the named
// effects, the tile sounds and the music playlist. The backends turn a name into sound with
// the synthesiser (shell/art/sound.h): "click", "win", "match", "hint" are
// art::SynthEffect(name); "domino_N" is art::SynthEffect("domino", N); "music_N" is
// art::SynthMusic(N). The game only needs the name and how long it lasts.

#include <vector>

namespace plat {
class Audio;
struct AudioClip;
}  // namespace plat

struct GameClips {
    const plat::AudioClip* click = nullptr;
    const plat::AudioClip* win = nullptr;
    const plat::AudioClip* match = nullptr;
    const plat::AudioClip* hint = nullptr;
    std::vector<const plat::AudioClip*> dominoTouch;  // "domino_0", "domino_1", ...
    std::vector<const plat::AudioClip*> music;        // "music_0", "music_1", ... in list order
};

// Length in seconds of music track (what art::SynthMusic(track) lasts).
float MusicTrackSeconds(int track);

// Registers every clip (again, harmlessly, when called twice) and returns them.
GameClips RegisterGameClips(plat::Audio& audio);
