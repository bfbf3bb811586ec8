/*
 * Turns clip names into sound along two paths. A registered effect becomes a job; the worker
 * synthesises and converts it, and Pump wraps the bytes in a mixer chunk and starts the plays that
 * waited for it. Music skips chunks: StartMusic marks a new play, the worker fills a ring piece by
 * piece, and the audio thread drains it through MusicHook, waking the worker for more. Jobs,
 * finished clips and the music state are shared under mutex_, while the clip table, channel
 * records and waiting plays stay on the main thread without a lock.
 */
#include "platform/sdl/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace plat::sdl {

namespace {

constexpr int kMixerChannels = 32;
// An effect that could not start within this long is dropped (a late click is worse than
// none); music waits however long its synthesis takes.
constexpr double kEffectPatience = 0.5;
// Samples of the track rendered at a time (about 46 ms of music).
constexpr std::size_t kMusicPiece = 1024;

// Rounds rather than truncates, after clamping: with the mixer's maximum of 128, 0.5 gives 64, and
// 1.7 gives 128.
int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

ClipSource ParseClipName(const std::string& name) {
    ClipSource src;
    src.effect = name;
    const auto us = name.rfind('_');
    // The last test allows at most five characters after the underscore, so atoi cannot overflow.
    // For "domino_2" the size is 8 and the underscore is at 6, so the tail is "2" and the effect
    // "domino". A name ending in an underscore, or with a non-digit in the tail, stays whole as
    // variant 0.
    if (us != std::string::npos && us + 1 < name.size() && name.size() - us <= 6) {
        const std::string tail = name.substr(us + 1);
        if (std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            src.variant = std::atoi(tail.c_str());
            src.effect = name.substr(0, us);
        }
    }
    // Tested after the suffix is cut, so "music_3" is track 3 and plain "music" is track 0.
    if (src.effect == "music") {
        src.effect.clear();
        src.music = true;
    }
    return src;
}

art::Pcm SynthesiseClip(const std::string& name) {
    const ClipSource src = ParseClipName(name);
    if (src.music) return art::SynthMusic(src.variant);
    return art::SynthEffect(src.effect, src.variant);
}

// Each early return leaves ok_ false, which makes the destructor return at once, so a failed step
// must undo here what the earlier ones opened.
MixerAudioOutput::MixerAudioOutput(LogFn log) : log_(std::move(log)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_(std::string("dominoes: no audio (") + SDL_GetError() + "); playing silent");
        return;
    }
    // Mono: every clip the game makes is mono, so a stereo mix would only double the memory.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        log_(std::string("dominoes: no audio device (") + Mix_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device may have opened with another format than the one asked for, so the sizes and
    // conversions below use the values read back here.
    Mix_QuerySpec(&freq_, &format_, &channels_);
    Mix_AllocateChannels(kMixerChannels);
    owner_.assign(kMixerChannels, -1);
    ownerMain_.assign(kMixerChannels, false);
    ownerChunk_.assign(kMixerChannels, nullptr);
    // Bytes for one sample on each channel: 16-bit stereo gives 2 * 2 = 4.
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format_) / 8) *
                                   static_cast<std::size_t>(channels_);
    convert_ = SDL_NewAudioStream(AUDIO_S16SYS, 1, art::kMusicRate, format_,
                                  static_cast<Uint8>(channels_), freq_);
    // A piece converted, with room for what the resampler holds back between pieces.
    musicPieceBytes_ =
        (kMusicPiece * static_cast<std::size_t>(freq_) / art::kMusicRate + 256) * frameBytes;
    // At 44100 Hz, 16-bit mono, half a second is 22050 frames or 44100 bytes. The minimum of two
    // pieces keeps room for a whole new piece while another is still being played.
    const auto ahead = static_cast<std::size_t>(kMusicAheadSeconds * freq_) * frameBytes;
    music_.ring.assign(std::max(ahead, 2 * musicPieceBytes_), 0);
    ok_ = true;
    // The audio thread may call the hook from here on, so the ring and the format must be set
    // before it. The worker starts last for the same reason: it reads these fields without a lock.
    if (convert_) Mix_HookMusic(&MixerAudioOutput::MusicHook, this);
    worker_ = std::thread([this] { Worker(); });
}

