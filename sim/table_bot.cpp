/*
 * Plays seat 0 through synthetic touches, a small step per Act call. Act first finishes what is
 * under way (a wait after a tap, a drag, the check after a release), then deals with end panels
 * and the boneyard, and last picks a move and presses its tile. The gesture's state lives in
 * members between calls, so Act is meant to run once before each engine frame. LevelMove supplies
 * the move for the level policies and may need several calls to settle it.
 */
#include "sim/table_bot.h"

#include <algorithm>
#include <chrono>

#include "match/chain.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "table/game_manager.h"

// Touches are pushed in pixels while widgets are placed in canvas units: position (100, 200) at
// scale 1.5 gives (150, 300).
plat::Vec2 TableBot::PixelOf(const plat::Widget& w) const {
    return w.canvasPosition() * w.canvas()->scaleFactor();
}

// Drops a half-finished gesture so it cannot carry over to a new table. Clearing searching_ also
// forces a fresh decision, even if the new table yields the same search key.
void TableBot::Reset() {
    searching_ = false;
    phase_ = Phase::Idle;
    tile_ = -1;
    idleSince_ = -1;
    waitFrames_ = 0;
}

void TableBot::TapButton(plat::Engine& engine, plat::Widget* button) {
    plat::Vec2 p = PixelOf(*button);
    engine.input().PushTouchDown(p);
    engine.input().PushTouchUp(p);
    // The next three Act calls do nothing, which gives the button time to react before the bot
    // looks at the table again.
    waitFrames_ = 3;
}

std::optional<std::string> TableBot::Act(plat::Engine& engine, GameManager& gm) {
    if (waitFrames_ > 0) {
        --waitFrames_;
        return std::nullopt;
    }
    TableLayout& L = gm.layout();

    if (phase_ == Phase::Dragging) {
        ++step_;
        // With 8 steps, the seven calls after the press move the touch to 1/8 through 7/8 of the
        // way, and the eighth releases it exactly at to_.
        if (step_ < steps_) {
            float t = static_cast<float>(step_) / static_cast<float>(steps_);
            engine.input().PushTouchMove(from_ + (to_ - from_) * t);
        } else {
            engine.input().PushTouchUp(to_);
            phase_ = Phase::Released;
        }
        return std::nullopt;
    }
    if (phase_ == Phase::Released) {
        phase_ = Phase::Idle;
        idleSince_ = -1;
        const auto& hand = gm.players[0].idsInHand;
        bool stillHeld = std::find(hand.begin(), hand.end(), tile_) != hand.end();
        // Only a drag must have taken the tile out of the hand by now. After a tap that left it
        // there, the bot simply chooses again.
        if (stillHeld && !tapped_)
            return "a drop meant to lay tile " + std::to_string(tile_) + " returned it to the hand";
        return std::nullopt;
    }

    // End panels.
    if (gm.gameEnded) {
        if (pressRestart && L.endOfGameContainer->activeSelf() && !gm.animatingContainer)
            TapButton(engine, L.restartButton);
        return std::nullopt;
    }
    if (gm.handEnded) {
        if (pressContinue && L.endOfHandContainer->activeSelf() &&
            L.endOfHandContainer->anchoredPosition.y == 0 && !gm.incrementingScore &&
            !L.loadingContainer->activeSelf())
            TapButton(engine, L.continueButton);
        return std::nullopt;
    }
    // A player waits for a closing panel (the pause panel's dim still covers the table).
    if (gm.gamePaused || gm.playerTurn != 0 || gm.allFivesPopupRunning || gm.animatingContainer) {
        // Restarts the pause, so time spent waiting here does not count towards the next move.
        idleSince_ = -1;
        return std::nullopt;
    }

    // Drawing from the boneyard panel once it has slid in.
    if (gm.onBoneYard) {
        if (!L.boneYardContainer->activeSelf() || L.boneYardContainer->anchoredPosition.x != 0)
            return std::nullopt;
        if (gm.boneyardDominoes.empty()) return std::nullopt;
        int pick = gm.boneyardDominoes[random_.Range(static_cast<int>(gm.boneyardDominoes.size()))];
        auto it = gm.dominosUIRects.find(pick);
        // Without a widget there is nothing to tap; the next call picks at random again.
        if (it == gm.dominosUIRects.end()) return std::nullopt;
        TapButton(engine, it->second);
        return std::nullopt;
    }
    if (gm.possibleMoves.empty()) return std::nullopt;

    // A short pause before each move, as a person would take; Hard searches during it.
    if (idleSince_ < 0) idleSince_ = engine.time();
    int levelTile = -1, levelTarget = -1;
    const bool byLevel =
        policy_ == BotPolicy::Easy || policy_ == BotPolicy::Medium || policy_ == BotPolicy::Hard;
    // Asked before the pause is checked, so a search uses that time. While it is unfinished no
    // move is made, even if the pause is over.
    if (byLevel && !LevelMove(gm, levelTile, levelTarget)) return std::nullopt;
    if (engine.time() - idleSince_ < 0.25) return std::nullopt;
    // The decision is used up: the next one starts afresh even if the board and hand sizes match.
    searching_ = false;

    int target = -1;
    // If the level's tile is not among the possible moves, found is null and the first listed move
    // is played instead.
    const std::vector<int>* found = byLevel ? gm.possibleMoves.find(levelTile) : nullptr;
    if (found) {
        tile_ = levelTile;
        target = levelTarget;
    } else {
        // Random draws a tile first and one of its targets second, so a tile with many targets is
        // no likelier to be picked.
        int index = policy_ == BotPolicy::Random
                        ? random_.Range(static_cast<int>(gm.possibleMoves.size()))
                        : 0;
        auto entry = gm.possibleMoves.begin() + index;
        tile_ = entry->first;
        const std::vector<int>& t = entry->second;
        int targetIndex =
            policy_ == BotPolicy::Random ? random_.Range(static_cast<int>(t.size())) : 0;
        target = t[targetIndex];
    }
    const std::vector<int>& targets = *gm.possibleMoves.find(tile_);
    auto w = gm.dominosUIRects.find(tile_);
    if (w == gm.dominosUIRects.end()) return "tile " + std::to_string(tile_) + " has no widget";
    from_ = PixelOf(*w->second);

    const bool quickRules = gm.data().gameType != static_cast<int>(GameType::AllFives);
    // A tap names no target, so it is used only when the tile has just one, and then about one
    // time in five.
    tapped_ = quickRules && targets.size() == 1 && random_.Range(5) == 0;
    engine.input().PushTouchDown(from_);
    if (tapped_) {
        engine.input().PushTouchUp(from_);
        phase_ = Phase::Released;
        return std::nullopt;
    }
    plat::Vec2 screen = engine.screenSize();
    // A negative target means there is no tile to aim at, so the drop goes just above mid-screen:
    // (540, 1056) on 1080 by 1920.
    if (target < 0) {
        to_ = {screen.x * 0.5f, screen.y * 0.55f};
    } else {
        plat::Vec3 p = gm.tileObjects[target].trans->position();
        plat::Vec3 s =
            gm.layout().root->canvas() ? gm.SceneCamera().WorldToScreenPoint(p) : plat::Vec3{};
        to_ = {s.x, s.y};
        // Keep the drop above the hand area even when the target sits low on the screen.
        float minY = (gm.minValidDropY + gm.widthDominoMainPlayerUI) / gm.screenSizeUI.y * screen.y;
        // minY is scaled from UI units to pixels. For instance, a limit of 300 plus a width of
        // 100, on a UI height of 1600 and a 1920 pixel screen, gives 480.
        to_.y = std::max(to_.y, minY);
    }
    steps_ = 8;
    step_ = 0;
    phase_ = Phase::Dragging;
    return std::nullopt;
}

