/*
 * Checks the conversions between text, DateTime fields and Unix seconds, and the clock helpers.
 * Parsing is strict: it takes one fixed-width pattern and real calendar dates, and accepted text
 * must print back unchanged. Converting fields to seconds is lenient instead and carries values
 * that are out of range into the next field. Tables hold the single cases, a sweep covers the
 * years 0 to 9999, and a manual clock keeps the results independent of the machine's time and
 * zone.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits or underscores.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
};

class ParseDateTimeExactTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDateTimeExactTest, AcceptsOnlyTheExactPatternAndRealDates) {
    const auto& c = GetParam();
    const auto parsed = ParseDateTimeExact(c.text);
    // The quotes in the message make leading and trailing spaces visible.
    EXPECT_EQ(parsed.has_value(), c.ok) << '"' << c.text << '"';
    // Whatever is accepted prints back to the very same text.
    if (parsed) {
        EXPECT_EQ(FormatDateTime(*parsed), c.text);
    }
}

// 1900 divides by 100 but not by 400, so it has no leap day, while 2000 has one. The rows with a
// sign, an inner space or the non-ASCII digit are still 19 bytes long, so a length check alone
// would not refuse them. That digit's literal is split because the hex escape would otherwise
// swallow the 0 that follows.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDateTimeExactTest,
    ::testing::Values(ParseCase{"Plain", "2024-05-17 08:09:10", true},
                      ParseCase{"LeapDay", "2024-02-29 23:59:59", true},
                      ParseCase{"LeapDay2000", "2000-02-29 00:00:00", true},
                      ParseCase{"YearZero", "0000-01-01 00:00:00", true},
                      ParseCase{"LastSecondOfYear", "9999-12-31 23:59:59", true},
                      ParseCase{"LeapDayInCommonYear", "2023-02-29 12:00:00", false},
                      ParseCase{"LeapDayInCentury", "1900-02-29 12:00:00", false},
                      ParseCase{"Feb30", "2024-02-30 12:00:00", false},
                      ParseCase{"April31", "2024-04-31 12:00:00", false},
                      ParseCase{"Month13", "2024-13-01 12:00:00", false},
                      ParseCase{"Month0", "2024-00-10 12:00:00", false},
                      ParseCase{"Day0", "2024-01-00 12:00:00", false},
                      ParseCase{"Hour24", "2024-01-01 24:00:00", false},
                      ParseCase{"Minute60", "2024-01-01 12:60:00", false},
                      ParseCase{"Second60", "2024-01-01 12:00:60", false},
                      ParseCase{"ThreeDigitYear", "202-01-01 12:00:00", false},
                      ParseCase{"FiveDigitYear", "20240-01-01 12:00:00", false},
                      ParseCase{"OneDigitMonth", "2024-1-01 12:00:00", false},
                      ParseCase{"TrailingText", "2024-01-01 12:00:00Z", false},
                      ParseCase{"TrailingSpace", "2024-01-01 12:00:00 ", false},
                      ParseCase{"LeadingSpace", " 2024-01-01 12:00:00", false},
                      ParseCase{"DotTimeSeparator", "2024-01-01 12.00.00", false},
                      ParseCase{"SlashDateSeparator", "2024/01/01 12:00:00", false},
                      ParseCase{"IsoT", "2024-01-01T12:00:00", false},
                      ParseCase{"TwoSpaces", "2024-01-01  12:00:00", false},
                      ParseCase{"PlusSign", "+024-01-01 12:00:00", false},
                      ParseCase{"MinusSignInMonth", "2024--1-01 12:00:00", false},
                      ParseCase{"SpaceInsideField", "2024-01-01 1 :00:00", false},
                      ParseCase{"NoTime", "2024-01-01", false}, ParseCase{"Empty", "", false},
                      ParseCase{"ArabicIndicDigits",
                                "\xd9\xa2"
                                "024-01-01 12:00:0",
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseDateTimeExact, ReadsEveryField) {
    const auto t = ParseDateTimeExact("2031-11-04 07:08:09");
    ASSERT_TRUE(t);
    // All six values differ, so two swapped fields would show.
    EXPECT_EQ(*t, (DateTime{2031, 11, 4, 7, 8, 9}));
}

TEST(ParseDateTimeExact, StopsAtAnEmbeddedNul) {
    // The length is passed because a plain literal would end at the NUL and leave 19 valid
    // characters. With all 21, the NUL and the x count as trailing text and the parse fails.
    const std::string text("2024-01-01 12:00:00\0x", 21);
    EXPECT_FALSE(ParseDateTimeExact(text));
}

struct UnixCase {
    const char* name;
    // Needs 64 bits: the last second of year 9999 is 253402300799, far above the 32-bit range.
    int64_t seconds;
    const char* text;
};

class UnixConversionTest : public ::testing::TestWithParam<UnixCase> {};

// Checks each row in both directions, so an error that cancels out in a round trip is still
// caught.
TEST_P(UnixConversionTest, MatchesKnownInstants) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatDateTime(FromUnixSeconds(c.seconds)), c.text);
    const auto parsed = ParseDateTimeExact(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ToUnixSeconds(*parsed), c.seconds);
}

// Negative seconds must round down to the earlier day: -1 is 23:59:59 on the day before the epoch,
// not a time on 1 January.
INSTANTIATE_TEST_SUITE_P(
    Instants, UnixConversionTest,
    ::testing::Values(UnixCase{"Epoch", 0, "1970-01-01 00:00:00"},
                      UnixCase{"SecondBeforeEpoch", -1, "1969-12-31 23:59:59"},
                      UnixCase{"LeapDay2000", 951782400, "2000-02-29 00:00:00"},
                      UnixCase{"LeapDay2024", 1709210096, "2024-02-29 12:34:56"},
                      UnixCase{"March1900", -2203891200, "1900-03-01 00:00:00"},
                      UnixCase{"YearZero", -62167219200, "0000-01-01 00:00:00"},
                      UnixCase{"LastSecondOfYear9999", 253402300799, "9999-12-31 23:59:59"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnixConversion, RoundTripsThroughTextAcrossTheCalendar) {
    // A stride that is not a whole number of days visits every time of day and every date kind.
    for (int64_t s = -62167219200; s <= 253402300799; s += 7777777 + 13) {
        // A step is 7777790 seconds, or 90 days and 1790 seconds, so the time of day shifts by
        // almost half an hour each time. The range takes about 40,000 steps, and the assertions
        // stop at the first failure instead of reporting each one.
        const DateTime t = FromUnixSeconds(s);
        ASSERT_TRUE(IsValid(t)) << s;
        const auto back = ParseDateTimeExact(FormatDateTime(t));
        ASSERT_TRUE(back) << FormatDateTime(t);
        ASSERT_EQ(ToUnixSeconds(*back), s);
    }
}

TEST(UnixConversion, FieldsOutOfRangeCarryOver) {
    // Month 13 is January of the next year, and month 0 below is December of the year before.
    EXPECT_EQ(FormatDateTime(FromUnixSeconds(ToUnixSeconds({2023, 13, 1, 0, 0, 0}))),
              "2024-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(FromUnixSeconds(ToUnixSeconds({2024, 0, 1, 0, 0, 0}))),
              "2023-12-01 00:00:00");
    // 2024 is a leap year, so an hour after 23:00 on 28 February is the 29th, not 1 March.
    EXPECT_EQ(FormatDateTime(AddSeconds({2024, 2, 28, 23, 0, 0}, 3600)), "2024-02-29 00:00:00");
    EXPECT_EQ(FormatDateTime(AddSeconds({2024, 3, 1, 0, 0, 0}, -1)), "2024-02-29 23:59:59");
}

TEST(Clock, UtcAndLocalNowFollowTheManualClock) {
    // The second argument is the local offset in seconds, added to UTC: 12:34:56 plus two hours
    // gives 14:34:56.
    ManualClock clock(1709210096, 2 * 3600);
    EXPECT_EQ(FormatDateTime(UtcNow(clock)), "2024-02-29 12:34:56");
    EXPECT_EQ(FormatDateTime(LocalNow(clock)), "2024-02-29 14:34:56");
    // Changing the offset leaves the instant alone. Thirteen hours back from 12:34:56 crosses
    // midnight into the previous day.
    clock.SetLocalOffset(-13 * 3600);
    EXPECT_EQ(FormatDateTime(LocalNow(clock)), "2024-02-28 23:34:56");
    clock.Advance(4 * 3600);
    EXPECT_EQ(FormatDateTime(UtcNow(clock)), "2024-02-29 16:34:56");
}

TEST(Clock, OrderingIsTimeOrder) {
    // The app-open expiry compares local times, so a later minute must compare greater even
    // when an earlier field is smaller.
    const DateTime expiry = AddSeconds({2024, 12, 31, 22, 30, 0}, 4 * 3600);
    // Month, day and hour all drop here while the year rises, so ordering has to compare the year
    // first.
    EXPECT_EQ(FormatDateTime(expiry), "2025-01-01 02:30:00");
    // The neighbours are 02:29 and 02:31 on the same new day, so the minute alone decides.
    EXPECT_LT(AddSeconds({2024, 12, 31, 22, 30, 0}, 4 * 3600 - 60), expiry);
    EXPECT_GT(AddSeconds({2024, 12, 31, 22, 30, 0}, 4 * 3600 + 60), expiry);
}

}  // namespace
}  // namespace base
