// The sound and music switches the menu and the pause panel share: the flag, the stored choice
// (an off switch is its key set to 1, an on one no key at all, because the next run reads only
// whether the key is there) and the word to the music player.
#include "table/sound_switch.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "match/records.h"
#include "platform/prefs.h"

namespace {

struct SwitchCase {
    const char* name;
    const char* offKey;
    bool StaticData::*flag;
    bool (*toggle)(StaticData&, plat::PrefsStore*);
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

bool ToggleMusicSilently(StaticData& data, plat::PrefsStore* prefs) {
    return sound_switch::ToggleMusic(data, prefs, {});
}

const SwitchCase kSwitches[] = {
    {"Sound", "nosound", &StaticData::hasSound, &sound_switch::ToggleSound},
    {"Music", "nomusic", &StaticData::hasMusic, &ToggleMusicSilently},
};

class SoundSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SoundSwitch, OffStoresTheKeyAndOnRemovesItAgain) {
    const SwitchCase& c = GetParam();
    StaticData data;
    plat::PrefsStore prefs(std::make_unique<plat::MemoryMedium>());
    ASSERT_TRUE(data.*c.flag);

    EXPECT_FALSE(c.toggle(data, &prefs));
    EXPECT_FALSE(data.*c.flag);
    EXPECT_EQ(prefs.GetInt(c.offKey), 1);

    EXPECT_TRUE(c.toggle(data, &prefs));
    EXPECT_TRUE(data.*c.flag);
    EXPECT_FALSE(prefs.HasKey(c.offKey)) << "a key left behind reads as off on the next run";
}

// A table without a store (a test's, or one whose store could not be opened) still switches.
TEST_P(SoundSwitch, WithoutAStoreOnlyTheFlagChanges) {
    const SwitchCase& c = GetParam();
    StaticData data;
    EXPECT_FALSE(c.toggle(data, nullptr));
    EXPECT_FALSE(data.*c.flag);
    EXPECT_TRUE(c.toggle(data, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Switches, SoundSwitch, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MusicSwitch, TellsThePlayerEachNewState) {
    StaticData data;
    plat::PrefsStore prefs(std::make_unique<plat::MemoryMedium>());
    std::vector<bool> told;
    const auto player = [&told](bool on) { told.push_back(on); };
    sound_switch::ToggleMusic(data, &prefs, player);
    sound_switch::ToggleMusic(data, &prefs, player);
    sound_switch::ToggleMusic(data, nullptr, player);
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(data.hasSound) << "the music switch leaves the effects alone";
}

}  // namespace
