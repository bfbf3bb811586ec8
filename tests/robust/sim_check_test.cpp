// The soak's invariant check (dominoes-sim --check) must see each fault it is there for: a
// soak that passes proves something only if a broken table would have failed it.
#include "sim/sim_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "table/table_fixture.h"

namespace {

struct PlantedFault {
    const char* name;
    std::function<void(GameManager&)> plant;
    const char* reported;  // part of the fault text
};

void PrintTo(const PlantedFault& c, std::ostream* os) {
    *os << c.name;
}

class TableFaultsTest : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(TableFaultsTest, AreReported) {
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    f.Load();
    ASSERT_EQ(sim::TableFaults(f.gm()), "") << "a fresh table is sound";
    GetParam().plant(f.gm());
    const std::string faults = sim::TableFaults(f.gm());
    EXPECT_NE(faults.find(GetParam().reported), std::string::npos) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TableFaultsTest,
    ::testing::Values(
        PlantedFault{
            "TileHeldAndInTheBoneyard",
            [](GameManager& gm) { gm.boneyardDominoes.push_back(gm.players[0].idsInHand.front()); },
            "is in two places"},
        PlantedFault{"TileLost", [](GameManager& gm) { gm.boneyardDominoes.pop_back(); },
                     "is nowhere"},
        PlantedFault{"IdOutOfRange", [](GameManager& gm) { gm.players[1].idsInHand.push_back(28); },
                     "tile id 28"},
        PlantedFault{"ScorePastTheTarget",
                     [](GameManager& gm) { gm.data().opponentPoints = gm.pointsTarget + 1; },
                     "outside 0..100"},
        PlantedFault{"NegativeScore", [](GameManager& gm) { gm.data().yourPoints = -5; },
                     "outside 0..100"},
        PlantedFault{"TurnNotASeat", [](GameManager& gm) { gm.playerTurn = 2; }, "not a seat"},
        PlantedFault{"SeatRecordMissing", [](GameManager& gm) { gm.players.pop_back(); },
                     "player records for 2 seats"}),
    [](const auto& info) { return std::string(info.param.name); });

// A routine that exists outside every scheduler: its frame is alive until it is destroyed.
plat::Routine Lingering() {
    co_await plat::next_frame();
}

class InvariantCheckTest : public ::testing::Test {
  protected:
    plat::HeadlessBackend backend;
    plat::PrefsStore prefs{std::make_unique<plat::MemoryMedium>()};
    StaticData data;
};

TEST_F(InvariantCheckTest, ARoutineAliveWhenTheNextSceneIsMadeIsReported) {
    sim::InvariantCheck check(backend.engine(), prefs, data, false);
    check.SceneComing(2);
    EXPECT_FALSE(check.fault());
    {
        plat::Routine kept = Lingering();
        check.SceneComing(1);
    }
    ASSERT_TRUE(check.fault());
    EXPECT_NE(check.fault()->find("outlived their scene"), std::string::npos) << *check.fault();
}

TEST_F(InvariantCheckTest, StarsThatDoNotFollowTheWinsAreReported) {
    sim::InvariantCheck check(backend.engine(), prefs, data, false);
    check.AfterFrame(nullptr);
    EXPECT_FALSE(check.fault());
    data.stars = 1001;  // no match was won
    check.AfterFrame(nullptr);
    ASSERT_TRUE(check.fault());
    EXPECT_NE(check.fault()->find("stars are 1001 after 0"), std::string::npos) << *check.fault();
}

TEST_F(InvariantCheckTest, ASavedMatchTheMenuWouldNotResumeIsReported) {
    sim::InvariantCheck check(backend.engine(), prefs, data, false);
    prefs.SetString("savedgame_1", R"({"laid":[],"handcount":"2","turn":"0"})");
    check.AfterFrame(nullptr);
    EXPECT_FALSE(check.fault());
    prefs.SetString("savedgame_1", R"({"laid":[],"handcount":"2","turn":"7"})");
    check.AfterFrame(nullptr);
    ASSERT_TRUE(check.fault());
    EXPECT_NE(check.fault()->find("mode 1 cannot be resumed"), std::string::npos) << *check.fault();
}

// What the store held before the run is not the run's doing: a damaged record left over from
// earlier is reported only if the run writes another bad one.
TEST_F(InvariantCheckTest, ARecordAlreadyStoredIsNotTheRunsFault) {
    prefs.SetString("savedgame_0", "not json");
    sim::InvariantCheck check(backend.engine(), prefs, data, false);
    check.AfterFrame(nullptr);
    EXPECT_FALSE(check.fault());
}

}  // namespace
