// Stored values at the edges of what the store can hold: counts at the top of the int range,
// indexes out of range, an int key holding text. The game keeps playing, no count wraps round
// (which the ASan + UBSan build would also stop at), and nothing earned is taken away.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "match/saved.h"
#include "match/tally.h"
#include "platform/app.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "shell/menu_fixture.h"
#include "shell/message_box.h"
#include "shell/rating.h"
#include "shell/saved_summary.h"
#include "table/hand_end_stage.h"

namespace {

TEST(HostileValues, AWonMatchAtTheTopOfTheStarRangeKeepsTheCount) {
    StaticData data;
    data.stars = INT_MAX;
    data.yourPoints = 100;
    data.opponentPoints = 20;
    EXPECT_TRUE(ApplyMatchEnd(data)) << "still a won match";
    EXPECT_EQ(data.stars, INT_MAX);
    data.stars = INT_MAX - 1;
    EXPECT_TRUE(ApplyMatchEnd(data));
    EXPECT_EQ(data.stars, INT_MAX);
}

// "ratecalls" at the top of the int range means the prompt is long due: it is shown, and the
// count starts over.
TEST(HostileValues, ARatingCountAtTheTopOfTheIntRangePromptsAndStartsOver) {
    plat::HeadlessBackend backend;
    plat::RecordingAppServices services;
    plat::PrefsStore prefs(std::make_unique<plat::MemoryMedium>());
    auto box = std::make_unique<AlertMessageBox>(backend.engine(), prefs, services, "");
    backend.Step();
    RatingCheck rating(prefs);
    for (const int stored : {INT_MAX, INT_MAX - 1, 6, 5}) {
        SCOPED_TRACE(stored);
        prefs.SetInt("ratecalls", stored);
        EXPECT_TRUE(rating.ShowRating([] {}));
        EXPECT_EQ(prefs.GetInt("ratecalls"), 0);
    }
    prefs.SetInt("ratecalls", 4);
    EXPECT_FALSE(rating.ShowRating([] {}));
    EXPECT_EQ(prefs.GetInt("ratecalls"), 5);
}

// A star count stored as text is not a count of 0: the menu keeps the start value, and values
// out of range for the designs are ignored.
TEST(HostileValues, TheMenuIgnoresStoredValuesItCannotUse) {
    MenuFixture f;
    f.prefs->SetString("stars", "1004");
    f.prefs->SetInt("bgIdx", -1);
    f.prefs->SetInt("dominoIdx", 6);
    f.Load();
    EXPECT_EQ(f.data.stars, 1000);
    EXPECT_EQ(f.data.bgIdx, 0);
    EXPECT_EQ(f.data.dominoIdx, 0);
}

// A resumed hand whose number is the largest int ends, is saved and continues: the number
// stays where it is instead of wrapping to a negative one the menu would refuse.
TEST(HostileValues, AHandNumberAtTheTopOfTheIntRangeIsSavedAndContinued) {
    TableFixture f(static_cast<int>(GameType::Draw), 2);
    const std::string record =
        R"({"started":"2026-01-01 00:00:00","laid":[["27","0"]],)"
        R"("players":[{"ids":["26"]},{"ids":["0","1"]}],"handcount":"2147483647",)"
        R"("you":"10","opponent":"20","playercount":"2","turn":"0"})";
    ASSERT_TRUE(UsableSavedRecord(record, 0, 2));
    ResumeWith(f, record);
    ASSERT_EQ(f.data.handCount, INT_MAX);

    base::SeededRandom botRandom(3);
    TableBot bot(botRandom, BotPolicy::First);
    bot.pressContinue = false;
    ASSERT_TRUE(PlayUntil(
        f, bot, [&] { return f.gm().handEnded; }, 10));
    f.backend.engine().NotifyApplicationPause(true);
    const std::string ended = f.prefs->GetString("savedgame_0");
    EXPECT_NE(ended.find(R"("handcount":"2147483647")"), std::string::npos) << ended;
    EXPECT_TRUE(UsableSavedRecord(ended, 0, 2)) << ended;

    f.gm().ContinueBtn();
    f.RunFor(1.5);
    EXPECT_EQ(f.data.handCount, INT_MAX);
    EXPECT_FALSE(f.gm().handEnded) << "the next hand is dealt";
    f.backend.engine().NotifyApplicationPause(true);
    EXPECT_TRUE(UsableSavedRecord(f.prefs->GetString("savedgame_0"), 0, 2));
}

}  // namespace
