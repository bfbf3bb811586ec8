/*
 * Turns tile ids, seats and mode numbers into the plain values a match runs on: links between laid
 * tiles, the tile table of a new board, the rules of a mode, the turn order and the sides. Nothing
 * here keeps state of its own; each function works on its arguments or on the record it belongs
 * to.
 */
#include "match/records.h"

#include <algorithm>
#include <stdexcept>

int LinkMap::at(int id) const {
    if (!Has(id)) throw std::out_of_range("LinkMap::at: no link to tile " + std::to_string(id));
    return pips_[static_cast<size_t>(id)];
}

void LinkMap::Set(int id, int pip) {
    if (id < 0 || id >= kTileCount) return;
    pips_[static_cast<size_t>(id)] = static_cast<int8_t>(pip);
    // Has tests this bit and never the pip, so a pip stored without it would stay invisible to at,
    // find and iteration.
    ids_ |= 1u << id;
}

Board::Board() {
    for (int id = 0; id < kTileCount; ++id) {
        DominoManager& tile = dominoManagers[static_cast<size_t>(id)];
        tile.domino_id = id;
        tile.values = TileValues(id);
    }
}

void PlayerManager::RemoveFromHand(int id) {
    auto it = std::find(idsInHand.begin(), idsInHand.end(), id);
    // A tile that is not held leaves both the list and its count untouched, which keeps the two in
    // step.
    if (it == idsInHand.end()) return;
    idsInHand.erase(it);
    --dominoes_in_hand;
}

// An unknown mode number matches no case and keeps the defaults of Rules: boneyard, spinner and a
// target of 100.
Rules SetRules(int gameType, int playerCount) {
    Rules rules;
    switch (gameType) {
        case static_cast<int>(GameType::Draw):
            rules.gameHasBoneyard = true;
            rules.gameHasSpinner = false;
            rules.pointsTarget = 100;
            break;
        case static_cast<int>(GameType::Block):
            rules.gameHasBoneyard = false;
            rules.gameHasSpinner = false;
            rules.pointsTarget = 100;
            break;
        case static_cast<int>(GameType::AllFives):
            rules.gameHasBoneyard = true;
            rules.gameHasSpinner = true;
            rules.pointsTarget = 150;
            break;
    }
    if (playerCount > 2) rules.startDominoCount = 5;
    return rules;
}

std::vector<int> InitialBoneyard() {
    std::vector<int> ids(kTileCount);
    for (int id = 0; id < kTileCount; ++id) ids[static_cast<size_t>(id)] = id;
    return ids;
}

int SideOfSeat(int seat, int playerCount) {
    if (playerCount > 2) return seat <= 1 ? 0 : 1;
    return seat == 0 ? 0 : 1;
}

int NextSeat(int seat, int playerCount) {
    int next = seat + 1;
    return next >= playerCount ? 0 : next;
}

// With a target of 150, scores of 160 and 155 become 150 and 155: the first side found at the
// target ends the check.
bool CapScoresAtTarget(StaticData& data, int pointsTarget) {
    if (data.yourPoints >= pointsTarget) {
        data.yourPoints = pointsTarget;
        return true;
    }
    if (data.opponentPoints >= pointsTarget) {
        data.opponentPoints = pointsTarget;
        return true;
    }
    return false;
}
