// The match flow's text form and its step, on hostile input. The first line of the input is read
// as a state; a text the reader refuses must say why, and an accepted one must read back from its
// own text. Each byte after the line then picks an action (a legal one, or with its top bit set
// any action at all): a refused action leaves the state exactly as it was, a legal one is never
// refused, and every state on the way keeps its tiles and reads back from its text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "match/flow.h"

namespace {

void CheckState(const flow::State& s) {
    kernel::TileMask all = s.pos.boneyard;
    int count = s.boneyardSize + s.LaidCount();
    for (int p = 0; p < s.players; ++p) {
        FUZZ_CHECK((all & s.pos.hands[static_cast<size_t>(p)]) == 0, flow::ToText(s));
        all |= s.pos.hands[static_cast<size_t>(p)];
        count += s.HandSize(p);
        FUZZ_CHECK(kernel::Count(s.pos.hands[static_cast<size_t>(p)]) == s.HandSize(p),
                   flow::ToText(s));
    }
    FUZZ_CHECK((all & s.pos.laid) == 0, flow::ToText(s));
    all |= s.pos.laid;
    FUZZ_CHECK(count == kTileCount && all == kernel::kAllTiles, flow::ToText(s));
    FUZZ_CHECK(s.Score(0) >= 0 && s.Score(0) <= s.Target(), flow::ToText(s));
    FUZZ_CHECK(s.Score(1) >= 0 && s.Score(1) <= s.Target(), flow::ToText(s));
    const std::string text = flow::ToText(s);
    std::string error;
    const std::optional<flow::State> back = flow::FromText(text, &error);
    FUZZ_CHECK(back.has_value(), text + ": " + error);
    FUZZ_CHECK(*back == s, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    const size_t newline = input.find('\n');
    std::string error;
    std::optional<flow::State> state = flow::FromText(input.substr(0, newline), &error);
    if (!state) {
        FUZZ_CHECK(!error.empty(), "a refused text says why");
        return 0;
    }
    CheckState(*state);
    if (newline == std::string_view::npos) return 0;
    base::SeededRandom random(size);
    for (const char byte : input.substr(newline + 1)) {
        const unsigned c = static_cast<unsigned char>(byte);
        const flow::ActionList legal = flow::LegalActions(*state);
        const bool any = (c & 0x80u) != 0 || legal.empty();
        flow::Action action;
        if (any) {
            action.kind = static_cast<flow::ActionKind>(c % 4);
            action.seat = static_cast<int8_t>((c >> 2) % 5);
            action.tile = static_cast<int8_t>(static_cast<int>((c * 7) % 31) - 1);
            action.target = static_cast<int8_t>(static_cast<int>((c * 13) % 30) - 1);
        } else {
            action = legal[c % legal.size()];
        }
        const flow::State before = *state;
        const flow::StepResult r = flow::Step(*state, action, &random);
        if (!r.ok()) {
            const std::string why =
                std::string(flow::RefusalName(r.refusal)) + ": " + flow::ToText(before);
            FUZZ_CHECK(any, "a legal action was refused, " + why);
            FUZZ_CHECK(*state == before, "a refused action changed the state, " + why);
            continue;
        }
        FUZZ_CHECK(!r.events.empty(), flow::ToText(before));
        CheckState(*state);
    }
    return 0;
}
