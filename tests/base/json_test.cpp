/*
 * Checks how strictly ParseJson reads text, how Compact writes it, and how Member and AsInt pick
 * values out of the result. ParseJson gives an empty result, never a partial value, for text that
 * is too deep, too long or not exactly one JSON value, so the tests assert on it before
 * dereferencing. Member and AsInt report a value of the wrong kind through null and nullopt.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// Nested(3) gives [[[]]], so the depth equals the number of brackets open at once.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseJson, NestingUpToTheLimitIsAcceptedOneMoreIsRefused) {
    EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth)));
    EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth + 1)));
    std::string objects;
    // Objects count towards the same limit as arrays. The text is well formed, so only its depth
    // can be refused.
    for (int i = 0; i < kMaxJsonDepth + 1; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kMaxJsonDepth + 1, '}');
    EXPECT_FALSE(ParseJson(objects));
    // Far deeper than any stack would take.
    EXPECT_FALSE(ParseJson(std::string(1000000, '[')));
}

TEST(ParseJson, BracketsInsideStringsDoNotCountAsNesting) {
    // The escaped quote is the trap: a scan that took it for the end of the string would count the
    // three braces after it.
    const std::string text = "[\"" + std::string(200, '[') + "\\\"{{{\"]";
    const auto parsed = ParseJson(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0].get<std::string>(), std::string(200, '[') + "\"{{{");
}

TEST(ParseJson, SizeLimitIsExact) {
    const std::string head = "{\"k\":\"";
    const std::string tail = "\"}";
    std::string atLimit = head + std::string(kMaxJsonBytes - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(atLimit.size(), kMaxJsonBytes);
    EXPECT_TRUE(ParseJson(atLimit));
    // Trailing whitespace is valid JSON, so only the extra byte can cause the refusal.
    EXPECT_FALSE(ParseJson(atLimit + " "));
}

TEST(ParseJson, RefusesWhatIsNotOneWholeValue) {
    // Among these, \xff is not valid UTF-8 and 01 has a leading zero, which JSON forbids.
    for (const char* text : {"", " ", "{", "{\"a\":1", "{\"a\":1}}", "{\"a\":1} x", "[1,]",
                             "{'a':1}", "nul", "\"\xff\"", "{\"a\":01}"}) {
        EXPECT_FALSE(ParseJson(text)) << text;
    }
    EXPECT_TRUE(ParseJson(" {\"a\":1}\n"));
}

TEST(Compact, KeepsMemberOrderAndWritesNoSpaces) {
    // The names are not in alphabetical order, so an object type that sorts its members would move
    // "a" to the front.
    const auto parsed = ParseJson(
        "{ \"started\" : \"2024-01-01 00:00:00\",\n \"laid\": [ [\"27\", \"0\"] ],"
        " \"handcount\": \"2\", \"a\": {} }");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(Compact(*parsed),
              "{\"started\":\"2024-01-01 00:00:00\",\"laid\":[[\"27\",\"0\"]],\"handcount\":\"2\","
              "\"a\":{}}");
}

TEST(Compact, NeverThrowsOnBadUtf8) {
    Json j = Json::object();
    // The literal is split because \xfe would otherwise take the c as another hex digit.
    j["name"] = std::string(
        "ab\xff\xfe"
        "c");
    std::string out;
    EXPECT_NO_THROW(out = Compact(j));
    // Each bad byte becomes its own U+FFFD (EF BF BD), and the valid letters around them are kept.
    EXPECT_EQ(out,
              "{\"name\":\"ab\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\"}");
}

struct AsIntCase {
    const char* name;
    const char* json;
    // nullopt means the value is refused, which keeps it apart from a real 0.
    std::optional<int32_t> expected;
};

class AsIntTest : public ::testing::TestWithParam<AsIntCase> {};

TEST_P(AsIntTest, ConvertsDecimalStringsAndIntegersWithin32Bits) {
    const auto parsed = ParseJson(GetParam().json);
    ASSERT_TRUE(parsed) << GetParam().json;
    EXPECT_EQ(AsInt(*parsed), GetParam().expected) << GetParam().json;
}

// The whole string must be a number, with a minus as the only sign. 4294967296 is 2^32, which
// would turn into 0 if it were cut to 32 bits instead of refused.
INSTANTIATE_TEST_SUITE_P(
    Values, AsIntTest,
    ::testing::Values(
        AsIntCase{"String", "\"27\"", 27}, AsIntCase{"StringZero", "\"0\"", 0},
        AsIntCase{"StringNegative", "\"-1\"", -1}, AsIntCase{"StringLeadingZeros", "\"007\"", 7},
        AsIntCase{"StringInt32Max", "\"2147483647\"", INT32_MAX},
        AsIntCase{"StringInt32Min", "\"-2147483648\"", INT32_MIN},
        AsIntCase{"StringAboveInt32Max", "\"2147483648\"", std::nullopt},
        AsIntCase{"StringHuge", "\"99999999999999999999\"", std::nullopt},
        AsIntCase{"EmptyString", "\"\"", std::nullopt},
        AsIntCase{"StringMinusOnly", "\"-\"", std::nullopt},
        AsIntCase{"StringPlusSign", "\"+3\"", std::nullopt},
        AsIntCase{"StringLeadingSpace", "\" 3\"", std::nullopt},
        AsIntCase{"StringTrailingSpace", "\"3 \"", std::nullopt},
        AsIntCase{"StringDecimalPoint", "\"3.0\"", std::nullopt},
        AsIntCase{"StringHex", "\"0x10\"", std::nullopt}, AsIntCase{"Integer", "12", 12},
        AsIntCase{"NegativeInteger", "-12", -12},
        AsIntCase{"IntegerAbove32Bits", "4294967296", std::nullopt},
        AsIntCase{"Fraction", "1.5", std::nullopt}, AsIntCase{"Boolean", "true", std::nullopt},
        AsIntCase{"Null", "null", std::nullopt}, AsIntCase{"Array", "[1]", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Member, FindsPresentMembersOfObjectsOnly) {
    const auto parsed = ParseJson("{\"players\":[{\"ids\":[\"1\"]}],\"you\":\"0\"}");
    ASSERT_TRUE(parsed);
    // A null pointer stands for a missing member, so callers test it before use.
    ASSERT_NE(Member(*parsed, "players"), nullptr);
    EXPECT_EQ(Member(*parsed, "players")->size(), 1u);
    EXPECT_EQ(Member(*parsed, "opponent"), nullptr);
    EXPECT_EQ(Member((*parsed)["players"], "ids"), nullptr);  // an array has no members
}

}  // namespace
}  // namespace base
