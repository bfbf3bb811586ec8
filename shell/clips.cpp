#include "shell/clips.h"

#include <array>
#include <string>

#include "art/sound.h"
#include "platform/audio.h"

namespace {

// Seconds of each synthesised music track. Rendering a track only to learn its length costs
// far more than the whole start-up otherwise does, so the lengths are kept here; a test holds
// them equal to what the synthesiser makes.
constexpr std::array<float, 3> kMusicSeconds{80.500045f, 91.642902f, 70.326122f};

float Seconds(const art::Pcm& pcm) {
    return static_cast<float>(pcm.Seconds());
}

}  // namespace

float MusicTrackSeconds(int track) {
    if (track >= 0 && track < static_cast<int>(kMusicSeconds.size()))
        return kMusicSeconds[static_cast<size_t>(track)];
    return Seconds(art::SynthMusic(track));
}

GameClips RegisterGameClips(plat::Audio& audio) {
    GameClips c;
    c.click = &audio.RegisterClip("click", Seconds(art::SynthEffect("click")));
    c.win = &audio.RegisterClip("win", Seconds(art::SynthEffect("win")));
    c.match = &audio.RegisterClip("match", Seconds(art::SynthEffect("match")));
    c.hint = &audio.RegisterClip("hint", Seconds(art::SynthEffect("hint")));
    for (int v = 0; v < art::EffectVariants("domino"); ++v) {
        c.dominoTouch.push_back(&audio.RegisterClip("domino_" + std::to_string(v),
                                                    Seconds(art::SynthEffect("domino", v))));
    }
    for (int t = 0; t < art::MusicTrackCount(); ++t)
        c.music.push_back(&audio.RegisterClip("music_" + std::to_string(t), MusicTrackSeconds(t)));
    return c;
}
