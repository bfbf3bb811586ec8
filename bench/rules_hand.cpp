#include "bench/rules_hand.h"

namespace bench {
namespace {

flow::MatchConfig ConfigOf(int gameType, int playerCount) {
    flow::MatchConfig config;
    config.mode = static_cast<GameType>(gameType);
    config.players = playerCount;
    return config;
}

}  // namespace

RulesTable::RulesTable(int gameType, int playerCount, uint64_t seed)
    : config_(ConfigOf(gameType, playerCount)), state_(flow::NewMatch(config_)), random_(seed) {}

RulesHandResult RulesTable::PlayHand() {
    RulesHandResult out;
    if (state_.phase == flow::Phase::MatchEnded) state_ = flow::NewMatch(config_);
    flow::Step(state_, flow::Action::StartHand(), &random_);
    while (state_.phase == flow::Phase::Playing) {
        flow::LegalActions(state_, actions_);
        // The first legal action is the opponents' move, or the draw or pass when there is none.
        const flow::StepResult r = flow::Step(state_, actions_[0], &random_);
        for (const flow::Event& e : r.events) {
            out.lays += e.kind == flow::EventKind::Laid;
            out.draws += e.kind == flow::EventKind::Drew;
            out.passes += e.kind == flow::EventKind::Passed;
            out.matchEnded = out.matchEnded || e.kind == flow::EventKind::MatchEnded;
        }
        if (!r.ok()) break;  // cannot happen: the action was legal
    }
    return out;
}

}  // namespace bench
