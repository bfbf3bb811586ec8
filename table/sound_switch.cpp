#include "table/sound_switch.h"

#include "match/records.h"
#include "platform/prefs.h"
#include "table/prefs_keys.h"

namespace sound_switch {
namespace {

// Keeps an off switch as key = 1 and an on one as no key at all.
void StoreSwitch(plat::PrefsStore* prefs, const char* offKey, bool on) {
    if (!prefs) return;
    if (!on)
        prefs->SetInt(offKey, 1);
    else if (prefs->HasKey(offKey))
        prefs->DeleteKey(offKey);
}

}  // namespace

bool ToggleSound(StaticData& data, plat::PrefsStore* prefs) {
    data.hasSound = !data.hasSound;
    StoreSwitch(prefs, keys::kNoSound, data.hasSound);
    return data.hasSound;
}

bool ToggleMusic(StaticData& data, plat::PrefsStore* prefs,
                 const std::function<void(bool on)>& setMusic) {
    data.hasMusic = !data.hasMusic;
    StoreSwitch(prefs, keys::kNoMusic, data.hasMusic);
    if (setMusic) setMusic(data.hasMusic);
    return data.hasMusic;
}

}  // namespace sound_switch
