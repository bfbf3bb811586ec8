#pragma once
// Sound on the desktop through SDL_mixer. Every clip the game registers is synthesised from
// its name (the art's effects and music), converted to the device's format on a worker thread
// and handed to the mixer on the main thread: effects as soon as they are registered, a music
// track when it is first played. Voices are the game's audio sources: each has a
// clip of its own (a new Play cuts the old one off) and any number of one-shots over it.
//
// Without an audio device (no sound card, or --mute) the output stays silent and the game
// plays on: opening logs one line and every call does nothing.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "art/sound.h"
#include "platform/audio.h"

struct Mix_Chunk;

namespace plat::sdl {

// What a registered clip's name asks for: "music_N" is track N of the music, "name_N" variant
// N of effect name ("domino_2"), any other name variant 0 of that effect.
struct ClipSource {
    std::string effect;  // empty for music
    int variant = 0;     // the effect's variant or the music's track
    bool music = false;
    bool operator==(const ClipSource&) const = default;
};
ClipSource ParseClipName(const std::string& name);

// The samples of a registered clip, by its name (see ParseClipName). Unknown names give an
// empty clip.
art::Pcm SynthesiseClip(const std::string& name);

class MixerAudioOutput final : public AudioOutput {
  public:
    using LogFn = std::function<void(const std::string&)>;
    explicit MixerAudioOutput(LogFn log);
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    // True when the device opened.
    bool ok() const { return ok_; }

    void ClipRegistered(const AudioClip& clip) override;
    void Play(int voice, int clipId, float volume, bool loop) override;
    void PlayOneShot(int voice, int clipId, float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetMuted(bool muted) override;

    // Main thread, once per frame: takes in clips the worker finished and starts the plays
    // that waited for them. realNow is the real time in seconds.
    void Pump(double realNow);
    // True while a clip is still being synthesised.
    bool Busy() const;

  private:
    struct Ready {
        int clipId;
        std::vector<uint8_t> bytes;  // in the device's format
    };
    struct Pending {
        int voice;
        int clipId;
        float volume;
        bool loop;
        bool oneShot;
        double asked;  // real time of the request
    };
    void Worker();
    void Start(const Pending& p);
    void Request(const Pending& p);
    std::vector<uint8_t> Convert(const art::Pcm& pcm) const;

    LogFn log_;
    bool ok_ = false;
    int freq_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    bool muted_ = false;
    double now_ = 0;

    // A registered clip as the main thread sees it.
    struct Clip {
        std::string name;
        bool music = false;
        bool queued = false;         // handed to the worker (music only once it is played)
        bool failed = false;         // synthesis or conversion gave nothing
        std::vector<uint8_t> bytes;  // keeps the chunk's samples alive
        Mix_Chunk* chunk = nullptr;  // null until the worker is done
    };
    // Hands the clip to the worker unless it has it already.
    void Synthesise(int clipId, Clip& c);
    // Main thread only.
    std::map<int, Clip> clips_;
    std::vector<int> owner_;       // voice playing on each mixer channel, -1 when none
    std::vector<bool> ownerMain_;  // the voice's own clip (not a one-shot)
    std::vector<Mix_Chunk*> ownerChunk_;
    std::vector<Pending> pending_;

    // Shared with the worker.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<int, std::string>> jobs_;
    std::vector<Ready> ready_;
    int inFlight_ = 0;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace plat::sdl
