#pragma once
// Every key the app keeps in the preferences store, spelled once. The store itself is
// plat::PrefsStore; an integer that was never written reads as 0. The keys live beside the
// table because the table writes some of them (the saved match, stars, the interstitial flag);
// the shell reads and writes the rest.

#include <string>

namespace keys {

inline constexpr const char* kStars = "stars";          // int: stars earned by won matches
inline constexpr const char* kBgIdx = "bgIdx";          // int 0..5: chosen background
inline constexpr const char* kDominoIdx = "dominoIdx";  // int 0..5: chosen tile design
inline constexpr const char* kPurchases = "purchases";  // string: owned designs (read only)
inline constexpr const char* kNoSound = "nosound";      // int 1: effects off
inline constexpr const char* kNoMusic = "nomusic";      // int 1: music off
inline constexpr const char* kShowFullScreen = "ShowFullScreen";  // int 0/1: interstitial chance
inline constexpr const char* kAppOpenAds = "AppOpneAds";  // int 0/1: app-open chance after launch
inline constexpr const char* kRating = "Rating";          // int 1: never ask for a rating again
inline constexpr const char* kRateCalls = "ratecalls";    // int 0..5: chances since last prompt
inline constexpr const char* kReducedMotion = "reducedMotion";  // int 1: less motion asked
inline constexpr const char* kLanguage = "language";  // string "en", "es", "pt", "fr": chosen
inline constexpr const char* kStats = "stats";        // string: the record of play (match/stats.h)
inline constexpr const char* kLargeTiles = "largeTiles";  // int 1: the player's hand tiles larger

// "savedgame_" followed by the mode number: the saved match of that mode.
inline std::string SavedGameKey(int mode) {
    return "savedgame_" + std::to_string(mode);
}

// "players_" followed by the mode number: int 2 or 4, the table size chosen for that mode.
inline std::string PlayersKey(int mode) {
    return "players_" + std::to_string(mode);
}

// "level_" followed by the mode number: string "easy", "medium" or "hard", the computer
// seats' level chosen for that mode.
inline std::string LevelKey(int mode) {
    return "level_" + std::to_string(mode);
}

// "statsmatch_" followed by the mode number: the tally of that mode's match in progress.
inline std::string MatchTallyKey(int mode) {
    return "statsmatch_" + std::to_string(mode);
}

}  // namespace keys
