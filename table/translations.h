#pragma once
// The text table in the languages besides English, written by hand: the words players of
// dominoes use in Latin America and Spain, Brazil and Portugal, France and West Africa
// ("¡Tranque!", "Bateu!", "la pioche"). English is the table's own text (table/language.cpp);
// a translation gives every key the English table has, with the same placeholders.

#include <array>
#include <span>
#include <string_view>
#include <utility>

using TextEntry = std::pair<int, const char*>;

// The languages the game speaks, by their two-letter code, English first.
inline constexpr std::array<std::string_view, 4> kLanguageCodes{"en", "es", "pt", "fr"};

// The translated entries of a language; empty for English and for any unknown code.
std::span<const TextEntry> TranslationOf(std::string_view code);

// The game's language for a system locale or browser language tag: "es" for "es_MX.UTF-8",
// "es-419" or "ES"; "en" for English, "C", "POSIX", an empty text and every language the game
// does not speak.
std::string_view LanguageForLocale(std::string_view locale);
