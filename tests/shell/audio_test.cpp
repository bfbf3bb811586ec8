// The effect pool of a scene and the music playlist on a stepped app clock.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <set>

#include "art/sound.h"
#include "base/random.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/clips.h"
#include "shell/music_manager.h"
#include "shell/sound_manager.h"

namespace {

// Always answers the same value, so a test can pick the playlist's start.
class FixedRandom final : public base::Random {
  public:
    explicit FixedRandom(int v) : value(v) {}
    // Stays inside the range asked for: with value 5 and m 3 it answers 2, and with value 1 it
    // answers 1.
    int Range(int m) override { return value < m ? value : m - 1; }
    int value;
};

class SoundPoolTest : public ::testing::Test {
  protected:
    // Plays are stamped with the engine's app time through this callback, so backend is declared
    // before audio and outlives it.
    SoundPoolTest() : audio([this] { return backend.engine().time(); }) {
        clips = RegisterGameClips(audio);
        // "sfx" is the prefix of the source names: the pool's three sources appear as sfx_0, sfx_1
        // and sfx_2.
        sound = std::make_unique<SoundManager>(audio, clips, data, random, "sfx");
    }
    // The source of every play so far.
    std::vector<std::string> Sources() const {
        std::vector<std::string> out;
        for (const auto& p : audio.plays()) out.push_back(p.source);
        return out;
    }

