#include "table/language.h"

#include <utility>

Language* Language::instance = nullptr;

bool Language::Register() {
    if (instance != nullptr && instance != this) return false;
    instance = this;
    LoadLanguage();
    return true;
}

Language::~Language() {
    if (instance == this) instance = nullptr;
}

void Language::LoadLanguage() {
    static const std::pair<int, const char*> kEntries[] = {
        {0, "The player with the highest double domino starts"},
        {2, "No more valid move\nYou have to pass"},
        {3, "No valid move\nYour opponent has to pass"},
        {4, "The Spinner has been posed.\nThe Spinner can be connected to 4 other dominoes"},
        {5, ""},
        {6, "Domino!\nYou won this round!"},
        {7, "Domino!\nYou lost this round"},
        {8, "In the absence of doubles, the domino with the most dots starts"},
        {9, "Blocked! The player with the lowest dots on dominoes win"},
        {10, "Blocked! The team with the lowest dots on dominoes win"},
        {11, "It's your turn"},
        {12, "This Round"},
        {13, "Your\npoints"},
        {14, "Your\nopponent"},
        {15, "Total"},
        {16, "Round end"},
        {18, ""},
        {19, ""},
        {20, "First player to 100 points wins the game"},
        {23, ""},
        {33, "You"},
        {34, "Opponent"},
        {45, "You Won!"},
        {46, "You lose"},
        {55, "10 is a multiple of 5.\nYou score!"},
        {56, "10 is a multiple of 5.\nThe opponent score!"},
    };
    std::unordered_map<int, std::string> fresh;
    for (const auto& [key, text] : kEntries) fresh.emplace(key, text);
    dictionary = std::move(fresh);
}

std::string Language::Get(int key, std::optional<std::string_view> replace,
                          std::optional<std::string_view> by) const {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return "";
    if (!replace || !by || replace->empty()) return it->second;
    std::string out;
    const std::string& text = it->second;
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(*replace, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(*by);
        pos = hit + replace->size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string Text(int key) { return Language::instance ? Language::instance->Get(key) : ""; }

std::string Text(int key, std::string_view replace, std::string_view by) {
    return Language::instance ? Language::instance->Get(key, replace, by) : "";
}
