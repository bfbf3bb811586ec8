/*
 * Turns integer text keys into the words the player reads or a screen reader speaks. The English
 * sentences and labels are built into a hash table first, and choosing another language writes its
 * translations over them, so a key that a translation lacks still answers in English. One
 * registered object serves the whole program through the free Text functions, which look it up
 * anew at each call and fall back to a private English table when none is registered. Registering
 * loads English, so a language has to be chosen after that step, not before it.
 */
#include "table/language.h"

#include <algorithm>
#include <utility>

#include "table/translations.h"

// A plain pointer that owns nothing: Register sets it and the destructor of the same object clears
// it. Null is a normal state, in which Text answers from the fallback table.
Language* Language::instance = nullptr;

// The first object to register wins. A second one gets false and its table is not loaded here,
// while the registered one carries on untouched. Calling this again on the registered object
// succeeds but reloads English, which drops a language chosen earlier.
bool Language::Register() {
    if (instance != nullptr && instance != this) return false;
    instance = this;
    LoadLanguage();
    return true;
}

// The check matters for an object that Register refused: its end must not unhook the one in use.
// Once the registered object is gone, Text answers in English and another object can register.
Language::~Language() {
    if (instance == this) instance = nullptr;
}

// Rebuilds the whole table in English, whatever language it held before. Some texts carry a sample
// value or a placeholder, such as the 10 in kYouScore or {n} in kMinutesAgo, which Get can
// exchange for the real value. Changing such a sample here means changing the search text its
// callers pass too, or the sample stays in the sentence.
void Language::LoadLanguage() {
    // Built once and reused by every later load. The table gets its own copies of these strings,
    // so a translation written over them leaves the English source intact for the next reload.
    static const std::pair<int, const char*> kEntries[] = {
        {texts::kFirstPlayerHighestDouble, "The player with the highest double domino starts"},
        {texts::kYouPass, "No more valid move\nYou have to pass"},
        {texts::kOpponentPasses, "No valid move\nYour opponent has to pass"},
        {texts::kSpinnerLaid,
         "The Spinner has been posed.\nThe Spinner can be connected to 4 other dominoes"},
        {texts::kBoneyardOpened, ""},
        {texts::kDominoWon, "Domino!\nYou won this round!"},
        {texts::kDominoLost, "Domino!\nYou lost this round"},
        {texts::kFirstPlayerMostDots,
         "In the absence of doubles, the domino with the most dots starts"},
        {texts::kBlockedTwoPlayers, "Blocked! The player with the lowest dots on dominoes win"},
        {texts::kBlockedTeams, "Blocked! The team with the lowest dots on dominoes win"},
        {texts::kYourTurn, "It's your turn"},
        {texts::kThisRound, "This Round"},
        {texts::kYourPoints, "Your\npoints"},
        {texts::kYourOpponent, "Your\nopponent"},
        {texts::kTotal, "Total"},
        {texts::kRoundEnd, "Round end"},
        {texts::kHandEndBanner, ""},
        {texts::kHandEndBannerAllFives, ""},
        {texts::kTargetRule, "First player to 100 points wins the game"},
        {texts::kOpponentDraws, ""},
        {texts::kYou, "You"},
        {texts::kOpponent, "Opponent"},
        {texts::kYouWon, "You Won!"},
        {texts::kYouLose, "You lose"},
        {texts::kYouScore, "10 is a multiple of 5.\nYou score!"},
        {texts::kOpponentScores, "10 is a multiple of 5.\nThe opponent score!"},
        {texts::kPlayersChoice, "Players"},
        {texts::kLevelChoice, "Level"},
        {texts::kLevelEasy, "Easy"},
        {texts::kLevelMedium, "Medium"},
        {texts::kLevelHard, "Hard"},
        {texts::kYouAndPartner, "You & partner"},
        {texts::kOpponents, "Opponents"},
        {texts::kStoreNoticeTitle, "Not saved"},
        {texts::kStoreSaveFailed,
         "Your progress could not be saved on this device. Stars, settings and the match in "
         "play may be lost when you leave."},
        {texts::kStoreNotSaving,
         "Your saved progress could not be read. It is kept untouched, the game uses default "
         "settings, and nothing will be saved this time."},
        {texts::kStoreReadOnly,
         "Your progress file is read-only. It is kept as it is, and nothing will be saved "
         "this time."},
        {texts::kLargeTilesOn, "Larger tiles: on"},
        {texts::kLargeTilesOff, "Larger tiles: off"},
        {texts::kYouStartWithDouble, "You start with 6-6"},
        {texts::kOpponentStartsWithDouble, "Your opponent starts with 6-6"},
        {texts::kPartnerStartsWithDouble, "Your partner starts with 6-6"},
        {texts::kYouStartWithHeaviest, "No doubles: you start with the heaviest tile, 6-6"},
        {texts::kOpponentStartsWithHeaviest,
         "No doubles: your opponent starts with the heaviest tile, 6-6"},
        {texts::kPartnerStartsWithHeaviest,
         "No doubles: your partner starts with the heaviest tile, 6-6"},
        {texts::kYouOpenThisRound, "You open this round"},
        {texts::kOpponentOpensThisRound, "Your opponent opens this round"},
        {texts::kPartnerOpensThisRound, "Your partner opens this round"},
        {texts::kTurnMarkerYou, "Your turn"},
        {texts::kTurnMarkerOpponent, "Opponent is thinking..."},
        {texts::kTurnMarkerPartner, "Partner is thinking..."},
        {texts::kTurnMarkerSide, "Thinking..."},
        {texts::kBoneyardTapToDraw, "Tap a tile to draw it"},
        {texts::kDragOntoTarget, "Drag the tile onto a highlighted target"},
        {texts::kTargetLabel, "Target"},
        {texts::kHowToPlay, "How to play"},
        {texts::kHowToPlayDraw,
         "Each of you gets 7 tiles; the highest double opens the first round.\n\n"
         "Lay a tile whose end matches an open end of the line.\n\n"
         "No match? Draw from the boneyard until you can play.\n\n"
         "Lay your last tile to win the round: you score the dots left in the other "
         "hands. If nobody can play, the fewest dots win.\n\n"
         "First to 100 points wins the match."},
        {texts::kHowToPlayBlock,
         "Each of you gets 7 tiles; the highest double opens the first round.\n\n"
         "Lay a tile whose end matches an open end of the line.\n\n"
         "There is no boneyard: with no match you pass.\n\n"
         "Lay your last tile to win the round: you score the dots left in the other "
         "hands. If nobody can play, the fewest dots win.\n\n"
         "First to 100 points wins the match."},
        {texts::kHowToPlayAllFives,
         "Play as in Draw, drawing from the boneyard when you cannot match.\n\n"
         "The first double is the spinner: tiles join it on all four sides.\n\n"
         "When the open ends add up to a multiple of 5, you score that sum at once. Drag a "
         "tile onto a target to lay it.\n\n"
         "A round won scores the dots left in the other hands, rounded to a multiple of 5.\n\n"
         "First to 150 points wins the match."},
        {texts::kNewMatchTitle, "New match"},
        {texts::kReplaceSavedMatch, "A new match replaces the match saved in this mode."},
        {texts::kReplace, "Replace"},
        {texts::kCancel, "Cancel"},
    };
    // The screens' own labels.
    static const std::pair<int, const char*> kLabels[] = {
        {texts::kLoading, "Loading..."},
        {texts::kGameTitle, "Dominoes"},
        {texts::kModeDraw, "Draw"},
        {texts::kModeBlock, "Block"},
        {texts::kModeAllFives, "All Fives"},
        {texts::kNewMatch, "New Match"},
        {texts::kResume, "Resume"},
        {texts::kTableDesigns, "Table"},
        {texts::kTileDesigns, "Tiles"},
        {texts::kNever, "Never"},
        {texts::kLater, "Later"},
        {texts::kSend, "Send"},
        {texts::kOk, "OK"},
        {texts::kRateTitle, "Rate Game"},
        {texts::kRatePrompt, "Enjoying the game?\nTell us with a few stars!"},
        {texts::kRound, "Round"},
        {texts::kBoneyard, "Boneyard"},
        {texts::kPaused, "Paused"},
        {texts::kMenu, "Menu"},
        {texts::kContinue, "Continue"},
        {texts::kMatchWon, "You won!"},
        {texts::kMatchLost, "You lost"},
        {texts::kNewMatchAfterEnd, "New match"},
        {texts::kJustNow, "just now"},
        {texts::kMinuteAgo, "1 minute ago"},
        {texts::kMinutesAgo, "{n} minutes ago"},
        {texts::kHourAgo, "1 hour ago"},
        {texts::kHoursAgo, "{n} hours ago"},
        {texts::kDayAgo, "1 day ago"},
        {texts::kDaysAgo, "{n} days ago"},
        {texts::kLanguageName, "English"},
        {texts::kLanguageLabel, "Language"},
        {texts::kReducedMotionOn, "Less motion: on"},
        {texts::kReducedMotionOff, "Less motion: off"},
        {texts::kSayPip0, "blank"},
        {texts::kSayPip0 + 1, "one"},
        {texts::kSayPip0 + 2, "two"},
        {texts::kSayPip0 + 3, "three"},
        {texts::kSayPip0 + 4, "four"},
        {texts::kSayPip0 + 5, "five"},
        {texts::kSayPip0 + 6, "six"},
        {texts::kSayTile, "{a}-{b}"},
        {texts::kSayDouble, "double {a}"},
        {texts::kSayYouLaid, "You laid {tile} on the {n}"},
        {texts::kSayOpponentLaid, "Opponent laid {tile} on the {n}"},
        {texts::kSayPartnerLaid, "Your partner laid {tile} on the {n}"},
        {texts::kSayYouStarted, "You laid {tile} to start"},
        {texts::kSayOpponentStarted, "Opponent laid {tile} to start"},
        {texts::kSayPartnerStarted, "Your partner laid {tile} to start"},
        {texts::kSayYouDrew, "You drew {tile}"},
        {texts::kSayOpponentDrew, "Opponent drew a tile"},
        {texts::kSayPartnerDrew, "Your partner drew a tile"},
        {texts::kSayYouPass, "You pass"},
        {texts::kSayOpponentPasses, "Opponent passes"},
        {texts::kSayPartnerPasses, "Your partner passes"},
        {texts::kSayYourTurn, "Your turn"},
        {texts::kSayOpponentsTurn, "Opponent's turn"},
        {texts::kSayPartnersTurn, "Your partner's turn"},
        {texts::kSayYouScore, "You score {n}"},
        {texts::kSayOpponentScores, "Opponent scores {n}"},
        {texts::kSayScores, "Score: you {a}, opponent {b}"},
        {texts::kSayMatchWon, "You won the match"},
        {texts::kSayMatchLost, "You lost the match"},
        {texts::kSayCanGo, "{tile}, can go on the {n}"},
        {texts::kSayCanGoEither, "{tile}, can go on the {n} or the {m}"},
        {texts::kSayCanGoPlaces, "{tile}, can go in {count} places"},
        {texts::kSayStartsTheBoard, "{tile}, starts the board"},
        {texts::kSayOnThe, "on the {n}"},
        {texts::kSayBoneyardTile, "boneyard tile {n} of {count}"},
        {texts::kStatsTitle, "Statistics"},
        {texts::kStatsToday, "today"},
        {texts::kStatsYesterday, "yesterday"},
        {texts::kStatsWon, "Won"},
        {texts::kStatsLost, "Lost"},
        {texts::kStatsMatches, "Matches"},
        {texts::kStatsHands, "Hands"},
        {texts::kStatsHandsWon, "Hands won"},
        {texts::kStatsDominoes, "Won by domino"},
        {texts::kStatsBlocked, "Won blocked"},
        {texts::kStatsPointsFor, "Points for"},
        {texts::kStatsPointsAgainst, "Points against"},
        {texts::kStatsBestMargin, "Best margin"},
        {texts::kStatsStreak, "Streak"},
        {texts::kStatsBestStreak, "Best streak"},
        {texts::kStatsBiggestCount, "Biggest count"},
        {texts::kStatsWinRate, "Win rate by level"},
        {texts::kStatsHistory, "Last matches"},
        {texts::kStatsNoMatches, "No finished match yet"},
        {texts::kStatsReset, "Reset"},
        {texts::kStatsResetQuestion, "Clear every statistic and the match history?"},
        {texts::kStatsAllTables, "All tables"},
        {texts::kStatsPlayers, "10 players"},
        {texts::kLookBackPartner, "Partner"},
        {texts::kLookBack, "Look back"},
        {texts::kLookBackTitle, "The hands at the deal"},
        {texts::kYes, "Yes"},
        {texts::kNo, "No"},
        {texts::kStatsPlayTime, "1:05"},
        {texts::kStatsHandsPlayed, "hands: 10"},
    };
    // Filled on the side and moved in only when complete, so a failed allocation halfway leaves
    // the old table whole. Starting from an empty map also ensures that no text of the previous
    // language survives.
    std::unordered_map<int, std::string> fresh;
    // emplace keeps the text already there when a key comes twice. A label whose number is also
    // used in kEntries would therefore be dropped without a sign, so the two lists must not share
    // keys.
    for (const auto& [key, text] : kEntries) fresh.emplace(key, text);
    for (const auto& [key, text] : kLabels) fresh.emplace(key, text);
    dictionary = std::move(fresh);
    // Keeps the reported code in step with the texts just loaded. This relies on English being the
    // first entry of kLanguageCodes; reordering that list would label the English table with
    // another language's code.
    code_ = kLanguageCodes[0];
}