    plat::HeadlessBackend backend;
    plat::Audio audio;
    GameClips clips;
    StaticData data;
    base::SeededRandom random{3};
    std::unique_ptr<SoundManager> sound;
};

// The fourth request wraps round to source 0, since the pool holds three.
TEST_F(SoundPoolTest, FourRequestsUseSourcesZeroOneTwoZero) {
    sound->Start();
    for (int i = 0; i < 4; ++i) sound->PlaySound("click", 0.8f);
    EXPECT_EQ(Sources(), (std::vector<std::string>{"sfx_0", "sfx_1", "sfx_2", "sfx_0"}));
    for (const auto& p : audio.plays()) {
        EXPECT_EQ(p.clip, "click");
        EXPECT_FLOAT_EQ(p.volume, 0.8f);
    }
}

// The sources are made in Start and not in the constructor. The early request must leave no trace,
// so the first one after Start still gets sfx_0.
TEST_F(SoundPoolTest, RequestsBeforeTheSceneStartsAreIgnored) {
    sound->PlaySound("click", 0.8f);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(audio.sourceCount(), 0u);
    sound->Start();
    EXPECT_EQ(audio.sourceCount(), 3u);
    sound->PlaySound("click", 0.8f);
    EXPECT_EQ(Sources(), std::vector<std::string>{"sfx_0"});
}

// Two requests are dropped while effects are off. Had they moved the index, the next sound would
// come from sfx_2 instead of sfx_0.
TEST_F(SoundPoolTest, WithEffectsOffNothingPlaysAndThePoolDoesNotAdvance) {
    sound->Start();
    data.hasSound = false;
    sound->PlaySound("click", 0.8f);
    sound->PlaySound("hint", 0.8f);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(sound->indexAS, 0);
    data.hasSound = true;
    sound->PlaySound("hint", 0.8f);
    EXPECT_EQ(Sources(), std::vector<std::string>{"sfx_0"});
}

// A name without a clip leaves the source's clip as it was, and the source is played all the same
// at the new volume. Three known names fill the three sources, so the fourth request lands on the
// one holding "win".
TEST_F(SoundPoolTest, EachNameGivesItsClipAndAnUnknownNameReplaysTheSourcesLastClip) {
    sound->Start();
    const char* names[] = {"win", "match", "hint"};
    for (const char* n : names) sound->PlaySound(n, 0.5f);
    sound->PlaySound("applause", 0.3f);  // source 0 again: it last held "win"
    ASSERT_EQ(audio.plays().size(), 4u);
    EXPECT_EQ(audio.plays()[0].clip, "win");
    EXPECT_EQ(audio.plays()[1].clip, "match");
    EXPECT_EQ(audio.plays()[2].clip, "hint");
    EXPECT_EQ(audio.plays()[3].clip, "win");
    EXPECT_FLOAT_EQ(audio.plays()[3].volume, 0.3f);
}

// The same unknown name on a source that never held a clip has nothing to play, yet the turn still
// passes on: the index goes from 0 to 1.
TEST_F(SoundPoolTest, AnUnknownNameOnAFreshSourcePlaysNothingButAdvances) {
    sound->Start();
    sound->PlaySound("applause", 0.3f);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_EQ(sound->indexAS, 1);
}

TEST_F(SoundPoolTest, TileSoundsArePickedAmongAllTileClips) {
    sound->Start();
    std::set<std::string> heard;
    // Sixty draws with a fixed seed, enough for each tile clip to come up. Comparing whole sets
    // also catches a clip from outside the tile group.
    for (int i = 0; i < 60; ++i) sound->PlaySound("domino", 0.8f);
    for (const auto& p : audio.plays()) heard.insert(p.clip);
    std::set<std::string> all;
    for (const plat::AudioClip* c : clips.dominoTouch) all.insert(c->name);
    EXPECT_EQ(heard, all);
}

TEST_F(SoundPoolTest, ThePoolGoesWithItsScene) {
    sound->Start();
    EXPECT_EQ(audio.sourceCount(), 3u);
    // Destroying the manager must give its sources back, or each scene change would leave three
    // more behind.
    sound.reset();
    EXPECT_EQ(audio.sourceCount(), 0u);
}

TEST(GameClips, EveryClipLastsAsLongAsWhatTheSynthesiserMakes) {
    // Nothing is played here, only registered, so a clock that stands at 0 is enough.
    plat::Audio audio([] { return 0.0; });
    const GameClips c = RegisterGameClips(audio);
    EXPECT_FLOAT_EQ(c.click->length, static_cast<float>(art::SynthEffect("click").Seconds()));
    EXPECT_FLOAT_EQ(c.win->length, static_cast<float>(art::SynthEffect("win").Seconds()));
    // The counts are compared before the loop indexes the tracks, and the ASSERT stops the test if
    // they differ.
    ASSERT_EQ(c.dominoTouch.size(), static_cast<size_t>(art::EffectVariants("domino")));
    ASSERT_GE(c.dominoTouch.size(), 1u);
    ASSERT_EQ(c.music.size(), static_cast<size_t>(art::MusicTrackCount()));
    for (int t = 0; t < art::MusicTrackCount(); ++t) {
        EXPECT_EQ(c.music[static_cast<size_t>(t)]->name, "music_" + std::to_string(t));
        EXPECT_NEAR(c.music[static_cast<size_t>(t)]->length, art::SynthMusic(t).Seconds(), 1e-3)
            << "track " << t;
    }
}

class MusicTest : public ::testing::Test {
  protected:
    MusicTest() : audio([this] { return backend.engine().time(); }) {
        // The lengths 10, 20 and 5 all differ, so each start time below tells which track came
        // before it.
        clips = {&audio.RegisterClip("track_a", 10), &audio.RegisterClip("track_b", 20),
                 &audio.RegisterClip("track_c", 5)};
    }
    ~MusicTest() override { music.reset(); }
    void Make(int start) {
        // Set before Create, so the chosen start is in place whenever the player draws it: 0 is
        // track_a, 1 is track_b and 2 is track_c.
        random.value = start;
        music = MusicManager::Create(backend.engine(), audio, data, prefs, random, clips);
        ASSERT_NE(music, nullptr);
    }
    // (start time, clip) of every music play.
    std::vector<std::pair<double, std::string>> Plays() const {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& p : audio.plays())
            if (p.source == "music") out.emplace_back(p.time, p.clip);
        return out;
    }
    // Steps of 0.05 s: a timer can fire up to one step late, which is why the start times below
    // are allowed 0.051.
    void RunFor(double seconds) { backend.RunFor(seconds, 0.05f); }

