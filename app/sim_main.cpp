// dominoes-sim: the real table on the headless engine, both seats played by bots, the clock
// stepped as fast as the CPU allows. Prints a JSON event log (one object per line) and a
// one-line summary on stderr.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "match/level.h"
#include "match/levels.h"
#include "platform/prefs.h"
#include "sim/sim_app.h"
#include "sim/sim_run.h"
#include "sim/sim_table.h"
#include "sim/table_bot.h"

namespace {

// Turns a command line into one checked Options value, hands it to either the table run or the
// whole-app run, and makes the run's result the exit code. Parse walks the arguments and sends
// each value through a small parser, and a bad one ends the process in Usage, so the code after
// Parse sees only accepted values. AppOptions and TableOptions then repack Options for their
// runner, sharing FillRunOptions. When a preferences file is named, its lock has to be taken
// before the runner starts.
const char* kUsage =
    "usage: dominoes-sim [options]\n"
    "  --mode draw|block|allfives   match mode (default draw)\n"
    "  --players 2|4                players at the table (default 2)\n"
    "  --matches N                  stop after N matches (default 1)\n"
    "  --hands N                    stop after N hands in all\n"
    "  --seed S                     seed of the run (default 1)\n"
    "  --policy first|random|easy|medium|hard\n"
    "                               how seat 0 chooses its moves (default first)\n"
    "  --opponents easy|medium|hard the computer seats' level (default easy; not with --app)\n"
    "  --partner easy|medium|hard   with 4 players, seat 1's level (default: the opponents')\n"
    "  --hard-budget N              Hard's play-outs per move (default 1200)\n"
    "  --decision-log PATH          write the time of each of seat 0's decisions at a level\n"
    "                               policy to PATH, in ms, one a line\n"
    "  --dt SECONDS                 frame step (default 1/60)\n"
    "  --screen WxH                 screen size in pixels (default 1080x1920); a screen wider\n"
    "                               than 3:4 plays in a 3:4 column, as a desktop window does\n"
    "  --log events|summary         what to print (default summary)\n"
    "  --app                        run the whole app from the loading scene, driven through its\n"
    "                               buttons and the back key: menu, table, prompts and ads\n"
    "  --prefs PATH                 keep the preferences in this file (default: in memory); one\n"
    "                               run owns it at a time: a second run on it exits 1\n"
    "  --resume-every SECONDS       at random moments (on average every SECONDS of game time)\n"
    "                               save as the app going to the background does, resume the\n"
    "                               saved hand as the menu would, and check nothing changed\n"
    "                               (SECONDS must be longer than one frame step)\n"
    "  --check                      after every frame verify that no tile is lost or doubled,\n"
    "                               scores stay within the target, stars follow the matches\n"
    "                               won, saved matches can be resumed and no routine outlives\n"
    "                               its scene, and replay every turn through the match flow;\n"
    "                               exit 1 at the first fault\n";

// The command line after parsing, with the defaults for options that were left out. Some fields
// have a companion flag or an out-of-range default, because a later step must tell "not given"
// from "given with the default value".
struct Options {
    // A GameType as a number, as ParseMode returns it.
    int mode = 0;
    int players = 2;
    long matches = 1;
    // -1 means not given: ParseLong refuses anything below 1 for --hands.
    long hands = -1;
    uint64_t seed = 1;
    BotPolicy policy = BotPolicy::First;
    Level opponents = Level::Easy;
    bool opponentsGiven = false;
    // Empty unless --partner was given, and passed on empty so that the table run can tell.
    std::optional<Level> partner;
    int hardBudget = levels::kHardBudget;
    std::string decisionLog;
    float dt = 1.0f / 60.0f;
    float screenW = 1080, screenH = 1920;
    bool events = false;
    // In seconds of game time; 0 means off, and ParseResumeEvery refuses 0 as a typed value.
    double resumeEvery = 0;
    bool app = false;
    bool check = false;
    bool modeGiven = false;
    std::string prefsPath;
};

// Reports a bad command line and exits with 2, which keeps it apart from the 1 of a refused store
// lock. Being noreturn, it lets the parsers below end on it without returning a value.
[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "dominoes-sim: " << why << "\n" << kUsage;
    std::exit(2);
}

// Accepts s only if the whole of it is a decimal number in lo..hi, both ends included.
long ParseLong(const std::string& s, const char* what, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // An empty string leaves end on the terminator and needs its own test. "12x" stops at the x
    // and fails on *end. An overflow shows in errno, which strtol sets but does not clear, hence
    // the reset above.
    if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
        Usage(std::string("bad value for ") + what + ": " + s);
    return v;
}

int ParseMode(const std::string& v) {
    if (const std::optional<GameType> mode = ParseModeName(v)) return static_cast<int>(*mode);
    Usage("bad mode: " + v);
}

uint64_t ParseSeed(const std::string& v) {
    char* end = nullptr;
    errno = 0;
    unsigned long long s = std::strtoull(v.c_str(), &end, 10);
    // strtoull takes a minus sign and wraps the value, so "-1" would become 18446744073709551615;
    // the test of the first character refuses it.
    if (v.empty() || *end != '\0' || errno != 0 || v[0] == '-') Usage("bad seed: " + v);
    return s;
}

BotPolicy ParsePolicy(const std::string& v) {
    if (v == "first") return BotPolicy::First;
    if (v == "random") return BotPolicy::Random;
    if (v == "easy") return BotPolicy::Easy;
    if (v == "medium") return BotPolicy::Medium;
    if (v == "hard") return BotPolicy::Hard;
    Usage("bad policy: " + v);
}

float ParseDt(const std::string& v) {
    char* end = nullptr;
    float dt = std::strtof(v.c_str(), &end);
    // Written as !(dt > 0) so that "nan", for which every comparison is false, is refused too;
    // "inf" fails the upper bound. The value must be a plain number: "1/60" stops at the slash and
    // is refused.
    if (v.empty() || *end != '\0' || !(dt > 0.0f) || dt > 5.0f) Usage("bad --dt: " + v);
    return dt;
}

// Splits at the first x, so "1080x1920" gives 1080 and 1920. "1080x" leaves an empty height and
// "10x20x30" a height of "20x30", and ParseLong refuses both.
void ParseScreen(const std::string& v, Options& o) {
    auto x = v.find('x');
    if (x == std::string::npos) Usage("bad --screen: " + v);
    o.screenW = static_cast<float>(ParseLong(v.substr(0, x), "--screen", 100, 20000));
    o.screenH = static_cast<float>(ParseLong(v.substr(x + 1), "--screen", 100, 20000));
}

// Checks the number alone; the comparison with the frame step waits until Parse has read all the
// arguments, since --dt may come later.
double ParseResumeEvery(const std::string& v) {
    char* end = nullptr;
    double sec = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !(sec > 0.0) || sec > 1e9) Usage("bad --resume-every: " + v);
    return sec;
}