// Returns true once a move is settled, with tile and target filled in; false means Hard is still
// searching and the outputs are untouched. The key joins two counts: 5 tiles laid and 4 in hand
// give 5 * 32 + 4 = 164. Laying or drawing a tile changes it, and counts cannot collide while the
// hand holds fewer than 32.
bool TableBot::LevelMove(GameManager& gm, int& tile, int& target) {
    using Clock = std::chrono::steady_clock;
    // One decision per turn: kept while the board and the hand stay as they were.
    const size_t key = gm.Chain().layed_ids.size() * 32 + gm.players[0].idsInHand.size();
    // Repeats the settled move while Act waits out its pause, without deciding or timing it again.
    if (searching_ && searchKey_ == key && haveMove_) {
        tile = moveTile_;
        target = moveTarget_;
        return true;
    }
    if (!searching_ || searchKey_ != key) {
        searching_ = true;
        haveMove_ = false;
        searchKey_ = key;
        searchSeconds_ = 0;
        if (policy_ == BotPolicy::Hard)
            search_.Start(gm.SeatViewOf(0), searchRandom_.Next(), hardBudget);
    }
    const auto start = Clock::now();
    kernel::Move m{-1, -1};
    if (policy_ == BotPolicy::Easy) {
        const auto choice = OpponentChoice(gm.possibleMoves);
        m = {static_cast<int8_t>(choice.first), static_cast<int8_t>(choice.second)};
    } else if (policy_ == BotPolicy::Medium) {
        m = levels::ChooseMedium(gm.SeatViewOf(0));
    } else {
        // Hard: a few play-outs each frame, as the table's own seats search.
        const bool done = search_.Step(levels::kHardPlayoutsPerFrame);
        // Adds up over the frames, since one search is spread over many calls.
        searchSeconds_ += std::chrono::duration<double>(Clock::now() - start).count();
        if (!done) return false;
        m = search_.best();
    }
    if (policy_ != BotPolicy::Hard)
        searchSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
    // Reached once per decision, so the list holds one time for each, not one per frame.
    decisionSeconds_.push_back(searchSeconds_);
    haveMove_ = true;
    moveTile_ = tile = m.tile;
    moveTarget_ = target = m.target;
    return true;
}
