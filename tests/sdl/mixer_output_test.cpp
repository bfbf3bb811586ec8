// Sound through SDL_mixer: clip names to synthesised samples, voices on mixer channels (a new
// play cuts the voice's old clip, one-shots go over it, Stop ends both), and silence without a
// device. Runs on SDL's dummy audio driver, which mixes without a sound card.
#include "platform/sdl/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "art/sound.h"
#include "platform/audio.h"

namespace plat::sdl {
namespace {

TEST(SynthesiseClip, NamesPickEffectsVariantsAndTracks) {
    EXPECT_EQ(SynthesiseClip("click").samples, art::SynthEffect("click").samples);
    EXPECT_EQ(SynthesiseClip("domino_2").samples, art::SynthEffect("domino", 2).samples);
    EXPECT_NE(SynthesiseClip("domino_2").samples, SynthesiseClip("domino_0").samples);
    EXPECT_FALSE(SynthesiseClip("hint").samples.empty());
    EXPECT_TRUE(SynthesiseClip("no_such_clip").samples.empty());
    EXPECT_TRUE(SynthesiseClip("").samples.empty());
}

struct NameCase {
    const char* name;
    ClipSource want;
};

class ClipNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ClipNames, Parse) {
    EXPECT_EQ(ParseClipName(GetParam().name), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Mixer, ClipNames,
                         ::testing::Values(NameCase{"click", {"click", 0, false}},
                                           NameCase{"domino_2", {"domino", 2, false}},
                                           NameCase{"music_0", {"", 0, true}},
                                           NameCase{"music_12", {"", 12, true}},
                                           // Only a number after the last underscore is a variant.
                                           NameCase{"big_win", {"big_win", 0, false}},
                                           NameCase{"domino_", {"domino_", 0, false}},
                                           NameCase{"music", {"", 0, true}},
                                           NameCase{"a_b_3", {"a_b", 3, false}},
                                           NameCase{"x_99999999", {"x_99999999", 0, false}}));

// How many mixer channels are playing now.
int Playing() {
    return Mix_Playing(-1);
}

struct Mixer : ::testing::Test {
    std::vector<std::string> log;
    std::unique_ptr<MixerAudioOutput> out;
    std::unique_ptr<Audio> audio;
    double clock = 0;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        out =
            std::make_unique<MixerAudioOutput>([this](const std::string& l) { log.push_back(l); });
        if (!out->ok()) GTEST_SKIP() << "the dummy audio driver did not open";
        audio = std::make_unique<Audio>([this] { return clock; }, out.get());
    }
    void TearDown() override {
        audio.reset();
        out.reset();
    }
    // Pumps until the worker has synthesised every registered clip.
    void WaitReady() {
        // Bounded only so a hung worker fails: under the sanitizers on a busy machine the
        // synthesis may take many seconds.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (out->Busy() && std::chrono::steady_clock::now() < giveUp) {
            out->Pump(clock);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        out->Pump(clock);
        ASSERT_FALSE(out->Busy());
    }
};

TEST_F(Mixer, VoicesCutTheirOwnClipAndStopEverything) {
    const AudioClip& win = audio->RegisterClip("win", 1.2f);
    const AudioClip& click = audio->RegisterClip("click", 0.09f);
    WaitReady();
    AudioSource& a = audio->CreateSource("a");
    AudioSource& b = audio->CreateSource("b");
    a.clip = &win;
    a.Play();
    b.clip = &win;
    b.Play();
    EXPECT_EQ(Playing(), 2);
    // A new play on a cuts its first one off.
    a.Play();
    EXPECT_EQ(Playing(), 2);
    // One-shots go over the voice's clip.
    a.PlayOneShot(click);
    EXPECT_EQ(Playing(), 3);
    a.Stop();
    EXPECT_EQ(Playing(), 1) << "a's clip and its one-shot stopped, b plays on";
    b.Stop();
    EXPECT_EQ(Playing(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(Mixer, PlaysAskedBeforeTheClipIsReadyStartWhenItIs) {
    const AudioClip& hint = audio->RegisterClip("hint", 0.45f);
    AudioSource& s = audio->CreateSource("s");
    s.clip = &hint;
    s.Play();  // the worker may not be done yet
    WaitReady();
    EXPECT_EQ(Playing(), 1);
    s.Stop();
    EXPECT_EQ(Playing(), 0);
}

TEST(MixerWithoutDevice, OneLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> log;
    MixerAudioOutput out([&](const std::string& l) { log.push_back(l); });
    EXPECT_FALSE(out.ok());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("silent"), std::string::npos) << log[0];
    // The game goes on calling it; nothing happens and nothing breaks.
    Audio audio([] { return 0.0; }, &out);
    const AudioClip& c = audio.RegisterClip("click", 0.1f);
    AudioSource& s = audio.CreateSource("s");
    s.clip = &c;
    s.Play();
    s.PlayOneShot(c);
    s.SetVolume(0.2f);
    s.Stop();
    audio.SetMuted(true);
    out.Pump(1.0);
    EXPECT_FALSE(out.Busy());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace plat::sdl
