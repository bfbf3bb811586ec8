#pragma once
// The keys of the text table, named. Each sentence the game shows is looked up by its integer
// key (Language::Get); the numbers are the table's and never change. They live beside the rules
// because the end of a hand names its message by key; the table, the hint banner, the end
// panels and the menu's saved-match summary use the same names.

#include <cstdint>

#include "match/level.h"

namespace texts {

inline constexpr int32_t kFirstPlayerHighestDouble = 0;  // some hand holds a double
inline constexpr int32_t kYouPass = 2;                   // the player has no move
inline constexpr int32_t kOpponentPasses = 3;            // an opponent has no move
inline constexpr int32_t kSpinnerLaid = 4;               // All Fives: the spinner is on the board
inline constexpr int32_t kBoneyardOpened = 5;            // empty text
inline constexpr int32_t kDominoWon = 6;                 // the local side laid its last tile
inline constexpr int32_t kDominoLost = 7;                // the opposing side laid its last tile
inline constexpr int32_t kFirstPlayerMostDots = 8;       // no hand holds a double
inline constexpr int32_t kBlockedTwoPlayers = 9;         // blocked hand, two players
inline constexpr int32_t kBlockedTeams = 10;             // blocked hand, four players (two sides)
inline constexpr int32_t kYourTurn = 11;                 // the turn reminder
inline constexpr int32_t kThisRound = 12;                // end panels, saved-match summary
inline constexpr int32_t kYourPoints = 13;               // end panels
inline constexpr int32_t kYourOpponent = 14;             // end panels
inline constexpr int32_t kTotal = 15;                    // end panels
inline constexpr int32_t kRoundEnd = 16;                 // end-of-hand panel title
inline constexpr int32_t kHandEndBanner = 18;            // empty text; Draw and Block
inline constexpr int32_t kHandEndBannerAllFives = 19;    // empty text
inline constexpr int32_t kTargetRule = 20;               // "100" is replaced by the target
inline constexpr int32_t kOpponentDraws = 23;            // empty text
inline constexpr int32_t kYou = 33;                      // saved-match summary
inline constexpr int32_t kOpponent = 34;                 // saved-match summary
inline constexpr int32_t kYouWon = 45;                   // shown by no screen
inline constexpr int32_t kYouLose = 46;                  // shown by no screen
inline constexpr int32_t kYouScore = 55;                 // All Fives pop-up: "10" is the points
inline constexpr int32_t kOpponentScores = 56;           // the same for the opposing side
inline constexpr int32_t kPlayersChoice = 150;           // mode panel: the table size row
inline constexpr int32_t kLevelChoice = 151;             // mode panel row, top bar: the level
inline constexpr int32_t kLevelEasy = 152;               // the three levels' names
inline constexpr int32_t kLevelMedium = 153;
inline constexpr int32_t kLevelHard = 154;
inline constexpr int32_t kYouAndPartner = 155;  // top bar, four players: your side
inline constexpr int32_t kOpponents = 156;      // top bar, four players: the other side

// What the player is told about the store (the message box, once per run).
inline constexpr int32_t kStoreNoticeTitle = 200;
inline constexpr int32_t kStoreSaveFailed = 201;  // a save could not be written
inline constexpr int32_t kStoreNotSaving = 202;   // damaged or no store: nothing saved
inline constexpr int32_t kStoreReadOnly = 203;    // the store file is read-only

// The pause panel's larger-tiles switch.
inline constexpr int32_t kLargeTilesOn = 220;
inline constexpr int32_t kLargeTilesOff = 221;

// The key of a level's name as the player reads it ("Easy", "Medium", "Hard").
inline constexpr int32_t LevelNameKey(Level level) {
    switch (level) {
        case Level::Medium:
            return kLevelMedium;
        case Level::Hard:
            return kLevelHard;
        case Level::Easy:
            break;
    }
    return kLevelEasy;
}
inline constexpr int32_t kHowToPlay = 101;      // the rules page's title and button
inline constexpr int32_t kHowToPlayDraw = 102;  // the rules page of each mode
inline constexpr int32_t kHowToPlayBlock = 103;
inline constexpr int32_t kHowToPlayAllFives = 104;
inline constexpr int32_t kNewMatchTitle = 105;  // New Match over a saved match
inline constexpr int32_t kReplaceSavedMatch = 106;
inline constexpr int32_t kReplace = 107;  // its confirming button
inline constexpr int32_t kCancel = 108;   // its other button

// The rules page of mode 0 (Draw), 1 (Block) or 2 (All Fives).
inline constexpr int32_t HowToPlayKey(int mode) {
    return mode == 1 ? kHowToPlayBlock : mode == 2 ? kHowToPlayAllFives : kHowToPlayDraw;
}

// The table's own messages. "6-6" is replaced by the tile, high half first.
inline constexpr int32_t kYouStartWithDouble = 125;  // the opening seat and its double
inline constexpr int32_t kOpponentStartsWithDouble = 126;
inline constexpr int32_t kPartnerStartsWithDouble = 127;
inline constexpr int32_t kYouStartWithHeaviest = 128;  // no double dealt: the heaviest tile
inline constexpr int32_t kOpponentStartsWithHeaviest = 129;
inline constexpr int32_t kPartnerStartsWithHeaviest = 130;
inline constexpr int32_t kYouOpenThisRound = 131;  // a later Draw or Block hand
inline constexpr int32_t kOpponentOpensThisRound = 132;
inline constexpr int32_t kPartnerOpensThisRound = 133;
inline constexpr int32_t kTurnMarkerYou = 134;  // the lasting turn marker
inline constexpr int32_t kTurnMarkerOpponent = 135;
inline constexpr int32_t kTurnMarkerPartner = 136;
inline constexpr int32_t kBoneyardTapToDraw = 137;  // the boneyard panel's instruction
inline constexpr int32_t kDragOntoTarget = 138;     // All Fives: a quick tap lays nothing
inline constexpr int32_t kTargetLabel = 139;        // top bar: the label over the target points

// The record of play: the statistics panel and the end-of-hand look-back.
inline constexpr int32_t kStatsTitle = 170;      // the statistics panel
inline constexpr int32_t kStatsToday = 171;      // history: a match of today, before its time
inline constexpr int32_t kStatsYesterday = 172;  // history: a match of the day before
inline constexpr int32_t kStatsWon = 173;        // history and table
inline constexpr int32_t kStatsLost = 174;       // history and table
inline constexpr int32_t kStatsMatches = 175;
inline constexpr int32_t kStatsHands = 176;
inline constexpr int32_t kStatsHandsWon = 177;
inline constexpr int32_t kStatsDominoes = 178;
inline constexpr int32_t kStatsBlocked = 179;
inline constexpr int32_t kStatsPointsFor = 180;
inline constexpr int32_t kStatsPointsAgainst = 181;
inline constexpr int32_t kStatsBestMargin = 182;
inline constexpr int32_t kStatsStreak = 183;
inline constexpr int32_t kStatsBestStreak = 184;
inline constexpr int32_t kStatsBiggestCount = 185;  // All Fives only
inline constexpr int32_t kStatsWinRate = 186;
inline constexpr int32_t kStatsHistory = 187;
inline constexpr int32_t kStatsNoMatches = 188;
inline constexpr int32_t kStatsReset = 189;
inline constexpr int32_t kStatsResetQuestion = 190;  // the reset's question
inline constexpr int32_t kStatsAllTables = 191;      // table size choice
inline constexpr int32_t kStatsPlayers = 192;        // "10" is replaced by the table size
inline constexpr int32_t kLookBackPartner = 193;
inline constexpr int32_t kLookBack = 194;  // end-of-hand panel: the hands at the deal
inline constexpr int32_t kLookBackTitle = 195;
inline constexpr int32_t kYes = 196;  // the message box's answers to a question
inline constexpr int32_t kNo = 197;
inline constexpr int32_t kStatsPlayTime = 198;     // history: "1:05" is replaced by the play time
inline constexpr int32_t kStatsHandsPlayed = 199;  // history: "10" is replaced by the count

// Under a side seat's row at a table of four: that seat is thinking.
inline constexpr int32_t kTurnMarkerSide = 240;

}  // namespace texts
