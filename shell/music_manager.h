#pragma once
// The background-music player: one for the whole run, registered class-wide. It plays the
// playlist in order, cyclically, from a random first track; each track starts 1 s after the
// previous one ends. Its next-track timer is a routine of the engine's long-lived scheduler,
// so scene loads neither stop nor restart the music.

#include <memory>
#include <vector>

#include "platform/routine.h"

namespace base {
class Random;
}  // namespace base
namespace plat {
class Audio;
class AudioSource;
class Engine;
class PrefsStore;
struct AudioClip;
}  // namespace plat
struct StaticData;

class MusicManager {
  public:
    // The registered music player, or null.
    static MusicManager* instance;
    static MusicManager* Instance() { return instance; }

    // Makes and registers the music player; null when one is registered already (a second
    // player removes itself at once). A stored "nomusic" turns music off (hasMusic). clips must
    // hold at least one clip.
    static std::unique_ptr<MusicManager> Create(plat::Engine& engine, plat::Audio& audio,
                                                StaticData& data, plat::PrefsStore& prefs,
                                                base::Random& random,
                                                std::vector<const plat::AudioClip*> clips);
    ~MusicManager();
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The player started: picks the first track at random and plays it (if music is on).
    void Start();
    // Plays track currentClip from its beginning and arms the timer for the next one.
    void PlayMusic();
    // Stops the track and the timer.
    void StopMusic();
    // Waits delay seconds, then PlayMusic.
    plat::Routine PlayNextSong(float delay);

    std::vector<const plat::AudioClip*> clips;
    float volume = 0.4f;
    plat::AudioSource* AS = nullptr;
    int currentClip = 0;
    plat::RoutineId co = plat::kNoRoutine;

  private:
    MusicManager(plat::Engine& engine, plat::Audio& audio, StaticData& data, base::Random& random,
                 std::vector<const plat::AudioClip*> clips);

    plat::Engine& engine_;
    plat::Audio& audio_;
    StaticData& data_;
    base::Random& random_;
};
