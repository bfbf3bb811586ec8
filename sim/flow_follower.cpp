#include "sim/flow_follower.h"

#include <cstddef>
#include <utility>

#include "match/chain.h"
#include "match/deal.h"
#include "match/level.h"
#include "match/records.h"
#include "table/game_manager.h"

namespace sim {
namespace {

constexpr size_t U(int i) {
    return static_cast<size_t>(i);
}

std::string ModeText(int mode) {
    return std::string(ModeName(static_cast<GameType>(mode)));
}

// A list of tile ids in the flow's text form ("-" for none).
std::string TileList(const std::vector<int>& ids) {
    if (ids.empty()) return "-";
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += '.';
        out += std::to_string(ids[i]);
    }
    return out;
}

std::string Describe(const int8_t* ids, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    return out + "]";
}

}  // namespace

void FlowFollower::Fail(std::string what) {
    if (fault_) return;
    fault_ = "the match flow disagrees with the table: " + std::move(what) + note_ + " (" +
             Where() + ")";
    following_ = false;
}

std::string FlowFollower::Where() const {
    return std::string("hand ") + std::to_string(state_.handNumber) + " of " +
           ModeText(static_cast<int>(state_.mode)) + ", " + std::to_string(state_.players) +
           " players; flow state: " + flow::ToText(state_);
}

std::optional<flow::State> FlowFollower::Compose(const std::vector<std::vector<int>>& hands,
                                                 const std::vector<int>& boneyard,
                                                 const std::string& laid, int turn, unsigned passed,
                                                 const std::string& seen) {
    const int players = data_.playerCount;
    std::string text = std::string("mode=") + ModeText(data_.gameType);
    text += " players=" + std::to_string(players);
    text += " levels=easy";  // seat 0 is the player's: the flow never asks its level
    for (int seat = 1; seat < players; ++seat)
        text += "," + std::string(LevelName(gm ? gm->LevelOfSeat(seat) : data_.opponentLevel));
    text += " phase=playing hand=" + std::to_string(data_.handCount);
    // The seat that ended the last hand is kept in StaticData for the next hand's opener.
    text += " ender=" + std::to_string(data_.handCount > 1 ? data_.playerTurn : -1);
    text += " target=" +
            std::to_string(gm ? gm->pointsTarget : SetRules(data_.gameType, players).pointsTarget);
    text +=
        " scores=" + std::to_string(data_.yourPoints) + "," + std::to_string(data_.opponentPoints);
    text += " turn=" + std::to_string(turn);
    text += " passed=" + std::to_string(passed);
    text += " hands=";
    for (size_t p = 0; p < hands.size(); ++p) text += (p ? "/" : "") + TileList(hands[p]);
    text += " boneyard=" + TileList(boneyard);
    text += " laid=" + laid;
    text += " seen=" + seen;
    std::string error;
    std::optional<flow::State> s = flow::FromText(text, &error);
    if (!s) {
        following_ = false;
        Fail("the flow refuses the table's hand (" + error + "): " + text);
    }
    return s;
}

bool FlowFollower::ScoresAgree(const std::string& when) {
    if (state_.Score(0) == data_.yourPoints && state_.Score(1) == data_.opponentPoints) return true;
    Fail("the scores " + when + " are " + std::to_string(data_.yourPoints) + "-" +
         std::to_string(data_.opponentPoints) + " at the table, " +
         std::to_string(state_.Score(0)) + "-" + std::to_string(state_.Score(1)) + " in the flow");
    return false;
}

bool FlowFollower::Settled(const std::string& next) {
    if (pendingPip_) {
        Fail("tile " + std::to_string(pendingPip_->tile) + " was laid, and " + next +
             " came before the board was laid out");
        return false;
    }
    if (pendingScore_) {
        Fail("the flow counts " + std::to_string(*pendingScore_) +
             " for the last lay, the table counted nothing before " + next);
        return false;
    }
    if (pendingHandEnd_) {
        Fail("the flow ended the hand (winner seat " + std::to_string(pendingHandEnd_->winner) +
             ", award " + std::to_string(pendingHandEnd_->award) + "), the table went on with " +
             next);
        return false;
    }
    if (pendingMatchEnd_) {
        Fail("the flow ended the match, the table went on with " + next);
        return false;
    }
    return ScoresAgree("before " + next);
}

