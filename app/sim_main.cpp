// dominoes-sim: the real table on the headless engine, both seats played by bots, the clock
// stepped as fast as the CPU allows. Prints a JSON event log (one object per line) and a
// one-line summary on stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/json.h"
#include "base/random.h"
#include "board/layout.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "sim/sim_app.h"
#include "sim/sim_check.h"
#include "sim/sim_events.h"
#include "sim/table_bot.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/table_scene.h"

namespace {

using sim::EventLog;

const char* kUsage =
    "usage: dominoes-sim [options]\n"
    "  --mode draw|block|allfives   match mode (default draw)\n"
    "  --players 2|4                players at the table (default 2)\n"
    "  --matches N                  stop after N matches (default 1)\n"
    "  --hands N                    stop after N hands in all\n"
    "  --seed S                     seed of the run (default 1)\n"
    "  --policy first|random        how seat 0 chooses its moves (default first)\n"
    "  --dt SECONDS                 frame step (default 1/60)\n"
    "  --screen WxH                 screen size in pixels (default 1080x1920)\n"
    "  --log events|summary         what to print (default summary)\n"
    "  --app                        run the whole app from the loading scene, driven through its\n"
    "                               buttons and the back key: menu, table, prompts and ads\n"
    "  --prefs PATH                 keep the preferences in this file (default: in memory)\n"
    "  --resume-every SECONDS       at random moments (on average every SECONDS of game time)\n"
    "                               save as the app going to the background does, resume the\n"
    "                               saved hand as the menu would, and check nothing changed\n"
    "  --check                      after every frame verify that no tile is lost or doubled,\n"
    "                               scores stay within the target, stars follow the matches\n"
    "                               won, saved matches can be resumed and no routine outlives\n"
    "                               its scene; exit 1 at the first fault\n";

struct Options {
    int mode = 0;
    int players = 2;
    long matches = 1;
    long hands = -1;
    uint64_t seed = 1;
    BotPolicy policy = BotPolicy::First;
    float dt = 1.0f / 60.0f;
    float screenW = 1080, screenH = 1920;
    bool events = false;
    double resumeEvery = 0;
    bool app = false;
    bool check = false;
    bool modeGiven = false;
    std::string prefsPath;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "dominoes-sim: " << why << "\n" << kUsage;
    std::exit(2);
}

long ParseLong(const std::string& s, const char* what, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
        Usage(std::string("bad value for ") + what + ": " + s);
    return v;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage("missing value for " + a);
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--mode") {
            std::string v = value();
            if (v == "draw")
                o.mode = 0;
            else if (v == "block")
                o.mode = 1;
            else if (v == "allfives")
                o.mode = 2;
            else
                Usage("bad mode: " + v);
            o.modeGiven = true;
        } else if (a == "--players") {
            o.players = static_cast<int>(ParseLong(value(), "--players", 2, 4));
            if (o.players != 2 && o.players != 4) Usage("--players must be 2 or 4");
        } else if (a == "--matches") {
            o.matches = ParseLong(value(), "--matches", 1, 1000000000);
        } else if (a == "--hands") {
            o.hands = ParseLong(value(), "--hands", 1, 1000000000);
        } else if (a == "--seed") {
            std::string v = value();
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || v[0] == '-') Usage("bad seed: " + v);
            o.seed = s;
        } else if (a == "--policy") {
            std::string v = value();
            if (v == "first")
                o.policy = BotPolicy::First;
            else if (v == "random")
                o.policy = BotPolicy::Random;
            else
                Usage("bad policy: " + v);
        } else if (a == "--dt") {
            std::string v = value();
            char* end = nullptr;
            float dt = std::strtof(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(dt > 0.0f) || dt > 5.0f) Usage("bad --dt: " + v);
            o.dt = dt;
        } else if (a == "--screen") {
            std::string v = value();
            auto x = v.find('x');
            if (x == std::string::npos) Usage("bad --screen: " + v);
            o.screenW = static_cast<float>(ParseLong(v.substr(0, x), "--screen", 100, 20000));
            o.screenH = static_cast<float>(ParseLong(v.substr(x + 1), "--screen", 100, 20000));
        } else if (a == "--resume-every") {
            std::string v = value();
            char* end = nullptr;
            double sec = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(sec > 0.0) || sec > 1e9)
                Usage("bad --resume-every: " + v);
            o.resumeEvery = sec;
        } else if (a == "--app") {
            o.app = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--prefs") {
            o.prefsPath = value();
            if (o.prefsPath.empty()) Usage("bad --prefs: empty path");
        } else if (a == "--log") {
            std::string v = value();
            if (v == "events")
                o.events = true;
            else if (v == "summary")
                o.events = false;
            else
                Usage("bad --log: " + v);
        } else {
            Usage("unknown argument: " + a);
        }
    }
    return o;
}

