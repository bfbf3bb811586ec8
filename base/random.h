#pragma once
// The one random source of the game. Every random choice (deal, boneyard shuffle, opponent
// draws, playlist, bots) asks it for a uniform integer in [0, m). It is injected, never global,
// and gives the same sequence for the same seed on every compiler and platform.

#include <cstdint>

namespace base {

class Random {
  public:
    virtual ~Random() = default;
    // Uniform integer in [0, m); m must be at least 1.
    virtual int Range(int m) = 0;
};

// Seeded generator (splitmix64 seeding a xoshiro256** stream, unbiased rejection).
class SeededRandom final : public Random {
  public:
    explicit SeededRandom(uint64_t seed) { Seed(seed); }
    void Seed(uint64_t seed) {
        for (auto& w : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = z ^ (z >> 31);
        }
    }
    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    int Range(int m) override {
        if (m <= 1) return 0;
        const uint64_t bound = static_cast<uint64_t>(m);
        const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        uint64_t v;
        do v = Next();
        while (v >= limit);
        return static_cast<int>(v % bound);
    }

  private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4]{};
};

}  // namespace base
