/*
 * Writes the state of a match as compact JSON text and reads such text back, refusing it when its
 * parts contradict each other or its chain breaks the laying rules. BuildSavedRecord does the
 * writing from plain lists of the kind that LaidEntries and HandsOf make out of a board and its
 * players. Reading runs from ParseSafely through CheckSafely to CheckRecord, whose Outcome holds
 * either a match or the reason for refusal; the public functions at the end each hand on one half
 * of it. ReplayLaid then lays an accepted list on a real board. Writer and reader must change
 * together, since member names, digit strings and tile order are agreed only between them.
 */
#include "match/saved.h"

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json.h"
#include "match/chain.h"

using Json = nlohmann::ordered_json;

// The pairs follow the laying order, and the replay depends on that: a tile may name only a
// partner that comes before it. The opening tile's partner is ignored on replay, yet the reader
// still requires a tile id in that place.
std::vector<LaidEntry> LaidEntries(const Board& board) {
    std::vector<LaidEntry> laid;
    laid.reserve(board.layed_ids.size());
    for (int id : board.layed_ids)
        laid.emplace_back(id, board.dominoManagers[static_cast<size_t>(id)].first_connected_id);
    return laid;
}

// Copies the hands in seat order. The record stores no seat number beside a hand, so its position
// in the list is what tells whose it is.
std::vector<std::vector<int>> HandsOf(std::span<const PlayerManager> players) {
    std::vector<std::vector<int>> hands;
    hands.reserve(players.size());
    for (const PlayerManager& player : players) hands.push_back(player.idsInHand);
    return hands;
}

// A seat that has just laid its last tile keeps the turn; otherwise the turn moves on. With four
// players and tiles left, seat 3 gives 0. The cast turns a negative seat into a huge index, so the
// range test covers it before the hand is touched.
int SavedTurnDuringScorePopup(std::span<const PlayerManager> players, int seatThatLaid,
                              int playerCount) {
    const auto seat = static_cast<size_t>(seatThatLaid);
    if (seat < players.size() && players[seat].idsInHand.empty()) return seatThatLaid;
    return NextSeat(seatThatLaid, playerCount);
}

namespace {

// A number of the record: its decimal digits as a JSON string.
void AppendNumber(std::string& out, int n) {
    // A negative number would be written with its sign, and ReadNumber refuses anything but
    // digits.
    out += '"';
    out += std::to_string(n);
    out += '"';
}

}  // namespace

