#pragma once
// Plain records of a hand: tiles, players, the board chain and the process-wide match state.
// No engine header may be included here: the rules are tested with plain values.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/level.h"

inline constexpr int kTileCount = 28;

// The id of tile (a, b), a <= b, over the double-six set ordered by low pip, then high pip.
constexpr int TileId(int a, int b) {
    return 7 * a - a * (a - 1) / 2 + (b - a);
}

// The pips (low, high) of every tile id, worked out once at compile time.
inline constexpr std::array<std::array<int, 2>, kTileCount> kTilePips = [] {
    std::array<std::array<int, 2>, kTileCount> pips{};
    for (int a = 0; a <= 6; ++a)
        for (int b = a; b <= 6; ++b) pips[static_cast<size_t>(TileId(a, b))] = {a, b};
    return pips;
}();

// The pips (low, high) of a tile id in 0..27 ({0, 0} for any other number).
constexpr std::array<int, 2> TileValues(int id) {
    if (id < 0 || id >= kTileCount) return {0, 0};
    return kTilePips[static_cast<size_t>(id)];
}

// The links of a laid tile: neighbour id -> the pip at which the two touch. A map over the 28
// tile ids kept in place (one slot per id and a bit set of the ids present), so laying, copying
// and clearing a board never touch the heap. Iterates in ascending neighbour id, as an ordered
// map would.
class LinkMap {
  public:
    using key_type = int;
    using mapped_type = int;
    using value_type = std::pair<int, int>;
    using size_type = std::size_t;

    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::pair<int, int>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return link_; }
        pointer operator->() const { return &link_; }
        const_iterator& operator++() {
            Seek(link_.first + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.link_.first == b.link_.first;
        }

      private:
        friend class LinkMap;
        const_iterator(const LinkMap* map, int from) : map_(map) { Seek(from); }
        void Seek(int from) {
            const uint32_t rest = from < kTileCount ? map_->ids_ >> from : 0;
            const int id = rest ? from + std::countr_zero(rest) : kTileCount;
            link_ = {id, id < kTileCount ? map_->pips_[static_cast<size_t>(id)] : 0};
        }
        const LinkMap* map_ = nullptr;
        value_type link_{kTileCount, 0};
    };
    using iterator = const_iterator;

    LinkMap() { pips_.fill(-1); }

    bool empty() const { return ids_ == 0; }
    size_type size() const { return static_cast<size_type>(std::popcount(ids_)); }
    size_type count(int id) const { return Has(id) ? 1 : 0; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, kTileCount); }
    const_iterator find(int id) const { return Has(id) ? const_iterator(this, id) : end(); }
    // The pip of the link to `id`; throws std::out_of_range when there is none, as map::at.
    int at(int id) const;
    // Records (or overwrites) the link to `id`; ids outside 0..27 are not tiles and are ignored.
    void Set(int id, int pip);
    void clear() {
        pips_.fill(-1);
        ids_ = 0;
    }
    friend bool operator==(const LinkMap&, const LinkMap&) = default;

  private:
    bool Has(int id) const { return id >= 0 && id < kTileCount && ((ids_ >> id) & 1u) != 0; }
    std::array<int8_t, kTileCount> pips_;  // -1 where there is no link
    uint32_t ids_ = 0;                     // bit i: a link to tile i
};

// One tile of the hand, indexed by domino_id in Board::dominoManagers: the rules' data only
// (where it lies on the table is the layout pass's BoardPlaces, its object the table's).
struct DominoManager {
    int domino_id = 0;
    int layed_id = 0;
    int first_connected_id = 0;
    std::array<int, 2> values{0, 0};
    bool isSpinner = false;
    LinkMap connected_dominoes;  // neighbour id -> pip at which they touch
    int connected_count = 0;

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

    // Room for every tile up front: a hand grows one tile at a time, each growth a fresh block.
    explicit PlayerManager(int seat) : player_id(seat) {
        receivedIds.reserve(kTileCount);
        idsInHand.reserve(kTileCount);
    }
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
// Clearing keeps the storage of the entries and of their target lists, so a map rebuilt every
// turn stops allocating once it has grown to the largest hand.
class MoveMap {
  public:
    using Entry = std::pair<int, std::vector<int>>;
    void clear() { size_ = 0; }
    void reserve(size_t n) { entries_.reserve(n); }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    void insert(int tile, std::vector<int> targets) { Add(tile) = std::move(targets); }
    // Appends `tile` with an empty target list (reusing the storage of a cleared entry) and
    // returns the list to fill.
    std::vector<int>& Add(int tile) {
        if (size_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[size_++];
        e.first = tile;
        e.second.clear();
        return e.second;
    }
    bool contains(int tile) const { return find(tile) != nullptr; }
    const std::vector<int>* find(int tile) const {
        for (size_t i = 0; i < size_; ++i)
            if (entries_[i].first == tile) return &entries_[i].second;
        return nullptr;
    }
    const Entry& front() const { return entries_.front(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const {
        return entries_.begin() + static_cast<std::ptrdiff_t>(size_);
    }

  private:
    std::vector<Entry> entries_;  // the first size_ are the moves; the rest are kept storage
    size_t size_ = 0;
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

// The name of a mode as command lines, logs and the flow's text form spell it.
constexpr std::string_view ModeName(GameType mode) {
    switch (mode) {
        case GameType::Block:
            return "block";
        case GameType::AllFives:
            return "allfives";
        case GameType::Draw:
            break;
    }
    return "draw";
}

// The mode of a name ModeName gives; nothing for any other text.
constexpr std::optional<GameType> ParseModeName(std::string_view name) {
    if (name == "draw") return GameType::Draw;
    if (name == "block") return GameType::Block;
    if (name == "allfives") return GameType::AllFives;
    return std::nullopt;
}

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
    Level opponentLevel = Level::Easy;  // the computer seats' strength in this match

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

// Caps the match scores at the target, the local side first; true when a side now stands at
// the target (the match is over).
bool CapScoresAtTarget(StaticData& data, int pointsTarget);

// The seat after `seat` in turn order 0, 1, 2, 3, 0.
int NextSeat(int seat, int playerCount);
