/*
 * Turns seat numbers and the state of a hand into turn messages and the turn marker. The message
 * functions and TurnMarkerFor first reduce the seat to a role with RoleOf, then pick a text key or
 * a marker by that role. TurnMarkerPlaceFor asks TurnMarkerFor whether there is a marker at all,
 * then works from the seat itself, because two opponents at a table of four share a role but not a
 * row. No state is kept between calls.
 */
#include "table/turn_messages.h"

#include "table/language.h"

// The range is not checked: seat -1 or 7 comes out as Opponent, so a caller that may hold no valid
// seat has to test it first, as TurnMarkerFor does.
SeatRole RoleOf(int seat, int playerCount) {
    if (seat == 0) return SeatRole::You;
    if (seat == 1 && playerCount == 4) return SeatRole::Partner;
    return SeatRole::Opponent;
}

std::string TileName(const std::array<int, 2>& values) {
    // Values {4, 6} give hi 6 and lo 4, so "6-4" whichever way round the tile is held; a double
    // gives its number twice.
    const int hi = values[0] > values[1] ? values[0] : values[1];
    const int lo = values[0] > values[1] ? values[1] : values[0];
    return std::to_string(hi) + "-" + std::to_string(lo);
}

std::string OpeningMessage(int seat, int playerCount, const std::array<int, 2>& values) {
    const bool isDouble = values[0] == values[1];
    int32_t key = 0;
    switch (RoleOf(seat, playerCount)) {
        case SeatRole::You:
            key = isDouble ? texts::kYouStartWithDouble : texts::kYouStartWithHeaviest;
            break;
        case SeatRole::Opponent:
            key = isDouble ? texts::kOpponentStartsWithDouble : texts::kOpponentStartsWithHeaviest;
            break;
        case SeatRole::Partner:
            key = isDouble ? texts::kPartnerStartsWithDouble : texts::kPartnerStartsWithHeaviest;
            break;
    }
    return Text(key, "6-6", TileName(values));
}

std::string LaterHandMessage(int seat, int playerCount) {
    switch (RoleOf(seat, playerCount)) {
        case SeatRole::You:
            return Text(texts::kYouOpenThisRound);
        case SeatRole::Opponent:
            return Text(texts::kOpponentOpensThisRound);
        case SeatRole::Partner:
            return Text(texts::kPartnerOpensThisRound);
    }
    return "";
}

TurnMarker TurnMarkerFor(int playerTurn, int playerCount, bool handEnded, bool gameEnded) {
    if (handEnded || gameEnded || playerTurn < 0 || playerTurn >= playerCount)
        return TurnMarker::None;
    switch (RoleOf(playerTurn, playerCount)) {
        case SeatRole::You:
            return TurnMarker::You;
        case SeatRole::Opponent:
            return TurnMarker::Opponent;
        case SeatRole::Partner:
            return TurnMarker::Partner;
    }
    return TurnMarker::None;
}

std::string TurnMarkerText(TurnMarker marker) {
    switch (marker) {
        case TurnMarker::None:
            return "";
        case TurnMarker::You:
            return Text(texts::kTurnMarkerYou);
        case TurnMarker::Opponent:
            return Text(texts::kTurnMarkerOpponent);
        case TurnMarker::Partner:
            return Text(texts::kTurnMarkerPartner);
    }
    return "";
}

TurnMarkerPlace TurnMarkerPlaceFor(int playerTurn, int playerCount, bool handEnded,
                                   bool gameEnded) {
    if (TurnMarkerFor(playerTurn, playerCount, handEnded, gameEnded) == TurnMarker::None)
        return TurnMarkerPlace::None;
    if (playerTurn == 0) return TurnMarkerPlace::YourRow;
    if (playerCount == 4 && playerTurn == 2) return TurnMarkerPlace::LeftRow;
    if (playerCount == 4 && playerTurn == 3) return TurnMarkerPlace::RightRow;
    // What remains is seat 1, and any other seat above 0 when the table is not one of four.
    return TurnMarkerPlace::TopRow;
}