// Every part that belongs to a hand in play hangs on handEnded. After the hand, "laid" stays as an
// empty array while "players", "passed" and "observations" vanish together; the reader refuses the
// last two without "players", so their conditions must stay in step.
std::string BuildSavedRecord(const SaveInput& input) {
    // The table saves after every turn of the player, so the record is written out directly
    // rather than built as a JSON object first. The text is the compact JSON of the object
    // {"started", "laid", "players" (only with the hand in play), "handcount", "you",
    // "opponent", "playercount", "turn", "level" (only above Easy), "passed" and "observations"
    // (only with the hand in play and something to hold)}, every number a string of digits.
    std::string out;
    // An estimate that avoids regrowth, not a limit. A laid pair such as ["27","27"] with its
    // comma takes 12 characters, a held tile at most 5, and the longest observation,
    // ["3","1","127"] with its comma, exactly 16.
    out.reserve(160 + 16 * input.laid.size() + 8 * kTileCount + 16 * input.observations.size());
    out += "{\"started\":";
    // The date is ours and plain ASCII; replacing bad bytes keeps dump() from ever throwing.
    out += Json(input.started).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ",\"laid\":[";
    if (!input.handEnded) {
        bool first = true;
        for (const auto& [id, connected] : input.laid) {
            if (!first) out += ',';
            first = false;
            out += '[';
            AppendNumber(out, id);
            out += ',';
            AppendNumber(out, connected);
            out += ']';
        }
    }
    out += ']';
    if (!input.handEnded) {
        out += ",\"players\":[";
        for (size_t seat = 0; seat < input.hands.size(); ++seat) {
            if (seat > 0) out += ',';
            out += "{\"ids\":[";
            for (size_t i = 0; i < input.hands[seat].size(); ++i) {
                if (i > 0) out += ',';
                AppendNumber(out, input.hands[seat][i]);
            }
            out += "]}";
        }
        out += ']';
    }
    // A finished hand is saved as the start of the next one, so hand 3 is written as "4". At the
    // largest int the count stays put, because adding one would overflow.
    const bool next = input.handEnded && input.handCount < std::numeric_limits<int>::max();
    out += ",\"handcount\":";
    AppendNumber(out, next ? input.handCount + 1 : input.handCount);
    out += ",\"you\":";
    AppendNumber(out, input.you);
    out += ",\"opponent\":";
    AppendNumber(out, input.opponent);
    out += ",\"playercount\":";
    AppendNumber(out, input.playerCount);
    out += ",\"turn\":";
    AppendNumber(out, input.turn);
    // Easy leaves the member out: such a record is byte for byte what earlier builds wrote.
    if (input.level != Level::Easy) {
        out += ",\"level\":";
        out += Json(std::string(LevelName(input.level))).dump();
    }
    // Like the level, the hand's passes and observations are left out when there are none, so
    // such a record is the one earlier builds wrote.
    if (!input.handEnded &&
        std::find(input.passed.begin(), input.passed.end(), true) != input.passed.end()) {
        // Lists the seats that passed, not one flag per seat: false, true, false, true becomes
        // ["1","3"].
        out += ",\"passed\":[";
        bool first = true;
        for (size_t seat = 0; seat < input.passed.size(); ++seat) {
            if (!input.passed[seat]) continue;
            if (!first) out += ',';
            first = false;
            AppendNumber(out, static_cast<int>(seat));
        }
        out += ']';
    }
    if (!input.handEnded && !input.observations.empty()) {
        out += ",\"observations\":[";
        for (size_t i = 0; i < input.observations.size(); ++i) {
            const levels::Observation& o = input.observations[i];
            if (i > 0) out += ',';
            // Seat, draw mark, pip mask. Seat 1 drawing while pips 2 and 5 were open has the mask
            // 4 + 32 and is written ["1","1","36"].
            out += '[';
            AppendNumber(out, o.seat);
            out += ',';
            AppendNumber(out, o.drew ? 1 : 0);
            out += ',';
            AppendNumber(out, o.pips);
            out += ']';
        }
        out += ']';
    }
    out += '}';
    return out;
}

namespace {

// Reads a number of the record: a non-empty string of decimal digits that fits an int.
bool ReadNumber(const Json& value, int& out) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // Ten digits are enough for the largest int and keep the sum below far inside a long long, so
    // the range test after the loop works on an exact value. Leading zeros count towards the ten
    // but are otherwise accepted.
    if (text.empty() || text.size() > 10) return false;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 2147483647LL) return false;
    out = static_cast<int>(n);
    return true;
}

// The open pips of an observation: a bit for each of the pips 0 to 6.
constexpr int kAllPips = 127;

// Only the upper bound needs testing, since ReadNumber takes no minus sign. On an id of 28 or more
// `out` has already been overwritten, so it is meaningful only after true.
bool ReadTileId(const Json& value, int& out) {
    return ReadNumber(value, out) && out < kTileCount;
}

// Reads an optional numeric member; false when it is present but not a number.
bool ReadMember(const Json& record, const char* key, std::optional<int>& out) {
    // An absent member succeeds and leaves `out` as it was, which lets the caller tell "not saved"
    // from a saved zero.
    const auto it = record.find(key);
    if (it == record.end()) return true;
    int n = 0;
    if (!ReadNumber(*it, n)) return false;
    out = n;
    return true;
}

// Exactly one half matters: `match` is set on success, and `error` explains the failure when it is
// empty.
struct Outcome {
    std::optional<SavedMatch> match;
    std::string error;
};

