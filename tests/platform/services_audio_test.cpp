/*
 * Runs Audio on a clock that moves only when a test assigns `now`, so nothing sleeps and clip ends
 * can be checked to the exact moment. Audio reads that clock through a lambda and passes its calls
 * to RecordingOutput, which keeps them as strings in order. The tests look at three views of the
 * same plays: whether a source is playing, the play log, and the recorded backend calls.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"

namespace plat {
namespace {

// Hears what a backend would be told, as text.
class RecordingOutput : public AudioOutput {
  public:
    // Only the name is recorded, so registering the same name again shows up as a second identical
    // line.
    void ClipRegistered(const AudioClip& c) override { Add("clip " + c.name); }
    void Play(int voice, int clipId, float volume, bool loop) override {
        Add("play " + std::to_string(voice) + " " + std::to_string(clipId) + " " +
            std::to_string(static_cast<int>(volume * 100)) + (loop ? " loop" : ""));
    }
    // Rounds to the nearest percent, while Play and SetVolume cut the fraction off: 0.299 gives 30
    // here and 29 there.
    void PlayOneShot(int voice, int clipId, float volume) override {
        Add("oneshot " + std::to_string(voice) + " " + std::to_string(clipId) + " " +
            std::to_string(static_cast<int>(volume * 100 + 0.5f)));
    }
    void Stop(int voice) override { Add("stop " + std::to_string(voice)); }
    void SetVolume(int voice, float volume) override {
        Add("volume " + std::to_string(voice) + " " +
            std::to_string(static_cast<int>(volume * 100)));
    }
    void SetMuted(bool muted) override { Add(muted ? "mute" : "unmute"); }
    void Add(std::string s) { calls.push_back(std::move(s)); }
    std::vector<std::string> calls;
};

class AudioTest : public ::testing::Test {
  protected:
    // The clock and the backend are declared before `audio` because members are built in this
    // order and destroyed in reverse, so both exist for as long as `audio` can use them.
    double now = 0.0;
    RecordingOutput output;
    Audio audio{[this] { return now; }, &output};
};

TEST_F(AudioTest, IsPlayingLastsForTheClipLengthOnTheAppClock) {
    const AudioClip& track = audio.RegisterClip("track0", 2.5f);
    AudioSource& s = audio.CreateSource("music");
    EXPECT_FALSE(s.isPlaying());
    s.Play();  // no clip yet: nothing
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(audio.plays().empty());

    s.clip = &track;
    now = 10.0;
    s.Play();
    // Started at 10.0 with a length of 2.5, the clip ends at 12.5, and the end itself no longer
    // counts as playing.
    now = 12.49;
    EXPECT_TRUE(s.isPlaying());
    now = 12.5;
    EXPECT_FALSE(s.isPlaying());

    // Playing again starts from the beginning: the end moves.
    now = 20.0;
    s.Play();
    now = 21.0;
    s.Play();
    // The first play would have ended at 22.5 and the second ends at 21.0 + 2.5 = 23.5, so 23.0
    // tells a restart from a play that was ignored.
    now = 23.0;
    EXPECT_TRUE(s.isPlaying());
    now = 23.5;
    EXPECT_FALSE(s.isPlaying());

    now = 30.0;
    s.Play();
    // Far from the natural end at 32.5, so only Stop can have ended it.
    now = 30.1;
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
    const AudioClip& c = audio.RegisterClip("loop", 1.0f);
    AudioSource& s = audio.CreateSource("ambience");
    s.clip = &c;
    s.loop = true;
    s.Play();
    now = 500.0;
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, EveryPlayIsLoggedWithTimeSourceClipAndVolume) {
    const AudioClip& click = audio.RegisterClip("click", 0.2f);
    const AudioClip& hint = audio.RegisterClip("hint", 0.5f);
    AudioSource& a = audio.CreateSource("fx0");
    AudioSource& b = audio.CreateSource("fx1");
    a.clip = &click;
    a.volume = 0.8f;
    now = 1.0;
    a.Play();
    b.volume = 0.5f;
    now = 1.25;
    b.PlayOneShot(hint, 0.5f);
    EXPECT_TRUE(b.isPlaying());  // a one-shot counts while it lasts
    EXPECT_EQ(b.clip, nullptr);  // and leaves the source's clip alone
    // 1.25 + 0.5 = 1.75, the exact end of the one-shot.
    now = 1.75;
    EXPECT_FALSE(b.isPlaying());
    // Muting does not keep a play out of the log; the entry is only marked as muted.
    audio.SetMuted(true);
    a.Play();

    const auto& log = audio.plays();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].time, 1.0);
    EXPECT_EQ(log[0].source, "fx0");
    EXPECT_EQ(log[0].clip, "click");
    EXPECT_FLOAT_EQ(log[0].volume, 0.8f);
    EXPECT_FALSE(log[0].oneShot);
    EXPECT_FALSE(log[0].muted);
    EXPECT_EQ(log[1].time, 1.25);
    EXPECT_EQ(log[1].source, "fx1");
    EXPECT_EQ(log[1].clip, "hint");
    EXPECT_FLOAT_EQ(log[1].volume, 0.25f);  // scaled by the source's volume
    EXPECT_TRUE(log[1].oneShot);
    EXPECT_TRUE(log[2].muted);
}

// A long run plays without end; the log keeps the latest plays only, in order, and still
// counts them all.
TEST_F(AudioTest, ThePlayLogKeepsOnlyTheLatestPlays) {
    const AudioClip& click = audio.RegisterClip("click", 0.01f);
    AudioSource& s = audio.CreateSource("fx");
    s.clip = &click;
    EXPECT_EQ(audio.playLogLimit(), Audio::kDefaultPlayLogLimit);
    const std::size_t total = Audio::kDefaultPlayLogLimit * 3 + 7;
    for (std::size_t i = 0; i < total; ++i) {
        // The index of the play serves as its time, so the ends of the log show which plays were
        // kept. With a limit of 100, total would be 307 and the front entry would read 207.
        now = static_cast<double>(i);
        s.Play();
    }
    EXPECT_EQ(audio.playCount(), total);
    ASSERT_EQ(audio.plays().size(), Audio::kDefaultPlayLogLimit);
    EXPECT_EQ(audio.plays().front().time, static_cast<double>(total - audio.plays().size()));
    EXPECT_EQ(audio.plays().back().time, static_cast<double>(total - 1));

    struct Case {
        std::size_t limit;
        std::size_t kept;
    };
    // The limits shrink on one and the same log. A limit of 0 is valid: nothing is kept, yet the
    // play is still counted.
    for (const Case c : {Case{10, 10}, Case{1, 1}, Case{0, 0}}) {
        audio.SetPlayLogLimit(c.limit);  // lowering it drops the oldest at once
        ASSERT_EQ(audio.plays().size(), c.kept) << c.limit;
        if (c.kept) {
            EXPECT_EQ(audio.plays().back().time, now) << "the latest stays";
        }
        now += 1.0;
        s.Play();
        ASSERT_EQ(audio.plays().size(), c.kept) << c.limit;
        if (c.kept) {
            EXPECT_EQ(audio.plays().back().time, now) << c.limit;
        }
    }
    // One play per case above, including the one at limit 0.
    EXPECT_EQ(audio.playCount(), total + 3);
    audio.ClearPlays();
    EXPECT_EQ(audio.playCount(), 0u);
}

TEST_F(AudioTest, BackendHearsClipsPlaysStopsAndVolumeByVoice) {
    const AudioClip& c0 = audio.RegisterClip("click", 0.2f);
    const AudioClip& c1 = audio.RegisterClip("track", 60.0f);
    // Sources refer to a clip by its address, so registering it again must update it in place.
    EXPECT_EQ(&audio.RegisterClip("track", 61.0f), &c1);  // same clip, new length
    EXPECT_FLOAT_EQ(c1.length, 61.0f);
    EXPECT_EQ(audio.FindClip("click"), &c0);
    EXPECT_EQ(audio.ClipById(1), &c1);
    EXPECT_EQ(audio.FindClip("none"), nullptr);
    EXPECT_EQ(audio.ClipById(2), nullptr);

    AudioSource& fx = audio.CreateSource("fx");
    AudioSource& music = audio.CreateSource("music");
    music.clip = &c1;
    music.volume = 0.4f;
    music.Play();
    fx.PlayOneShot(c0, 0.8f);
    music.SetVolume(0.2f);
    audio.SetMuted(true);
    audio.DestroySource(music);
    EXPECT_EQ(audio.sourceCount(), 1u);
    // Voices and clips are numbered from 0 in order of creation, so "play 1 1 40" is music playing
    // track at 0.4. Destroying music while it plays is what sends the final stop.
    EXPECT_EQ(output.calls,
              (std::vector<std::string>{"clip click", "clip track", "clip track", "play 1 1 40",
                                        "oneshot 0 0 80", "volume 1 20", "mute", "stop 1"}));
}

}  // namespace
}  // namespace plat
