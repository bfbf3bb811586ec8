#pragma once
// The keys of the screens' own labels (buttons, titles, time phrases), beside the sentences of
// match/text_keys.h in the same text table, so every language the table is written in covers
// them too. Numbers from 300 up.

#include <cstdint>

namespace texts {

inline constexpr int32_t kLoading = 300;    // the loading screen
inline constexpr int32_t kGameTitle = 301;  // the menu's title
inline constexpr int32_t kModeDraw = 302;   // the menu's mode buttons
inline constexpr int32_t kModeBlock = 303;
inline constexpr int32_t kModeAllFives = 304;
inline constexpr int32_t kNewMatch = 305;          // mode panel
inline constexpr int32_t kResume = 306;            // mode panel, pause panel
inline constexpr int32_t kTableDesigns = 307;      // design panel: the backgrounds
inline constexpr int32_t kTileDesigns = 308;       // design panel: the tile designs
inline constexpr int32_t kNever = 309;             // rating prompt
inline constexpr int32_t kLater = 310;             // rating prompt
inline constexpr int32_t kSend = 311;              // rating prompt
inline constexpr int32_t kOk = 312;                // message box
inline constexpr int32_t kRateTitle = 313;         // rating prompt's title
inline constexpr int32_t kRatePrompt = 314;        // rating prompt's question
inline constexpr int32_t kRound = 315;             // top bar: the hand number
inline constexpr int32_t kBoneyard = 316;          // boneyard panel's title
inline constexpr int32_t kPaused = 317;            // pause panel's title
inline constexpr int32_t kMenu = 318;              // pause and end-of-match panels
inline constexpr int32_t kContinue = 319;          // end-of-hand panel
inline constexpr int32_t kMatchWon = 320;          // end-of-match panel
inline constexpr int32_t kMatchLost = 321;         // end-of-match panel
inline constexpr int32_t kNewMatchAfterEnd = 322;  // end-of-match panel
inline constexpr int32_t kJustNow = 323;           // time phrases; "{n}" is the count
inline constexpr int32_t kMinuteAgo = 324;
inline constexpr int32_t kMinutesAgo = 325;
inline constexpr int32_t kHourAgo = 326;
inline constexpr int32_t kHoursAgo = 327;
inline constexpr int32_t kDayAgo = 328;
inline constexpr int32_t kDaysAgo = 329;
inline constexpr int32_t kLanguageName = 330;      // the language's own name, in itself
inline constexpr int32_t kLanguageLabel = 331;     // the settings switch's label
inline constexpr int32_t kReducedMotionOn = 332;   // the less-motion switch, on
inline constexpr int32_t kReducedMotionOff = 333;  // ... off

// What a screen reader is told (the table's announcements). "{a}", "{b}", "{n}", "{m}", "{tile}",
// "{count}" are filled in.
inline constexpr int32_t kSayPip0 = 340;    // the pip counts' names: 340 + pips
inline constexpr int32_t kSayTile = 347;    // a tile by its two halves
inline constexpr int32_t kSayDouble = 348;  // a double
inline constexpr int32_t kSayYouLaid = 349;
inline constexpr int32_t kSayOpponentLaid = 350;
inline constexpr int32_t kSayPartnerLaid = 351;
inline constexpr int32_t kSayYouStarted = 352;
inline constexpr int32_t kSayOpponentStarted = 353;
inline constexpr int32_t kSayPartnerStarted = 354;
inline constexpr int32_t kSayYouDrew = 355;
inline constexpr int32_t kSayOpponentDrew = 356;
inline constexpr int32_t kSayPartnerDrew = 357;
inline constexpr int32_t kSayYouPass = 358;
inline constexpr int32_t kSayOpponentPasses = 359;
inline constexpr int32_t kSayPartnerPasses = 360;
inline constexpr int32_t kSayYourTurn = 361;
inline constexpr int32_t kSayOpponentsTurn = 362;
inline constexpr int32_t kSayPartnersTurn = 363;
inline constexpr int32_t kSayYouScore = 364;
inline constexpr int32_t kSayOpponentScores = 365;
inline constexpr int32_t kSayScores = 366;  // the match score after a hand
inline constexpr int32_t kSayMatchWon = 367;
inline constexpr int32_t kSayMatchLost = 368;
inline constexpr int32_t kSayCanGo = 369;           // a focused tile with one target
inline constexpr int32_t kSayCanGoEither = 370;     // ... with two
inline constexpr int32_t kSayCanGoPlaces = 371;     // ... with more
inline constexpr int32_t kSayStartsTheBoard = 372;  // a focused tile on an empty board
inline constexpr int32_t kSayOnThe = 373;           // a focused target
inline constexpr int32_t kSayBoneyardTile = 374;    // a focused boneyard tile

}  // namespace texts