MixerAudioOutput::~MixerAudioOutput() {
    if (!ok_) return;
    // Teardown order matters. Unhooking comes first so that the audio thread no longer reaches
    // this object; the worker is joined before the stream and converter it uses are freed.
    Mix_HookMusic(nullptr, nullptr);
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    stream_.reset();
    if (convert_) SDL_FreeAudioStream(convert_);
    // Channels stop before their chunks go. The samples themselves belong to each Clip's bytes,
    // not to the chunk.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Gives an empty vector for an empty clip or a failed conversion, which Pump then records as a
// failed clip.
std::vector<uint8_t> MixerAudioOutput::Convert(const art::Pcm& pcm) const {
    std::vector<uint8_t> out;
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return out;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.sampleRate, format_,
                          static_cast<Uint8>(channels_), freq_) < 0)
        return out;
    const int len = static_cast<int>(pcm.samples.size() * sizeof(int16_t));
    // SDL converts in place, so the buffer must hold the largest intermediate size, len *
    // len_mult, and is cut to the real length afterwards.
    out.resize(static_cast<std::size_t>(len) * std::max(cvt.len_mult, 1));
    std::copy_n(reinterpret_cast<const uint8_t*>(pcm.samples.data()), len, out.data());
    cvt.len = len;
    cvt.buf = out.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    out.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : len));
    return out;
}

// Copies what it needs under the lock and renders outside it, so neither the main thread nor the
// audio thread waits for synthesis.
void MixerAudioOutput::Worker() {
    while (true) {
        std::pair<int, std::string> job;
        int serial = 0, track = -1;
        bool loop = false, music = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty() || MusicWanted(); });
            if (quit_) return;
            music = jobs_.empty();
            if (music) {
                serial = music_.serial;
                track = music_.track;
                loop = music_.loop;
            } else {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
        }
        // Effects first: a click waits for at most one piece of music (or, at the first play of
        // a track in the run, for the pass that learns its loudness).
        if (music) {
            StreamMusic(serial, track, loop);
            continue;
        }
        std::vector<uint8_t> bytes = Convert(SynthesiseClip(job.second));
        std::lock_guard lock(mutex_);
        // The clip becomes ready and leaves the in-flight count under one lock, so Busy cannot see
        // a moment when it is in neither.
        ready_.push_back({job.first, std::move(bytes)});
        --inFlight_;
    }
}

// Asks for room for a whole piece at its largest: with a ring of 44100 bytes and pieces of 4608,
// rendering resumes once 39492 bytes or fewer are held.
bool MixerAudioOutput::MusicWanted() const {
    return music_.on && !music_.ended && music_.track >= 0 &&
           music_.size + musicPieceBytes_ <= music_.ring.size();
}

void MixerAudioOutput::StreamMusic(int serial, int track, bool loop) {
    // Compares plays, not tracks, so playing the same track again also restarts it. Clearing the
    // converter keeps the tail of the old play out of the new one.
    if (serial != streamSerial_) {
        // A new play: the track from its beginning (its first play in the run also learns
        // its loudness, which takes a moment).
        stream_ = std::make_unique<art::MusicStream>(track);
        SDL_AudioStreamClear(convert_);
        streamSerial_ = serial;
    }
    std::vector<int16_t>& pcm = musicPcm_;
    pcm.resize(kMusicPiece);
    const std::size_t n = stream_->Read(pcm.data(), pcm.size());
    if (n > 0) SDL_AudioStreamPut(convert_, pcm.data(), static_cast<int>(n * sizeof(int16_t)));
    bool ended = false;
    if (stream_->done()) {
        // A loop rewinds without flushing, so the converter runs on across the seam. An empty
        // track counts as ended even when looping, or the worker would be asked for pieces
        // forever.
        if (loop && stream_->size() > 0) {
            stream_->Rewind();
        } else {
            // Pushes out the samples the resampler still holds back, which would otherwise be
            // missing from the end of the track.
            SDL_AudioStreamFlush(convert_);
            ended = true;
        }
    }
    std::vector<uint8_t>& bytes = musicBytes_;
    bytes.resize(static_cast<std::size_t>(std::max(0, SDL_AudioStreamAvailable(convert_))));
    const int got =
        bytes.empty() ? 0
                      : SDL_AudioStreamGet(convert_, bytes.data(), static_cast<int>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max(got, 0)));

    std::lock_guard lock(mutex_);
    // The lock was free during rendering, so a StartMusic or StopMusic may have changed the
    // serial; this piece must then not enter the emptied ring.
    if (music_.serial != serial || !music_.on) return;  // stopped or replaced meanwhile
    Music& m = music_;
    const std::size_t room = m.ring.size() - m.size;
    const std::size_t take = std::min(room, bytes.size());
    // Writing begins just past the held bytes and wraps: in a ring of 10 with head 8 and size 5,
    // the first byte goes to index 3.
    for (std::size_t i = 0, at = (m.head + m.size) % m.ring.size(); i < take; ++i) {
        m.ring[at] = bytes[i];
        if (++at == m.ring.size()) at = 0;
    }
    m.size += take;
    m.started = true;
    if (ended) m.ended = true;
    if (m.ended && m.size == 0) m.on = false;
}

