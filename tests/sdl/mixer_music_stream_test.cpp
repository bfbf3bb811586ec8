// Music streams: a track is rendered as the device plays it, never held whole. Registering the
// playlist costs nothing; a played track is heard (the mixer's own output is listened to),
// follows the mute and the voice's volume, and stops with its voice. Runs on SDL's dummy audio
// driver, which mixes without a sound card.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/mixer_output.h"

namespace plat::sdl {
namespace {

// What the device was given, counted on the audio thread after everything was mixed.
struct Listener {
    std::atomic<long long> bytes{0};  // mixed so far
    std::atomic<long long> loud{0};   // samples clearly above silence
    static void Hear(void* self, Uint8* stream, int len) {
        auto* l = static_cast<Listener*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        long long loud = 0;
        for (int i = 0; i < len / 2; ++i) loud += (s[i] > 200 || s[i] < -200) ? 1 : 0;
        l->loud += loud;
        l->bytes += len;
    }
};

using Clock = std::chrono::steady_clock;

struct MixerMusic : ::testing::Test {
    std::vector<std::string> log;
    std::unique_ptr<MixerAudioOutput> out;
    std::unique_ptr<Audio> audio;
    Listener ear;
    std::vector<const AudioClip*> tracks;
    std::size_t mostHeld = 0;  // the most heldBytes() seen while pumping

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        out =
            std::make_unique<MixerAudioOutput>([this](const std::string& l) { log.push_back(l); });
        if (!out->ok()) GTEST_SKIP() << "the dummy audio driver did not open";
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        if (format != AUDIO_S16SYS) GTEST_SKIP() << "the device is not 16-bit";
        audio = std::make_unique<Audio>([] { return 0.0; }, out.get());
        for (int t = 0; t < 3; ++t)
            tracks.push_back(&audio->RegisterClip("music_" + std::to_string(t), 70));
        Mix_SetPostMix(&Listener::Hear, &ear);
    }
    void TearDown() override {
        if (out && out->ok()) Mix_SetPostMix(nullptr, nullptr);
        audio.reset();
        out.reset();
    }
    void Pump() {
        out->Pump(0);
        mostHeld = std::max(mostHeld, out->heldBytes());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Pumps until done() or the limit (bounded only so a hang fails: under the sanitizers on a
    // busy machine a track's first play takes many seconds); returns done().
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto giveUp = Clock::now() + limit;
        while (!done() && Clock::now() < giveUp) Pump();
        return done();
    }
    // Pumps while the device takes at least bytes more, and returns how many loud samples
    // it heard meanwhile.
    long long LoudOver(long long bytes) {
        const long long from = ear.bytes, loud = ear.loud;
        EXPECT_TRUE(PumpUntil([&] { return ear.bytes - from >= bytes; }, std::chrono::seconds(60)))
            << "the device stopped taking sound";
        return ear.loud - loud;
    }
    void WaitStreaming() {
        ASSERT_TRUE(PumpUntil([&] { return !out->Busy(); }, std::chrono::seconds(180)));
        ASSERT_TRUE(out->musicPlaying());
    }
};

// A second of the device's sound, in bytes (mono or stereo 16-bit).
long long Second() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    return 2LL * freq * channels;
}

TEST_F(MixerMusic, APlayedTrackIsHeardWhileOnlyAMomentOfItIsHeld) {
    out->Pump(0);
    EXPECT_FALSE(out->Busy()) << "nothing is synthesised before a track is played";
    EXPECT_FALSE(out->musicPlaying());

    AudioSource& music = audio->CreateSource("music");
    music.clip = tracks[1];
    music.Play();
    EXPECT_TRUE(out->Busy());
    WaitStreaming();
    // The fade-in lasts a second: within three the music is clearly heard.
    EXPECT_GT(LoudOver(3 * Second()), 1000) << "the track is not heard";
    EXPECT_TRUE(out->musicPlaying());
    // A whole track in the device's format would be 90 s of sound. No effect is registered
    // here, so all this output holds is the music's ring, about half a second.
    EXPECT_LE(mostHeld, static_cast<std::size_t>(Second())) << "held " << mostHeld << " bytes";

    music.Stop();
    EXPECT_FALSE(out->musicPlaying());
    LoudOver(Second() / 4);  // what the device had already taken
    EXPECT_EQ(LoudOver(Second()), 0) << "the track goes on after Stop";
    EXPECT_TRUE(log.empty());
}

TEST_F(MixerMusic, TheStreamFollowsMuteVolumeAndItsVoice) {
    AudioSource& music = audio->CreateSource("music");
    music.clip = tracks[0];
    music.Play();
    WaitStreaming();
    LoudOver(Second());  // through the fade-in
    audio->SetMuted(true);
    LoudOver(Second() / 4);
    EXPECT_EQ(LoudOver(Second()), 0) << "heard while muted";
    EXPECT_TRUE(out->musicPlaying()) << "muted music plays on unheard";
    audio->SetMuted(false);
    EXPECT_GT(LoudOver(Second()), 1000) << "not heard again after unmuting";
    music.SetVolume(0.0f);
    LoudOver(Second() / 4);
    EXPECT_EQ(LoudOver(Second()), 0) << "heard at volume 0";
    music.SetVolume(1.0f);
    EXPECT_GT(LoudOver(Second()), 1000);

    // Another clip on the music's voice ends the track.
    const AudioClip& click = audio->RegisterClip("click", 0.06f);
    ASSERT_TRUE(PumpUntil([&] { return !out->Busy(); }, std::chrono::seconds(60)));
    music.clip = &click;
    music.Play();
    EXPECT_FALSE(out->musicPlaying());
    // And a track played on another voice takes the stream over.
    AudioSource& other = audio->CreateSource("other");
    other.clip = tracks[2];
    other.Play();
    WaitStreaming();
    music.Stop();
    EXPECT_TRUE(out->musicPlaying()) << "stopping a voice that no longer streams stops nothing";
    other.Stop();
    EXPECT_FALSE(out->musicPlaying());
}

}  // namespace
}  // namespace plat::sdl
