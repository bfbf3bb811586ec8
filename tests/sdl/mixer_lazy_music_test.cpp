// Music tracks are synthesised when first played, not when registered: registering the whole
// playlist at start-up costs nothing, and a track asked for starts once the worker has made it.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/mixer_output.h"

namespace plat::sdl {
namespace {

TEST(MixerMusic, RegisteredTracksWaitUntilPlayedThenStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> log;
    MixerAudioOutput out([&](const std::string& l) { log.push_back(l); });
    if (!out.ok()) GTEST_SKIP() << "the dummy audio driver did not open";
    Audio audio([] { return 0.0; }, &out);
    std::vector<const AudioClip*> tracks;
    for (int t = 0; t < 3; ++t)
        tracks.push_back(&audio.RegisterClip("music_" + std::to_string(t), 70));
    out.Pump(0);
    EXPECT_FALSE(out.Busy()) << "nothing is synthesised before a track is played";

    AudioSource& music = audio.CreateSource("music");
    music.clip = tracks[1];
    music.Play();
    EXPECT_TRUE(out.Busy());
    // Synthesis takes well under a second optimised but many seconds under the sanitizers: wait
    // for it to finish (bounded only so a hung worker fails instead of blocking the run).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (out.Busy() && std::chrono::steady_clock::now() < giveUp) {
        out.Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    out.Pump(0);
    EXPECT_FALSE(out.Busy()) << "only the played track was made";
    EXPECT_EQ(Mix_Playing(-1), 1);
    music.Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace plat::sdl
