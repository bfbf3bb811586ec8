// Golden digests of whole matches played by the simulator's table: for fixed seeds, every rule
// fact of the event log (the deals, lays, draws, passes, board places, All Fives counts, hand
// ends and match ends) is written as canonical text and hashed, and the hash must be the one
// below. The digests were taken from the game as it plays now; any change of the rules, of the
// opponents' play at a level or of the deal moves one.
//
// After an intended change of behaviour, run the test with DOMINOES_GOLDEN_PRINT=1: it prints
// each row with the digest it computes now, in the table's own source form, to paste below.
// With DOMINOES_GOLDEN_TEXT=1 it writes the canonical text of each run on stderr, so the runs
// before and after a change can be compared line by line.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/json.h"
#include "match/level.h"
#include "sim/sim_table.h"

namespace {

// FNV-1a, 64 bits.
class Fnv1a {
  public:
    void Add(std::string_view text) {
        for (unsigned char c : text) {
            hash_ ^= c;
            hash_ *= 0x100000001B3ull;
        }
    }
    uint64_t Value() const { return hash_; }

  private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// A board place rounded to a thousandth of a unit: the places are worked out in floats, and the
// digest should not depend on the last bits of a float.
std::string Place(const base::Json& v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::round(v.get<double>() * 1000.0) / 1000.0 + 0.0);
    return text;
}

// One event's rule facts as one line of text, or nothing for an event that carries none (the
// hint banners, the saves). The game times and the layout's board ratio are left out. A board
// event that shows the same places as the one before is a layout pass that moved nothing: it is
// left out too, so the digest counts what the board became, not how often it was laid out.
class Canon {
  public:
    std::optional<std::string> Line(const base::Json& e) {
        const std::string ev = e["ev"];
        if (ev == "match") return "match " + e["mode"].dump() + " " + e["players"].dump();
        if (ev == "hand")
            return "hand " + e["hand"].dump() + " " + e["deal"].dump() + " " + e["boneyard"].dump();
        if (ev == "lay")
            return "lay " + e["seat"].dump() + " " + e["tile"].dump() + " " + e["on"].dump() + " " +
                   e["touch"].dump();
        if (ev == "draw") return "draw " + e["seat"].dump() + " " + e["tile"].dump();
        if (ev == "pass") return "pass " + e["seat"].dump();
        if (ev == "board") {
            std::string line = "board";
            for (const base::Json& tile : e["tiles"]) {
                line += " " + tile[0].dump();
                for (size_t i = 1; i < tile.size(); ++i) line += "," + Place(tile[i]);
            }
            if (line == lastBoard_) return std::nullopt;
            lastBoard_ = line;
            return line;
        }
        if (ev == "score")
            return "score " + e["seat"].dump() + " " + e["points"].dump() + " " + e["you"].dump() +
                   " " + e["opponent"].dump();
        if (ev == "hand_end")
            return "hand_end " + e["hand"].dump() + " " + e["winner"].dump() + " " +
                   e["award"].dump() + " " + e["you"].dump() + " " + e["opponent"].dump();
        if (ev == "match_end") return "match_end " + e["you"].dump() + " " + e["opponent"].dump();
        return std::nullopt;
    }