// An unknown code is refused before anything is changed, so the current language stays in force
// and the caller only sees false.
bool Language::SetLanguage(std::string_view code) {
    const auto known = std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code);
    if (known == kLanguageCodes.end()) return false;
    // Going back to English first is what makes gaps harmless. Without it, switching from one
    // translation to another would leave the first one's text under each key the second does not
    // cover.
    LoadLanguage();
    for (const auto& [key, text] : TranslationOf(code)) {
        // Only keys the English table has: a stray key of a translation stays unseen.
        auto it = dictionary.find(key);
        // Assigning through the iterator can only replace a text, whereas operator[] would add the
        // key. The set of keys therefore stays the same in every language, and Keys gives the same
        // answer before and after a switch.
        if (it != dictionary.end()) it->second = text;
    }
    // Has to follow LoadLanguage, which has just set the code to the first language. Reading it
    // from the list's own entry means it does not depend on how long the caller's characters live.
    code_ = *known;
    return true;
}

// Sorted because an unordered_map promises no order, and the result should not vary with hashing.
// The caller gets its own list, which later language changes do not touch.
std::vector<int> Language::Keys() const {
    std::vector<int> keys;
    keys.reserve(dictionary.size());
    for (const auto& entry : dictionary) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Looks up a text and, if asked, swaps each occurrence of one search string for another. An
// unknown key gives an empty string, the same answer as a key whose text is empty. One call fills
// one placeholder: a text such as kSayCanGoEither, with {tile}, {n} and {m}, needs the other two
// filled in the returned string.
std::string Language::Get(int key, std::optional<std::string_view> replace,
                          std::optional<std::string_view> by) const {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return "";
    // An empty search string would match at every position without moving pos forward, and the
    // loop below would never end. An empty by is allowed and simply removes the matches.
    if (!replace || !by || replace->empty()) return it->second;
    std::string out;
    const std::string& text = it->second;
    // Start of the part not yet copied. With "{n} minutes ago", {n} and 5, the first hit is at 0,
    // so "5" is appended and pos becomes 3; the next search fails and the tail gives "5 minutes
    // ago".
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(*replace, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(*by);
        // Steps past the match in the source text, so inserted words are never searched
        // themselves. Replacing a string by one that contains it, say 1 by 10, still ends.
        pos = hit + replace->size();
    }
    // Copies what follows the last match. When nothing matched, pos is still 0 and the text comes
    // back unchanged.
    out.append(text, pos, std::string::npos);
    return out;
}

namespace {
// Before the long-lived table exists (or in a test that makes none), the English table.
const Language& Current() {
    if (Language::instance) return *Language::instance;
    // Made on the first call that finds no registered object, and only once, even if several
    // threads arrive together.
    static const Language* const english = [] {
        auto* l = new Language;  // lives as long as the program: no order of destruction
        // Loaded directly instead of through Register, so that instance stays null and the real
        // table can still register later.
        l->LoadLanguage();
        return l;
    }();
    return *english;
}
}  // namespace

// Returns a copy in the language current at the call. A string kept by a screen does not follow a
// later switch; it has to be asked for again.
std::string Text(int key) {
    return Current().Get(key);
}

// Text(texts::kYouScore, "10", "25") gives "25 is a multiple of 5." and the line after it in
// English. A translation must contain the same search string, here 10, or its text is returned
// with nothing filled in.
std::string Text(int key, std::string_view replace, std::string_view by) {
    return Current().Get(key, replace, by);
}
