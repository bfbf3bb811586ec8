#pragma once
// The strength of the computer seats. Easy is the original opponent (the first legal tile at the
// earliest target); Medium and Hard choose from what a player at that seat can see. The names
// are the ones stored in preferences, saved matches and given on command lines.

#include <cstdint>
#include <optional>
#include <string_view>

enum class Level : uint8_t { Easy = 0, Medium = 1, Hard = 2 };

inline constexpr int kLevelCount = 3;

inline constexpr std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Medium:
            return "medium";
        case Level::Hard:
            return "hard";
        case Level::Easy:
            break;
    }
    return "easy";
}

// The level of a stored or typed name; nothing for any other text.
inline constexpr std::optional<Level> ParseLevel(std::string_view name) {
    if (name == "easy") return Level::Easy;
    if (name == "medium") return Level::Medium;
    if (name == "hard") return Level::Hard;
    return std::nullopt;
}