    plat::HeadlessBackend backend;
    plat::Audio audio;
    std::vector<const plat::AudioClip*> clips;
    StaticData data;
    plat::PrefsStore prefs{std::make_unique<plat::MemoryMedium>()};
    FixedRandom random{0};
    std::unique_ptr<MusicManager> music;
};

// From track_c: 0 + 5 + 1 = 6 for track_a, 6 + 10 + 1 = 17 for track_b, 17 + 20 + 1 = 38 for
// track_c. The next start would be at 44, after the 42 s run, so there are exactly four plays.
TEST_F(MusicTest, PlaylistCyclesFromTheRandomStartWithOneSecondGaps) {
    Make(2);
    music->Start();
    RunFor(42);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 4u);
    const char* order[] = {"track_c", "track_a", "track_b", "track_c"};
    const double starts[] = {0, 6, 17, 38};  // each start = previous start + length + 1
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plays[i].second, order[i]) << i;
        EXPECT_NEAR(plays[i].first, starts[i], 0.051) << i;
    }
    for (const auto& p : audio.plays()) EXPECT_FLOAT_EQ(p.volume, 0.4f);
}

TEST_F(MusicTest, StoppingAndPlayingAgainStartsTheNextTrackAndKeepsOneTimer) {
    Make(0);
    music->Start();  // track_a
    RunFor(3);
    music->StopMusic();
    EXPECT_FALSE(music->AS->isPlaying());
    // track_a would have handed over 11 s after its start, well inside these 30 s.
    RunFor(30);  // the stopped timer never fires
    EXPECT_EQ(Plays().size(), 1u);
    const double t = backend.engine().time();
    music->PlayMusic();  // track_b: its timer would fire 21 s from now
    music->PlayMusic();  // track_c at once: replaces that timer rather than adding one
    // track_c leads to track_a at 6 and track_b at 17. A leftover timer from the replaced track_b
    // would fire at 21, inside the 25 s, and make a sixth play.
    RunFor(25);
    const auto plays = Plays();
    ASSERT_EQ(plays.size(), 5u);
    const char* order[] = {"track_b", "track_c", "track_a", "track_b"};
    const double starts[] = {0, 0, 6, 17};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plays[i + 1].second, order[i]) << i;
        EXPECT_NEAR(plays[i + 1].first - t, starts[i], 0.051) << i;
    }
}

// Create reads the stored key and turns the setting off. The silent Start must not use up a track:
// the first one heard is still number 1, the random start.
TEST_F(MusicTest, StoredNoMusicStartsSilentAndTurningOnPlaysTheRandomStart) {
    prefs.SetInt("nomusic", 1);
    Make(1);
    EXPECT_FALSE(data.hasMusic);
    music->Start();
    RunFor(30);
    EXPECT_TRUE(Plays().empty());
    data.hasMusic = true;
    music->PlayMusic();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].second, "track_b");
}

TEST_F(MusicTest, ASecondPlayerRemovesItselfAndTheFirstKeepsPlaying) {
    Make(0);
    music->Start();
    // While one player lives, Create gives back null and leaves the instance alone. Destroying the
    // first clears the instance.
    EXPECT_EQ(MusicManager::Create(backend.engine(), audio, data, prefs, random, clips), nullptr);
    EXPECT_EQ(MusicManager::Instance(), music.get());
    music.reset();
    EXPECT_EQ(MusicManager::Instance(), nullptr);
    // track_a's timer was due at 11 s, so a callback that outlived its player would run within
    // these 15 s.
    RunFor(15);  // the destroyed player's timer is gone with it
    EXPECT_EQ(Plays().size(), 1u);
}

}  // namespace
