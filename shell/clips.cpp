#include "shell/clips.h"

#include <string>

#include "platform/audio.h"

namespace {

// Lengths in seconds of the synthesised clips.
constexpr float kClickLength = 0.09f;
constexpr float kWinLength = 1.2f;
constexpr float kMatchLength = 0.65f;
constexpr float kHintLength = 0.45f;
constexpr float kDominoLengths[] = {0.11f, 0.13f, 0.12f};
constexpr float kMusicLengths[] = {72.0f, 84.0f, 66.0f};

}  // namespace

GameClips RegisterGameClips(plat::Audio& audio) {
    GameClips c;
    c.click = &audio.RegisterClip("click", kClickLength);
    c.win = &audio.RegisterClip("win", kWinLength);
    c.match = &audio.RegisterClip("match", kMatchLength);
    c.hint = &audio.RegisterClip("hint", kHintLength);
    int i = 0;
    for (float length : kDominoLengths)
        c.dominoTouch.push_back(&audio.RegisterClip("domino_" + std::to_string(i++), length));
    i = 0;
    for (float length : kMusicLengths)
        c.music.push_back(&audio.RegisterClip("music_" + std::to_string(i++), length));
    return c;
}