bool ParseLog(const std::string& v) {
    if (v == "events") return true;
    if (v == "summary") return false;
    Usage("bad --log: " + v);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so it must be called just once per option.
        // It doesn't look at what it takes: "--mode --check" ends as "bad mode: --check".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage("missing value for " + a);
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            // Exits at once, so arguments after --help are not looked at, while a bad one before
            // it is still reported.
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--mode") {
            o.mode = ParseMode(value());
            o.modeGiven = true;
        } else if (a == "--players") {
            o.players = static_cast<int>(ParseLong(value(), "--players", 2, 4));
            // The range check lets 3 through, so it is refused here.
            if (o.players != 2 && o.players != 4) Usage("--players must be 2 or 4");
        } else if (a == "--matches") {
            o.matches = ParseLong(value(), "--matches", 1, 1000000000);
        } else if (a == "--hands") {
            o.hands = ParseLong(value(), "--hands", 1, 1000000000);
        } else if (a == "--seed") {
            o.seed = ParseSeed(value());
        } else if (a == "--policy") {
            o.policy = ParsePolicy(value());
        } else if (a == "--opponents") {
            const std::string v = value();
            const std::optional<Level> level = ParseLevel(v);
            if (!level) Usage("bad --opponents: " + v);
            o.opponents = *level;
            o.opponentsGiven = true;
        } else if (a == "--partner") {
            const std::string v = value();
            o.partner = ParseLevel(v);
            if (!o.partner) Usage("bad --partner: " + v);
        } else if (a == "--hard-budget") {
            o.hardBudget = static_cast<int>(ParseLong(value(), "--hard-budget", 1, 1000000));
        } else if (a == "--decision-log") {
            o.decisionLog = value();
            if (o.decisionLog.empty()) Usage("bad --decision-log: empty path");
        } else if (a == "--dt") {
            o.dt = ParseDt(value());
        } else if (a == "--screen") {
            ParseScreen(value(), o);
        } else if (a == "--resume-every") {
            o.resumeEvery = ParseResumeEvery(value());
        } else if (a == "--app") {
            o.app = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--prefs") {
            o.prefsPath = value();
            if (o.prefsPath.empty()) Usage("bad --prefs: empty path");
        } else if (a == "--log") {
            o.events = ParseLog(value());
        } else {
            Usage("unknown argument: " + a);
        }
    }
    // Rules between options are checked after the loop, so the order on the command line doesn't
    // matter.
    if (o.app && o.resumeEvery > 0) Usage("--resume-every is for the table alone, not with --app");
    // At one frame step or less the table would be saved and rebuilt in every frame, and the
    // match would never move on.
    if (o.resumeEvery > 0 && o.resumeEvery <= static_cast<double>(o.dt))
        Usage("--resume-every must be longer than one frame step (--dt)");
    // opponentsGiven is needed because "--opponents easy" leaves opponents equal to its default.
    if (o.app && (o.opponentsGiven || o.partner || !o.decisionLog.empty()))
        Usage("--opponents, --partner and --decision-log are for the table alone, not with --app");
    if (o.partner && o.players != 4) Usage("--partner needs --players 4");
    return o;
}

