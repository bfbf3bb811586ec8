/*
 * Converts between calendar fields and seconds since 1970 using integer arithmetic, and writes and
 * reads the fixed text form. AddSeconds and both now functions work on the seconds count and let
 * FromUnixSeconds rebuild normalized fields from it. The operating system is asked only in
 * SystemClock, and no function keeps state between calls.
 */
#include "base/dates.h"

#include <cstdio>
#include <ctime>

namespace base {

namespace {

// Floor division, so dates before 1970 and negative carries come out right.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12); the well-known
// era-of-400-years formula, exact for any year.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last,
    // where it shifts no other month.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of a year starting on 1 March: for 1 April the month term is (153 * 1 + 2) / 5 = 31, the
    // length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

int64_t SystemClock::UtcUnixSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

int SystemClock::LocalOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    // The offset includes any daylight saving in force now, so it can change between calls.
    return static_cast<int>(local.tm_gmtoff);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool IsValid(const DateTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

int64_t ToUnixSeconds(const DateTime& t) {
    // Carry whole years out of the month first; days, hours, minutes and seconds are linear.
    const int64_t monthIndex = int64_t{t.month} - 1;
    const int64_t year = int64_t{t.year} + FloorDiv(monthIndex, 12);
    // Month 0 has index -1, which floors to -1 year and leaves month 12 of the year before.
    const int month = static_cast<int>(monthIndex - FloorDiv(monthIndex, 12) * 12) + 1;
    // Counting from the first of the month lets any day carry: 30 February 2023 becomes 2 March.
    const int64_t days = DaysFromCivil(year, month, 1) + (int64_t{t.day} - 1);
    return days * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

DateTime FromUnixSeconds(int64_t seconds) {
    const int64_t days = FloorDiv(seconds, 86400);
    // Flooring keeps this in 0..86399: second -1 is day -1 at 86399, or 1969-12-31 23:59:59.
    const int64_t secOfDay = seconds - days * 86400;
    // Inverse of DaysFromCivil.
    const int64_t z = days + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters on the era's final
    // day: 146096 gives 145999 / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    DateTime t;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(secOfDay / 3600);
    t.minute = static_cast<int>(secOfDay / 60 % 60);
    t.second = static_cast<int>(secOfDay % 60);
    return t;
}

DateTime AddSeconds(const DateTime& t, int64_t seconds) {
    return FromUnixSeconds(ToUnixSeconds(t) + seconds);
}

DateTime UtcNow(Clock& clock) {
    return FromUnixSeconds(clock.UtcUnixSeconds());
}

DateTime LocalNow(Clock& clock) {
    return FromUnixSeconds(clock.UtcUnixSeconds() + clock.LocalOffsetSeconds());
}

std::string FormatDateTime(const DateTime& t) {
    // Six ints of at most 11 characters, five separators and the terminator need 72 bytes.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<DateTime> ParseDateTimeExact(std::string_view text) {
    // Pattern: 'd' an ASCII digit, anything else a literal separator.
    static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
    // The length check comes first because the loop and number() index text without bounds checks.
    if (text.size() != kPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
        const char c = text[i];
        if (kPattern[i] == 'd') {
            if (c < '0' || c > '9') return std::nullopt;
        } else if (c != kPattern[i]) {
            return std::nullopt;
        }
    }
    const auto number = [text](std::size_t at, std::size_t digits) {
        int v = 0;
        for (std::size_t i = at; i < at + digits; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    DateTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    // The pattern alone would let 2023-02-29 or hour 24 through.
    if (!IsValid(t)) return std::nullopt;
    return t;
}

}  // namespace base
