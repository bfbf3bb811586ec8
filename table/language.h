#pragma once
// The text table: every sentence the table and the menu show, looked up by an integer key
// (named in match/text_keys.h).
// Built-in English only, filled once when the long-lived text table is created.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "match/text_keys.h"

class Language {
public:
    // The registered text table, or null before the first one is created.
    static Language* instance;

    // Registers this table unless another one is registered already; returns false when this
    // one must remove itself (the registered table stays as it is).
    bool Register();
    ~Language();

    void LoadLanguage();

    // The text for key (empty when absent); with both replace and by given, every occurrence of
    // replace is replaced by by (an empty replace leaves the text as it is).
    std::string Get(int key, std::optional<std::string_view> replace = std::nullopt,
                    std::optional<std::string_view> by = std::nullopt) const;

    size_t size() const { return dictionary.size(); }

private:
    std::unordered_map<int, std::string> dictionary;
};

// Get through the registered table; the empty text when none is registered yet.
std::string Text(int key);
std::string Text(int key, std::string_view replace, std::string_view by);