// Takes at most what the ring holds; if that is less than len, the rest of the buffer is left
// untouched.
void MixerAudioOutput::MusicHook(void* self, uint8_t* stream, int len) {
    auto* out = static_cast<MixerAudioOutput*>(self);
    {
        std::lock_guard lock(out->mutex_);
        Music& m = out->music_;
        if (!m.on || len <= 0) return;
        std::size_t want = std::min(m.size, static_cast<std::size_t>(len));
        std::size_t done = 0;
        while (done < want) {
            // Stops each segment at the ring's end: with a ring of 10, head 8 and 5 bytes wanted,
            // it mixes 2 and then 3.
            const std::size_t seg = std::min(want - done, m.ring.size() - m.head);
            // Muted or at zero volume, the bytes are still consumed, so the track moves on
            // silently and does not resume from where it was muted.
            if (m.volume > 0 && !out->muted_)
                SDL_MixAudioFormat(stream + done, m.ring.data() + m.head, out->format_,
                                   static_cast<Uint32>(seg), m.volume);
            m.head = (m.head + seg) % m.ring.size();
            m.size -= seg;
            done += seg;
        }
        if (m.ended && m.size == 0) m.on = false;
    }
    out->wake_.notify_one();
}

void MixerAudioOutput::StartMusic(int voice, int track, float volume, bool loop) {
    {
        std::lock_guard lock(mutex_);
        Music& m = music_;
        ++m.serial;
        m.voice = voice;
        m.track = track;
        m.loop = loop;
        // Without a converter nothing could fill the ring, so the play stays off and Busy does not
        // wait for it.
        m.on = convert_ != nullptr;
        m.started = false;
        m.ended = false;
        m.volume = MixVolume(volume);
        m.head = m.size = 0;
    }
    wake_.notify_one();
}

void MixerAudioOutput::StopMusic() {
    std::lock_guard lock(mutex_);
    // The new serial makes the worker discard a piece it is rendering right now.
    ++music_.serial;
    music_.on = false;
    music_.voice = -1;
    music_.head = music_.size = 0;
}

bool MixerAudioOutput::musicPlaying() const {
    std::lock_guard lock(mutex_);
    return music_.on;
}

std::size_t MixerAudioOutput::heldBytes() const {
    std::size_t n = 0;
    // Counts capacity, not size, since the room used during conversion may stay allocated after
    // the resize.
    for (const auto& [id, c] : clips_) n += c.bytes.capacity();
    std::lock_guard lock(mutex_);
    return n + music_.ring.capacity();
}

void MixerAudioOutput::ClipRegistered(const AudioClip& clip) {
    // A second registration under the same id is ignored; the first name stays.
    if (!ok_ || clips_.count(clip.id)) return;
    Clip& c = clips_[clip.id];
    c.name = clip.name;
    c.music = ParseClipName(clip.name).music;
    // Effects are short and made at once; music streams when it is played.
    if (!c.music) Synthesise(clip.id, c);
}

void MixerAudioOutput::Synthesise(int clipId, Clip& c) {
    if (c.queued || c.music) return;
    c.queued = true;
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back(clipId, c.name);
        ++inFlight_;
    }
    wake_.notify_one();
}

bool MixerAudioOutput::Busy() const {
    std::lock_guard lock(mutex_);
    return inFlight_ > 0 || !ready_.empty() || (music_.on && !music_.started);
}

