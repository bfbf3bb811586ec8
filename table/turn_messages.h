#pragma once
// What the table tells the player about turns: who opens a hand and with which tile, and the
// lasting marker of whose turn it is. Plain functions over seats and tiles, so the choice of
// words is tested without a scene.

#include <array>
#include <cstdint>
#include <string>

// Who a seat is to the local player: seat 0 is the player, seat 1 the partner at a table of
// four (the opponent at a table of two), seats 2 and 3 the opponents.
enum class SeatRole : uint8_t { You, Opponent, Partner };
SeatRole RoleOf(int seat, int playerCount);

// The tile as the player reads it: the higher half first ("6-4").
std::string TileName(const std::array<int, 2>& values);

// The banner's opening message of a hand decided by the deal: who starts and with which tile
// (a double, or the heaviest tile when no double was dealt).
std::string OpeningMessage(int seat, int playerCount, const std::array<int, 2>& values);

// The banner's message of a later Draw or Block hand: who opens it.
std::string LaterHandMessage(int seat, int playerCount);

// The lasting turn marker: nothing between hands or after the match; otherwise the player's
// turn, or the other seat "thinking" (drawing and passing included).
enum class TurnMarker : uint8_t { None, You, Opponent, Partner };
TurnMarker TurnMarkerFor(int playerTurn, int playerCount, bool handEnded, bool gameEnded);
// The marker's words (empty for None).
std::string TurnMarkerText(TurnMarker marker);

// Where the marker stands: over the player's row, under the top row (the opponent at a table of
// two, the partner at a table of four), or under the side row of the opponent who thinks at a
// table of four (seat 2 on the left, seat 3 on the right), where it says only "Thinking...".
enum class TurnMarkerPlace : uint8_t { None, YourRow, TopRow, LeftRow, RightRow };
TurnMarkerPlace TurnMarkerPlaceFor(int playerTurn, int playerCount, bool handEnded, bool gameEnded);
