#pragma once
// The text table: every sentence the table and the menu show, looked up by an integer key
// (named in match/text_keys.h and table/label_keys.h).
// English is filled when the long-lived text table is created; SetLanguage switches to one of
// the translations (table/translations.h), where any key a translation lacks reads in English.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "match/text_keys.h"
#include "table/label_keys.h"

class Language {
  public:
    // The registered text table, or null before the first one is created.
    static Language* instance;

    // Registers this table unless another one is registered already; returns false when this
    // one must remove itself (the registered table stays as it is).
    bool Register();
    ~Language();

    // Fills the table in English.
    void LoadLanguage();
    // Fills the table in the language of a code of kLanguageCodes; false (the table as it was)
    // for any other code.
    bool SetLanguage(std::string_view code);
    // The code of the language the table is in.
    std::string_view code() const { return code_; }

    // The text for key (empty when absent); with both replace and by given, every occurrence of
    // replace is replaced by by (an empty replace leaves the text as it is).
    std::string Get(int key, std::optional<std::string_view> replace = std::nullopt,
                    std::optional<std::string_view> by = std::nullopt) const;

    size_t size() const { return dictionary.size(); }
    // Every key of the table, in increasing order.
    std::vector<int> Keys() const;

  private:
    std::unordered_map<int, std::string> dictionary;
    std::string_view code_ = "en";
};

// Get through the registered table; in English when none is registered yet.
std::string Text(int key);
std::string Text(int key, std::string_view replace, std::string_view by);