bool FlowFollower::Act(const flow::Action& action, const std::string& what) {
    if (openerPending_) {
        openerPending_ = false;
        if (state_.phase == flow::Phase::Playing && action.seat != state_.Turn()) {
            Fail("the table opened the hand with seat " + std::to_string(action.seat) + "'s " +
                 what + ", the flow opens it with seat " + std::to_string(state_.Turn()));
            return false;
        }
    }
    const flow::StepResult r = flow::Step(state_, action);
    if (!r.ok()) {
        Fail("seat " + std::to_string(action.seat) + "'s " + what +
             " is refused: " + std::string(flow::RefusalName(r.refusal)) +
             (r.refusal == flow::Refusal::NotOnTurn
                  ? " (the flow has seat " + std::to_string(state_.Turn()) + " on turn)"
                  : std::string()));
        return false;
    }
    ++turns_;
    lastPasser_.reset();
    note_.clear();
    for (const flow::Event& e : r.events) {
        switch (e.kind) {
            case flow::EventKind::Laid:
                if (e.pip >= 0) pendingPip_ = PendingPip{e.tile, e.target, e.pip};
                break;
            case flow::EventKind::Passed:
                lastPasser_ = e.seat;
                break;
            case flow::EventKind::Scored:
                pendingScore_ = e.points;
                break;
            case flow::EventKind::HandEnded:
                pendingHandEnd_ = PendingEnd{e.seat, e.points};
                break;
            case flow::EventKind::MatchEnded:
                pendingMatchEnd_ = true;
                break;
            default:
                break;
        }
    }
    return true;
}

void FlowFollower::OnHand(int hand, const std::vector<std::vector<int>>& deal,
                          const std::vector<int>& boneyard, float) {
    if (fault_) return;
    // A new match may start while another was left unfinished (the app's menu); a later hand
    // is dealt only once the flow's hand has ended and been seen to end.
    const bool sameMatch =
        hand > 1 && following_ && static_cast<int>(state_.mode) == data_.gameType;
    if (sameMatch && state_.phase == flow::Phase::Playing) {
        Fail("the table dealt hand " + std::to_string(hand) + " while the flow's hand goes on");
        return;
    }
    if (sameMatch && !Settled("the deal of hand " + std::to_string(hand))) return;
    // The next hand of the match the flow followed: the table opens it after the seat it kept
    // as the one that ended the last hand, which must be the flow's.
    if (sameMatch && state_.phase == flow::Phase::HandEnded && state_.handNumber == hand - 1 &&
        data_.playerTurn != state_.lastEnder) {
        Fail("the table keeps seat " + std::to_string(data_.playerTurn) +
             " as the one that ended hand " + std::to_string(hand - 1) + ", the flow seat " +
             std::to_string(state_.lastEnder));
        return;
    }
    pendingPip_.reset();
    pendingScore_.reset();
    pendingHandEnd_.reset();
    pendingMatchEnd_ = false;
    lastPasser_.reset();
    note_.clear();
    following_ = false;
    if (deal.size() != static_cast<size_t>(data_.playerCount)) {
        Fail("the deal has " + std::to_string(deal.size()) + " hands for " +
             std::to_string(data_.playerCount) + " seats");
        return;
    }
    // The seat the rules give the first turn to: the best tile's holder in a match's first hand
    // and in every All Fives hand, else the seat after the one that ended the last hand.
    const int ender = data_.handCount > 1 ? data_.playerTurn : -1;
    std::optional<flow::State> s = Compose(deal, boneyard, "-", 0, 0, "-");
    if (!s) return;
    const bool byTile =
        data_.gameType == static_cast<int>(GameType::AllFives) || data_.handCount <= 1 || ender < 0;
    const int opener = byTile ? flow::OpeningChoice(*s).seat : NextSeat(ender, data_.playerCount);
    s = Compose(deal, boneyard, "-", opener, 0, "-");
    if (!s) return;
    state_ = *s;
    following_ = true;
    openerPending_ = true;
}

void FlowFollower::OnLay(int seat, int tile, int on, bool firstTile) {
    if (!following_) return;
    const std::string what = "lay of tile " + std::to_string(tile) + " on " + std::to_string(on);
    if (!Settled("seat " + std::to_string(seat) + "'s " + what)) return;
    if (firstTile != (state_.LaidCount() == 0)) {
        Fail(std::string("the table lays tile ") + std::to_string(tile) +
             (firstTile ? " as the first tile" : " on a board it calls empty") + ", the flow has " +
             std::to_string(state_.LaidCount()) + " laid");
        return;
    }
    Act(flow::Action::Lay(seat, tile, firstTile ? kStartOfBoard : on), what);
}