// The options both runs share.
void FillRunOptions(const Options& opt, sim::RunOptions& run) {
    run.players = opt.players;
    run.matches = opt.matches;
    run.hands = opt.hands;
    run.seed = opt.seed;
    run.policy = opt.policy;
    run.dt = opt.dt;
    run.screen = {opt.screenW, opt.screenH};
    run.events = opt.events;
    run.check = opt.check;
    run.prefsPath = opt.prefsPath;
}

sim::AppRunOptions AppOptions(const Options& opt) {
    sim::AppRunOptions app;
    FillRunOptions(opt, app);
    // -1 tells the app run that no mode was asked for, which the default of 0 in Options could not
    // show.
    app.mode = opt.modeGiven ? opt.mode : -1;
    return app;
}

sim::TableRunOptions TableOptions(const Options& opt) {
    sim::TableRunOptions table;
    FillRunOptions(opt, table);
    table.mode = opt.mode;
    table.resumeEvery = opt.resumeEvery;
    table.opponents = opt.opponents;
    table.partner = opt.partner;
    table.decisionLog = opt.decisionLog;
    table.hardBudget = opt.hardBudget;
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    // One run owns a store file at a time, for the whole run.
    plat::StoreLock lock;
    if (!opt.prefsPath.empty()) {
        lock = plat::StoreLock::Take(opt.prefsPath);
        // Only these two results stop the run; after any other it goes on.
        if (lock.result() == plat::StoreLock::Result::Busy ||
            lock.result() == plat::StoreLock::Result::NotAFile) {
            std::cerr << "dominoes-sim: " << lock.message() << "\n";
            return 1;
        }
    }
    const sim::RunResult result = opt.app
                                      ? sim::RunApp(AppOptions(opt), argc > 0 ? argv[0] : nullptr)
                                      : sim::RunTable(TableOptions(opt));
    // Pushes out the buffered event log first, so the summary follows it when both streams go to
    // the same place.
    std::fflush(stdout);
    std::fputs(sim::SummaryLine(result).c_str(), stderr);
    return result.exitCode;
}