Outcome Fail(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Stops at the first fault. The order of the sections matters: the player count must be settled
// before seats are checked, the laid tiles before the hands, and the hands before "passed" and
// "observations".
Outcome CheckRecord(const Json& record, int gameType, int currentPlayerCount) {
    if (!record.is_object()) return Fail("not a JSON object");

    SavedMatch saved;
    if (const auto it = record.find("started"); it != record.end()) {
        if (!it->is_string()) return Fail("\"started\" is not a string");
        saved.started = it->get<std::string>();
    }
    for (const auto& [key, field] :
         {std::pair{"handcount", &saved.handCount}, std::pair{"you", &saved.you},
          std::pair{"opponent", &saved.opponent}, std::pair{"playercount", &saved.playerCount},
          std::pair{"turn", &saved.turn}}) {
        if (!ReadMember(record, key, *field))
            return Fail(std::string("\"") + key + "\" is not a decimal number that fits an int");
    }
    if (const auto it = record.find("level"); it != record.end()) {
        const std::optional<Level> level =
            it->is_string() ? ParseLevel(it->get_ref<const std::string&>()) : std::nullopt;
        if (!level) return Fail("\"level\" is not easy, medium or hard");
        saved.level = level;
    }
    // A record without a player count is judged by the current table's. The fallback serves the
    // checks only; saved.playerCount stays empty.
    const int playerCount = saved.playerCount.value_or(currentPlayerCount);
    if (playerCount != 2 && playerCount != 4) return Fail("player count is not 2 or 4");
    if (saved.turn && *saved.turn >= playerCount) return Fail("\"turn\" is not one of the seats");

    // Shared by the laid tiles and all hands, so a tile can appear once in the whole record. The
    // array is indexed without a range test, so each id must come through ReadTileId first.
    std::array<bool, kTileCount> seen{};
    // Marks a tile as placed; false when it is already laid or held.
    auto place = [&seen](int id) {
        if (seen[static_cast<size_t>(id)]) return false;
        seen[static_cast<size_t>(id)] = true;
        return true;
    };

    if (const auto it = record.find("laid"); it != record.end()) {
        if (!it->is_array()) return Fail("\"laid\" is not an array");
        if (it->size() > static_cast<size_t>(kTileCount)) return Fail("more than 28 tiles laid");
        for (const Json& entry : *it) {
            int id = 0;
            int connected = 0;
            if (!entry.is_array() || entry.size() != 2 || !ReadTileId(entry[0], id) ||
                !ReadTileId(entry[1], connected))
                return Fail("a \"laid\" entry is not a pair of tile ids");
            if (!place(id)) return Fail("tile " + std::to_string(id) + " is laid twice");
            saved.laid.emplace_back(id, connected);
        }
    }

    if (const auto it = record.find("players"); it != record.end()) {
        if (!it->is_array()) return Fail("\"players\" is not an array");
        if (it->size() != static_cast<size_t>(playerCount))
            return Fail("\"players\" does not list one entry per seat");
        std::vector<std::vector<int>> hands;
        // Counts on from the laid tiles, so the limit covers board and hands together: 10 laid and
        // two hands of 7 make 24. The 4 tiles named nowhere are not an error.
        size_t tiles = saved.laid.size();
        for (const Json& seat : *it) {
            if (!seat.is_object()) return Fail("a seat of \"players\" is not an object");
            const auto ids = seat.find("ids");
            if (ids == seat.end() || !ids->is_array()) return Fail("a seat has no \"ids\" array");
            tiles += ids->size();
            if (tiles > static_cast<size_t>(kTileCount)) return Fail("more than 28 tiles in all");
            std::vector<int> hand;
            for (const Json& value : *ids) {
                int id = 0;
                if (!ReadTileId(value, id)) return Fail("a held tile is not a tile id");
                if (!place(id)) return Fail("tile " + std::to_string(id) + " is used twice");
                hand.push_back(id);
            }
            hands.push_back(std::move(hand));
        }
        saved.hands = std::move(hands);
    }

    if (const auto it = record.find("passed"); it != record.end()) {
        if (!saved.hands) return Fail("\"passed\" without a hand in progress");
        if (!it->is_array()) return Fail("\"passed\" is not an array");
        if (it->size() > static_cast<size_t>(playerCount))
            return Fail("\"passed\" lists more seats than the table has");
        // Turns the list of seats back into one flag per seat. An empty array therefore gives all
        // false.
        saved.passed.assign(static_cast<size_t>(playerCount), false);
        for (const Json& value : *it) {
            int seat = 0;
            if (!ReadNumber(value, seat) || seat >= playerCount)
                return Fail("a \"passed\" entry is not one of the seats");
            if (saved.passed[static_cast<size_t>(seat)])
                return Fail("seat " + std::to_string(seat) + " is listed twice in \"passed\"");
            saved.passed[static_cast<size_t>(seat)] = true;
        }
    }

    if (const auto it = record.find("observations"); it != record.end()) {
        if (!saved.hands) return Fail("\"observations\" without a hand in progress");
        if (!it->is_array()) return Fail("\"observations\" is not an array");
        for (const Json& entry : *it) {
            int seat = 0;
            int drew = 0;
            int pips = 0;
            if (!entry.is_array() || entry.size() != 3 || !ReadNumber(entry[0], seat) ||
                !ReadNumber(entry[1], drew) || !ReadNumber(entry[2], pips))
                return Fail("an \"observations\" entry is not a triple of numbers");
            if (seat >= playerCount) return Fail("an observation's seat is not one of the seats");
            if (drew > 1) return Fail("an observation's draw mark is not 0 or 1");
            if (pips > kAllPips) return Fail("an observation's pips are over 127");
            // The narrowing casts lose nothing, because the tests above have held the seat to 3 at
            // most and the pips to 127.
            saved.observations.push_back(
                {static_cast<int8_t>(seat), drew == 1, static_cast<uint8_t>(pips)});
        }
    }

    // Replay the chain: each tile must attach to an earlier one where the rules let it.
    Board board;
    // Set before the first tile is laid, because the chain is judged by the rules of the mode
    // passed in, not by anything stored in the record.
    board.gameHasSpinner = SetRules(gameType, playerCount).gameHasSpinner;
    for (size_t k = 0; k < saved.laid.size(); ++k) {
        const auto [id, connected] = saved.laid[k];
        if (k == 0) {
            LayDomino(board, id, kStartOfBoard);
            continue;
        }
        // Checks the order apart from the fit, so the message names the real fault. With 0-0, 0-6
        // and 6-6 as ids 0, 6 and 27, the list [0,0], [6,0], [27,6] passes here; with the last two
        // swapped, 27 names tile 6 before it is down.
        if (std::find(board.layed_ids.begin(), board.layed_ids.end(), connected) ==
            board.layed_ids.end())
            return Fail("tile " + std::to_string(id) + " is laid on a tile not laid before it");
        const std::vector<int> targets = TargetsOf(board, id);
        if (std::find(targets.begin(), targets.end(), connected) == targets.end())
            return Fail("tile " + std::to_string(id) + " cannot attach to tile " +
                        std::to_string(connected));
        // Laid only once it is known to fit, and before the next entry is looked at, since that
        // one may attach to it. The board is scratch: the result carries the list, not the chain
        // built here.
        LayDomino(board, id, connected);
    }
    return {std::move(saved), {}};
}

// Turns an exception raised during the checks, by the JSON library or a failed allocation for
// example, into an ordinary refusal with a message.
Outcome CheckSafely(const Json& record, int gameType, int currentPlayerCount) {
    try {
        return CheckRecord(record, gameType, currentPlayerCount);
    } catch (const std::exception& e) {
        return Fail(std::string("unreadable: ") + e.what());
    } catch (...) {
        return Fail("unreadable");
    }
}

Outcome ParseSafely(std::string_view text, int gameType, int currentPlayerCount) {
    // The shared reader refuses texts over its size and nesting limits before parsing them.
    const std::optional<Json> parsed = base::ParseJson(text);
    if (!parsed) return Fail("not JSON, or over the size or nesting limit");
    return CheckSafely(*parsed, gameType, currentPlayerCount);
}

// Keeps the verdict and the reason and drops the parsed match.
SavedRecordCheck ToCheck(Outcome outcome) {
    if (outcome.match) return {true, {}};
    return {false, std::move(outcome.error)};
}

}  // namespace