// The pip at which the table linked the last laid tile, once its layout pass has run.
void FlowFollower::OnBoard() {
    if (!following_ || !pendingPip_) return;
    const PendingPip p = *pendingPip_;
    pendingPip_.reset();
    if (!gm) return;
    const LinkMap& links = gm->Chain().dominoManagers[U(p.tile)].connected_dominoes;
    const auto it = links.find(p.on);
    const int pip = it == links.end() ? -1 : it->second;
    if (pip != p.pip)
        Fail("tile " + std::to_string(p.tile) + " touches tile " + std::to_string(p.on) +
             " at pip " + std::to_string(pip) + " on the table, at " + std::to_string(p.pip) +
             " in the flow");
}

void FlowFollower::OnDraw(int seat, int tile) {
    if (!following_) return;
    const std::string what = "draw of tile " + std::to_string(tile);
    if (!Settled("seat " + std::to_string(seat) + "'s " + what)) return;
    Act(flow::Action::Draw(seat, tile), what);
}

void FlowFollower::OnPass(int seat) {
    if (!following_) return;
    if (!Settled("seat " + std::to_string(seat) + "'s pass")) return;
    Act(flow::Action::Pass(seat), "pass");
}

// The table hands the turn to a seat that has a move: the flow must have it on turn with a lay.
void FlowFollower::OnTurn(int seat) {
    if (!following_) return;
    if (!Settled("seat " + std::to_string(seat) + "'s turn")) return;
    if (openerPending_) {
        openerPending_ = false;
        if (seat != state_.Turn()) {
            Fail("the table opened the hand with seat " + std::to_string(seat) +
                 ", the flow opens it with seat " + std::to_string(state_.Turn()));
            return;
        }
    }
    if (seat != state_.Turn()) {
        Fail("the table gives the turn to seat " + std::to_string(seat) + ", the flow to seat " +
             std::to_string(state_.Turn()));
        return;
    }
    flow::ActionList lays;
    flow::LaysOf(state_, seat, lays);
    if (lays.empty())
        Fail("the table says seat " + std::to_string(seat) + " has a move, the flow has none");
}

void FlowFollower::OnScore(int seat, int points) {
    if (!following_) return;
    if (pendingPip_) {
        Settled("seat " + std::to_string(seat) + "'s count");
        return;
    }
    if (!pendingScore_) {
        Fail("the table counted " + std::to_string(points) + " for seat " + std::to_string(seat) +
             ", the flow counts nothing");
        return;
    }
    if (*pendingScore_ != points) {
        Fail("the table counted " + std::to_string(points) + " for seat " + std::to_string(seat) +
             ", the flow " + std::to_string(*pendingScore_));
        return;
    }
    pendingScore_.reset();
    // When the same lay ended the hand the flow's scores hold the award too: they are compared
    // once the table has ended the hand.
    if (!pendingHandEnd_) ScoresAgree("after the count");
}

void FlowFollower::OnHandEnd(int winner, int award) {
    if (!following_) return;
    if (pendingPip_ || pendingScore_) {
        Settled("the end of the hand");
        return;
    }
    if (!pendingHandEnd_) {
        Fail("the table ended the hand (winner seat " + std::to_string(winner) + ", award " +
             std::to_string(award) + "), the flow's hand goes on");
        return;
    }
    if (pendingHandEnd_->winner != winner || pendingHandEnd_->award != award) {
        Fail("the table ended the hand with seat " + std::to_string(winner) + " winning " +
             std::to_string(award) + ", the flow with seat " +
             std::to_string(pendingHandEnd_->winner) + " winning " +
             std::to_string(pendingHandEnd_->award));
        return;
    }
    pendingHandEnd_.reset();
    ScoresAgree("after the hand's award");
}

void FlowFollower::OnMatchEnd() {
    if (!following_) return;
    if (pendingPip_ || pendingScore_ || pendingHandEnd_) {
        Settled("the end of the match");
        return;
    }
    if (!pendingMatchEnd_) {
        Fail("the table ended the match, the flow's match goes on");
        return;
    }
    pendingMatchEnd_ = false;
    if (ScoresAgree("at the end of the match")) following_ = false;
}

