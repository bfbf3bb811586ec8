/*
 * Turns the text of a saved match into what a menu needs to offer it again. UsableSavedRecord is
 * the gate: it parses the text and checks it, and the record it returns can go on to
 * SavedMatchSummary and SavedElapsedText. Those two read the record on their own and answer a
 * missing or unreadable member with less text or none. No state is kept between calls.
 */
#include "shell/saved_summary.h"

#include "match/saved.h"
#include "table/label_keys.h"
#include "table/language.h"

std::optional<base::Json> UsableSavedRecord(std::string_view text, int mode, int playerCount) {
    std::optional<base::Json> parsed = base::ParseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // A record without "started" still passes; it just has no elapsed time to show.
    if (const base::Json* started = base::Member(*parsed, "started")) {
        if (!started->is_string()) return std::nullopt;
        if (!base::ParseDateTimeExact(started->get_ref<const std::string&>())) return std::nullopt;
    }
    if (!ValidateParsedRecord(*parsed, mode, playerCount).usable) return std::nullopt;
    return parsed;
}

namespace {

// An absent member and one that AsInt can't read both give "", which callers take as "not there".
// A stored 0 gives "0" and so still counts as present.
std::string IntText(const base::Json* value) {
    if (!value) return "";
    const std::optional<int32_t> v = base::AsInt(*value);
    return v ? std::to_string(*v) : "";
}

}  // namespace

std::string SavedMatchSummary(const base::Json& record) {
    std::string out;
    const std::string hand = IntText(base::Member(record, "handcount"));
    const std::string you = IntText(base::Member(record, "you"));
    const std::string opponent = IntText(base::Member(record, "opponent"));
    // The scores go together or not at all: "you" without "opponent" leaves just the round.
    const bool scores = !you.empty() && !opponent.empty();
    if (!hand.empty()) {
        out = Text(texts::kRound) + " " + hand;
        if (scores) out += " \u00B7 ";  // a middle dot
    }
    if (scores)  // an en dash between the two scores, as a result is written
        out += Text(texts::kYou) + " " + you + " " + std::string("\u2013") + " " + opponent + " " +
               Text(texts::kOpponent);
    return out;
}

std::string ElapsedText(int64_t seconds) {
    if (seconds < 60) return Text(texts::kJustNow);
    // One of a unit has its own phrase; more put the count in for "{n}".
    auto phrase = [](int64_t n, int one, int many) {
        return n == 1 ? Text(one) : Text(many, "{n}", std::to_string(n));
    };
    // Whole units gone by, as people count them: 90 s is "1 minute ago".
    const int64_t minutes = seconds / 60;
    // Each unit is cut from the full seconds, so 7199 s is 119 minutes, then 1 hour.
    if (minutes < 60) return phrase(minutes, texts::kMinuteAgo, texts::kMinutesAgo);
    const int64_t hours = seconds / 3600;
    if (hours < 24) return phrase(hours, texts::kHourAgo, texts::kHoursAgo);
    return phrase(seconds / 86400, texts::kDayAgo, texts::kDaysAgo);
}

std::string SavedElapsedText(const base::Json& record, const base::DateTime& nowUtc) {
    const base::Json* started = base::Member(record, "started");
    if (!started || !started->is_string()) return "";
    const std::optional<base::DateTime> when =
        base::ParseDateTimeExact(started->get_ref<const std::string&>());
    if (!when) return "";
    return ElapsedText(base::ToUnixSeconds(nowUtc) - base::ToUnixSeconds(*when));
}