  private:
    std::string lastBoard_;
};

struct GoldenRow {
    int mode;  // 0 Draw, 1 Block, 2 All Fives
    int players;
    Level level;  // the computer seats'; seat 0 plays the bot's default policy
    uint64_t seed;
    long matches;
    uint64_t expectedDigest;
};

const char* ModeName(int mode) {
    return mode == 0 ? "Draw" : mode == 1 ? "Block" : "AllFives";
}

const char* LevelConstant(Level level) {
    return level == Level::Easy ? "kEasy" : level == Level::Medium ? "kMedium" : "kHard";
}

std::string RowName(const GoldenRow& r) {
    std::string level(LevelName(r.level));
    level[0] = static_cast<char>(level[0] - 'a' + 'A');
    return std::string(ModeName(r.mode)) + std::to_string(r.players) + level + "Seed" +
           std::to_string(r.seed);
}

void PrintTo(const GoldenRow& r, std::ostream* os) {
    *os << RowName(r);
}

bool EnvIsOne(const char* name) {
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

bool PrintWanted() {
    return EnvIsOne("DOMINOES_GOLDEN_PRINT");
}

// The canonical text itself on stderr, to compare two builds line by line when a digest moved.
bool TextWanted() {
    return EnvIsOne("DOMINOES_GOLDEN_TEXT");
}

struct DigestedRun {
    sim::RunResult result;
    uint64_t digest = 0;
    long ruleEvents = 0;
};

DigestedRun RunDigested(const GoldenRow& r) {
    DigestedRun run;
    Fnv1a hash;
    Canon canon;
    sim::TableRunOptions opt;
    opt.mode = r.mode;
    opt.players = r.players;
    opt.opponents = r.level;
    opt.seed = r.seed;
    opt.matches = r.matches;
    opt.events = true;
    opt.eventSink = [&](const std::string& text) {
        const std::optional<base::Json> e = base::ParseJson(text);
        ASSERT_TRUE(e) << text;
        if (const std::optional<std::string> line = canon.Line(*e)) {
            if (TextWanted()) std::fprintf(stderr, "%s\n", line->c_str());
            hash.Add(*line);
            hash.Add("\n");
            ++run.ruleEvents;
        }
    };
    run.result = sim::RunTable(opt);
    run.digest = hash.Value();
    return run;
}

constexpr Level kEasy = Level::Easy;
constexpr Level kMedium = Level::Medium;
constexpr Level kHard = Level::Hard;

// clang-format off
const GoldenRow kRows[] = {
    {0, 2, kEasy, 1, 2, 0x977cf4e7e409fea4},
    {0, 2, kMedium, 1, 2, 0x46b5d4cdf9119712},
    {0, 2, kHard, 1, 1, 0x2e6c9c00f9dbf687},
    {0, 2, kEasy, 7, 2, 0x18bcad41724e9999},
    {0, 4, kEasy, 1, 2, 0xe2a505632cd962a7},
    {0, 4, kMedium, 1, 2, 0xa73752f872ea3bb9},
    {0, 4, kHard, 1, 1, 0xd54092174699f5c1},
    {0, 4, kEasy, 7, 2, 0x602da430d09e309d},
    {1, 2, kEasy, 1, 2, 0xaabd1b4e23f47970},
    {1, 2, kMedium, 1, 2, 0x9922c3ddebaeb886},
    {1, 2, kHard, 1, 1, 0x66d3050791b765f2},
    {1, 2, kEasy, 7, 2, 0xe7f6a6bae9defe11},
    {1, 4, kEasy, 1, 2, 0x5b5c03ec168ac76d},
    {1, 4, kMedium, 1, 2, 0x456c9373d860b228},
    {1, 4, kHard, 1, 1, 0xf9574b15bd79db72},
    {1, 4, kEasy, 7, 2, 0x663b87e76de1b8f8},
    {2, 2, kEasy, 1, 2, 0xd0ab4411c4d0d584},
    {2, 2, kMedium, 1, 2, 0x3844a677edec8d22},
    {2, 2, kHard, 1, 1, 0x5282b8dd5e0e4063},
    {2, 2, kEasy, 7, 2, 0x896502bb70280140},
    {2, 4, kEasy, 1, 2, 0x28843c4f83626c45},
    {2, 4, kMedium, 1, 2, 0x6a42fa765c4ef2ff},
    {2, 4, kHard, 1, 1, 0xb97eb3adcd8ca66a},
    {2, 4, kEasy, 7, 2, 0x2833a8b32dcbb0ae},
};
// clang-format on

class GoldenEvents : public testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenEvents, TheMatchesRuleEventsHaveTheirDigest) {
    const GoldenRow& r = GetParam();
    const DigestedRun run = RunDigested(r);
    if (PrintWanted())
        std::printf("    {%d, %d, %s, %" PRIu64 ", %ld, 0x%016" PRIx64 "},\n", r.mode, r.players,
                    LevelConstant(r.level), r.seed, r.matches, run.digest);
    ASSERT_EQ(run.result.exitCode, 0);
    ASSERT_EQ(run.result.matches, r.matches);
    EXPECT_GT(run.ruleEvents, 0);
    EXPECT_EQ(run.digest, r.expectedDigest) << "0x" << std::hex << run.digest << " over "
                                            << std::dec << run.ruleEvents << " rule events";
}

INSTANTIATE_TEST_SUITE_P(Sim, GoldenEvents, testing::ValuesIn(kRows),
                         [](const auto& info) { return RowName(info.param); });

}  // namespace
