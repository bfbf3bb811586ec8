#pragma once
// JSON for the saved match, the owned-designs record and the preferences file: an
// order-keeping tree (members are written back in the order they were added), a parse that
// never throws and refuses hostile input, and compact output.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace base {

using Json = nlohmann::ordered_json;

// Texts longer than this are refused unparsed: no record this game writes comes near it, and a
// stored value of many megabytes can only be damage or hostility.
inline constexpr std::size_t kMaxJsonBytes = std::size_t{1} << 20;

// Arrays and objects nested deeper than this are refused (the outermost one is depth 1). Our
// records nest three deep; the limit keeps a crafted text from exhausting the stack.
inline constexpr int kMaxJsonDepth = 64;

// Nesting depth of a JSON text: the largest number of '[' / '{' open at once, outside strings.
// Stops counting (returns early) once it exceeds limit. Garbage is counted as it stands; the
// parser rejects it afterwards.
inline int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses a whole JSON text. Nothing (never an exception) when the text is not JSON, has
// anything but white space after the value, is longer than kMaxJsonBytes or nests deeper than
// kMaxJsonDepth.
inline std::optional<Json> ParseJson(std::string_view text) {
    if (text.size() > kMaxJsonBytes) return std::nullopt;
    if (JsonNestingDepth(text) > kMaxJsonDepth) return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Compact text (no spaces, no line breaks), members in their stored order. Never throws: a
// string holding invalid UTF-8 is written with U+FFFD in place of the bad bytes.
inline std::string Compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The member key of an object, or null when value is not an object or has no such member.
inline const Json* Member(const Json& value, std::string_view key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// The integer a record stores: a JSON string of decimal digits with an optional leading '-'
// (the saved match writes every number so), or a JSON integer. Nothing for anything else,
// including empty text, other characters, or a value outside the 32-bit range.
inline std::optional<int32_t> AsInt(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
            return static_cast<int32_t>(u);
        }
        const auto i = value.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(i);
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& s = value.get_ref<const std::string&>();
    std::size_t pos = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) pos = 1;
    if (pos == s.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace base
