// The end of a hand and of the match: the tally, the two end panels, the score count-up, and
// the buttons that lead on to the next hand or a new match.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "art/sprites.h"
#include "base/dates.h"
#include "kit/widgets.h"
#include "match/stats.h"
#include "match/tally.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "table/game_manager.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"
#include "table/stats_store.h"

namespace {

// The number a score text shows; 0 when it shows none (the texts are always ours).
int ShownNumber(const plat::Text* text) {
    if (!text) return 0;
    int n = 0;
    const std::string& s = text->text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    (void)end;
    return ec == std::errc() ? n : 0;
}

void SetText(plat::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// The score table both end panels share: side titles, column labels, this hand's points and
// the match totals.
struct ScoreTexts {
    plat::Text *youTitle, *oppTitle, *youRoundLabel, *oppRoundLabel, *youTotalLabel, *oppTotalLabel,
        *youHand, *oppHand, *youTotal, *oppTotal;
};

void FillScoreTable(const ScoreTexts& t, const std::array<int, 2>& handPoints,
                    const StaticData& data) {
    SetText(t.youTitle, Text(texts::kYourPoints));
    SetText(t.oppTitle, Text(texts::kYourOpponent));
    SetText(t.youRoundLabel, Text(texts::kThisRound));
    SetText(t.oppRoundLabel, Text(texts::kThisRound));
    SetText(t.youTotalLabel, Text(texts::kTotal));
    SetText(t.oppTotalLabel, Text(texts::kTotal));
    SetText(t.youHand, std::to_string(handPoints[0]));
    SetText(t.oppHand, std::to_string(handPoints[1]));
    SetText(t.youTotal, std::to_string(data.yourPoints));
    SetText(t.oppTotal, std::to_string(data.opponentPoints));
}

// The names of the look-back's widgets, found again under the end-of-hand panel.
constexpr const char* kLookBackButton = "look_back_button";
constexpr const char* kLookBackView = "look_back_view";

}  // namespace

void GameManager::EndOfHand() {
    handEnded = true;
    PlaySound("hint", 0.8f);

    // The rules decided the hand with the step that ended it.
    HandResult result;
    if (handEndEvent) {
        result.winningPlayer = handEndEvent->seat;
        result.domino = handEndEvent->reason == flow::HandEnd::Domino;
        result.award = handEndEvent->points;
        result.awardSide = handEndEvent->side;
        result.msgKey = HandEndMessage(result.domino, result.winningPlayer, data().playerCount);
    } else {
        // No step ended it (a position staged by hand): the hand as it lies is decided.
        result = DecideHand(players, playerTurn, data().playerCount, data().gameType);
    }
    winningPlayer = result.winningPlayer;
    DisplayMsg(Text(result.msgKey), false);

    gameEnded = AwardHand(data(), result, pointsTarget, playersHandPoints);
    if (handEndEvent) {
        // The scores are the rules' (capped at the target), and so is the match's end.
        data().yourPoints = matchFlow.Score(0);
        data().opponentPoints = matchFlow.Score(1);
        gameEnded = matchFlow.phase == flow::Phase::MatchEnded;
    }
    if (ctx_.observer) ctx_.observer->OnHandEnd(result.winningPlayer, result.award);

    stats::MatchTally& tally = MatchTallyNow();
    stats::RecordHand(tally,
                      {data().handCount, SideOfSeat(result.winningPlayer, data().playerCount) == 0,
                       result.domino, tally.currentBest});
    tally.currentBest = 0;
    StoreMatchTally();

    if (gameEnded) {
        EndOfGame();
    } else {
        StartRoutine(showEndOfGameContainer());
    }
}

void GameManager::EndOfGame() {
    // Whichever way the match ended, touch play stops and nothing is saved from now on.
    handEnded = true;
    gameEnded = true;

    const bool won = ApplyMatchEnd(data());
    if (won) {
        if (ctx_.prefs) {
            ctx_.prefs->SetInt(keys::kStars, data().stars);
            const std::string key = keys::SavedGameKey(data().gameType);
            if (ctx_.prefs->HasKey(key)) ctx_.prefs->DeleteKey(key);
        }
    }
    RecordFinishedMatch();
    layout_.endOfGameTitleWonImage->SetActive(won);
    layout_.endOfGameTitleLoseImage->SetActive(!won);
    if (ctx_.observer) ctx_.observer->OnMatchEnd();
    // The top bar shows the final scores at once, as the panel does.
    WriteTopBar();
    if (won) {
        PlaySound("win", 0.8f);
        StartRoutine(Celebrate());
    }

    FillScoreTable({layout_.endOfGameYouTitle, layout_.endOfGameOpponentTitle,
                    layout_.endOfGameYouRoundLabel, layout_.endOfGameOpponentRoundLabel,
                    layout_.endOfGameYouTotalLabel, layout_.endOfGameOpponentTotalLabel,
                    layout_.endOfGameYouHandCount, layout_.endOfGameOpponentHandCount,
                    layout_.endOfGameYouTotalCount, layout_.endOfGameOpponentTotalCount},
                   playersHandPoints, data());
    StartRoutine(AnimatingContainer(true, layout_.endOfGameContainer, layout_.endOfGameBody));
}

stats::MatchTally& GameManager::MatchTallyNow() {
    if (!matchTallyLoaded) {
        matchTallyLoaded = true;
        tallyTimeFrom = engine().time();
        if (ctx_.prefs) matchTally = stats_store::LoadTally(*ctx_.prefs, data().gameType, ctx_.log);
    }
    return matchTally;
}

void GameManager::NoteDeal() {
    stats::MatchTally& tally = MatchTallyNow();
    // The first hand is a new match: whatever was gathered for an abandoned one goes.
    if (data().handCount == 1) {
        tally = {};
        tallyTimeFrom = engine().time();
    }
    tally.currentHand = data().handCount;
    tally.currentBest = 0;
    tally.deal.clear();
    for (const PlayerManager& p : players) tally.deal.push_back(p.idsInHand);
    StoreMatchTally();
}

void GameManager::NoteCount(int seat, int points) {
    if (SideOfSeat(seat, data().playerCount) != 0) return;
    stats::MatchTally& tally = MatchTallyNow();
    if (points <= tally.currentBest) return;
    tally.currentBest = points;
    StoreMatchTally();
}

void GameManager::StoreMatchTally() {
    stats::MatchTally& tally = MatchTallyNow();
    const double now = engine().time();
    if (now > tallyTimeFrom) {
        tally.playSeconds =
            stats::SaturatingAdd(tally.playSeconds, static_cast<int64_t>(now - tallyTimeFrom));
        // Whole seconds go into the tally; the rest waits for the next write.
        tallyTimeFrom += static_cast<double>(static_cast<int64_t>(now - tallyTimeFrom));
    }
    if (ctx_.prefs && !gameEnded) stats_store::StoreTally(*ctx_.prefs, data().gameType, tally);
}

// The match is over: its tally goes into the statistics and the history, the tally leaves the
// store, and the store is written out at once, stars and all, in one save.
void GameManager::RecordFinishedMatch() {
    if (!ctx_.prefs) return;
    stats::MatchTally& tally = MatchTallyNow();
    StoreMatchTally();
    // A count that ended the match in the middle of a hand is no hand played, but still a count.
    tally.earlier.biggestCount = std::max(tally.earlier.biggestCount, tally.currentBest);

    base::SystemClock systemClock;
    base::Clock& clock = ctx_.clock ? *ctx_.clock : systemClock;
    const StaticData& sd = data();
    stats::Stats record = stats_store::LoadStats(*ctx_.prefs, ctx_.log);
    stats::RecordMatch(record, tally,
                       {sd.gameType, sd.playerCount, sd.opponentLevel, sd.yourPoints,
                        sd.opponentPoints, clock.UtcUnixSeconds()});
    stats_store::StoreStats(*ctx_.prefs, record);
    stats_store::ClearTally(*ctx_.prefs, sd.gameType);
    ctx_.prefs->Save();
    tally = {};
}

plat::Routine GameManager::showEndOfGameContainer() {
    SetText(layout_.endOfHandTitle, Text(texts::kRoundEnd));
    FillScoreTable({layout_.endOfHandYouTitle, layout_.endOfHandOpponentTitle,
                    layout_.endOfHandYouRoundLabel, layout_.endOfHandOpponentRoundLabel,
                    layout_.endOfHandYouTotalLabel, layout_.endOfHandOpponentTotalLabel,
                    layout_.endOfHandYouHandCount, layout_.endOfHandOpponentHandCount,
                    layout_.endOfHandYouTotalCount, layout_.endOfHandOpponentTotalCount},
                   playersHandPoints, data());
    SetText(layout_.endOfHandRule, Text(texts::kTargetRule, "100", std::to_string(pointsTarget)));
    co_await plat::wait_seconds(0.5f);

    // Seat 1's leftover tiles are turned face up and its row slides into view (only seat 1,
    // also with four players).
    if (players.size() < 2 || players[1].idsInHand.empty()) {
        co_await plat::wait_seconds(1.0f);
    } else {
        const float wMain = widthDominoMainPlayerUI;
        const float wOpp = widthDominoOpponentsUI;
        // The tray behind the turned tiles hugs the row, so it darkens none of the board.
        {
            plat::Widget* row = layout_.topOpponentHand;
            const float c = row->localScale.x;
            const float n = static_cast<float>(players[1].idsInHand.size());
            const float length = (wOpp * n + 5 * (n - 1)) * c;
            plat::Widget* tray = layout_.shadowEndofhandTopPlayer;
            tray->sizeDelta = {length + 20, 2 * wOpp * c + 14};
            tray->anchoredPosition = {0, row->anchoredPosition.y + 0.27f * wMain * c};
            tray->SetActive(true);
        }
        for (int id : players[1].idsInHand) {
            const auto it = dominosUIRects.find(id);
            if (it == dominosUIRects.end()) continue;
            plat::Widget* w = it->second;
            // The faces and the line of a hand tile, at the opponents' smaller size.
            if (w->image()) w->image()->sprite = art::TileBodySprite(data().dominoIdx);
            const auto& v = dominoManagers[id].values;
            plat::Widget* f0 = w->CreateChild("face0");
            plat::Image* f0img = f0->AddImage();
            f0img->sprite = GetFaceSprite(v[0]);
            f0img->raycastTarget = false;
            f0->sizeDelta = {0.93f * wOpp, 0.93f * wOpp};
            f0->anchoredPosition = {0.47f * wOpp, 0};
            plat::Widget* f1 = w->CreateChild("face1");
            plat::Image* f1img = f1->AddImage();
            f1img->sprite = GetFaceSprite(v[1]);
            f1img->raycastTarget = false;
            f1->sizeDelta = {0.93f * wOpp, 0.93f * wOpp};
            f1->anchoredPosition = {-0.46f * wOpp, 0};
            plat::Widget* line = w->CreateChild("line");
            plat::Image* lineImg = line->AddImage();
            lineImg->sprite = art::kSpriteDividerLine;
            lineImg->raycastTarget = false;
            lineImg->color = lineColors[0];
            line->sizeDelta = {2 * wOpp / wMain, 0.8f * wOpp};
        }
        // The holder carries the row and its shadow, so both come down together.
        plat::Widget* holder = layout_.topOpponentHandHolder;
        const plat::Vec2 from = holder->anchoredPosition;
        const plat::Vec2 to = from - plat::Vec2{0, 0.87f * wMain};
        float t = 0;
        while (t < 1) {
            const float e = plat::bloopOut(engine().MotionProgress(t));
            holder->anchoredPosition = from + (to - from) * e;
            t += 2 * engine().deltaTime();
            co_await plat::next_frame();
        }
        holder->anchoredPosition = to;
    }

    plat::Widget* panel = layout_.endOfHandContainer;
    // The look-back at the deal, offered once the hand is over, when its deal is known (a hand
    // resumed from a record of an older version of the game has none).
    if (!panel->Find(kLookBackButton)) {
        plat::Widget* b = kit::Button(panel, kLookBackButton, {240, 60}, {0, -345}, kit::kGrey,
                                      Text(texts::kLookBack));
        b->onClick = [this] { ToggleLookBack(); };
    }
    panel->Find(kLookBackButton)
        ->SetActive(matchTally.currentHand == data().handCount && !matchTally.deal.empty());
    panel->SetActive(true);
    float t = 0;
    while (t < 1) {
        panel->anchoredPosition = {0,
                                   800 * plat::smoothInSmoothOut(engine().MotionProgress(t)) - 800};
        t += 2 * engine().deltaTime();
        co_await plat::next_frame();
    }
    panel->anchoredPosition = {0, 0};

    const bool allFives = data().gameType == static_cast<int>(GameType::AllFives);
    DisplayMsg(Text(allFives ? texts::kHandEndBannerAllFives : texts::kHandEndBanner), true);
    StartRoutine(IncrementScore());
}

plat::Routine GameManager::Celebrate() {
    // Confetti over the table and under the panel's body: pieces in the palette's colours fall
    // and turn for a little over two seconds. The pattern is fixed (it draws nothing from the
    // match's random source).
    static constexpr plat::Color kColours[] = {kit::kGold, kit::kGreen,  kit::kBlue,
                                               kit::kRed,  kit::kOrange, plat::kWhite};
    constexpr int kPieces = 48;
    constexpr float kSeconds = 2.4f;
    plat::Widget* container = layout_.endOfGameContainer;
    std::vector<plat::Widget*> pieces;
    std::vector<plat::Vec2> start, speed;
    std::vector<float> spin;
    for (int i = 0; i < kPieces; ++i) {
        const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
        const float u = static_cast<float>(h % 1000) / 1000.0f;
        const float v = static_cast<float>((h / 1000) % 1000) / 1000.0f;
        plat::Widget* p =
            kit::ImageNode(container, "confetti_" + std::to_string(i), art::kSpriteWhitePixel,
                           {10 + 8 * v, 18 - 6 * u}, {0, 0}, kColours[i % std::size(kColours)]);
        p->SetSiblingIndex(0);  // under the panel's body
        start.push_back({(u - 0.5f) * screenSizeUI.x, screenSizeUI.y / 2 + 20 + v * 200});
        speed.push_back({(v - 0.5f) * 120, -(screenSizeUI.y * 0.45f + u * screenSizeUI.y * 0.3f)});
        spin.push_back((u - 0.5f) * 720);
        pieces.push_back(p);
    }
    celebrating = true;
    float t = 0;
    while (t < kSeconds) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            pieces[i]->anchoredPosition = start[i] + speed[i] * t;
            pieces[i]->localRotation = spin[i] * t;
        }
        t += engine().deltaTime();
        co_await plat::next_frame();
    }
    for (plat::Widget* p : pieces) p->Destroy();
    celebrating = false;
}

