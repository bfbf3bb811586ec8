// Fuzz target: a stored saved-match record, as the menu checks it and the table resumes it.
//
// Input: one byte of settings (bits 0-1: the mode, modulo 3; bit 2: four seats at the table
// before the resume, else two), then the record text as the store would hold it.
//
// Every input: the check never throws, its two forms agree, and the menu never offers what the
// check refuses. A record the menu offers is resumed on the headless table exactly as the menu
// passes it on; the table must rebuild what the record says, keep all 28 tiles in one place
// each while a bot plays on for a few seconds, save a record the menu offers again, and leave
// no routine behind when the scene goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/dates.h"
#include "base/json.h"
#include "base/random.h"
#include "fuzz_check.h"
#include "match/level.h"
#include "match/records.h"
#include "match/saved.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "shell/saved_summary.h"
#include "sim/sim_check.h"
#include "sim/table_bot.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/table_scene.h"

namespace {

// Hears the table's saves.
struct SaveLog final : TableObserver {
    std::string last;
    int saves = 0;
    void OnSave(const std::string& record) override {
        last = record;
        ++saves;
    }
};

// The headless engine with the table registered as scene 2, fresh for every input so no touch,
// clock or random state carries over from the input before.
struct Rig {
    Rig() {
        backend.engine().scenes().RegisterScene(
            kTableScene, [this]() { return std::make_unique<TableScene>(ctx); });
    }
    plat::HeadlessBackend backend{{1080, 1920}};
    base::ManualClock clock{1767225600};
    StaticData data;
    std::unique_ptr<plat::PrefsStore> prefs;
    std::unique_ptr<base::SeededRandom> random;
    SaveLog saves;
    TableContext ctx;
};

// The text table, registered once for the whole run.
void RegisterTexts() {
    static Language language;
    [[maybe_unused]] static const bool registered = language.Register();
}

std::string Ids(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += std::to_string(id) + " ";
    return out;
}

void ResumeOnTheTable(const std::string& stored, const std::string& handed, const SavedMatch& saved,
                      int mode, int seatsBefore) {
    RegisterTexts();
    auto owned = std::make_unique<Rig>();
    Rig& rig = *owned;
    plat::Engine& engine = rig.backend.engine();
    rig.data = StaticData();
    rig.data.gameType = mode;
    rig.data.playerCount = seatsBefore;
    rig.data.pleaseLoadMe = true;
    rig.data.savedGame = handed;
    // Every level takes its turns on the resumed table (Hard with a small budget below).
    rig.data.opponentLevel = static_cast<Level>(handed.size() % kLevelCount);
    rig.prefs = std::make_unique<plat::PrefsStore>(std::make_unique<plat::MemoryMedium>(),
                                                   [](const std::string&) {});
    const std::string key = keys::SavedGameKey(mode);
    rig.prefs->SetString(key, stored);
    rig.random = std::make_unique<base::SeededRandom>(7);
    rig.saves = SaveLog();
    rig.ctx = TableContext();
    rig.ctx.engine = &engine;
    rig.ctx.data = &rig.data;
    rig.ctx.prefs = rig.prefs.get();
    rig.ctx.random = rig.random.get();
    rig.ctx.clock = &rig.clock;
    rig.ctx.observer = &rig.saves;

    engine.scenes().LoadScene(kTableScene);
    rig.backend.Step(0.1f);
    rig.backend.Step(0.1f);
    auto* table = static_cast<TableScene*>(engine.scenes().current());
    FUZZ_CHECK(table && table->started(), "the table did not start");
    GameManager& gm = table->gameManager();

    const int seats = saved.playerCount.value_or(seatsBefore);
    const int target = SetRules(mode, seats).pointsTarget;
    const bool overTarget = saved.you.value_or(0) > target || saved.opponent.value_or(0) > target;
    FUZZ_CHECK(!rig.data.pleaseLoadMe, "the resume request was not consumed");
    FUZZ_CHECK(rig.data.playerCount == seats, "seat count " + std::to_string(rig.data.playerCount));
    // Records without a level (all written before levels, and every Easy one) resume at Easy.
    FUZZ_CHECK(rig.data.opponentLevel == saved.level.value_or(Level::Easy),
               "resumed at level " + std::string(LevelName(rig.data.opponentLevel)));
    if (saved.handCount) FUZZ_CHECK(rig.data.handCount == *saved.handCount, "hand count");
    if (saved.you) FUZZ_CHECK(rig.data.yourPoints == *saved.you, "your points");
    if (saved.opponent)
        FUZZ_CHECK(rig.data.opponentPoints == *saved.opponent, "the opponent's points");
    if (saved.hands) {
        std::vector<int> laid;
        for (const auto& entry : saved.laid) laid.push_back(entry.first);
        FUZZ_CHECK(gm.Chain().layed_ids == laid,
                   "laid " + Ids(gm.Chain().layed_ids) + "instead of " + Ids(laid));
        for (std::size_t seat = 0; seat < saved.hands->size(); ++seat) {
            // A seat may have laid since (an opponent after its pause, not within 0.2 s).
            FUZZ_CHECK(
                gm.players[seat].idsInHand == (*saved.hands)[seat],
                "seat " + std::to_string(seat) + " holds " + Ids(gm.players[seat].idsInHand));
        }
        // What the seats saw comes back first in line; the resumed turn may have added to it.
        FUZZ_CHECK(gm.observations.size() >= saved.observations.size() &&
                       std::equal(saved.observations.begin(), saved.observations.end(),
                                  gm.observations.begin()),
                   "the observations did not come back: " + handed);
    }
    if (overTarget) FUZZ_CHECK(gm.gameEnded, "a score past the target did not end the match");

    // Play on for a while: a bot at seat 0, the opponents by themselves, ending hands and
    // pressing continue as a player would.
    base::SeededRandom botRandom(3);
    TableBot bot(botRandom, BotPolicy::Random);
    GameManager* current = &gm;
    gm.hardBudget = 16;
    for (int frame = 0; frame < 60; ++frame) {
        auto* scene = static_cast<TableScene*>(engine.scenes().current());
        if (!scene || !scene->started()) {
            rig.backend.Step(0.1f);
            continue;
        }
        if (&scene->gameManager() != current) {
            current = &scene->gameManager();
            current->hardBudget = 16;
            bot.Reset();
        }
        const std::string faults = sim::TableFaults(*current, !overTarget);
        FUZZ_CHECK(faults.empty(), faults + "record: " + handed);
        const std::optional<std::string> err = bot.Act(engine, *current);
        FUZZ_CHECK(!err, *err + " record: " + handed);
        rig.backend.Step(0.1f);
    }

    // Going to the background saves the match; the menu must offer that record again.
    auto* scene = static_cast<TableScene*>(engine.scenes().current());
    if (scene && scene->started() && !scene->gameManager().gameEnded) {
        engine.NotifyApplicationPause(true);
        const std::string again = rig.prefs->GetString(key);
        FUZZ_CHECK(UsableSavedRecord(again, mode, rig.data.playerCount).has_value(),
                   "the table saved a record the menu refuses: " + again + " after " + handed);
        const std::optional<SavedMatch> resaved =
            ParseSavedRecord(again, mode, rig.data.playerCount);
        FUZZ_CHECK(
            resaved && resaved->level.value_or(Level::Easy) == saved.level.value_or(Level::Easy),
            "the table saved another level: " + again + " after " + handed);
    }
    engine.scenes().UnloadCurrent();
    FUZZ_CHECK(plat::Routine::LiveFrames() == 0,
               std::to_string(plat::Routine::LiveFrames()) + " routine frames outlived the table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = (data[0] & 3) % 3;
    const int seatsBefore = (data[0] & 4) ? 4 : 2;
    const std::string text(fuzz::Text(data + 1, size - 1));

    const SavedRecordCheck check = ValidateSavedRecord(text, mode, seatsBefore);
    const std::optional<SavedMatch> saved = ParseSavedRecord(text, mode, seatsBefore);
    FUZZ_CHECK(check.usable == saved.has_value(), "check and parse disagree: " + check.error);
    FUZZ_CHECK(check.usable == check.error.empty(), "usable with an error: " + check.error);

    const std::optional<base::Json> offered = UsableSavedRecord(text, mode, seatsBefore);
    if (!offered) return 0;
    FUZZ_CHECK(check.usable, "the menu offers a record the check refuses: " + check.error);
    // The menu hands the table the record written out again; it must still be the same match.
    const std::string handed = base::Compact(*offered);
    const std::optional<SavedMatch> again = ParseSavedRecord(handed, mode, seatsBefore);
    FUZZ_CHECK(again.has_value(), "the record the menu hands on is refused: " + handed);
    FUZZ_CHECK(again->laid == saved->laid && again->hands == saved->hands &&
                   again->handCount == saved->handCount && again->you == saved->you &&
                   again->opponent == saved->opponent && again->playerCount == saved->playerCount &&
                   again->turn == saved->turn && again->level == saved->level &&
                   again->passed == saved->passed && again->observations == saved->observations,
               "the record the menu hands on is another match: " + handed);

    ResumeOnTheTable(text, handed, *again, mode, seatsBefore);
    return 0;
}
