#pragma once
// Audio as the game sees it: named clips with a length, sources that play them, and a log of
// the latest plays (bounded, so a long run does not grow with it). Whether a source is playing
// follows the app clock and the clip's length, so the music player's "next track after this one
// ends" works the same with or without a sound card; the headless backend and the tests read the
// log, the SDL and web backends hear the plays through an AudioOutput.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A sound the backend can play, known by name; id is its index in registration order.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds
    int id = -1;
};

// One play as it was asked for.
struct AudioPlay {
    double time = 0.0;   // app clock when it started
    std::string source;  // name of the source
    std::string clip;    // name of the clip
    float volume = 0.0f;
    bool oneShot = false;
    bool muted = false;  // Audio was muted at the time: nothing was heard
};

// What a backend implements to make plays audible. A voice is a source's id; a voice plays one
// clip at a time (a new Play cuts the old one off) plus any number of one-shots over it. The
// default hears nothing.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void ClipRegistered(const AudioClip& /*clip*/) {}
    virtual void Play(int /*voice*/, int /*clipId*/, float /*volume*/, bool /*loop*/) {}
    virtual void PlayOneShot(int /*voice*/, int /*clipId*/, float /*volume*/) {}
    // Stops the voice's clip and its one-shots.
    virtual void Stop(int /*voice*/) {}
    virtual void SetVolume(int /*voice*/, float /*volume*/) {}
    virtual void SetMuted(bool /*muted*/) {}
};

class Audio;

// A player of one clip at a time (and one-shots over it). Set clip, volume and loop, then Play.
// Made and owned by Audio.
class AudioSource {
  public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Starts clip from its beginning at volume, cutting off whatever this source played. Does
    // nothing without a clip.
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays clip once at volume × this source's volume, over whatever plays; leaves clip alone.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // Sets volume, also for what is playing now.
    void SetVolume(float v);
    // True from Play until the played clip's length has passed on the app clock (until Stop
    // when loop is set), or while a one-shot lasts.
    bool isPlaying() const;

    const std::string& name() const { return name_; }
    int id() const { return id_; }

    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    bool loop = false;

  private:
    friend class Audio;
    AudioSource(Audio& audio, std::string name, int id)
        : audio_(&audio), name_(std::move(name)), id_(id) {}

    Audio* audio_;
    std::string name_;
    int id_;
    const AudioClip* played_ = nullptr;  // the clip the last Play started
    bool playing_ = false;               // Play happened and no Stop since
    double playEnd_ = 0.0;               // when the played clip ends (not looping)
    double oneShotEnd_ = 0.0;            // when the last one-shot ends
};

// Owns the clips and sources of the whole run and the play log. The log keeps only the latest
// plays (playLogLimit of them); playCount() counts every play since the start or the last
// ClearPlays, so a reader can tell how many fell out of the log.
class Audio {
  public:
    // clock: the app clock in seconds (the engine's time since start-up). output: the backend,
    // or null for none; not owned.
    explicit Audio(std::function<double()> clock, AudioOutput* output = nullptr);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Adds a clip, or updates the length of the clip of that name (keeping its id). The
    // reference stays valid as long as this Audio.
    const AudioClip& RegisterClip(std::string_view name, float lengthSeconds);
    const AudioClip* FindClip(std::string_view name) const;
    const AudioClip* ClipById(int id) const;

    // A new source; the reference stays valid until DestroySource or the end of this Audio.
    AudioSource& CreateSource(std::string_view name);
    // Stops and removes source (a scene's sources go with the scene).
    void DestroySource(AudioSource& source);
    std::size_t sourceCount() const { return sources_.size(); }

    // Silences everything (plays are still logged, marked muted).
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    void SetOutput(AudioOutput* output);
    double Now() const { return clock_(); }

    // The latest plays, oldest first: at most playLogLimit() of them.
    const std::deque<AudioPlay>& plays() const { return plays_; }
    // Every play since the start or the last ClearPlays, also those that left the log.
    std::size_t playCount() const { return playCount_; }
    void ClearPlays() {
        plays_.clear();
        playCount_ = 0;
    }
    // How many plays the log keeps; 0 keeps none. Lowering it drops the oldest at once.
    void SetPlayLogLimit(std::size_t limit);
    std::size_t playLogLimit() const { return playLogLimit_; }
    // The default limit: far more than any test reads, a few hundred kilobytes at most.
    static constexpr std::size_t kDefaultPlayLogLimit = 2048;

  private:
    friend class AudioSource;
    void Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);
    AudioOutput& out() { return output_ ? *output_ : silent_; }

    std::function<double()> clock_;
    AudioOutput* output_;
    AudioOutput silent_;
    std::vector<std::unique_ptr<AudioClip>> clips_;
    std::vector<std::unique_ptr<AudioSource>> sources_;
    std::deque<AudioPlay> plays_;
    std::size_t playCount_ = 0;
    std::size_t playLogLimit_ = kDefaultPlayLogLimit;
    int nextSourceId_ = 0;
    bool muted_ = false;
};

}  // namespace plat
