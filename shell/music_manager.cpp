/*
 * Plays the playlist through one audio source, with a waiting routine as the link between tracks.
 * PlayMusic starts a track, moves currentClip on and arms PlayNextSong, which calls PlayMusic
 * again after its delay.
 */
#include "shell/music_manager.h"

#include "base/random.h"
#include "match/records.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/prefs_keys.h"

MusicManager* MusicManager::instance = nullptr;

std::unique_ptr<MusicManager> MusicManager::Create(plat::Engine& engine, plat::Audio& audio,
                                                   StaticData& data, plat::PrefsStore& prefs,
                                                   base::Random& random,
                                                   std::vector<const plat::AudioClip*> clips) {
    if (instance) return nullptr;
    if (prefs.HasKey(keys::kNoMusic)) data.hasMusic = false;
    // Uses new directly because the constructor is private and make_unique could not reach it.
    std::unique_ptr<MusicManager> m(
        new MusicManager(engine, audio, data, random, std::move(clips)));
    instance = m.get();
    return m;
}

MusicManager::MusicManager(plat::Engine& engine, plat::Audio& audio, StaticData& data,
                           base::Random& random, std::vector<const plat::AudioClip*> playlist)
    : clips(std::move(playlist)), engine_(engine), audio_(audio), data_(data), random_(random) {
    AS = &audio_.CreateSource("music");
    AS->loop = false;
    AS->volume = volume;
}

MusicManager::~MusicManager() {
    // The waiting routine calls back into this object, so it must end before the object does.
    engine_.routines().Stop(co);
    audio_.DestroySource(*AS);
    if (instance == this) instance = nullptr;
}

void MusicManager::Start() {
    currentClip = random_.Range(static_cast<int>(clips.size()));
    PlayMusic();
}

void MusicManager::PlayMusic() {
    if (!data_.hasMusic || clips.empty()) return;
    // Drops a timer that is still waiting; otherwise two chains would both start tracks.
    engine_.routines().Stop(co);
    AS->clip = clips[static_cast<std::size_t>(currentClip)];
    AS->volume = volume;
    AS->Play();
    // currentClip now names the next track: with three clips, 2 is followed by 0. Switching music
    // off and on therefore moves to the next track.
    currentClip = (currentClip + 1) % static_cast<int>(clips.size());
    co = engine_.routines().Start(PlayNextSong(AS->clip->length + 1.0f));
}

void MusicManager::StopMusic() {
    AS->Stop();
    engine_.routines().Stop(co);
}

plat::Routine MusicManager::PlayNextSong(float delay) {
    co_await plat::wait_seconds(delay);
    PlayMusic();
}
