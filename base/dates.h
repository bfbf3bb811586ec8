#pragma once
// Calendar dates and the clock. The saved match stamps its save time as "yyyy-MM-dd HH:mm:ss"
// in UTC and the menu accepts a record only if that text parses exactly; the ad manager keeps
// an app-open ad for four hours of local time. All of it goes through an injected Clock so
// tests set the time, and none of it depends on the C locale.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A broken-down date and time of the proleptic Gregorian calendar, no time zone attached.
// Valid when month is 1..12, day lies within that month (leap years counted), hour < 24,
// minute < 60 and second < 60. Ordering compares field by field, which is time order for valid
// values.
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
};

// Where "now" comes from. The game asks for UTC (the save stamp) and local time (the app-open
// expiry); tests use ManualClock.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t UtcUnixSeconds() = 0;
    // Local time minus UTC, in seconds, at the current moment (e.g. 3600 for UTC+1).
    virtual int LocalOffsetSeconds() = 0;
};

// The operating system's clock and time zone.
class SystemClock final : public Clock {
  public:
    int64_t UtcUnixSeconds() override;
    int LocalOffsetSeconds() override;
};

// A clock that only moves when a test moves it.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t utcUnixSeconds = 0, int localOffsetSeconds = 0)
        : utc_(utcUnixSeconds), offset_(localOffsetSeconds) {}
    int64_t UtcUnixSeconds() override { return utc_; }
    int LocalOffsetSeconds() override { return offset_; }
    void Set(int64_t utcUnixSeconds) { utc_ = utcUnixSeconds; }
    void SetLocalOffset(int seconds) { offset_ = seconds; }
    void Advance(int64_t seconds) { utc_ += seconds; }

  private:
    int64_t utc_;
    int offset_;
};

bool IsLeapYear(int year);
// Days in month (1..12) of year; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// True when every field is within the calendar (see DateTime).
bool IsValid(const DateTime& t);

// The fields read as UTC, to seconds since the epoch. Out-of-range fields carry over (month 13
// is January of the next year, second 60 the next minute), so arithmetic on fields is safe.
int64_t ToUnixSeconds(const DateTime& t);
// Seconds since the epoch to UTC fields; valid for every year an int holds.
DateTime FromUnixSeconds(int64_t seconds);
// t moved by seconds (negative moves back); the result is always valid.
DateTime AddSeconds(const DateTime& t, int64_t seconds);

DateTime UtcNow(Clock& clock);
DateTime LocalNow(Clock& clock);

// "yyyy-MM-dd HH:mm:ss" with ASCII digits, zero-padded (year to four digits; a year outside
// 0..9999 comes out in a form that ParseDateTimeExact refuses).
std::string FormatDateTime(const DateTime& t);

// The exact inverse of FormatDateTime: four digits, '-', two, '-', two, ' ', two, ':', two,
// ':', two, and nothing else (no signs, no spaces, no trailing text); the date must exist in
// the calendar and the time be within the day. Nothing otherwise.
std::optional<DateTime> ParseDateTimeExact(std::string_view text);

}  // namespace base