// What a save and resume must keep: links, laying order, hands in order, scores, hand number and
// the seat on turn.
struct TableState {
    std::vector<int> laid;
    std::vector<std::vector<std::pair<int, int>>> links;  // per laid tile: (neighbour, pip)
    std::vector<int> attachedTo;
    std::vector<std::vector<int>> hands;
    int you = 0, opponent = 0, handCount = 0, turn = 0;
};

TableState Capture(GameManager& gm, bool beforeSave) {
    TableState s;
    s.laid = gm.layed_ids;
    for (int id : gm.layed_ids) {
        const DominoManager& d = gm.dominoManagers[id];
        s.links.emplace_back(d.connected_dominoes.begin(), d.connected_dominoes.end());
        s.attachedTo.push_back(s.attachedTo.empty() ? -1 : d.first_connected_id);
    }
    for (const auto& p : gm.players) s.hands.push_back(p.idsInHand);
    s.you = gm.data().yourPoints;
    s.opponent = gm.data().opponentPoints;
    s.handCount = gm.data().handCount;
    s.turn = beforeSave && gm.allFivesPopupRunning ? gm.turnToStore() : gm.playerTurn;
    return s;
}

std::string Describe(const std::vector<int>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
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
    for (size_t i = 0; i < a.hands.size() && i < b.hands.size(); ++i)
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

}  // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    if (opt.app) {
        if (opt.resumeEvery > 0) Usage("--resume-every is for the table alone, not with --app");
        sim::AppRunOptions app;
        app.mode = opt.modeGiven ? opt.mode : -1;
        app.players = opt.players;
        app.matches = opt.matches;
        app.hands = opt.hands;
        app.seed = opt.seed;
        app.policy = opt.policy;
        app.dt = opt.dt;
        app.screen = {opt.screenW, opt.screenH};
        app.events = opt.events;
        app.prefsPath = opt.prefsPath;
        app.check = opt.check;
        return sim::RunApp(app, argc > 0 ? argv[0] : nullptr);
    }
    auto wallStart = std::chrono::steady_clock::now();

    plat::HeadlessBackend backend({opt.screenW, opt.screenH});
    plat::Engine& engine = backend.engine();
    plat::SeededRandom gameRandom(opt.seed);
    plat::SeededRandom botRandom(opt.seed ^ 0x5DEECE66Dull);
    plat::ManualClock clock(1767225600);  // 2026-01-01 00:00:00 UTC: runs do not depend on the date
    plat::PrefsStore prefs(
        opt.prefsPath.empty()
            ? std::unique_ptr<plat::StoreMedium>(std::make_unique<plat::MemoryMedium>())
            : std::make_unique<plat::FileMedium>(opt.prefsPath, &clock));
    Language language;
    language.Register();

    StaticData data;
    data.gameType = opt.mode;
    data.playerCount = opt.players;

    EventLog log(engine, opt.events);
    TableContext ctx;
    ctx.engine = &engine;
    ctx.data = &data;
    ctx.prefs = &prefs;
    ctx.random = &gameRandom;
    ctx.clock = &clock;
    ctx.observer = &log;
    TableBot bot(botRandom, opt.policy);

    sim::InvariantCheck check(engine, prefs, data, false);
    TableScene* table = nullptr;
    engine.scenes().RegisterScene(2, [&]() {
        if (opt.check) check.SceneComing(2);
        return std::make_unique<TableScene>(ctx);
    });
    engine.scenes().AddLoadListener([&](int, plat::Scene& scene) {
        table = static_cast<TableScene*>(&scene);
        bot.Reset();
    });
    auto startMatch = [&]() {
        log.Emit(
            {{"ev", "match"}, {"mode", opt.mode}, {"players", opt.players}, {"seed", opt.seed}});
    };
    startMatch();
    engine.scenes().LoadScene(2);
    backend.Step(opt.dt);

    plat::SeededRandom resumeRandom(opt.seed ^ 0x2545F4914F6CDD1Dull);
    std::optional<TableState> expectAfterResume;
    uint64_t frames = 0;
    long matchesDone = 0;
    int exitCode = 0;
    const uint64_t kMaxFrames = 2000000000ull;
    while (frames < kMaxFrames) {
        if (table) {
            log.gm = &table->gameManager();
            if (auto err = bot.Act(engine, table->gameManager())) {
                std::cerr << "dominoes-sim: touch-play fault: " << *err << "\n";
                exitCode = 1;
                break;
            }
        }
        backend.Step(opt.dt);
        ++frames;
        if (opt.check) {
            check.AfterFrame(table && table->started() ? &table->gameManager() : nullptr);
            if (check.fault()) break;
        }
        if (expectAfterResume && table) {
            TableState after = Capture(table->gameManager(), false);
            // A hand whose last tile was laid during the score pop-up ends as soon as it is
            // resumed: the award then moves the scores on.
            if (table->gameManager().handEnded) {
                expectAfterResume->you = after.you;
                expectAfterResume->opponent = after.opponent;
                expectAfterResume->turn = after.turn;
            }
            std::string diff = Compare(*expectAfterResume, after);
            expectAfterResume.reset();
            if (!diff.empty()) {
                std::cerr << "dominoes-sim: the resumed table differs from the saved one:\n"
                          << diff;
                exitCode = 1;
                break;
            }
        }
        // Now and then: the app goes to the background (the match is saved) and the saved hand
        // is resumed from the menu.
        if (opt.resumeEvery > 0 && table && !engine.scenes().loadPending()) {
            GameManager& gm = table->gameManager();
            const double chance = opt.dt / opt.resumeEvery;
            const bool due =
                resumeRandom.Range(1000000) < static_cast<int>(std::min(1.0, chance) * 1000000);
            if (due && !gm.handEnded && !gm.gameEnded && bot.idle() && !gm.layed_ids.empty()) {
                TableState before = Capture(gm, true);
                engine.NotifyApplicationPause(true);
                engine.NotifyApplicationPause(false);
                data.savedGame = prefs.GetString("savedgame_" + std::to_string(data.gameType));
                data.pleaseLoadMe = true;
                engine.scenes().LoadScene(2);
                backend.Step(opt.dt);
                ++frames;
                expectAfterResume = before;
            }
        }
        if (log.matchEnded) {
            log.matchEnded = false;
            ++matchesDone;
            if (matchesDone >= opt.matches) break;
            startMatch();
        }
        if (opt.hands > 0 && log.hands >= opt.hands) break;
    }
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (opt.check) {
        engine.scenes().UnloadCurrent();
        check.AtExit();
        if (check.fault()) {
            std::cerr << "dominoes-sim: check failed " << *check.fault() << "\n";
            exitCode = 1;
        }
    }
    std::fflush(stdout);
    std::fprintf(stderr, "matches %ld, hands %ld, frames %llu, wall %.3f s, %.1f hands/s\n",
                 log.matches, log.hands, static_cast<unsigned long long>(frames), wall,
                 wall > 0 ? log.hands / wall : 0.0);
    return exitCode;
}
