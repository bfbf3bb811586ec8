// The table on the match flow: every rule decision is a step of the flow, and the table's records
// (hands, boneyard list, chain, pass flags, observations, scores) follow it for the screen.
#include <algorithm>
#include <string>

#include "match/chain.h"
#include "table/game_manager.h"

namespace {

// The flow's level of every seat: seat 0 is the player's (Easy in the flow's records).
std::array<Level, 4> LevelsOf(const GameManager& gm) {
    std::array<Level, 4> levels{};
    for (int seat = 1; seat < 4; ++seat) levels[static_cast<size_t>(seat)] = gm.LevelOfSeat(seat);
    return levels;
}

}  // namespace

flow::HandSetup GameManager::FlowSetupFromData() const {
    const StaticData& sd = data();
    flow::HandSetup setup;
    setup.config.mode = static_cast<GameType>(sd.gameType);
    setup.config.players = sd.playerCount;
    setup.config.levels = LevelsOf(*this);
    const int target = ::SetRules(sd.gameType, sd.playerCount).pointsTarget;
    // A score read from a damaged record may stand past the target: it is the target then.
    setup.scores = {std::clamp(sd.yourPoints, 0, target), std::clamp(sd.opponentPoints, 0, target)};
    setup.handNumber = std::max(sd.handCount, 1);
    setup.lastEnder = sd.handCount > 1 && sd.playerTurn >= 0 && sd.playerTurn < sd.playerCount
                          ? sd.playerTurn
                          : -1;
    return setup;
}

void GameManager::DistributeStartDominoes(int opener) {
    dominosUIRects.clear();
    // The match around the hand comes from StaticData (each hand is a table scene of its own):
    // the flow deals the hand after the one before.
    flow::HandSetup setup = FlowSetupFromData();
    setup.handNumber -= 1;
    setup.phase = setup.handNumber == 0 ? flow::Phase::BeforeHand : flow::Phase::HandEnded;
    setup.hands.assign(static_cast<size_t>(setup.config.players), {});
    setup.boneyard = InitialBoneyard();
    setup.turn = setup.lastEnder >= 0 ? setup.lastEnder : 0;
    std::string error;
    std::optional<flow::State> before = flow::BuildState(setup, &error);
    if (!before && ctx_.log)
        ctx_.log("table: the match around the hand is not one the rules allow: " + error);
    matchFlow = before ? *before : flow::NewMatch(setup.config);
    const flow::StepResult dealt =
        flow::Step(matchFlow, flow::Action::StartHand(opener), ctx_.random);
    lastEvents = dealt.events;
    handEndEvent.reset();
    // The tiles reach the rows one at a time around the table, as they were dealt.
    int most = 0;
    for (int seat = 0; seat < matchFlow.players; ++seat)
        most = std::max(most, matchFlow.HandSize(seat));
    for (int k = 0; k < most; ++k)
        for (int seat = 0; seat < matchFlow.players; ++seat)
            if (k < matchFlow.HandSize(seat))
                InstantiateDominoesInHand(
                    matchFlow.hands[static_cast<size_t>(seat)][static_cast<size_t>(k)], seat);
    // The flow shuffled what was left for the panel.
    boneyardDominoes.assign(matchFlow.boneyard.begin(),
                            matchFlow.boneyard.begin() + matchFlow.boneyardSize);
    InstantiateBoneyard(false);
    if (ctx_.observer) {
        std::vector<std::vector<int>> deal;
        for (const auto& p : players) deal.push_back(p.idsInHand);
        ctx_.observer->OnHand(data().handCount, deal, boneyardDominoes, boardRatio);
    }
    NoteDeal();
}

flow::StepResult GameManager::StepFlow(const flow::Action& action) {
    const flow::StepResult r = flow::Step(matchFlow, action, ctx_.random);
    if (!r.ok()) {
        ++rulesRefusals;
        if (ctx_.log)
            ctx_.log("table: the rules refused seat " + std::to_string(action.seat) + "'s " +
                     (action.kind == flow::ActionKind::Lay
                          ? "lay of tile " + std::to_string(action.tile)
                      : action.kind == flow::ActionKind::Draw ? std::string("draw")
                                                              : std::string("pass")) +
                     ": " + std::string(flow::RefusalName(r.refusal)));
        return r;
    }
    lastEvents = r.events;
    for (const flow::Event& e : r.events)
        if (e.kind == flow::EventKind::HandEnded) handEndEvent = e;
    // The table's mirrors of what the rules keep.
    for (size_t seat = 0; seat < players.size(); ++seat)
        players[seat].hasPassed = ((matchFlow.pos.passed >> seat) & 1u) != 0;
    observations.assign(matchFlow.observations.begin(),
                        matchFlow.observations.begin() + matchFlow.observationCount);
    return r;
}

void GameManager::PlayTile(int id, int connectedId) {
    StepFlow(flow::Action::Lay(playerTurn, id, connectedId));
    LayDomino(id, connectedId);
}

bool GameManager::RebuildFlowFromTable(bool chooseOpener) {
    flow::HandSetup setup = FlowSetupFromData();
    setup.phase = flow::Phase::Playing;
    setup.handNumber = std::max(data().handCount, 1);
    for (const PlayerManager& p : players) setup.hands.push_back(p.idsInHand);
    setup.boneyard = boneyardDominoes;
    for (size_t i = 0; i < layed_ids.size(); ++i) {
        const int id = layed_ids[i];
        setup.laid.emplace_back(
            id,
            i == 0 ? kStartOfBoard : dominoManagers[static_cast<size_t>(id)].first_connected_id);
    }
    setup.turn = playerTurn;
    for (size_t seat = 0; seat < players.size(); ++seat)
        if (players[seat].hasPassed) setup.passed |= 1u << seat;
    setup.observations = observations;
    // A position staged by hand may name only some tiles: the others are out of play.
    setup.setAside = true;
    std::string error;
    std::optional<flow::State> state = flow::BuildState(setup, &error);
    if (!state) {
        if (ctx_.log) ctx_.log("table: the hand on the table is not one the rules allow: " + error);
        return false;
    }
    matchFlow = *state;
    handEndEvent.reset();
    lastEvents = flow::SettleHand(matchFlow);
    for (const flow::Event& e : lastEvents)
        if (e.kind == flow::EventKind::HandEnded) handEndEvent = e;
    if (chooseOpener) {
        // A fresh hand: the opening choice as the deal makes it.
        const flow::Opening choice = flow::OpeningChoice(matchFlow);
        setup.turn = choice.seat;
        matchFlow = flow::BuildState(setup).value_or(matchFlow);
        flow::Event started;
        started.kind = flow::EventKind::HandStarted;
        started.seat = static_cast<int8_t>(choice.seat);
        started.tile = static_cast<int8_t>(choice.tile);
        lastEvents.Add(started);
    }
    return true;
}
