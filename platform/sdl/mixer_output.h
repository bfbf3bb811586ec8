#pragma once
// Sound on the desktop through SDL_mixer. Every effect the game registers is synthesised from
// its name, converted to the device's format on a worker thread and handed to the mixer on the
// main thread as soon as it is registered. Music is never held whole: the worker renders the
// playing track a piece at a time (art::MusicStream) into a ring a fraction of a second long,
// which the mixer's music hook drains as the device plays. Voices are the game's audio
// sources: each has a clip of its own (a new Play cuts the old one off) and any number of
// one-shots over it; one track streams at a time, on the voice that played it last.
//
// Without an audio device (no sound card, or --mute) the output stays silent and the game
// plays on: opening logs one line and every call does nothing.

#include <SDL_audio.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // True while a clip is still being synthesised or a played track has not begun to stream.
    bool Busy() const;

    // A track is streaming: played, neither stopped nor ended.
    bool musicPlaying() const;
    // Bytes of sound this output holds for the device: the effects' samples and the music's
    // ring (never a whole track).
    std::size_t heldBytes() const;
    // How far ahead of the device the music is rendered.
    static constexpr double kMusicAheadSeconds = 0.5;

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
    // Worker: renders the next piece of the streaming track (serial: the play it belongs to).
    void StreamMusic(int serial, int track, bool loop);
    // Audio thread: mixes the ring's music into the device's buffer.
    static void MusicHook(void* self, uint8_t* stream, int len);
    // Main thread: starts track on voice (a new play of the stream), or stops the stream.
    void StartMusic(int voice, int track, float volume, bool loop);
    void StopMusic();
    // The voice the track streams on, -1 when none does.
    int MusicVoice() const;
    // With mutex_ held: the ring has room for another piece and the stream is still wanted.
    bool MusicWanted() const;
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

    // The streaming track, shared with the worker and the audio thread.
    struct Music {
        int serial = 0;  // counts plays and stops: a piece of an older play is dropped
        int voice = -1;
        int track = -1;
        bool loop = false;
        bool on = false;            // played and not stopped; the hook mixes while it is set
        bool started = false;       // the first piece is in the ring
        bool ended = false;         // the last piece is in the ring (not looping)
        int volume = 0;             // mixer volume, 0 .. MIX_MAX_VOLUME
        std::vector<uint8_t> ring;  // device-format bytes, kMusicAheadSeconds long
        std::size_t head = 0, size = 0;
    } music_;
    std::size_t musicPieceBytes_ = 0;  // the most one rendered piece can give, converted

    // The worker's own: the track being read and its conversion to the device's format.
    std::unique_ptr<art::MusicStream> stream_;
    SDL_AudioStream* convert_ = nullptr;
    int streamSerial_ = -1;
    std::vector<int16_t> musicPcm_;    // a piece as rendered
    std::vector<uint8_t> musicBytes_;  // and converted

    std::thread worker_;
};

}  // namespace plat::sdl
