/*
 * Keeps playback state purely as end times on the app clock, so a source's answer to whether it is
 * playing never depends on the output. A play stores its end time, is forwarded to the output
 * under the source's id and is then logged through Record. Clips and sources sit behind
 * unique_ptr, so references handed out survive growth of the vectors.
 */
#include "platform/audio.h"

#include <algorithm>

namespace plat {

void AudioSource::Play() {
    if (!clip) return;
    const double now = audio_->Now();
    played_ = clip;
    playing_ = true;
    // Fixed here from the length at this moment: re-registering the clip with another length
    // affects only later plays.
    playEnd_ = now + static_cast<double>(clip->length);
    audio_->out().Play(id_, clip->id, volume, loop);
    audio_->Record(*this, *clip, volume, false);
}

void AudioSource::Stop() {
    // Must be read before the fields below are cleared. playing_ stays true after a clip runs out
    // by itself, so a later Stop still reaches the output.
    const bool wasPlaying = playing_ || oneShotEnd_ > audio_->Now();
    playing_ = false;
    oneShotEnd_ = 0.0;
    if (wasPlaying) audio_->out().Stop(id_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    const float v = volume * volumeScale;
    // The latest end wins: a 3 s one-shot at time 10 ends at 13, and a 1 s one at time 11 leaves
    // that at 13.
    oneShotEnd_ = std::max(oneShotEnd_, audio_->Now() + static_cast<double>(oneShot.length));
    audio_->out().PlayOneShot(id_, oneShot.id, v);
    audio_->Record(*this, oneShot, v, true);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (isPlaying()) audio_->out().SetVolume(id_, v);
}

bool AudioSource::isPlaying() const {
    const double now = audio_->Now();
    if (now < oneShotEnd_) return true;
    if (!playing_ || !played_) return false;
    // loop is read live, so clearing it during a play makes playEnd_ decide again.
    if (loop) return true;
    return now < playEnd_;
}

Audio::Audio(std::function<double()> clock, AudioOutput* output)
    : clock_(std::move(clock)), output_(output) {}

Audio::~Audio() = default;

const AudioClip& Audio::RegisterClip(std::string_view name, float lengthSeconds) {
    for (auto& c : clips_) {
        if (c->name == name) {
            c->length = lengthSeconds;
            out().ClipRegistered(*c);
            return *c;
        }
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->length = lengthSeconds;
    // The index the clip is about to take; clips are never removed, so ClipById can index
    // directly.
    clip->id = static_cast<int>(clips_.size());
    clips_.push_back(std::move(clip));
    out().ClipRegistered(*clips_.back());
    return *clips_.back();
}

const AudioClip* Audio::FindClip(std::string_view name) const {
    for (const auto& c : clips_) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

const AudioClip* Audio::ClipById(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= clips_.size()) return nullptr;
    return clips_[static_cast<std::size_t>(id)].get();
}

AudioSource& Audio::CreateSource(std::string_view name) {
    sources_.push_back(
        std::unique_ptr<AudioSource>(new AudioSource(*this, std::string(name), nextSourceId_++)));
    return *sources_.back();
}

void Audio::DestroySource(AudioSource& source) {
    const auto it = std::find_if(sources_.begin(), sources_.end(),
                                 [&](const auto& s) { return s.get() == &source; });
    // A source this Audio does not own is ignored. After the erase below, the caller's reference
    // dangles.
    if (it == sources_.end()) return;
    (*it)->Stop();
    sources_.erase(it);
}

void Audio::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    out().SetMuted(muted);
}

void Audio::SetOutput(AudioOutput* output) {
    output_ = output;
    // A new output has not heard of earlier clips, so all are announced again; plays in progress
    // are not restarted.
    for (const auto& c : clips_) out().ClipRegistered(*c);
}

void Audio::SetPlayLogLimit(std::size_t limit) {
    playLogLimit_ = limit;
    while (plays_.size() > playLogLimit_) plays_.pop_front();
}

void Audio::Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
    // Counted before the limit check, so playCount() advances even when the log keeps nothing.
    ++playCount_;
    if (playLogLimit_ == 0) return;
    if (plays_.size() >= playLogLimit_) plays_.pop_front();
    plays_.push_back({Now(), source.name(), clip.name, volume, oneShot, muted_});
}

}  // namespace plat
