// The language the app speaks: the one chosen in the settings, else the system's, else English.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app_fixture.h"
#include "table/language.h"
#include "table/prefs_keys.h"

namespace {

struct Case {
    const char* name;
    const char* locale;
    // Without a value the medium stays empty, which stands for a player who has not chosen a
    // language.
    std::optional<std::string> stored;  // the store's "language" entry
    const char* yourTurn;               // what the turn reminder reads
};

class LanguageChoice : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageChoice, FollowsTheStoredChoiceThenTheLocale) {
    const Case& c = GetParam();
    auto medium = std::make_unique<plat::MemoryMedium>();
    // The medium is filled before the fixture takes it over, so the app starts with the entry in
    // place; "fr" gives {"language":"fr"}.
    if (c.stored) medium->text = std::string(R"({"language":")") + *c.stored + R"("})";
    AppFixture f(std::move(medium), std::string(kTestSettings), 5, c.locale);
    f.LaunchToMenu();
    ASSERT_NE(Language::instance, nullptr);
    EXPECT_EQ(Text(texts::kYourTurn), c.yourTurn);
}

// Region, encoding and separator do not matter: es_MX.UTF-8 gives Spanish and pt-BR Portuguese. A
// language without a table, such as de or xx, is passed over for the next source, so xx with pt_BR
// ends in Portuguese and de_DE alone in English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(Case{"NoLocale", "", std::nullopt, "It's your turn"},
                      Case{"SpanishLocale", "es_MX.UTF-8", std::nullopt, "Es tu turno"},
                      Case{"BrowserTag", "pt-BR", std::nullopt, "É a sua vez"},
                      Case{"UnknownLocale", "de_DE.UTF-8", std::nullopt, "It's your turn"},
                      Case{"StoredWins", "es_MX.UTF-8", "fr", "À vous de jouer"},
                      Case{"StoredEnglishWins", "fr_FR", "en", "It's your turn"},
                      Case{"UnknownStoredIgnored", "pt_BR", "xx", "É a sua vez"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
