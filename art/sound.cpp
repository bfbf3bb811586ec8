#include "art/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

namespace art {
namespace {

constexpr double kTau = 6.283185307179586;

// A deterministic generator for the sequencer's choices (splitmix64): the same seed always
// writes the same melody.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in 0 .. n - 1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

  private:
    uint64_t state_;
};

// One period of a sine, read with linear interpolation: the oscillators' inner loop without a
// library call per sample.
class SineTable {
  public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTau * i / kSize));
    }
    // sin(2 pi * phase) for phase in [0, 1).
    float operator()(double phase) const {
        double x = phase * kSize;
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    std::array<float, kSize + 1> table_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// A float mix buffer, turned into 16-bit PCM at the end.
struct Mix {
    int rate;
    std::vector<float> s;

    Mix(int sampleRate, double seconds)
        : rate(sampleRate), s(static_cast<size_t>(seconds * sampleRate) + 1, 0.0f) {}

    size_t At(double t) const { return static_cast<size_t>(std::max(0.0, t) * rate); }

    // Fades the first and last `edge` seconds from and to silence, scales the loudest sample to
    // peak (of full scale) and writes 16-bit samples.
    Pcm ToPcm(float peak, double edge) {
        size_t n = s.size();
        size_t e = std::min(n / 2, static_cast<size_t>(edge * rate));
        for (size_t i = 0; i < e; ++i) {
            float k = static_cast<float>(i) / static_cast<float>(e);
            k = k * k * (3 - 2 * k);
            s[i] *= k;
            s[n - 1 - i] *= k;
        }
        float loudest = 0;
        for (float v : s) loudest = std::max(loudest, std::fabs(v));
        float gain = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;
        Pcm pcm;
        pcm.sampleRate = rate;
        pcm.samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            pcm.samples[i] = static_cast<int16_t>(std::lround(s[i] * gain));
        }
        return pcm;
    }
};

