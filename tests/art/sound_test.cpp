#include "art/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(int{s[i]}));
    return peak;
}

double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double sum = 0;
    size_t end = std::min(to, s.size());
    for (size_t i = from; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

// Normalised correlation of two clips over their common length: 1 for the same shape.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

struct EffectCase {
    const char* name;
    int variant;
};

class Effects : public ::testing::TestWithParam<EffectCase> {};

// Audible, short, within range, and starting and ending in silence so a cut-off source does
// not pop.
TEST_P(Effects, AreShortAudibleAndUnclipped) {
    const auto [name, variant] = GetParam();
    art::Pcm pcm = art::SynthEffect(name, variant);
    ASSERT_EQ(pcm.sampleRate, art::kEffectRate);
    ASSERT_FALSE(pcm.samples.empty());
    EXPECT_LT(pcm.Seconds(), 1.5);
    EXPECT_GT(pcm.Seconds(), 0.02);
    EXPECT_LT(Peak(pcm.samples), 32767);
    EXPECT_GT(Peak(pcm.samples), 8000);
    EXPECT_GT(Rms(pcm.samples), 500.0);
    EXPECT_LT(std::abs(int{pcm.samples.front()}), 64);
    EXPECT_LT(std::abs(int{pcm.samples.back()}), 64);
    EXPECT_EQ(art::SynthEffect(name, variant).samples, pcm.samples) << "not deterministic";
}

std::vector<EffectCase> AllEffects() {
    std::vector<EffectCase> cases;
    for (const char* name : {"click", "domino", "hint", "match", "win"}) {
        for (int v = 0; v < art::EffectVariants(name); ++v) cases.push_back({name, v});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllNames, Effects, ::testing::ValuesIn(AllEffects()),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             return std::string(info.param.name) +
                                    std::to_string(info.param.variant);
                         });

TEST(EffectNames, KnownNamesHaveVariantsAndOthersNone) {
    EXPECT_GE(art::EffectVariants("domino"), 3);
    for (const char* name : {"click", "hint", "match", "win"})
        EXPECT_EQ(art::EffectVariants(name), 1);
    EXPECT_EQ(art::EffectVariants("Click"), 0);
    EXPECT_EQ(art::EffectVariants(""), 0);
    EXPECT_TRUE(art::SynthEffect("thud", 0).samples.empty());
    EXPECT_TRUE(art::SynthEffect("click", 1).samples.empty());
    EXPECT_TRUE(art::SynthEffect("domino", -1).samples.empty());
    EXPECT_TRUE(art::SynthEffect("domino", art::EffectVariants("domino")).samples.empty());
}

// Share of a clip's energy in each of 24 bands spaced evenly in pitch from 100 Hz to 8 kHz
// (Goertzel filters over the whole clip): a fingerprint that ignores timing, so a variant that
// is only a delayed or quieter copy of another still matches it.
std::vector<double> BandShares(const art::Pcm& pcm) {
    constexpr int kBands = 24;
    constexpr double kPi = 3.14159265358979;
    std::vector<double> share;
    double total = 0;
    for (int k = 0; k < kBands; ++k) {
        double f = 100.0 * std::pow(80.0, k / (kBands - 1.0));
        double c = 2 * std::cos(2 * kPi * f / pcm.sampleRate), s1 = 0, s2 = 0;
        for (int16_t x : pcm.samples) {
            double s0 = x + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        share.push_back(s1 * s1 + s2 * s2 - c * s1 * s2);
        total += share.back();
    }
    for (double& v : share) v /= total;
    return share;
}

TEST(DominoClacks, VariantsHaveDifferentSpectra) {
    const int n = art::EffectVariants("domino");
    std::vector<std::vector<double>> prints;
    for (int v = 0; v < n; ++v) prints.push_back(BandShares(art::SynthEffect("domino", v)));
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            double distance = 0;  // 0 for the same spectrum, 2 for no common band
            for (size_t k = 0; k < prints[a].size(); ++k) {
                distance += std::fabs(prints[a][k] - prints[b][k]);
            }
            EXPECT_GT(distance, 0.25) << "variants " << a << " and " << b;
        }
    }
}

// The tracks are long, so each is made once for the whole suite.
class Music : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tracks_ = new std::vector<art::Pcm>;
        for (int t = 0; t < art::MusicTrackCount(); ++t) tracks_->push_back(art::SynthMusic(t));
    }
    static void TearDownTestSuite() {
        delete tracks_;
        tracks_ = nullptr;
    }
    static std::vector<art::Pcm>* tracks_;
};
std::vector<art::Pcm>* Music::tracks_ = nullptr;

TEST_F(Music, TracksLastAMinuteAndPlayThroughout) {
    ASSERT_GE(art::MusicTrackCount(), 3);
    for (size_t t = 0; t < tracks_->size(); ++t) {
        SCOPED_TRACE(t);
        const art::Pcm& pcm = (*tracks_)[t];
        ASSERT_GT(pcm.sampleRate, 0);
        EXPECT_GE(pcm.Seconds(), 60.0);
        EXPECT_LT(Peak(pcm.samples), 32767);
        // No stretch of five seconds falls silent before the closing fade.
        const size_t window = static_cast<size_t>(5 * pcm.sampleRate);
        for (size_t at = 0; at + window < pcm.samples.size() - 3 * window; at += window) {
            EXPECT_GT(Rms(pcm.samples, at, at + window), 300.0) << "silent from sample " << at;
        }
    }
}

// Each track starts and ends in near silence, so a track can follow itself or another with no
// click at the seam.
TEST_F(Music, LoopSeamIsSilent) {
    for (size_t t = 0; t < tracks_->size(); ++t) {
        SCOPED_TRACE(t);
        const auto& s = (*tracks_)[t].samples;
        const size_t edge = static_cast<size_t>((*tracks_)[t].sampleRate / 100);  // 10 ms
        EXPECT_LT(std::abs(int{s.front()}), 16);
        EXPECT_LT(std::abs(int{s.back()}), 16);
        EXPECT_LT(Peak(s, 0, edge), 200);
        EXPECT_LT(Peak(s, s.size() - edge), 200);
    }
}

TEST_F(Music, TracksDifferAndAreReproducible) {
    for (size_t a = 0; a < tracks_->size(); ++a) {
        for (size_t b = a + 1; b < tracks_->size(); ++b) {
            EXPECT_LT(std::fabs(Correlation((*tracks_)[a].samples, (*tracks_)[b].samples)), 0.3);
        }
    }
    EXPECT_EQ(art::SynthMusic(0).samples, (*tracks_)[0].samples);
    EXPECT_TRUE(art::SynthMusic(-1).samples.empty());
    EXPECT_TRUE(art::SynthMusic(art::MusicTrackCount()).samples.empty());
}

}  // namespace
