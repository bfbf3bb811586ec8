#pragma once
// The effect player of one scene (menu or table): a pool of three audio sources used in turn,
// so up to three effects overlap and a fourth cuts off the oldest. It lives and dies with its
// scene; requests made before its scene has started are ignored.

#include <string>
#include <string_view>
#include <vector>

#include "table/services.h"

namespace base {
class Random;
}  // namespace base
namespace plat {
class Audio;
class AudioSource;
struct AudioClip;
}  // namespace plat
struct GameClips;
struct StaticData;

class SoundManager final : public SoundEffects {
  public:
    // name prefixes the pool's source names ("menu_sfx_0", ...).
    SoundManager(plat::Audio& audio, const GameClips& clips, StaticData& data, base::Random& random,
                 std::string name);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The scene started: the pool is made.
    void Start();

    // Plays "click", "domino" (one of the tile sounds at random), "hint", "match" or "win" at
    // volume (0..1) on the next pool source. Another name replays whatever clip that source
    // last held. Nothing while effects are off (hasSound) or before Start.
    void PlaySound(std::string_view sound, float volume) override;

    std::vector<plat::AudioSource*> AS;
    int AScount = 3;
    int indexAS = 0;
    std::vector<const plat::AudioClip*> dominoTouch;
    int dominoCount = 0;
    const plat::AudioClip* click = nullptr;
    const plat::AudioClip* win = nullptr;
    const plat::AudioClip* match = nullptr;
    const plat::AudioClip* hint = nullptr;
    bool initiated = false;

  private:
    plat::Audio& audio_;
    StaticData& data_;
    base::Random& random_;
    std::string name_;
};
