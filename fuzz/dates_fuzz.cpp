// Fuzz target: the strict "yyyy-MM-dd HH:mm:ss" parse the menu applies to a saved match's
// "started" stamp.
//
// Every input, as text: a parse that succeeds gives a real calendar date and time whose
// formatting is the input exactly, and whose seconds since the epoch convert back to it.
// The first eight bytes, as seconds since the epoch: the formatted date of any moment in years
// 0 to 9999 parses back to the same fields, and no other year parses at all.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/dates.h"
#include "fuzz_check.h"

namespace {

std::string Fields(const base::DateTime& t) {
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
           " " + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
           std::to_string(t.second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    if (const std::optional<base::DateTime> t = base::ParseDateTimeExact(text)) {
        FUZZ_CHECK(base::IsValid(*t), "accepted " + text + " as " + Fields(*t));
        FUZZ_CHECK(base::FormatDateTime(*t) == text, "accepted " + text + " as " + Fields(*t));
        FUZZ_CHECK(base::FromUnixSeconds(base::ToUnixSeconds(*t)) == *t, "round trip " + text);
    }

    if (size >= 8) {
        int64_t seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        // Years 0 to 9999 and a margin on each side, where the formatting must refuse.
        constexpr int64_t kSpan = int64_t{30} * 146097 * 86400;  // 12,000 years either way
        seconds %= kSpan;
        const base::DateTime t = base::FromUnixSeconds(seconds);
        FUZZ_CHECK(base::IsValid(t), "invalid fields from seconds " + std::to_string(seconds));
        FUZZ_CHECK(base::ToUnixSeconds(t) == seconds, "seconds " + std::to_string(seconds));
        const std::string formatted = base::FormatDateTime(t);
        const std::optional<base::DateTime> back = base::ParseDateTimeExact(formatted);
        if (t.year >= 0 && t.year <= 9999) {
            FUZZ_CHECK(back && *back == t, "formatted " + formatted + " from " + Fields(t));
        } else {
            FUZZ_CHECK(!back, "accepted " + formatted + " for year " + std::to_string(t.year));
        }
    }
    return 0;
}
