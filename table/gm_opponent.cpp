// The computer opponents: a pause, then the move of the match's level (Easy: the first legal
// move in hand order); drawing from the boneyard every half second until a tile fits. Hard's
// search runs during the pause, a few play-outs a frame, so no frame waits on it.
#include <algorithm>

#include "art/sprites.h"
#include "base/random.h"
#include "match/chain.h"
#include "match/deal.h"
#include "match/kernel.h"
#include "match/levels.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"

Level GameManager::LevelOfSeat(int seat) const {
    if (partnerLevel && data().playerCount > 2 && seat == 1) return *partnerLevel;
    return data().opponentLevel;
}

plat::Routine GameManager::DelayAndPlayOpponent() {
    if (LevelOfSeat(playerTurn) != Level::Hard) {
        co_await plat::wait_seconds(1.0f);
        PlayOpponent();
        co_return;
    }
    // The pause lasts its second as for every level; the search fills it and, on a machine too
    // slow to finish within it, goes on frame by frame until it is done.
    StartHardSearch();
    float waited = 0;
    while (true) {
        const bool done = hardSearch.Step(levels::kHardPlayoutsPerFrame);
        if (done && waited >= 1.0f) break;
        co_await plat::next_frame();
        waited += engine().deltaTime();
    }
    PlayOpponent();
}

levels::SeatView GameManager::SeatViewOf(int seat) const {
    return flow::ViewOf(matchFlow, seat);
}

void GameManager::StartHardSearch() {
    if (!searchRandom) {
        searchRandom = std::make_unique<base::SeededRandom>(
            static_cast<uint64_t>(ctx_.random->Range(1 << 30)));
    }
    const uint64_t seed = searchRandom->Next();
    hardSearch.Start(SeatViewOf(playerTurn), seed, hardBudget);
}

std::pair<int, int> GameManager::ChooseOpponentMove() {
    kernel::Move move{-1, -1};
    switch (LevelOfSeat(playerTurn)) {
        case Level::Easy:
            return OpponentChoice(possibleMoves);
        case Level::Medium:
            move = levels::ChooseMedium(SeatViewOf(playerTurn));
            break;
        case Level::Hard:
            // The routines finish the search before they play; a call without one searches now.
            if (hardSearch.done() && hardSearch.playoutsPlayed() == 0) StartHardSearch();
            while (!hardSearch.Step(1 << 20)) {
            }
            move = hardSearch.best();
            break;
    }
    // A level's move is always one of the legal moves; anything else falls back to Easy's.
    if (const std::vector<int>* targets = possibleMoves.find(move.tile);
        targets && std::find(targets->begin(), targets->end(), move.target) != targets->end())
        return {move.tile, move.target};
    return OpponentChoice(possibleMoves);
}

void GameManager::PlayOpponent() {
    auto [id, target] = ChooseOpponentMove();
    hardSearch = levels::HardSearch{};
    const int seat = playerTurn;
    auto it = dominosUIRects.find(id);
    if (it != dominosUIRects.end()) {
        plat::Widget* w = it->second;
        // Lift the widget to the full-screen layer centred on the screen, keeping its place.
        plat::Widget* hand = w->parent();
        plat::Widget* layer = hand && hand->parent() ? hand->parent()->parent() : nullptr;
        if (layer) w->SetParent(layer, true);
        plat::Vec2 pos = w->localPosition();
        const float uix = screenSizeUI.x, uiy = screenSizeUI.y;
        plat::Vec2 screenPoint{(pos.x + uix / 2) / uix * screenSize.x,
                               (pos.y + uiy / 2) / uiy * screenSize.y};
        plat::Ray ray = scene_.camera().ScreenPointToRay(screenPoint);
        if (scene_.camera().Raycast(ray, 20.0f, groundHit) &&
            groundHit.transform == layout_.groundTrans)
            tileObjects[id].lastLocalPosition = {groundHit.point.x, 0, groundHit.point.z};
    }
    tileObjects[id].lastLocalEulerAngles = {0, 90, 0};
    PlaySound("domino", 0.8f);
    if (ctx_.observer) ctx_.observer->OnLay(seat, id, target, layed_ids.empty());
    PlayTile(id, target);
    LayDominoesOnBoard();
    if (it != dominosUIRects.end()) {
        it->second->Destroy();
        dominosUIRects.erase(it);
    }
    players[seat].RemoveFromHand(id);
    DisplayPlayerHands();

    if (data().gameType == static_cast<int>(GameType::AllFives) &&
        CalculateAllFivesPoints(false, 0) >= 1) {
        StartRoutine(DisplayAllFivePoints());
    } else {
        NextTurn(true);
    }
}

plat::Routine GameManager::OpponnentPickFromBoneYard() {
    const float wMain = widthDominoMainPlayerUI;
    const float wOpp = widthDominoOpponentsUI;
    co_await plat::wait_seconds(0.5f);
    DisplayMsg(Text(texts::kOpponentDraws), false);
    co_await plat::wait_seconds(0.5f);
    while (true) {
        PlayerManager& me = players[playerTurn];
        if (!possibleMoves.empty()) {
            me.hasPassed = false;
            if (LevelOfSeat(playerTurn) == Level::Hard) {
                StartHardSearch();
                while (!hardSearch.Step(levels::kHardPlayoutsPerFrame)) co_await plat::next_frame();
            }
            PlayOpponent();
            co_return;
        }
        if (!flow::MustDraw(matchFlow)) {
            StepFlow(flow::Action::Pass(playerTurn));
            if (ctx_.observer) ctx_.observer->OnPass(playerTurn);
            NextTurn(true);
            co_return;
        }
        // The rules draw a uniformly chosen tile of the boneyard for the seat.
        const flow::StepResult drew = StepFlow(flow::Action::Draw(playerTurn));
        if (!drew.ok() || drew.events.empty()) co_return;
        const int picked_id = drew.events[0].tile;
        GiveFromBoneyard(boneyardDominoes, players, picked_id, playerTurn);
        if (ctx_.observer) ctx_.observer->OnDraw(playerTurn, picked_id);

        plat::Widget* w = nullptr;
        if (auto it = dominosUIRects.find(picked_id); it != dominosUIRects.end()) w = it->second;
        if (w) {
            // Face-down now: no faces, no line, no touch record, no touch response.
            for (plat::Widget* part : w->children()) part->Destroy();
            w->userData = nullptr;
            dominoUIRecords.erase(picked_id);
            if (w->image()) {
                w->image()->raycastTarget = false;
                w->image()->sprite =
                    art::TileBackSprite(data().dominoIdx);  // like the rest of the row
            }
            w->sizeDelta = {2 * wOpp, wOpp};
            w->SetParent(layout_.handsParent, true);
            plat::Vec2 initPos = w->localPosition();
            plat::Widget* hand = playerTurn == 1   ? layout_.topOpponentHand
                                 : playerTurn == 2 ? layout_.leftOpponentHand
                                                   : layout_.rightOpponentHand;
            PlaceInRow(w, hand, 0.27f * wMain);
            w->SetParent(layout_.handsParent, true);
            plat::Vec2 dest = w->localPosition();
            w->SetLocalPosition(initPos);
            plat::Vec2 diffPos = dest - initPos;
            float t = 0;
            while (t < 1) {
                w->SetLocalPosition(initPos + diffPos * engine().MotionProgress(t));
                t += engine().deltaTime() * 3;
                co_await plat::next_frame();
            }
            PlaceInRow(w, hand, 0.27f * wMain);
        }
        DisplayPlayerHands();
        BuildListOfPossibleMoves();
        co_await plat::wait_seconds(0.5f);
    }
}
