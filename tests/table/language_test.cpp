#include "table/language.h"

#include <gtest/gtest.h>

namespace {

struct GetCase {
    const char* name;
    int key;
    std::optional<std::string_view> replace;
    std::optional<std::string_view> by;
    const char* expected;
};

class LanguageGet : public ::testing::TestWithParam<GetCase> {};

TEST_P(LanguageGet, ReturnsTextWithReplacement) {
    Language lang;
    lang.LoadLanguage();
    const auto& c = GetParam();
    EXPECT_EQ(lang.Get(c.key, c.replace, c.by), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LanguageGet,
    ::testing::Values(
        GetCase{"AbsentKey1", 1, std::nullopt, std::nullopt, ""},
        GetCase{"AbsentKey35", 35, "3", "5", ""},
        GetCase{"PresentEmptyKey5", 5, std::nullopt, std::nullopt, ""},
        GetCase{"RuleWithTarget150", 20, "100", "150", "First player to 150 points wins the game"},
        GetCase{"OnlyReplaceGiven", 20, "100", std::nullopt, "First player to 100 points wins the game"},
        GetCase{"ScoreTwenty", 55, "10", "20", "20 is a multiple of 5.\nYou score!"},
        GetCase{"EveryZeroReplaced", 20, "0", "5", "First player to 155 points wins the game"},
        GetCase{"EmptyReplaceIgnored", 20, "", "5", "First player to 100 points wins the game"},
        GetCase{"OpponentScore", 56, "10", "15", "15 is a multiple of 5.\nThe opponent score!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Language, HoldsTwentySixEntries) {
    Language lang;
    lang.LoadLanguage();
    EXPECT_EQ(lang.size(), 26u);
    EXPECT_EQ(lang.Get(4), "The Spinner has been posed.\nThe Spinner can be connected to 4 other dominoes");
}

TEST(Language, SecondTableLeavesFirstRegistered) {
    Language first;
    ASSERT_TRUE(first.Register());
    {
        Language second;
        EXPECT_FALSE(second.Register());
        EXPECT_EQ(Language::instance, &first);
    }
    EXPECT_EQ(Language::instance, &first);
    EXPECT_EQ(Text(11), "It's your turn");
}

}  // namespace