plat::Routine GameManager::IncrementScore() {
    // A count-up already running (the pop-up's, just before the hand ended): start a frame
    // later and run alongside; both end on the same scores.
    if (incrementingScore) co_await plat::next_frame();

    plat::Text* topYou = layout_.yourPointsCount;
    plat::Text* topOpp = layout_.yourOpponentCount;
    plat::Text* panelYou = layout_.endOfHandYouTotalCount;
    plat::Text* panelOpp = layout_.endOfHandOpponentTotalCount;
    int shownYou = ShownNumber(topYou);
    int shownOpp = ShownNumber(topOpp);
    const StaticData& sd = data();
    if (shownYou == sd.yourPoints && shownOpp == sd.opponentPoints) co_return;

    incrementingScore = true;
    // The scores are read afresh at every step: a hand-end award may land while the pop-up's
    // count is still running.
    CountUp count = StartCountUp(shownYou, shownOpp, sd.yourPoints, sd.opponentPoints);
    while (StepCountUp(count, sd.yourPoints, sd.opponentPoints)) {
        for (plat::Text* t : {topYou, panelYou}) SetText(t, std::to_string(count.shownYou));
        for (plat::Text* t : {topOpp, panelOpp}) SetText(t, std::to_string(count.shownOpp));
        co_await plat::wait_seconds(0.1f);
    }
    for (plat::Text* t : {topYou, panelYou}) SetText(t, std::to_string(sd.yourPoints));
    for (plat::Text* t : {topOpp, panelOpp}) SetText(t, std::to_string(sd.opponentPoints));
    incrementingScore = false;
}