void FlowFollower::OnResume() {
    if (fault_ || !gm) return;
    const GameManager& t = *gm;
    if (t.players.size() != static_cast<size_t>(data_.playerCount)) {
        following_ = false;
        return;
    }
    std::vector<std::vector<int>> hands;
    unsigned passed = 0;
    for (size_t p = 0; p < t.players.size(); ++p) {
        hands.push_back(t.players[p].idsInHand);
        if (t.players[p].hasPassed) passed |= 1u << p;
    }
    std::string laid;
    for (size_t i = 0; i < t.Chain().layed_ids.size(); ++i) {
        const int id = t.Chain().layed_ids[i];
        if (i)
            laid += "," + std::to_string(id) + "@" +
                    std::to_string(t.Chain().dominoManagers[U(id)].first_connected_id);
        else
            laid += std::to_string(id);
    }
    if (laid.empty()) laid = "-";
    std::string seen;
    for (const levels::Observation& o : t.observations)
        seen += (seen.empty() ? "" : ".") + std::to_string(o.seat) + (o.drew ? "d" : "p") +
                std::to_string(o.pips);
    if (seen.empty()) seen = "-";

    // The hand the flow was following, if the table resumed that one.
    const bool same = following_ && static_cast<int>(state_.mode) == data_.gameType &&
                      state_.players == data_.playerCount && state_.handNumber == data_.handCount;
    const std::optional<flow::State> before = same ? std::optional(state_) : std::nullopt;
    const std::optional<int> passer = lastPasser_;
    std::optional<flow::State> resumed =
        Compose(hands, t.boneyardDominoes, laid, t.playerTurn, passed, seen);
    if (!resumed) return;
    // Saved during a pass (the seat on turn's flag is set) or during the count of a hand's last
    // tile, the resumed table finishes that step first: so does the flow.
    const flow::Events settled = flow::SettleHand(*resumed);
    if (before) {
        // What the record keeps must come back as the flow has it; the boneyard's order, the
        // passes and the observations are not in the record.
        std::string d;
        const flow::State& a = *before;
        const flow::State& b = *resumed;
        if (a.LaidCount() != b.LaidCount() || a.laid != b.laid || a.laidOn != b.laidOn)
            d += "; the board " + Describe(a.laid.data(), a.LaidCount()) + " became " +
                 Describe(b.laid.data(), b.LaidCount());
        for (int p = 0; p < a.players; ++p)
            if (a.HandSize(p) != b.HandSize(p) || a.hands[U(p)] != b.hands[U(p)])
                d += "; seat " + std::to_string(p) + "'s hand " +
                     Describe(a.hands[U(p)].data(), a.HandSize(p)) + " became " +
                     Describe(b.hands[U(p)].data(), b.HandSize(p));
        if (a.pos.boneyard != b.pos.boneyard) d += "; the boneyard holds other tiles";
        // A hand the flow has ended and the table not yet: the table awards it as it ends it.
        if (!pendingHandEnd_ && (a.Score(0) != b.Score(0) || a.Score(1) != b.Score(1)))
            d += "; the scores " + std::to_string(a.Score(0)) + "-" + std::to_string(a.Score(1)) +
                 " became " + std::to_string(b.Score(0)) + "-" + std::to_string(b.Score(1));
        // A saved match of an ended hand deals the next hand as it resumes, opened by the
        // record's stored seat without the opening choice: that seat is the opener.
        const bool freshResumedHand = openerPending_ && a.LaidCount() == 0;
        if (a.phase == flow::Phase::Playing && a.Turn() != b.Turn() && !freshResumedHand) {
            d += "; the turn of seat " + std::to_string(a.Turn()) + " became seat " +
                 std::to_string(b.Turn()) + "'s";
            if (passer && *passer == b.Turn())
                d += " (saved during seat " + std::to_string(*passer) +
                     "'s pass, the resumed table passes again)";
        }
        if (!d.empty()) {
            Fail("the resumed table is not the flow's hand: " + d.substr(2));
            return;
        }
        // The flow ended this hand already and the table ends it as it resumes (saved during
        // the All Fives pop-up of its last lay): the flow keeps its ended hand. Saved during
        // the pass that blocked it, the table has to end it as it resumes too.
        if (a.phase != flow::Phase::Playing) {
            if (passer)
                note_ = " (saved and resumed during seat " + std::to_string(*passer) +
                        "'s pass, which ended the hand in the flow)";
            return;
        }
    }
    pendingPip_.reset();
    pendingScore_.reset();
    pendingHandEnd_.reset();
    pendingMatchEnd_ = false;
    for (const flow::Event& e : settled) {
        if (e.kind == flow::EventKind::HandEnded) pendingHandEnd_ = PendingEnd{e.seat, e.points};
        if (e.kind == flow::EventKind::MatchEnded) pendingMatchEnd_ = true;
    }
    lastPasser_.reset();
    state_ = *resumed;
    following_ = true;
    // A resumed hand that had nothing laid yet still opens here.
    openerPending_ = openerPending_ && before.has_value();
}

}  // namespace sim
