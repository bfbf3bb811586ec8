#include "platform/sdl/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat::sdl {

namespace {

constexpr int kMixerChannels = 32;
// An effect that could not start within this long is dropped (a late click is worse than
// none); music waits however long its synthesis takes.
constexpr double kEffectPatience = 0.5;

int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

ClipSource ParseClipName(const std::string& name) {
    ClipSource src;
    src.effect = name;
    const auto us = name.rfind('_');
    if (us != std::string::npos && us + 1 < name.size() && name.size() - us <= 6) {
        const std::string tail = name.substr(us + 1);
        if (std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            src.variant = std::atoi(tail.c_str());
            src.effect = name.substr(0, us);
        }
    }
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
    Mix_QuerySpec(&freq_, &format_, &channels_);
    Mix_AllocateChannels(kMixerChannels);
    owner_.assign(kMixerChannels, -1);
    ownerMain_.assign(kMixerChannels, false);
    ownerChunk_.assign(kMixerChannels, nullptr);
    ok_ = true;
    worker_ = std::thread([this] { Worker(); });
}

MixerAudioOutput::~MixerAudioOutput() {
    if (!ok_) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    Mix_HaltChannel(-1);
    for (auto& [id, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<uint8_t> MixerAudioOutput::Convert(const art::Pcm& pcm) const {
    std::vector<uint8_t> out;
    if (pcm.samples.empty() || pcm.sampleRate <= 0) return out;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.sampleRate, format_,
                          static_cast<Uint8>(channels_), freq_) < 0)
        return out;
    const int len = static_cast<int>(pcm.samples.size() * sizeof(int16_t));
    out.resize(static_cast<std::size_t>(len) * std::max(cvt.len_mult, 1));
    std::copy_n(reinterpret_cast<const uint8_t*>(pcm.samples.data()), len, out.data());
    cvt.len = len;
    cvt.buf = out.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
    out.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : len));
    return out;
}

void MixerAudioOutput::Worker() {
    while (true) {
        std::pair<int, std::string> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::vector<uint8_t> bytes = Convert(SynthesiseClip(job.second));
        std::lock_guard lock(mutex_);
        ready_.push_back({job.first, std::move(bytes)});
        --inFlight_;
    }
}

void MixerAudioOutput::ClipRegistered(const AudioClip& clip) {
    if (!ok_ || clips_.count(clip.id)) return;
    Clip& c = clips_[clip.id];
    c.name = clip.name;
    c.music = ParseClipName(clip.name).music;
    // Effects are short and made at once; a music track costs more than the rest of the start
    // together and most are never heard in a session, so it is made when first played.
    if (!c.music) Synthesise(clip.id, c);
}

void MixerAudioOutput::Synthesise(int clipId, Clip& c) {
    if (c.queued) return;
    c.queued = true;
    {
        std::lock_guard lock(mutex_);
        // Effects go before music, so the first clicks are ready at once.
        if (c.music)
            jobs_.emplace_back(clipId, c.name);
        else
            jobs_.emplace_front(clipId, c.name);
        ++inFlight_;
    }
    wake_.notify_one();
}

bool MixerAudioOutput::Busy() const {
    std::lock_guard lock(mutex_);
    return inFlight_ > 0 || !ready_.empty();
}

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
        if (!c.bytes.empty())
            c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        c.failed = c.chunk == nullptr;
    }
    if (pending_.empty()) return;
    std::vector<Pending> waiting;
    waiting.swap(pending_);
    for (const Pending& p : waiting) {
        const auto it = clips_.find(p.clipId);
        if (it == clips_.end() || it->second.failed) continue;
        if (it->second.chunk) {
            Start(p);
        } else if (it->second.music || realNow - p.asked < kEffectPatience) {
            pending_.push_back(p);
        }
    }
}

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
        if (owner_[i] == voice && ownerMain_[i] && Mix_Playing(ch) &&
            Mix_GetChunk(ch) == ownerChunk_[i])
            Mix_HaltChannel(ch);
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.voice == voice && !p.oneShot; });
    Request({voice, clipId, volume, loop, false, now_});
}

void MixerAudioOutput::PlayOneShot(int voice, int clipId, float volume) {
    if (!ok_) return;
    Request({voice, clipId, volume, false, true, now_});
}

void MixerAudioOutput::Stop(int voice) {
    if (!ok_) return;
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        if (owner_[i] == voice && Mix_Playing(ch) && Mix_GetChunk(ch) == ownerChunk_[i])
            Mix_HaltChannel(ch);
        if (owner_[i] == voice) owner_[i] = -1;
    }
    std::erase_if(pending_, [&](const Pending& p) { return p.voice == voice; });
}

void MixerAudioOutput::SetVolume(int voice, float volume) {
    if (!ok_) return;
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        const auto i = static_cast<std::size_t>(ch);
        if (owner_[i] == voice && ownerMain_[i] && Mix_Playing(ch))
            Mix_Volume(ch, MixVolume(volume));
    }
    for (Pending& p : pending_)
        if (p.voice == voice && !p.oneShot) p.volume = volume;
}

void MixerAudioOutput::SetMuted(bool muted) {
    muted_ = muted;
    if (ok_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace plat::sdl