// Finished clips are taken in before the waiting plays are looked at, so a clip that arrives this
// frame also starts this frame.
void MixerAudioOutput::Pump(double realNow) {
    now_ = realNow;
    if (!ok_) return;
    std::vector<Ready> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
    }
    for (Ready& r : ready) {
        Clip& c = clips_[r.clipId];
        c.bytes = std::move(r.bytes);
        // The chunk points into c.bytes without copying, so that vector must not change while the
        // chunk exists.
        if (!c.bytes.empty())
            c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        c.failed = c.chunk == nullptr;
    }
    if (pending_.empty()) return;
    std::vector<Pending> waiting;
    // Plays that must go on waiting are pushed back to pending_, so the loop runs over a separate
    // list.
    waiting.swap(pending_);
    for (const Pending& p : waiting) {
        const auto it = clips_.find(p.clipId);
        if (it == clips_.end() || it->second.failed) continue;
        if (it->second.chunk) {
            // Age counts only while the chunk is missing: a play asked at 10.0 is kept at 10.4 and
            // dropped at 10.5.
            Start(p);
        } else if (realNow - p.asked < kEffectPatience) {
            pending_.push_back(p);
        }
    }
}

// Uses the first free channel; with none free the play is dropped. The volume is set for each play
// because a channel keeps the one from its previous clip.
void MixerAudioOutput::Start(const Pending& p) {
    const auto it = clips_.find(p.clipId);
    if (it == clips_.end() || !it->second.chunk) return;
    Mix_Chunk* chunk = it->second.chunk;
    const int ch = Mix_PlayChannel(-1, chunk, p.loop ? -1 : 0);
    if (ch < 0 || ch >= kMixerChannels) return;
    Mix_Volume(ch, MixVolume(p.volume));
    owner_[static_cast<std::size_t>(ch)] = p.voice;
    ownerMain_[static_cast<std::size_t>(ch)] = !p.oneShot;
    ownerChunk_[static_cast<std::size_t>(ch)] = chunk;
}

// Starts the play now when its clip is ready, or keeps it until the worker is done.
void MixerAudioOutput::Request(const Pending& p) {
    const auto it = clips_.find(p.clipId);
    if (it == clips_.end() || it->second.failed) return;
    // Music needs no chunk and never waits in pending_. A one-shot of a music clip also takes the
    // single stream, replacing the track that was playing.
    if (it->second.music) {
        StartMusic(p.voice, ParseClipName(it->second.name).variant, p.volume, p.loop);
        return;
    }
    if (it->second.chunk) {
        Start(p);
        return;
    }
    Synthesise(p.clipId, it->second);
    pending_.push_back(p);
}

void MixerAudioOutput::Play(int voice, int clipId, float volume, bool loop) {
    if (!ok_) return;
    // The voice's previous clip stops (its one-shots go on), and so does a play still waiting.
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        // Records are not cleared when a clip finishes, so the mixer is asked whether the channel
        // still plays that chunk.
        if (owner_[i] == voice && ownerMain_[i] && Mix_Playing(ch) &&
            Mix_GetChunk(ch) == ownerChunk_[i])
            Mix_HaltChannel(ch);
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.voice == voice && !p.oneShot; });
    if (MusicVoice() == voice) StopMusic();
    Request({voice, clipId, volume, loop, false, now_});
}

void MixerAudioOutput::PlayOneShot(int voice, int clipId, float volume) {
    if (!ok_) return;
    Request({voice, clipId, volume, false, true, now_});
}

// Unlike Play, this also ends the voice's one-shots, both sounding and waiting.
void MixerAudioOutput::Stop(int voice) {
    if (!ok_) return;
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        if (owner_[i] == voice && Mix_Playing(ch) && Mix_GetChunk(ch) == ownerChunk_[i])
            Mix_HaltChannel(ch);
        if (owner_[i] == voice) owner_[i] = -1;
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.voice == voice; });
    if (MusicVoice() == voice) StopMusic();
}

void MixerAudioOutput::SetVolume(int voice, float volume) {
    if (!ok_) return;
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        if (owner_[i] == voice && ownerMain_[i] && Mix_Playing(ch))
            Mix_Volume(ch, MixVolume(volume));
    }
    // A play still waiting for its clip takes the new volume too; one-shots keep the volume they
    // were asked with.
    for (Pending& p : pending_)
        if (p.voice == voice && !p.oneShot) p.volume = volume;
    std::lock_guard lock(mutex_);
    if (music_.voice == voice) music_.volume = MixVolume(volume);
}

// Takes mutex_ itself, as StopMusic does, so neither may be called with the lock held.
int MixerAudioOutput::MusicVoice() const {
    std::lock_guard lock(mutex_);
    return music_.on ? music_.voice : -1;
}

void MixerAudioOutput::SetMuted(bool muted) {
    {
        std::lock_guard lock(mutex_);  // the music hook reads it
        muted_ = muted;
    }
    // The master volume silences the mixer's channels; the music is mixed by the hook, which
    // checks muted_ for itself.
    if (ok_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace plat::sdl
