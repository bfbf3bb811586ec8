/*
 * Plays short effects on a ring of audio sources. Start creates the sources, PlaySound picks a
 * clip by name for the source at indexAS and then moves on, and the destructor gives the sources
 * back to audio_, which must therefore outlive this object.
 */
#include "shell/sound_manager.h"

#include "base/random.h"
#include "match/records.h"
#include "platform/audio.h"
#include "shell/clips.h"

SoundManager::SoundManager(plat::Audio& audio, const GameClips& clips, StaticData& data,
                           base::Random& random, std::string name)
    : dominoTouch(clips.dominoTouch),
      click(clips.click),
      win(clips.win),
      match(clips.match),
      hint(clips.hint),
      audio_(audio),
      data_(data),
      random_(random),
      name_(std::move(name)) {}

SoundManager::~SoundManager() {
    for (plat::AudioSource* s : AS) audio_.DestroySource(*s);
}

void SoundManager::Start() {
    // A second Start would append another set of sources to the pool.
    if (initiated) return;
    for (int i = 0; i < AScount; ++i) {
        plat::AudioSource& s = audio_.CreateSource(name_ + "_" + std::to_string(i));
        s.loop = false;
        AS.push_back(&s);
    }
    dominoCount = static_cast<int>(dominoTouch.size());
    initiated = true;
}

void SoundManager::PlaySound(std::string_view sound, float volume) {
    if (!data_.hasSound || !initiated) return;
    plat::AudioSource& s = *AS[static_cast<std::size_t>(indexAS)];
    if (sound == "click") {
        s.clip = click;
    } else if (sound == "win") {
        s.clip = win;
    } else if (sound == "match") {
        s.clip = match;
    } else if (sound == "hint") {
        s.clip = hint;
    } else if (sound == "domino" && dominoCount > 0) {
        // With no tile clips loaded this branch is passed over, and "domino" acts like an unknown
        // name.
        s.clip = dominoTouch[static_cast<std::size_t>(random_.Range(dominoCount))];
    }
    s.volume = volume;
    s.Play();
    // Runs 0, 1, 2, 0 with three sources.
    indexAS = (indexAS + 1) % AScount;
}
