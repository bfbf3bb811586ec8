/*
 * Turns table events into sentences for a screen reader: a handler picks the text for who acted,
 * fills in its placeholders, passes it to speak_ and then hands the event to next_. OnHand,
 * OnBoard, OnSave and OnResume speak nothing and only forward; the Focus methods speak and forward
 * nothing. Totals come from data_ and touching pips from the attached board, both as they stand at
 * the moment of the call.
 */
#include "table/announcer.h"

#include "match/chain.h"
#include "match/records.h"
#include "table/language.h"

// Pairs are applied in order over the whole text, so a value may itself hold the placeholder of a
// later pair. A placeholder must not be empty, or the search would never end.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& with) {
    for (const auto& [placeholder, value] : with) {
        size_t at = 0;
        while ((at = text.find(placeholder, at)) != std::string::npos) {
            text.replace(at, placeholder.size(), value);
            // Goes on behind the inserted value; a value that contains its own placeholder would
            // otherwise be replaced endlessly.
            at += value.size();
        }
    }
    return text;
}

namespace {

std::string SayPips(int pips) {
    // Relies on the pip texts standing in a row from kSayPip0, so that four pips is kSayPip0 + 4.
    return Text(texts::kSayPip0 + pips);
}

}  // namespace

std::string SayTile(int tile) {
    const std::array<int, 2> v = TileValues(tile);
    if (v[0] == v[1]) return Fill(Text(texts::kSayDouble), {{"{a}", SayPips(v[0])}});
    // The larger half first, as players read a tile.
    const int hi = v[0] > v[1] ? v[0] : v[1];
    const int lo = v[0] > v[1] ? v[1] : v[0];
    return Fill(Text(texts::kSayTile), {{"{a}", SayPips(hi)}, {"{b}", SayPips(lo)}});
}

std::string Announcer::SayTouch(int tile, int target) const {
    // Until Attach is called the pip name is empty, and the sentence is spoken with a gap there.
    if (!board_) return "";
    return SayPips(ChainTouchingValue(*board_, tile, target));
}

// The result indexes the three-entry text tables below, which must keep the order player, partner,
// opponent.
int Announcer::Who(int seat) const {
    if (seat == 0) return 0;
    return SideOfSeat(seat, data_.playerCount) == 0 ? 1 : 2;
}

void Announcer::OnHand(int hand, const std::vector<std::vector<int>>& deal,
                       const std::vector<int>& boneyard, float boardRatio) {
    if (next_) next_->OnHand(hand, deal, boneyard, boardRatio);
}

void Announcer::OnMessage(const std::string& text) {
    if (!text.empty()) {
        std::string flat = text;
        for (char& c : flat)
            if (c == '\n') c = ' ';
        speak_(flat);
    }
    // The next observer gets the text with its line breaks, and empty messages too.
    if (next_) next_->OnMessage(text);
}

void Announcer::OnLay(int seat, int tile, int on, bool firstTile) {
    static constexpr int kStarted[] = {texts::kSayYouStarted, texts::kSayPartnerStarted,
                                       texts::kSayOpponentStarted};
    static constexpr int kLaid[] = {texts::kSayYouLaid, texts::kSayPartnerLaid,
                                    texts::kSayOpponentLaid};
    const int who = Who(seat);
    // Told before the tile is linked, so the board still shows where it goes.
    if (firstTile || on == kStartOfBoard) {
        speak_(Fill(Text(kStarted[who]), {{"{tile}", SayTile(tile)}}));
    } else {
        speak_(Fill(Text(kLaid[who]), {{"{tile}", SayTile(tile)}, {"{n}", SayTouch(tile, on)}}));
    }
    if (next_) next_->OnLay(seat, tile, on, firstTile);
}

void Announcer::OnDraw(int seat, int tile) {
    const int who = Who(seat);
    // Only seat 0's tile is named; for the other seats its number goes to next_ but is not spoken.
    if (who == 0)
        speak_(Fill(Text(texts::kSayYouDrew), {{"{tile}", SayTile(tile)}}));
    else
        speak_(Text(who == 1 ? texts::kSayPartnerDrew : texts::kSayOpponentDrew));
    if (next_) next_->OnDraw(seat, tile);
}

void Announcer::OnPass(int seat) {
    static constexpr int kPass[] = {texts::kSayYouPass, texts::kSayPartnerPasses,
                                    texts::kSayOpponentPasses};
    speak_(Text(kPass[Who(seat)]));
    if (next_) next_->OnPass(seat);
}

void Announcer::OnBoard() {
    if (next_) next_->OnBoard();
}

void Announcer::OnScore(int seat, int points) {
    // Goes by side, not by Who: a partner's points are announced with the same text as the
    // player's own.
    const int key =
        SideOfSeat(seat, data_.playerCount) == 0 ? texts::kSayYouScore : texts::kSayOpponentScores;
    speak_(Fill(Text(key), {{"{n}", std::to_string(points)}}));
    if (next_) next_->OnScore(seat, points);
}

void Announcer::OnHandEnd(int winner, int award) {
    // The totals already hold the hand's award here.
    speak_(Fill(Text(texts::kSayScores), {{"{a}", std::to_string(data_.yourPoints)},
                                          {"{b}", std::to_string(data_.opponentPoints)}}));
    if (next_) next_->OnHandEnd(winner, award);
}

void Announcer::OnMatchEnd() {
    // Equal totals are announced as a won match.
    speak_(Text(data_.yourPoints >= data_.opponentPoints ? texts::kSayMatchWon
                                                         : texts::kSayMatchLost));
    if (next_) next_->OnMatchEnd();
}

void Announcer::OnSave(const std::string& record) {
    if (next_) next_->OnSave(record);
}

void Announcer::OnResume() {
    if (next_) next_->OnResume();
}

void Announcer::OnTurn(int seat) {
    static constexpr int kTurn[] = {texts::kSayYourTurn, texts::kSayPartnersTurn,
                                    texts::kSayOpponentsTurn};
    speak_(Text(kTurn[Who(seat)]));
    if (next_) next_->OnTurn(seat);
}

void Announcer::FocusTile(int tile, const std::vector<int>& targets) {
    const std::string name = SayTile(tile);
    // An empty list counts as starting the board; it is tested first because front() needs an
    // element.
    if (targets.empty() || targets.front() == kStartOfBoard) {
        speak_(Fill(Text(texts::kSayStartsTheBoard), {{"{tile}", name}}));
    } else if (targets.size() == 1) {
        speak_(
            Fill(Text(texts::kSayCanGo), {{"{tile}", name}, {"{n}", SayTouch(tile, targets[0])}}));
    } else if (targets.size() == 2) {
        speak_(Fill(Text(texts::kSayCanGoEither), {{"{tile}", name},
                                                   {"{n}", SayTouch(tile, targets[0])},
                                                   {"{m}", SayTouch(tile, targets[1])}}));
    } else {
        // With three or more targets only their number is spoken, not the pips of each.
        speak_(Fill(Text(texts::kSayCanGoPlaces),
                    {{"{tile}", name}, {"{count}", std::to_string(targets.size())}}));
    }
}

void Announcer::FocusTarget(int tile, int target) {
    if (target == kStartOfBoard) return;
    speak_(Fill(Text(texts::kSayOnThe), {{"{n}", SayTouch(tile, target)}}));
}

void Announcer::FocusBoneyardTile(int index, int count) {
    // index counts from zero: index 0 of 14 tiles fills in 1 and 14.
    speak_(Fill(Text(texts::kSayBoneyardTile),
                {{"{n}", std::to_string(index + 1)}, {"{count}", std::to_string(count)}}));
}
