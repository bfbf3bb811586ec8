#pragma once
// The saved match: the compact JSON record stored under "savedgame_" + mode, its parsed form,
// and the check that decides whether a stored record can be resumed.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "match/level.h"
#include "match/levels.h"
#include "match/records.h"

// One laid tile of the record: its id and the tile it was attached to (0 for the first).
using LaidEntry = std::pair<int, int>;

// Everything the record is built from. `turn` is the seat to resume with: during the All Fives
// pop-up the table passes SavedTurnDuringScorePopup, not the seat that just laid.
struct SaveInput {
    std::string started;                  // UTC "yyyy-MM-dd HH:mm:ss"
    std::vector<LaidEntry> laid;          // laying order
    std::vector<std::vector<int>> hands;  // idsInHand of each seat, in seat order
    bool handEnded = false;               // the record then stands for the next hand
    int handCount = 1;
    int you = 0;
    int opponent = 0;
    int playerCount = 2;
    int turn = 0;
    Level level = Level::Easy;  // the computer seats' strength
    // The hand's pass flags, in seat order (empty: nobody has passed), and every draw and pass
    // the seats saw, for the Medium and Hard levels. Both are left out once the hand ended.
    std::vector<bool> passed;
    std::vector<levels::Observation> observations;
};

// The laid entries of a board (id, first_connected_id), in laying order.
std::vector<LaidEntry> LaidEntries(const Board& board);

// The hands of the seats (their idsInHand), in seat order.
std::vector<std::vector<int>> HandsOf(std::span<const PlayerManager> players);

// The seat a save should resume with while the All Fives pop-up runs: the seat the pop-up
// would pass the turn to, or the seat that laid when it holds no tiles (the pop-up then ends
// the hand with that seat on turn).
int SavedTurnDuringScorePopup(std::span<const PlayerManager> players, int seatThatLaid,
                              int playerCount);

// The record text: members "started", "laid", "players" (only while the hand is in progress),
// "handcount", "you", "opponent", "playercount", "turn", every number a decimal string, compact,
// then "level" ("medium" or "hard") when the computer seats are not Easy: an Easy match writes
// exactly the record earlier builds wrote, so they can still resume it. While the hand is in
// progress two more members may follow, each only when it has something to hold: "passed", the
// seats whose pass flag is set (["1","3"]), and "observations", every draw and pass seen so far
// as [seat, drew ("1") or passed ("0"), open pips (bit per pip, "0".."127")] in the order they
// happened. A hand without passes or draws is written byte for byte as before. After the hand
// ended "laid" is empty, "players" absent and the hand count one higher (it stays at the top of
// the int range when a resumed record already put it there).
std::string BuildSavedRecord(const SaveInput& input);

// A usable record, parsed. Absent members stay empty: the resume path leaves the current value.
struct SavedMatch {
    std::optional<std::string> started;
    std::vector<LaidEntry> laid;                         // empty when absent
    std::optional<std::vector<std::vector<int>>> hands;  // present while the hand was in progress
    std::optional<int> handCount;
    std::optional<int> you;
    std::optional<int> opponent;
    std::optional<int> playerCount;
    std::optional<int> turn;
    std::optional<Level> level;  // absent in every record of an Easy match
    // The flags of "passed" (one per seat; empty without the member) and the draws and passes
    // of "observations" (empty without it). Only a hand in progress has them.
    std::vector<bool> passed;
    std::vector<levels::Observation> observations;
};

// Whether a stored record can be resumed, and if not, why.
struct SavedRecordCheck {
    bool usable = false;
    std::string error;  // empty when usable
};

// Checks a stored record without ever throwing: it must be a JSON object whose numbers are
// decimal-digit strings that fit an int; ids in 0..27, no tile twice across "laid" and the
// hands; every laid tile attached to an earlier one where it can attach under the mode's rules
// (`gameType`; the spinner rule of All Fives is the loosest); 2 or 4 players, "players" listing
// exactly that many seats; "turn" one of the seats. Where "playercount" is absent the current
// count `currentPlayerCount` applies. A text the JSON reader refuses (over its size or nesting
// limit, not UTF-8) is not usable. A "level" member, when present, must name a level ("easy",
// "medium" or "hard"); a record without one is an Easy match. "passed", when present, must be
// an array of distinct seats; "observations" an array of [seat, "0" or "1", pips up to 127];
// both only beside "players". The "started" date is checked by the menu.
SavedRecordCheck ValidateSavedRecord(std::string_view text, int gameType = 2,
                                     int currentPlayerCount = 2);
// The same check of a record already parsed (the menu reads the text once for all its checks).
SavedRecordCheck ValidateParsedRecord(const base::Json& record, int gameType = 2,
                                      int currentPlayerCount = 2);

// The parsed record when ValidateSavedRecord accepts it, else nullopt. Never throws.
std::optional<SavedMatch> ParseSavedRecord(std::string_view text, int gameType = 2,
                                           int currentPlayerCount = 2);

// Rebuilds the chain of a resumed hand: lays each entry with LayDomino, the first one starting
// the board. Returns true when a spinner was posed (the table shows texts::kSpinnerLaid again).
bool ReplayLaid(Board& board, const std::vector<LaidEntry>& laid);