void GameManager::ToggleLookBack() {
    // Nothing hidden is shown while the hand is played.
    if (!handEnded) return;
    plat::Widget* panel = layout_.endOfHandContainer;
    if (plat::Widget* open = panel->Find(kLookBackView)) {
        open->Destroy();
        return;
    }
    const std::vector<std::vector<int>>& deal = matchTally.deal;
    if (matchTally.currentHand != data().handCount || deal.empty()) return;
    PlaySound("click", 0.8f);

    // Over the panel's body: a row of tiles per seat, as each seat held them at the deal.
    plat::Widget* view = kit::PanelBody(panel, kLookBackView, {540, 500}, {0, -60});
    kit::TextNode(view, "look_back_title", {500, 44}, {0, 215}, 30, kit::kGold,
                  Text(texts::kLookBackTitle));
    const float w = 34;  // a tile is 2w by w
    const float rowStep = deal.size() > 2 ? 100 : 150;
    for (size_t seat = 0; seat < deal.size(); ++seat) {
        const int s = static_cast<int>(seat);
        const float y = 140 - rowStep * static_cast<float>(seat);
        const int label = s == 0                                   ? texts::kYou
                          : SideOfSeat(s, data().playerCount) == 0 ? texts::kLookBackPartner
                                                                   : texts::kOpponent;
        kit::TextNode(view, "look_back_seat_" + std::to_string(s), {500, 30}, {0, y}, 22,
                      plat::kWhite, Text(label));
        const std::vector<int>& tiles = deal[seat];
        const float rowWidth = static_cast<float>(tiles.size()) * (2 * w + 6) - 6;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const int id = tiles[i];
            const std::array<int, 2> pips = TileValues(id);
            const float x = -rowWidth / 2 + w + static_cast<float>(i) * (2 * w + 6);
            plat::Widget* tile =
                kit::ImageNode(view, "look_back_tile_" + std::to_string(id),
                               art::TileBodySprite(data().dominoIdx), {2 * w, w}, {x, y - 40});
            kit::ImageNode(tile, "face0", GetFaceSprite(pips[0]), {0.93f * w, 0.93f * w},
                           {-0.5f * w, 0});
            kit::ImageNode(tile, "face1", GetFaceSprite(pips[1]), {0.93f * w, 0.93f * w},
                           {0.5f * w, 0});
            kit::ImageNode(tile, "line", art::kSpriteDividerLine, {2, 0.8f * w}, {0, 0},
                           lineColors[0]);
        }
    }
}

void GameManager::ContinueBtn() {
    PlaySound("click", 0.8f);
    // The time spent on the end-of-hand panel is play time too.
    StoreMatchTally();
    // A count resumed from a damaged record may already sit at the top of the int range.
    if (data().handCount < std::numeric_limits<int>::max()) ++data().handCount;
    movingToNextHand = true;
    // The next Draw or Block hand opens with the seat after this one.
    data().playerTurn = playerTurn;
    StartRoutine(AnimationLoadingContainer(true));
    StartRoutine(WaitAndLoadScene());
}

void GameManager::RestartGame() {
    if (ctx_.prefs) {
        ctx_.prefs->SetInt(keys::kShowFullScreen, 1);
        ctx_.prefs->Save();
        const std::string key = keys::SavedGameKey(data().gameType);
        if (ctx_.prefs->HasKey(key)) ctx_.prefs->DeleteKey(key);
    }
    data().RefreshDataForNewGame();
    engine().scenes().LoadScene(kTableScene);
}