// A struck resonance: a sine at freq Hz starting at t0 with amplitude amp, dying away with
// time constant decay seconds; the cheap model of a mode of wood, glass or a bell.
void Mode(Mix& m, double t0, double freq, float amp, double decay) {
    const SineTable& sine = Sine();
    size_t start = m.At(t0);
    size_t len = static_cast<size_t>(decay * 7.0 * m.rate);
    double step = freq / m.rate, phase = 0;
    float env = amp, fall = static_cast<float>(std::exp(-1.0 / (decay * m.rate)));
    for (size_t i = 0; i < len && start + i < m.s.size(); ++i) {
        m.s[start + i] += env * sine(phase);
        env *= fall;
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// A short burst of filtered noise: the knock of a hard contact.
void Knock(Mix& m, double t0, float amp, double length, float brightness, uint64_t seed) {
    Rng rng(seed);
    size_t start = m.At(t0);
    size_t len = static_cast<size_t>(length * m.rate);
    float lp = 0, prev = 0;
    for (size_t i = 0; i < len && start + i < m.s.size(); ++i) {
        float white = rng.Unit() * 2 - 1;
        lp += brightness * (white - lp);  // one-pole low-pass
        float band = lp - prev;           // minus its past: a rough band-pass
        prev = lp;
        float env = std::exp(-static_cast<float>(i) / (static_cast<float>(len) * 0.25f));
        m.s[start + i] += amp * env * (0.6f * lp + 0.8f * band);
    }
}

// ---- effects ----

// A wooden tile put down on a table: a knock and four inharmonic modes of the tile, then for
// some variants a lighter second contact as the tile settles.
struct Clack {
    double base;    // lowest mode, Hz
    double decay;   // its time constant, s
    double bounce;  // delay of the settling contact, s; 0 = none
    float bright;   // knock brightness 0..1
};
constexpr std::array<Clack, 4> kClacks{{
    {820.0, 0.030, 0.0, 0.55f},
    {1040.0, 0.022, 0.045, 0.7f},
    {690.0, 0.038, 0.032, 0.45f},
    {930.0, 0.026, 0.0, 0.8f},
}};

void Contact(Mix& m, double t0, const Clack& c, float amp, uint64_t seed) {
    static constexpr double kRatios[4] = {1.0, 2.32, 3.87, 5.41};
    static constexpr float kAmps[4] = {1.0f, 0.55f, 0.3f, 0.16f};
    Knock(m, t0, 0.9f * amp, 0.012, c.bright, seed);
    for (int i = 0; i < 4; ++i) {
        Mode(m, t0, c.base * kRatios[i], amp * kAmps[i], c.decay / (1.0 + 0.6 * i));
    }
    // The table under the tile answers with a low thump.
    Mode(m, t0, 170.0, 0.35f * amp, 0.03);
}

Pcm Domino(int variant) {
    const Clack& c = kClacks[static_cast<size_t>(variant)];
    Mix m(kEffectRate, 0.22);
    Contact(m, 0.002, c, 1.0f, 11 + static_cast<uint64_t>(variant));
    if (c.bounce > 0) Contact(m, 0.002 + c.bounce, c, 0.35f, 23 + static_cast<uint64_t>(variant));
    return m.ToPcm(0.8f, 0.002);
}

Pcm Click() {
    Mix m(kEffectRate, 0.06);
    Knock(m, 0.001, 0.5f, 0.004, 0.9f, 5);
    Mode(m, 0.001, 2400.0, 1.0f, 0.006);
    Mode(m, 0.001, 3900.0, 0.4f, 0.004);
    return m.ToPcm(0.6f, 0.001);
}

// A small bell: a fundamental and the bright, fast-dying partials of a struck metal bar.
void Bell(Mix& m, double t0, double freq, float amp, double decay) {
    Mode(m, t0, freq, amp, decay);
    Mode(m, t0, freq * 2.0, 0.3f * amp, decay * 0.5);
    Mode(m, t0, freq * 2.76, 0.18f * amp, decay * 0.3);
    Mode(m, t0, freq * 5.4, 0.08f * amp, decay * 0.15);
}

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Pcm Hint() {
    Mix m(kEffectRate, 0.75);
    Bell(m, 0.002, NoteHz(88), 0.8f, 0.16);  // E6
    Bell(m, 0.09, NoteHz(95), 0.9f, 0.2);    // B6
    return m.ToPcm(0.7f, 0.003);
}

Pcm Match() {
    Mix m(kEffectRate, 1.0);
    const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) Bell(m, 0.002 + 0.07 * i, NoteHz(notes[i]), 0.8f, 0.14 + 0.04 * i);
    return m.ToPcm(0.75f, 0.003);
}

Pcm Win() {
    Mix m(kEffectRate, 1.45);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6, then the chord rings together
    for (int i = 0; i < 4; ++i) Bell(m, 0.002 + 0.11 * i, NoteHz(notes[i]), 0.7f, 0.18);
    for (int n : {72, 76, 79, 84}) Bell(m, 0.5, NoteHz(n), 0.5f, 0.3);
    return m.ToPcm(0.8f, 0.003);
}

// ---- music ----

// A sequenced note: pitch (MIDI), start and length in beats, loudness.
struct Note {
    int pitch;
    double start;
    double length;
    float velocity;
};

// What makes a track its own: tempo, key, progression and voices.
struct TrackPlan {
    double bpm;
    int key;                                   // MIDI pitch of the tonic, melody octave
    std::array<std::array<int, 3>, 4> chords;  // semitones over the key, four chords of a bar each
    std::array<int, 4> roots;                  // bass note of each chord, semitones over the key
    int arpeggio;  // 0 = pad only, 1 = rolling eighths, 2 = broken chord
    uint64_t seed;
};

constexpr std::array<TrackPlan, 3> kTracks{{
    // A warm major walk: I  vi  IV  V.
    {80.0, 72, {{{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}}, {0, -3, -7, -5}, 1, 101},
    // A dreamy minor sway: i  VI  III  VII.
    {70.0, 69, {{{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}}}, {0, -4, 3, -2}, 2, 202},
    // A light lilt in F: I  vi  ii  V, a touch quicker.
    {92.0, 65, {{{0, 4, 7}, {-3, 0, 4}, {2, 5, 9}, {-5, -1, 2}}}, {0, -3, 2, -5}, 1, 303},
}};

constexpr int kBars = 26;  // 2 intro, 8 + 8 + 6 of tune, 2 to close
constexpr int kBeatsPerBar = 4;

// The scale the melodies walk on: major for tracks with a major third in the first chord,
// natural minor otherwise, as semitones over the tonic.
std::array<int, 7> ScaleOf(const TrackPlan& p) {
    if (p.chords[0][1] == 3) return {0, 2, 3, 5, 7, 8, 10};
    return {0, 2, 4, 5, 7, 9, 11};
}

int ScalePitch(const std::array<int, 7>& scale, int key, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int step = degree - octave * 7;
    return key + 12 * octave + scale[static_cast<size_t>(step)];
}

// Nearest scale degree to degree whose pitch is a tone of chord.
int SnapToChord(const std::array<int, 7>& scale, int key, int degree,
                const std::array<int, 3>& chord) {
    for (int off : {0, -1, 1, -2, 2, -3, 3}) {
        int pc = ((ScalePitch(scale, key, degree + off) - key) % 12 + 12) % 12;
        for (int t : chord) {
            if (((t % 12) + 12) % 12 == pc) return degree + off;
        }
    }
    return degree;
}

// Two bars of tune over chords a and b, starting at beat `at`: a rhythm from a few gentle
// patterns and a walk by steps that lands on chord tones on the strong beats.
void Phrase(std::vector<Note>& out, Rng& rng, const TrackPlan& p, double at, int firstChord,
            int& degree, bool cadence) {
    static constexpr std::array<std::array<double, 6>, 5> kRhythms{{
        {1, 1, 1, 1, 0, 0},
        {1.5, 0.5, 1, 1, 0, 0},
        {2, 1, 1, 0, 0, 0},
        {0.5, 0.5, 1, 0.5, 0.5, 1},
        {1, 0.5, 0.5, 2, 0, 0},
    }};
    const auto scale = ScaleOf(p);
    for (int bar = 0; bar < 2; ++bar) {
        const auto& chord = p.chords[static_cast<size_t>((firstChord + bar) % 4)];
        const auto& rhythm = kRhythms[static_cast<size_t>(rng.Below(5))];
        double beat = 0;
        for (double len : rhythm) {
            if (len <= 0 || beat >= kBeatsPerBar) break;
            degree += rng.Below(5) - 2;
            degree = std::clamp(degree, -2, 9);
            bool strong = std::fmod(beat, 2.0) == 0.0;
            if (strong) degree = SnapToChord(scale, p.key, degree, chord);
            bool last = cadence && bar == 1 && beat + len >= kBeatsPerBar;
            if (last) degree = degree > 3 ? 7 : 0;
            if (rng.Below(8) != 0 || strong) {
                out.push_back({ScalePitch(scale, p.key, degree), at + bar * kBeatsPerBar + beat,
                               last ? 2.5 : len * 0.95, strong ? 0.9f : 0.7f});
            }
            beat += len;
        }
    }
}

// Rendering of one voice's notes into the mix. Each kind keeps to a few sine partials read from
// the table, with its own envelope.
enum class Voice : uint8_t { Melody, Pad, Bass, Pluck };

// One note as it sounds: its envelopes and oscillators, kept from one piece of the track to the
// next so the music can be rendered a stretch at a time, sample for sample as a whole.
class Sounding {
  public:
    Sounding(const Note& n, double secondsPerBeat, Voice voice, int rate) {
        f_ = NoteHz(n.pitch);
        velocity_ = n.velocity;
        const double start = n.start * secondsPerBeat, hold = n.length * secondsPerBeat;
        double release = 0.35, decay = 0.9;
        switch (voice) {
            case Voice::Melody:  // a soft electric piano
                partials_ = {1.0f, 0.35f, 0.12f, 0.05f};
                decay = 0.8;
                break;
            case Voice::Pad:  // two slightly detuned organs, slow to swell and to fade
                partials_ = {1.0f, 0.3f, 0.1f, 0.0f};
                attack_ = 0.5;
                release = 1.0;
                decay = 6.0;
                detune_ = 0.0025;
                break;
            case Voice::Bass:
                partials_ = {1.0f, 0.25f, 0.05f, 0.0f};
                attack_ = 0.012;
                decay = 1.2;
                release = 0.25;
                break;
            case Voice::Pluck:
                partials_ = {1.0f, 0.2f, 0.25f, 0.0f};
                decay = 0.25;
                release = 0.15;
                break;
        }
        i0_ = static_cast<size_t>(std::max(0.0, start) * rate);
        len_ = static_cast<size_t>((hold + release) * rate);
        holdEnd_ = static_cast<size_t>(hold * rate);
        dt_ = 1.0 / rate;
        fall_ = static_cast<float>(std::exp(-dt_ / decay));
        // Upper partials fade faster, as on a struck string; the pad's organ tones do not.
        for (size_t k = 0; k < partials_.size(); ++k) {
            partialEnv_[k] = partials_[k];
            double r = voice == Voice::Pad ? 0.0 : 0.8 * static_cast<double>(k);
            partialFall_[k] = static_cast<float>(std::exp(-dt_ * r / decay));
        }
        // The release falls exponentially and reaches exact silence with a linear ramp, so that
        // no note ends on a step.
        relFall_ = static_cast<float>(std::exp(-dt_ / (release * 0.25)));
        relStep_ = static_cast<float>(dt_ / release);
    }

    // Index in the track of the note's first sample.
    size_t first() const { return i0_; }
    // True once the note has rendered all it has, or reached trackSize.
    bool Done(size_t trackSize) const { return i_ >= len_ || i0_ + i_ >= trackSize; }

    // Adds the note's samples for track indices up to chunkEnd (from where it stopped last time)
    // into out, which holds the track from index chunkStart.
    void AddTo(float* out, size_t chunkStart, size_t chunkEnd) {
        const SineTable& sine = Sine();
        for (; i_ < len_ && i0_ + i_ < chunkEnd; ++i_) {
            const size_t i = i_;
            double t = static_cast<double>(i) * dt_;
            float rise = t < attack_ ? static_cast<float>(t / attack_) : 1.0f;
            if (i >= holdEnd_) {
                relEnv_ *= relFall_;
                relRamp_ = std::max(0.0f, relRamp_ - relStep_);
            }
            float a = velocity_ * rise * env_ * relEnv_ * relRamp_;
            env_ *= fall_;
            float v = 0;
            for (size_t k = 0; k < partials_.size(); ++k) {
                if (partials_[k] == 0.0f) continue;
                float pk = partialEnv_[k];
                partialEnv_[k] *= partialFall_[k];
                double step = f_ * static_cast<double>(k + 1) * dt_;
                v += pk * sine(phase_[k]);
                phase_[k] += step;
                if (phase_[k] >= 1.0) phase_[k] -= 1.0;
                if (detune_ > 0) {
                    v += pk * sine(phase2_[k]);
                    phase2_[k] += step * (1.0 + detune_);
                    if (phase2_[k] >= 1.0) phase2_[k] -= 1.0;
                }
            }
            out[i0_ + i - chunkStart] += a * v;
        }
    }

  private:
    double f_ = 0;
    float velocity_ = 0;
    double attack_ = 0.01, detune_ = 0, dt_ = 0;
    std::array<float, 4> partials_{1.0f, 0.0f, 0.0f, 0.0f};
    size_t i0_ = 0, len_ = 0, holdEnd_ = 0;
    size_t i_ = 0;  // samples rendered so far
    std::array<double, 4> phase_{}, phase2_{};
    std::array<float, 4> partialEnv_{}, partialFall_{};
    float env_ = 1.0f, fall_ = 1.0f;
    float relEnv_ = 1.0f, relFall_ = 1.0f, relRamp_ = 1.0f, relStep_ = 0.0f;
};

// Music plays under the effects: gentler than they are, and fading in and out over a second so
// that one track follows another without a seam.
constexpr float kMusicPeak = 0.55f;
constexpr double kMusicEdge = 1.0;

// Every note of track in the order they are mixed: pads, bass, plucks, then the tune.
std::vector<Sounding> ScoreOf(int track, size_t& trackSize) {
    const TrackPlan& p = kTracks[static_cast<size_t>(track)];
    const double spb = 60.0 / p.bpm;
    const double songBeats = kBars * kBeatsPerBar;
    // The closing chord rings out into the tail.
    trackSize = static_cast<size_t>((songBeats * spb + 2.5) * kMusicRate) + 1;
    Rng rng(p.seed);

    std::vector<Note> melody, pads, bass, plucks;
    // Harmony under every bar; the last two bars rest on the tonic.
    for (int bar = 0; bar < kBars; ++bar) {
        bool closing = bar >= kBars - 2;
        const auto& chord = p.chords[closing ? 0 : static_cast<size_t>(bar % 4)];
        int root = closing ? 0 : p.roots[static_cast<size_t>(bar % 4)];
        double at = bar * kBeatsPerBar;
        double len = closing ? (bar == kBars - 1 ? 4.0 : 8.0) : 4.0;
        if (!(closing && bar == kBars - 1)) {
            for (int t : chord) pads.push_back({p.key - 12 + t, at, len, 0.22f});
        }
        if (!(closing && bar == kBars - 1)) {
            bass.push_back({p.key - 24 + root, at, closing ? 6.0 : 1.9, 0.8f});
            if (!closing)
                bass.push_back({p.key - 24 + root + (bar % 2 ? 7 : 0), at + 2, 1.9, 0.6f});
        }
        if (p.arpeggio != 0 && bar >= 2 && !closing) {
            for (int e = 0; e < 8; ++e) {
                int idx = p.arpeggio == 1 ? (e % 4 == 3 ? 1 : e % 4) : (e * 2) % 3;
                int pitch =
                    p.key + chord[static_cast<size_t>(idx)] + (e >= 4 && p.arpeggio == 2 ? 12 : 0);
                plucks.push_back({pitch, at + e * 0.5, 0.45, e % 2 ? 0.3f : 0.42f});
            }
        }
    }
    // The tune: a motif, its echo, an answer, the motif again closing on the tonic; then a
    // second section of fresh phrases, and the first section's opening to round it off.
    int degree = 2;
    std::vector<Note> motif;
    Phrase(motif, rng, p, 0, 0, degree, false);
    auto place = [&](const std::vector<Note>& phrase, double at, float gain) {
        for (Note n : phrase) {
            n.start += at;
            n.velocity *= gain;
            melody.push_back(n);
        }
    };
    const double bar = kBeatsPerBar;
    place(motif, 2 * bar, 1.0f);
    place(motif, 4 * bar, 0.9f);
    Phrase(melody, rng, p, 6 * bar, 0, degree, false);
    Phrase(melody, rng, p, 8 * bar, 2, degree, true);
    for (int b = 10; b < 18; b += 2) Phrase(melody, rng, p, b * bar, b % 4, degree, b == 16);
    place(motif, 18 * bar, 1.0f);
    Phrase(melody, rng, p, 20 * bar, 0, degree, false);
    Phrase(melody, rng, p, 22 * bar, 2, degree, true);

    std::vector<Sounding> score;
    score.reserve(pads.size() + bass.size() + plucks.size() + melody.size());
    for (const Note& n : pads) score.emplace_back(n, spb, Voice::Pad, kMusicRate);
    for (const Note& n : bass) score.emplace_back(n, spb, Voice::Bass, kMusicRate);
    for (const Note& n : plucks) score.emplace_back(n, spb, Voice::Pluck, kMusicRate);
    for (Note n : melody) {
        n.velocity *= 0.55f;
        score.emplace_back(n, spb, Voice::Melody, kMusicRate);
    }
    return score;
}

// A track's mix before its gain, a piece at a time: only the notes sounding in the piece are
// held, each adding to the samples in the score's order.
class TrackMix {
  public:
    explicit TrackMix(int track) {
        score_ = ScoreOf(track, size_);
        edge_ = std::min(size_ / 2, static_cast<size_t>(kMusicEdge * kMusicRate));
        byStart_.resize(score_.size());
        for (size_t i = 0; i < byStart_.size(); ++i) byStart_[i] = i;
        std::stable_sort(byStart_.begin(), byStart_.end(),
                         [&](size_t a, size_t b) { return score_[a].first() < score_[b].first(); });
    }
    size_t size() const { return size_; }
    size_t position() const { return pos_; }

    // The next count samples (fewer at the end) into out, faded at both ends; returns how many.
    size_t Next(float* out, size_t count) {
        count = std::min(count, size_ - pos_);
        const size_t end = pos_ + count;
        std::fill_n(out, count, 0.0f);
        while (nextStart_ < byStart_.size() && score_[byStart_[nextStart_]].first() < end) {
            const size_t idx = byStart_[nextStart_++];
            active_.insert(std::upper_bound(active_.begin(), active_.end(), idx), idx);
        }
        for (size_t idx : active_) score_[idx].AddTo(out, pos_, end);
        std::erase_if(active_, [&](size_t idx) { return score_[idx].Done(size_); });
        for (size_t j = pos_; j < end; ++j) {
            const size_t i = j < edge_ ? j : size_ - 1 - j;
            if (i >= edge_) continue;
            float k = static_cast<float>(i) / static_cast<float>(edge_);
            k = k * k * (3 - 2 * k);
            out[j - pos_] *= k;
        }
        pos_ = end;
        return count;
    }

  private:
    std::vector<Sounding> score_;
    std::vector<size_t> byStart_;  // score indices by first sample
    size_t nextStart_ = 0;         // the next of byStart_ to begin sounding
    std::vector<size_t> active_;   // sounding now, in score order
    size_t size_ = 0, edge_ = 0, pos_ = 0;
};

// The gain that scales a track's loudest sample to kMusicPeak of full scale. Finding the
// loudest sample takes one pass over the whole mix, a piece at a time; the figure is kept, so
// each track pays it once per run.
float TrackGain(int track) {
    static std::mutex mutex;
    static std::array<float, kTracks.size()> gains{};
    static std::array<bool, kTracks.size()> known{};
    const auto t = static_cast<size_t>(track);
    {
        std::lock_guard lock(mutex);
        if (known[t]) return gains[t];
    }
    TrackMix mix(track);
    std::vector<float> piece(4096);
    float loudest = 0;
    while (size_t n = mix.Next(piece.data(), piece.size()))
        for (size_t i = 0; i < n; ++i) loudest = std::max(loudest, std::fabs(piece[i]));
    const float gain = loudest > 0 ? kMusicPeak * 32767.0f / loudest : 0.0f;
    std::lock_guard lock(mutex);
    gains[t] = gain;
    known[t] = true;
    return gain;
}

}  // namespace

struct MusicStream::State {
    int track;
    float gain;
    TrackMix mix;
    std::vector<float> piece;
};

MusicStream::MusicStream(int track) {
    if (track < 0 || track >= MusicTrackCount()) return;
    state_ = std::make_unique<State>(State{track, TrackGain(track), TrackMix(track), {}});
}

MusicStream::~MusicStream() = default;
MusicStream::MusicStream(MusicStream&&) noexcept = default;
MusicStream& MusicStream::operator=(MusicStream&&) noexcept = default;

std::size_t MusicStream::size() const {
    return state_ ? state_->mix.size() : 0;
}

std::size_t MusicStream::position() const {
    return state_ ? state_->mix.position() : 0;
}

std::size_t MusicStream::Read(int16_t* out, std::size_t count) {
    if (!state_) return 0;
    State& s = *state_;
    s.piece.resize(std::min<std::size_t>(count, 4096));
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = s.mix.Next(s.piece.data(), std::min(s.piece.size(), count - done));
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i)
            out[done + i] = static_cast<int16_t>(std::lround(s.piece[i] * s.gain));
        done += n;
    }
    return done;
}

void MusicStream::Rewind() {
    if (state_) state_->mix = TrackMix(state_->track);
}

int EffectVariants(std::string_view name) {
    if (name == "domino") return static_cast<int>(kClacks.size());
    if (name == "click" || name == "hint" || name == "match" || name == "win") return 1;
    return 0;
}

Pcm SynthEffect(std::string_view name, int variant) {
    if (variant < 0 || variant >= EffectVariants(name)) return Pcm{};
    if (name == "domino") return Domino(variant);
    if (name == "click") return Click();
    if (name == "hint") return Hint();
    if (name == "match") return Match();
    return Win();
}

int MusicTrackCount() {
    return static_cast<int>(kTracks.size());
}

Pcm SynthMusic(int track) {
    MusicStream stream(track);
    Pcm pcm{.sampleRate = kMusicRate, .samples = {}};
    pcm.samples.resize(stream.size());
    pcm.samples.resize(stream.Read(pcm.samples.data(), pcm.samples.size()));
    return pcm;
}

}  // namespace art
