#pragma once
// Plain records of a hand: tiles, players, the board chain and the process-wide match state.
// No engine header may be included here: the rules are tested with plain values.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plat {
class Transform;       // a tile's object on the table (owned by the scene)
class SpriteRenderer;  // its body sprite
}  // namespace plat

inline constexpr int kTileCount = 28;

// The id of tile (a, b), a <= b, over the double-six set ordered by low pip, then high pip.
constexpr int TileId(int a, int b) {
    return 7 * a - a * (a - 1) / 2 + (b - a);
}

// The pips (low, high) of a tile id in 0..27.
constexpr std::array<int, 2> TileValues(int id) {
    for (int a = 0; a <= 6; ++a) {
        int first = TileId(a, a);
        if (id < first + (7 - a)) return {a, a + (id - first)};
    }
    return {0, 0};
}

// A cell on the table grid, in table units (a tile is 4 x 2).
struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(GridPoint, GridPoint) = default;
    constexpr GridPoint operator+(GridPoint o) const { return {x + o.x, y + o.y}; }
    constexpr GridPoint operator-(GridPoint o) const { return {x - o.x, y - o.y}; }
};

struct Float3 {
    float x = 0, y = 0, z = 0;
    friend constexpr bool operator==(Float3, Float3) = default;
};

// One tile of the hand, indexed by domino_id in GameManager::dominoManagers.
struct DominoManager {
    plat::Transform* trans = nullptr;
    int domino_id = 0;
    int layed_id = 0;
    int first_connected_id = 0;
    plat::SpriteRenderer* dominoBody = nullptr;
    std::array<int, 2> values{0, 0};
    GridPoint bottom_pos;
    GridPoint top_pos;
    bool isSpinner = false;
    std::map<int, int> connected_dominoes;  // neighbour id -> pip at which they touch
    int connected_count = 0;
    GridPoint initVec;
    int connected_so_far = 0;
    Float3 lastLocalPosition;
    Float3 lastLocalEulerAngles;

    bool isDouble() const { return values[0] == values[1]; }
};

// One seat at the table.
struct PlayerManager {
    int player_id = 0;
    std::vector<int> receivedIds;
    std::vector<int> idsInHand;
    int dominoes_received = 0;
    int dominoes_in_hand = 0;
    bool hasPassed = false;

    explicit PlayerManager(int seat) : player_id(seat) {}
    void DistributeDomino(int id) {
        receivedIds.push_back(id);
        idsInHand.push_back(id);
        ++dominoes_received;
        ++dominoes_in_hand;
    }
    // Takes a played tile out of the hand (whoever plays it does this).
    void RemoveFromHand(int id);
};

// Legal moves of the seat on turn: playable tile -> laid tiles it may attach to (-1: empty
// board). Keys enumerate in insertion order (the hand order), which opponents rely on.
class MoveMap {
  public:
    using Entry = std::pair<int, std::vector<int>>;
    void clear() { entries_.clear(); }
    void reserve(size_t n) { entries_.reserve(n); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void insert(int tile, std::vector<int> targets) {
        entries_.emplace_back(tile, std::move(targets));
    }
    bool contains(int tile) const { return find(tile) != nullptr; }
    const std::vector<int>* find(int tile) const {
        for (const auto& e : entries_)
            if (e.first == tile) return &e.second;
        return nullptr;
    }
    const Entry& front() const { return entries_.front(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

// The board chain of one hand: the 28 tile records and the laying order.
struct Board {
    std::array<DominoManager, kTileCount> dominoManagers{};
    std::vector<int> layed_ids;
    int layed_increment_id = 0;
    bool spinnerPosed = false;
    bool gameHasSpinner = false;

    Board();  // fills domino_id and values for every tile
};

enum class GameType : int8_t { Draw = 0, Block = 1, AllFives = 2 };

// What outlives every scene: the match in progress, the player's choices and progress.
struct StaticData {
    int gameType = 0;
    int handCount = 1;
    int yourPoints = 0;
    int opponentPoints = 0;
    int bgIdx = 0;
    int dominoIdx = 0;
    std::vector<int> bgAvailables;
    std::vector<int> dominoesAvailables;
    std::array<int, 5> bgPrices{1, 2, 3, 4, 6};
    std::array<int, 5> dominoesPrices{1, 2, 3, 5, 7};
    bool hasSound = true;
    bool hasMusic = true;
    int stars = 1000;
    bool gameHasStarted = false;
    bool pleaseLoadMe = false;
    std::string savedGame;
    int playerCount = 2;
    int playerTurn = 0;

    void RefreshDataForNewGame() {
        handCount = 1;
        yourPoints = 0;
        opponentPoints = 0;
    }
};

// The rules a mode switches on.
struct Rules {
    bool gameHasBoneyard = true;
    bool gameHasSpinner = true;
    int pointsTarget = 100;
    int startDominoCount = 7;
};
// Applies the mode table (boneyard, spinner, target) and the deal size: 5 tiles per seat when
// more than two play, otherwise 7.
Rules SetRules(int gameType, int playerCount);

// The boneyard of a fresh tile set: every id 0..27 in id order. Dealing or restoring a saved
// hand takes tiles out of it.
std::vector<int> InitialBoneyard();

// The side a seat plays for: 0 the local player's side (seat 0; seats 0 and 1 with four
// players), 1 the opposing side.
int SideOfSeat(int seat, int playerCount);

// The seat after `seat` in turn order 0, 1, 2, 3, 0.
int NextSeat(int seat, int playerCount);
