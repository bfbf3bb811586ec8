// Less motion and the language, as the pause panel switches them: a laid tile stands at its
// place at once while the opponent's answer keeps its time; the language goes round the four
// and is kept in the store.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "match/chain.h"
#include "platform/input.h"
#include "table/prefs_keys.h"
#include "touch_stage.h"

namespace {

using plat::Key;

struct MotionCase {
    bool reduced;
    bool arrivedAfterTwoFrames;
};

class LessMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(LessMotion, TilesJumpToTheirPlaceAndTurnsKeepTheirTime) {
    const MotionCase c = GetParam();
    TableFixture f(static_cast<int>(GameType::Block));
    f.Load();
    f.backend.engine().SetReducedMotion(c.reduced);
    Stage(f, TwoEndsWithAnAnswer());
    GameManager& gm = f.gm();
    const int tile = TileId(6, 6);
    while (gm.keyFocusTile != tile) {
        f.backend.engine().input().PushKey(Key::Next);
        f.Step();
    }
    for (int i = 0; i < 2; ++i) {
        f.backend.engine().input().PushKey(Key::Activate);
        f.Step();
    }
    ASSERT_TRUE(IsLaid(gm, tile));
    const double laidAt = f.backend.engine().time();
    f.Step(2);
    const TileObject& dm = gm.tileObjects[tile];
    const plat::Vec3 at = dm.trans->localPosition;
    // A glide's end sets the tile's last pose to where it shows.
    const bool arrived = std::abs(at.x - dm.lastLocalPosition.x) < 1e-4f &&
                         std::abs(at.z - dm.lastLocalPosition.z) < 1e-4f;
    EXPECT_EQ(arrived, c.arrivedAfterTwoFrames)
        << "at " << at.x << "," << at.z << " last " << dm.lastLocalPosition.x << ","
        << dm.lastLocalPosition.z;
    // The opponent answers a second after the turn passed, either way.
    ASSERT_TRUE(f.RunUntil([&] { return gm.playerTurn == 0; }, 5));
    ASSERT_GE(CountSounds(f, "domino"), 2);
    EXPECT_NEAR(f.sounds.back().time - laidAt, 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, LessMotion,
                         ::testing::Values(MotionCase{false, false}, MotionCase{true, true}));

TEST(PauseSwitches, LessMotionIsKeptInTheStore) {
    TableFixture f(static_cast<int>(GameType::Draw));
    f.Load();
    GameManager& gm = f.gm();
    gm.ToggleReducedMotionFromPause();
    EXPECT_TRUE(f.backend.engine().reducedMotion());
    EXPECT_EQ(f.prefs->GetInt(keys::kReducedMotion), 1);
    gm.ToggleReducedMotionFromPause();
    EXPECT_FALSE(f.backend.engine().reducedMotion());
    EXPECT_FALSE(f.prefs->HasKey(keys::kReducedMotion));
}

TEST(PauseSwitches, TheLanguageGoesRoundAndIsKept) {
    TableFixture f(static_cast<int>(GameType::Draw));
    f.Load();
    GameManager& gm = f.gm();
    const struct {
        const char* code;
        const char* paused;
    } steps[] = {{"es", "En pausa"}, {"pt", "Pausado"}, {"fr", "Pause"}, {"en", "Paused"}};
    for (const auto& s : steps) {
        gm.CycleLanguageFromPause();
        EXPECT_EQ(f.language.code(), s.code);
        EXPECT_EQ(f.prefs->GetString(keys::kLanguage), s.code);
        EXPECT_EQ(gm.layout().settingsBody->Find("settings_title")->text()->text, s.paused);
    }
}

}  // namespace
