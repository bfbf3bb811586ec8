#include "sim/sim_table.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/random.h"
#include "match/levels.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "sim/sim_check.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/table_scene.h"

namespace sim {
namespace {

// What a save and resume must keep: links, laying order, hands in order, scores, hand number,
// the seat on turn, and the pass flags and the draws and passes every seat saw.
struct TableState {
    std::vector<int> laid;
    std::vector<std::vector<std::pair<int, int>>> links;  // per laid tile: (neighbour, pip)
    std::vector<int> attachedTo;
    std::vector<std::vector<int>> hands;
    int you = 0, opponent = 0, handCount = 0, turn = 0;
    std::vector<bool> passed;
    std::vector<levels::Observation> observations;
};

// The pass flags and observations of a table, as its save stores them: during the score pop-up
// the seat the turn goes to is owed a new turn, so a flag it holds from its last one is not kept.
void CapturePasses(const GameManager& gm, bool beforeSave, TableState& s) {
    s.passed.clear();
    for (const auto& p : gm.players) s.passed.push_back(p.hasPassed);
    if (beforeSave && gm.allFivesPopupRunning) {
        const auto seat = static_cast<std::size_t>(gm.turnToStore());
        if (seat < s.passed.size()) s.passed[seat] = false;
    }
    s.observations = gm.observations;
}

TableState Capture(GameManager& gm, bool beforeSave) {
    TableState s;
    s.laid = gm.Chain().layed_ids;
    for (int id : gm.Chain().layed_ids) {
        const DominoManager& d = gm.Chain().dominoManagers[id];
        s.links.emplace_back(d.connected_dominoes.begin(), d.connected_dominoes.end());
        s.attachedTo.push_back(s.attachedTo.empty() ? -1 : d.first_connected_id);
    }
    for (const auto& p : gm.players) s.hands.push_back(p.idsInHand);
    s.you = gm.data().yourPoints;
    s.opponent = gm.data().opponentPoints;
    s.handCount = gm.data().handCount;
    s.turn = beforeSave && gm.allFivesPopupRunning ? gm.turnToStore() : gm.playerTurn;
    // Saved during a pass (the flag of the seat on turn is set): the resume hands the turn on
    // as the pass's pause would have.
    if (beforeSave && !gm.allFivesPopupRunning &&
        static_cast<std::size_t>(s.turn) < gm.players.size() &&
        gm.players[static_cast<std::size_t>(s.turn)].hasPassed)
        s.turn = NextSeat(s.turn, gm.data().playerCount);
    CapturePasses(gm, beforeSave, s);
    return s;
}

std::string DescribeFlags(const std::vector<bool>& flags) {
    std::string out;
    for (bool f : flags) out += f ? '1' : '0';
    return out;
}

std::string DescribeSeen(const std::vector<levels::Observation>& seen) {
    std::string out = "[";
    for (std::size_t i = 0; i < seen.size(); ++i)
        out += std::string(i ? "," : "") + std::to_string(seen[i].seat) +
               (seen[i].drew ? "d" : "p") + std::to_string(seen[i].pips);
    return out + "]";
}

// The differences in pass flags and observations, one line each; empty when they agree.
std::string ComparePasses(const TableState& a, const TableState& b) {
    std::string d;
    if (a.passed != b.passed)
        d += "pass flags " + DescribeFlags(a.passed) + " became " + DescribeFlags(b.passed) + "\n";
    if (a.observations != b.observations)
        d += "observations " + DescribeSeen(a.observations) + " became " +
             DescribeSeen(b.observations) + "\n";
    return d;
}

std::string Describe(const std::vector<int>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

// The differences between two states, one line each; empty when they agree.
std::string Compare(const TableState& a, const TableState& b) {
    std::string d;
    if (a.laid != b.laid)
        d += "laying order " + Describe(a.laid) + " became " + Describe(b.laid) + "\n";
    if (a.links != b.links) d += "board links differ\n";
    if (a.attachedTo != b.attachedTo)
        d += "attachments " + Describe(a.attachedTo) + " became " + Describe(b.attachedTo) + "\n";
    if (a.hands.size() != b.hands.size()) d += "seat count differs\n";
    for (std::size_t i = 0; i < a.hands.size() && i < b.hands.size(); ++i)
        if (a.hands[i] != b.hands[i])
            d += "seat " + std::to_string(i) + " hand " + Describe(a.hands[i]) + " became " +
                 Describe(b.hands[i]) + "\n";
    if (a.you != b.you || a.opponent != b.opponent)
        d += "scores " + std::to_string(a.you) + "/" + std::to_string(a.opponent) + " became " +
             std::to_string(b.you) + "/" + std::to_string(b.opponent) + "\n";
    if (a.handCount != b.handCount)
        d +=
            "hand " + std::to_string(a.handCount) + " became " + std::to_string(b.handCount) + "\n";
    if (a.turn != b.turn)
        d += "turn " + std::to_string(a.turn) + " became " + std::to_string(b.turn) + "\n";
    return d;
}

StaticData StartData(const TableRunOptions& opt) {
    StaticData data;
    data.gameType = opt.mode;
    data.playerCount = opt.players;
    data.opponentLevel = opt.opponents;
    return data;
}

std::unique_ptr<plat::StoreMedium> PrefsMedium(const TableRunOptions& opt, base::Clock* clock) {
    if (opt.prefsPath.empty()) return std::make_unique<plat::MemoryMedium>();
    return std::make_unique<plat::FileMedium>(opt.prefsPath, clock);
}

// One run of the table alone: the engine, the store and the table's services, the bot for seat
// 0, and the bookkeeping of the loop.
class TableRun {
  public:
    explicit TableRun(const TableRunOptions& opt);
    RunResult Run();

  private:
    static constexpr uint64_t kMaxFrames = 2000000000ull;

    void BuildTable();
    void StartMatch();
    // The bot acts and the engine steps one frame; false at a touch-play fault.
    bool PlayFrame();
    // The invariants after the frame (with --check); false at the first fault.
    bool CheckFrame();
    // The frame after a resume: the table must be the one saved; false when it is not.
    bool CompareResumed();
    // Now and then: the app goes to the background (the match is saved) and the saved hand is
    // resumed from the menu.
    void ResumeIfDue();
    // The resumed table has rebuilt the hand and not played on yet: its pass flags and
    // observations are taken now, before its first turn changes them.
    void AtResume();
    // Counts a match that ended; true when the run has played what it was asked for.
    bool Done();
    RunResult Finish();

    const TableRunOptions& opt_;
    const std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    plat::HeadlessBackend backend_;
    plat::Engine& engine_;
    base::SeededRandom gameRandom_;
    base::SeededRandom botRandom_;
    // 2026-01-01 00:00:00 UTC: runs do not depend on the date.
    base::ManualClock clock_{1767225600};
    plat::PrefsStore prefs_;
    Language language_;
    StaticData data_;
    EventLog log_;
    TableContext ctx_;
    TableBot bot_;
    InvariantCheck check_;
    TableScene* table_ = nullptr;
    base::SeededRandom resumeRandom_;
    std::optional<TableState> expectAfterResume_;
    std::optional<TableState> atResume_;
    // Hears the resume for AtResume; the table's events go to the log and to it.
    struct ResumeProbe final : TableObserver {
        TableRun* run = nullptr;
        void OnResume() override { run->AtResume(); }
    } probe_;
    // The table's events go to the log, the resume probe and (with --check) the match flow's
    // replay, in that order.
    ObserverPair observers_;
    ObserverPair laterObservers_;
    uint64_t frames_ = 0;
    long matchesDone_ = 0;
    int exitCode_ = 0;
};

TableRun::TableRun(const TableRunOptions& opt)
    : opt_(opt),
      backend_(GameScreen(opt.screen)),
      engine_(backend_.engine()),
      gameRandom_(opt.seed),
      botRandom_(opt.seed ^ 0x5DEECE66Dull),
      prefs_(PrefsMedium(opt, &clock_)),
      data_(StartData(opt)),
      log_(engine_, opt.events, opt.eventSink),
      bot_(botRandom_, opt.policy),
      check_(engine_, prefs_, data_, false),
      resumeRandom_(opt.seed ^ 0x2545F4914F6CDD1Dull) {
    language_.Register();
    bot_.SeedSearch(opt.seed ^ 0x6A09E667F3BCC909ull);
    bot_.hardBudget = opt.hardBudget;
    ctx_.engine = &engine_;
    ctx_.data = &data_;
    ctx_.prefs = &prefs_;
    ctx_.random = &gameRandom_;
    ctx_.clock = &clock_;
    probe_.run = this;
    observers_.first = &log_;
    observers_.second = &laterObservers_;
    laterObservers_.first = &probe_;
    if (opt.check) laterObservers_.second = &check_.flowFollower();
    ctx_.observer = &observers_;
}

void TableRun::BuildTable() {
    engine_.scenes().RegisterScene(kTableScene, [this]() {
        if (opt_.check) check_.SceneComing(kTableScene);
        return std::make_unique<TableScene>(ctx_);
    });
    engine_.scenes().AddLoadListener([this](int, plat::Scene& scene) {
        table_ = static_cast<TableScene*>(&scene);
        check_.flowFollower().gm = &table_->gameManager();
        table_->gameManager().partnerLevel = opt_.partner;
        table_->gameManager().hardBudget = opt_.hardBudget;
        bot_.Reset();
    });
}

void TableRun::StartMatch() {
    log_.Emit(
        {{"ev", "match"}, {"mode", opt_.mode}, {"players", opt_.players}, {"seed", opt_.seed}});
}

bool TableRun::PlayFrame() {
    if (table_) {
        log_.gm = &table_->gameManager();
        if (auto err = bot_.Act(engine_, table_->gameManager())) {
            std::cerr << "dominoes-sim: touch-play fault: " << *err << "\n";
            exitCode_ = 1;
            return false;
        }
    }
    backend_.Step(opt_.dt);
    ++frames_;
    return true;
}

bool TableRun::CheckFrame() {
    if (!opt_.check) return true;
    check_.AfterFrame(table_ && table_->started() ? &table_->gameManager() : nullptr);
    return !check_.fault();
}

bool TableRun::CompareResumed() {
    if (!expectAfterResume_ || !table_) return true;
    TableState after = Capture(table_->gameManager(), false);
    // A hand whose last tile was laid during the score pop-up ends as soon as it is resumed: the
    // award then moves the scores on.
    if (table_->gameManager().handEnded) {
        expectAfterResume_->you = after.you;
        expectAfterResume_->opponent = after.opponent;
        expectAfterResume_->turn = after.turn;
    }
    std::string diff = Compare(*expectAfterResume_, after);
    if (atResume_)
        diff += ComparePasses(*expectAfterResume_, *atResume_);
    else
        diff += "the saved hand was not resumed\n";
    expectAfterResume_.reset();
    atResume_.reset();
    if (diff.empty()) return true;
    std::cerr << "dominoes-sim: the resumed table differs from the saved one:\n" << diff;
    exitCode_ = 1;
    return false;
}

void TableRun::ResumeIfDue() {
    if (opt_.resumeEvery <= 0 || !table_ || engine_.scenes().loadPending()) return;
    GameManager& gm = table_->gameManager();
    const double chance = opt_.dt / opt_.resumeEvery;
    const bool due =
        resumeRandom_.Range(1000000) < static_cast<int>(std::min(1.0, chance) * 1000000);
    if (!due || gm.handEnded || gm.gameEnded || !bot_.idle() || gm.Chain().layed_ids.empty())
        return;
    TableState before = Capture(gm, true);
    engine_.NotifyApplicationPause(true);
    engine_.NotifyApplicationPause(false);
    data_.savedGame = prefs_.GetString(keys::SavedGameKey(data_.gameType));
    data_.pleaseLoadMe = true;
    // The new table is made now, not at the end of another frame: in that frame the old table
    // would play on, and a hand it ended there would be rolled back by the resume and end again.
    expectAfterResume_ = before;
    atResume_.reset();
    engine_.scenes().LoadScene(kTableScene);
    engine_.scenes().ApplyPendingLoad();
}

void TableRun::AtResume() {
    if (!expectAfterResume_ || !table_) return;
    TableState s;
    CapturePasses(table_->gameManager(), false, s);
    atResume_ = std::move(s);
}

bool TableRun::Done() {
    if (log_.matchEnded) {
        log_.matchEnded = false;
        ++matchesDone_;
        if (matchesDone_ >= opt_.matches) return true;
        StartMatch();
    }
    return opt_.hands > 0 && log_.hands >= opt_.hands;
}

RunResult TableRun::Run() {
    BuildTable();
    StartMatch();
    engine_.scenes().LoadScene(kTableScene);
    backend_.Step(opt_.dt);
    while (frames_ < kMaxFrames) {
        if (!PlayFrame() || !CheckFrame() || !CompareResumed()) break;
        ResumeIfDue();
        if (Done()) break;
    }
    return Finish();
}

RunResult TableRun::Finish() {
    RunResult r;
    r.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    if (opt_.check) {
        engine_.scenes().UnloadCurrent();
        check_.AtExit();
        if (check_.fault()) {
            std::cerr << "dominoes-sim: check failed " << *check_.fault() << "\n";
            exitCode_ = 1;
        }
    }
    r.exitCode = exitCode_;
    if (opt_.check) r.flowTurns = check_.flowFollower().turns();
    r.matches = log_.matches;
    r.hands = log_.hands;
    r.frames = frames_;
    r.wins = log_.wins;
    r.points = log_.points;
    r.decisionSeconds = bot_.decisionSeconds();
    if (!opt_.decisionLog.empty()) {
        std::ofstream out(opt_.decisionLog);
        for (double s : r.decisionSeconds) out << s * 1000 << "\n";
    }
    return r;
}

}  // namespace

RunResult RunTable(const TableRunOptions& opt) {
    return TableRun(opt).Run();
}

}  // namespace sim
