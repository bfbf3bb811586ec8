#pragma once
// The sound and music switches, as the menu and the table's pause panel both offer them: each
// flips its flag in StaticData, keeps the choice in the preferences store ("nosound" or
// "nomusic" set to 1 while off, removed when turned back on, so a store that never had the
// switch touched reads as on) and, for music, tells the music player. The panels only redraw
// their icons and play their click.

#include <functional>

namespace plat {
class PrefsStore;
}  // namespace plat

struct StaticData;

namespace sound_switch {

// Turns the sound effects off or back on; prefs may be null (the choice is not kept). Returns
// whether effects are now on.
bool ToggleSound(StaticData& data, plat::PrefsStore* prefs);

// Turns the music off or back on and tells setMusic (may be empty) the new state; prefs may be
// null. Returns whether music is now on.
bool ToggleMusic(StaticData& data, plat::PrefsStore* prefs,
                 const std::function<void(bool on)>& setMusic);

}  // namespace sound_switch
