/*
 * Pins down the text table that Language serves: exact English texts by key, substring replacement
 * at lookup, the single registered instance, and the translations with the locale rule that picks
 * one. Expected English texts sit in arrays, which the tests walk against a Language they build
 * themselves. The exact-text test also adds up the sizes of all five arrays, so a new key in the
 * ranges it counts must be entered here too. The translation test takes its keys from the English
 * table and holds the other languages to them. The registration test works on shared state,
 * Language::instance, and needs it free at the start.
 */
#include "table/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "table/translations.h"

namespace {

// One lookup and its expected result. The name becomes the suffix of the generated test's name, so
// it must be unique within the suite and made of characters gtest accepts there.
struct GetCase {
    const char* name;
    int key;
    // Replacement needs both values: with by left as nullopt, the OnlyReplaceGiven case expects
    // the stored text back unchanged.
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

// The cases fix the edges of Get. An absent key gives an empty string even when a replacement is
// passed, the same result as a present key with empty text. Replacement covers every occurrence:
// "0" to "5" turns 100 into 155, not 150. An empty search string changes nothing, though it would
// match at every position.
INSTANTIATE_TEST_SUITE_P(
    Keys, LanguageGet,
    ::testing::Values(
        GetCase{"AbsentKey1", 1, std::nullopt, std::nullopt, ""},
        GetCase{"AbsentKey35", 35, "3", "5", ""},
        GetCase{"PresentEmptyKey5", 5, std::nullopt, std::nullopt, ""},
        GetCase{"RuleWithTarget150", 20, "100", "150", "First player to 150 points wins the game"},
        GetCase{"OnlyReplaceGiven", 20, "100", std::nullopt,
                "First player to 100 points wins the game"},
        GetCase{"ScoreTwenty", 55, "10", "20", "20 is a multiple of 5.\nYou score!"},
        GetCase{"EveryZeroReplaced", 20, "0", "5", "First player to 155 points wins the game"},
        GetCase{"EmptyReplaceIgnored", 20, "", "5", "First player to 100 points wins the game"},
        GetCase{"OpponentScore", 56, "10", "15", "15 is a multiple of 5.\nThe opponent score!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every text of the table, character for character, and nothing more: 26 entries.
struct Entry {
    int key;
    const char* text;
};

// Keys 5, 18, 19 and 23 are present with empty text. They count towards the 26, because Keys()
// lists them although Get cannot tell them from absent keys.
constexpr Entry kTexts[] = {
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
// Adding or dropping a row stops the build until this number is changed too.
static_assert(std::size(kTexts) == 26);

// Texts added after the table above, under keys of their own: the mode panel's choices and the
// top bar's level and side names; the table's turn messages and instructions.
const Entry kAddedTexts[] = {
    {150, "Players"},
    {151, "Level"},
    {152, "Easy"},
    {153, "Medium"},
    {154, "Hard"},
    {155, "You & partner"},
    {156, "Opponents"},
    // Who opens a hand and with which tile, the turn marker, the boneyard's and All Fives'
    // instructions, the top bar's target.
    {125, "You start with 6-6"},
    {126, "Your opponent starts with 6-6"},
    {127, "Your partner starts with 6-6"},
    {128, "No doubles: you start with the heaviest tile, 6-6"},
    {129, "No doubles: your opponent starts with the heaviest tile, 6-6"},
    {130, "No doubles: your partner starts with the heaviest tile, 6-6"},
    {131, "You open this round"},
    {132, "Your opponent opens this round"},
    {133, "Your partner opens this round"},
    {134, "Your turn"},
    {135, "Opponent is thinking..."},
    {136, "Partner is thinking..."},
    {137, "Tap a tile to draw it"},
    {138, "Drag the tile onto a highlighted target"},
    {139, "Target"},
    {240, "Thinking..."},
};

// And the menu's and the table's own: the rules pages, and the question before a saved match is
// replaced.
const Entry kShellTexts[] = {
    {101, "How to play"},
    {102,
     "Each of you gets 7 tiles; the highest double opens the first round.\n\n"
     "Lay a tile whose end matches an open end of the line.\n\n"
     "No match? Draw from the boneyard until you can play.\n\n"
     "Lay your last tile to win the round: you score the dots left in the other "
     "hands. If nobody can play, the fewest dots win.\n\n"
     "First to 100 points wins the match."},
    {103,
     "Each of you gets 7 tiles; the highest double opens the first round.\n\n"
     "Lay a tile whose end matches an open end of the line.\n\n"
     "There is no boneyard: with no match you pass.\n\n"
     "Lay your last tile to win the round: you score the dots left in the other "
     "hands. If nobody can play, the fewest dots win.\n\n"
     "First to 100 points wins the match."},
    {104,
     "Play as in Draw, drawing from the boneyard when you cannot match.\n\n"
     "The first double is the spinner: tiles join it on all four sides.\n\n"
     "When the open ends add up to a multiple of 5, you score that sum at once. Drag a "
     "tile onto a target to lay it.\n\n"
     "A round won scores the dots left in the other hands, rounded to a multiple of 5.\n\n"
     "First to 150 points wins the match."},
    {105, "New match"},
    {106, "A new match replaces the match saved in this mode."},
    {107, "Replace"},
    {108, "Cancel"},
};

// What the player is told about the store.
const Entry kStoreTexts[] = {
    {200, "Not saved"},
    {201,
     "Your progress could not be saved on this device. Stars, settings and the match in play "
     "may be lost when you leave."},
    {202,
     "Your saved progress could not be read. It is kept untouched, the game uses default "
     "settings, and nothing will be saved this time."},
    {203,
     "Your progress file is read-only. It is kept as it is, and nothing will be saved this "
     "time."},
};

// The pause panel's larger-tiles switch.
const Entry kSwitchTexts[] = {
    {220, "Larger tiles: on"},
    {221, "Larger tiles: off"},
};

// Works in two directions: the loops prove that each listed key has its text, and the count
// afterwards proves that the table has no further keys in the counted ranges.
TEST(Language, EveryKeyHoldsItsExactText) {
    Language lang;
    lang.LoadLanguage();
    for (const Entry& e : kTexts) EXPECT_EQ(lang.Get(e.key), e.text) << "key " << e.key;
    for (const Entry& e : kAddedTexts) EXPECT_EQ(lang.Get(e.key), e.text) << "key " << e.key;
    for (const Entry& e : kStoreTexts) EXPECT_EQ(lang.Get(e.key), e.text) << "key " << e.key;
    for (const Entry& e : kShellTexts) EXPECT_EQ(lang.Get(e.key), e.text) << "key " << e.key;
    for (const Entry& e : kSwitchTexts) EXPECT_EQ(lang.Get(e.key), e.text) << "key " << e.key;
    // The screens' labels (300 up) are counted apart, and so are the 30 texts of the record of
    // play (keys 170..199), none of them empty.
    const std::vector<int> keys = lang.Keys();
    // The count also covers what the loops cannot see: if key 5 were missing, Get(5) would still
    // equal "". The sum is 26 + 23 + 4 + 8 + 2 = 63. The cast avoids comparing count_if's signed
    // result with an unsigned sum.
    EXPECT_EQ(static_cast<size_t>(std::count_if(
                  keys.begin(), keys.end(), [](int k) { return k < 170 || (k > 199 && k < 300); })),
              std::size(kTexts) + std::size(kAddedTexts) + std::size(kStoreTexts) +
                  std::size(kShellTexts) + std::size(kSwitchTexts));
    // A missing key reads as "", so this one comparison catches both an absent and an empty text.
    for (int key = 170; key <= 199; ++key) EXPECT_NE(lang.Get(key), "") << "key " << key;
}

TEST(Language, KeysBetweenTheTextsAreAbsent) {
    Language lang;
    lang.LoadLanguage();
    // The store and switch texts are not searched because their keys start at 200, past the loop's
    // end at 160. Raising that end beyond 199 means searching them here as well.
    auto listed = [](int key) {
        for (const Entry& e : kTexts)
            if (e.key == key) return true;
        for (const Entry& e : kAddedTexts)
            if (e.key == key) return true;
        for (const Entry& e : kShellTexts)
            if (e.key == key) return true;
        return false;
    };
    // An absent key would read as a present one if it yielded any text at all.
    for (int key = -2; key <= 160; ++key) {
        if (listed(key)) continue;
        // A replacement is passed as well, to show that it cannot produce text for an absent key.
        // The range starts at -2, so negative keys must count as absent too.
        EXPECT_EQ(lang.Get(key, "1", "2"), "") << "key " << key;
    }
}

// The first table to register keeps the slot. LoadLanguage is not called here, so the last check
// also shows that a registered table already has its texts.
TEST(Language, SecondTableLeavesFirstRegistered) {
    Language first;
    ASSERT_TRUE(first.Register());
    {
        Language second;
        EXPECT_FALSE(second.Register());
        EXPECT_EQ(Language::instance, &first);
    }
    // The second table has been destroyed by now; its end must not clear a slot it never held.
    EXPECT_EQ(Language::instance, &first);
    EXPECT_EQ(Text(11), "It's your turn");
}

// Every language covers every key of the English table: a text where English has one, an empty
// text where English is empty, the placeholders the game replaces kept, and no key English lacks.
TEST(Translations, EveryLanguageHasEveryKeyWithItsPlaceholders) {
    Language english;
    english.LoadLanguage();
    // The binary search below needs these keys in ascending order.
    const std::vector<int> keys = english.Keys();
    for (std::string_view code : kLanguageCodes) {
        if (code == "en") continue;
        SCOPED_TRACE(std::string(code));
        std::set<int> given;
        for (const auto& [key, text] : TranslationOf(code)) {
            // insert reports false for a key already in the set, which is how a duplicate row
            // shows up.
            EXPECT_TRUE(given.insert(key).second) << "key " << key << " given twice";
            EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), key))
                << "key " << key << " is not a key of the English table";
        }
        for (int key : keys) {
            // Begin and end come from separate calls, so TranslationOf must hand out the same
            // lasting storage each time for the iterators to belong together.
            auto it = std::find_if(TranslationOf(code).begin(), TranslationOf(code).end(),
                                   [key](const TextEntry& e) { return e.first == key; });
            // Must be an ASSERT, since the code below dereferences the iterator. It leaves the
            // whole test, so later keys and languages go unchecked after a missing key.
            ASSERT_NE(it, TranslationOf(code).end()) << "key " << key << " is missing";
            const std::string en = english.Get(key);
            const std::string tr = it->second;
            EXPECT_EQ(en.empty(), tr.empty()) << "key " << key;
            // Get replaces literal text, so a translation that spelled out 100 as a word would
            // leave nothing to replace. Presence is compared, not the number of occurrences. "10"
            // is also found inside "100", so a text with 100 passes both tokens, while one with
            // just 10 fails against an English 100.
            for (std::string_view token :
                 {"{n}", "{m}", "{a}", "{b}", "{tile}", "{count}", "100", "10"})
                EXPECT_EQ(en.find(token) != std::string::npos, tr.find(token) != std::string::npos)
                    << "key " << key << ": placeholder " << token;
        }
    }
}

TEST(Translations, SwitchingLanguageAndBack) {
    Language lang;
    lang.LoadLanguage();
    ASSERT_TRUE(lang.SetLanguage("es"));
    EXPECT_EQ(lang.code(), "es");
    EXPECT_EQ(lang.Get(texts::kYourTurn), "Es tu turno");
    // Replacement works on the current language's text, so the Spanish rule must hold a literal
    // 100 as well.
    EXPECT_EQ(lang.Get(texts::kTargetRule, "100", "150"),
              "Gana la partida quien llegue primero a 150 puntos");
    ASSERT_TRUE(lang.SetLanguage("fr"));
    // rfind limited to position 0 can match only at the start, which makes this a prefix test; the
    // rest of the sentence is not checked.
    EXPECT_EQ(lang.Get(texts::kBlockedTwoPlayers).rfind("Bloqué !", 0), 0u);
    // An unknown code leaves the table as it was.
    EXPECT_FALSE(lang.SetLanguage("de"));
    EXPECT_EQ(lang.code(), "fr");
    EXPECT_EQ(lang.Get(texts::kYourTurn), "À vous de jouer");
    // English is restored through the same call, without loading the table again.
    ASSERT_TRUE(lang.SetLanguage("en"));
    EXPECT_EQ(lang.Get(texts::kYourTurn), "It's your turn");
}

TEST(Translations, LanguageFollowsTheLocaleAndFallsBackToEnglish) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The part before the first separator decides, in either letter case, and must match a code
    // whole: "fr_SN.UTF-8@euro" gives fr, but "esperanto" does not count as es. "_ES" has nothing
    // before its separator, and "de_DE.UTF-8" names a language without a table, so both end at en.
    constexpr Case kCases[] = {
        {"es_MX.UTF-8", "es"}, {"es-419", "es"},      {"ES", "es"},
        {"pt_BR.UTF-8", "pt"}, {"pt-PT", "pt"},       {"fr_SN.UTF-8@euro", "fr"},
        {"fr", "fr"},          {"en_US.UTF-8", "en"}, {"de_DE.UTF-8", "en"},
        {"C", "en"},           {"POSIX", "en"},       {"", "en"},
        {"esperanto", "en"},   {"e", "en"},           {"_ES", "en"},
        {"C.UTF-8", "en"},
    };
    for (const Case& c : kCases) EXPECT_EQ(LanguageForLocale(c.locale), c.code) << c.locale;
}

}  // namespace