SavedRecordCheck ValidateSavedRecord(std::string_view text, int gameType, int currentPlayerCount) {
    return ToCheck(ParseSafely(text, gameType, currentPlayerCount));
}

// Joins the path after the text reader, for a record that is already parsed; its content meets the
// same checks as in ValidateSavedRecord.
SavedRecordCheck ValidateParsedRecord(const base::Json& record, int gameType,
                                      int currentPlayerCount) {
    return ToCheck(CheckSafely(record, gameType, currentPlayerCount));
}

// Gives nothing on refusal, without the reason; ValidateSavedRecord reports that for the same
// arguments.
std::optional<SavedMatch> ParseSavedRecord(std::string_view text, int gameType,
                                           int currentPlayerCount) {
    return ParseSafely(text, gameType, currentPlayerCount).match;
}

// Lays the list without checking it, so it should be one that CheckRecord has accepted. The result
// is true when at least one LayDomino call returned true, and false for an empty list. The |=
// matters: it runs every call, whereas a short-circuiting || would stop laying tiles after the
// first true.
bool ReplayLaid(Board& board, const std::vector<LaidEntry>& laid) {
    bool spinnerPosed = false;
    for (size_t k = 0; k < laid.size(); ++k)
        spinnerPosed |= LayDomino(board, laid[k].first, k == 0 ? kStartOfBoard : laid[k].second);
    return spinnerPosed;
}
