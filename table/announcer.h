#pragma once
// What a screen reader is told at the table: every hint-banner message, each lay ("Opponent
// laid six-four on the four"), draws (the player's own drawn tile by name, an opponent's
// hidden), passes, scores, whose turn it is, the end of a hand and of a match, and the tile or
// target the keyboard focus is on. It listens like any table observer and hands every event
// on, unchanged, to the next observer (the simulator's log, when there is one).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "table/services.h"

struct Board;
struct StaticData;

// The spoken name of a tile in the current language ("five-three", "double six").
std::string SayTile(int tile);
// text with each (placeholder, value) filled in.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& with);

class Announcer final : public TableObserver {
  public:
    using Speak = std::function<void(const std::string&)>;
    // data: the match's, read at each event (it outlives the announcer).
    Announcer(Speak speak, TableObserver* next, const StaticData& data)
        : speak_(std::move(speak)), next_(next), data_(data) {}
    // The table's board, read at each event from now on (it outlives the announcer).
    void Attach(const Board& board) { board_ = &board; }

    void OnHand(int hand, const std::vector<std::vector<int>>& deal,
                const std::vector<int>& boneyard, float boardRatio) override;
    void OnMessage(const std::string& text) override;
    void OnLay(int seat, int tile, int on, bool firstTile) override;
    void OnDraw(int seat, int tile) override;
    void OnPass(int seat) override;
    void OnBoard() override;
    void OnScore(int seat, int points) override;
    void OnHandEnd(int winner, int award) override;
    void OnMatchEnd() override;
    void OnSave(const std::string& record) override;
    void OnResume() override;
    void OnTurn(int seat) override;

    // The keyboard focus moved: to a hand tile (with its targets), a target, a boneyard tile.
    void FocusTile(int tile, const std::vector<int>& targets);
    void FocusTarget(int tile, int target);
    void FocusBoneyardTile(int index, int count);

  private:
    // 0 the player, 1 the partner (four players), 2 an opponent.
    int Who(int seat) const;

    Speak speak_;
    TableObserver* next_;
    const Board* board_ = nullptr;
    // Where tile would touch target, as a spoken pip name.
    std::string SayTouch(int tile, int target) const;
    const StaticData& data_;
};
