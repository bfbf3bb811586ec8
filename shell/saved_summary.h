#pragma once
// The menu's view of a saved match: whether the stored record can be resumed, and the
// one-line summary shown beside the resume button ("Round 3 \u00B7 You 40 \u2013 25 Opponent")
// with the time since it was saved ("5 minutes ago").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"
#include "base/json.h"

// The parsed record when text can be resumed in mode with playerCount seats: a JSON object
// whose "started", when present, reads exactly "yyyy-MM-dd HH:mm:ss", and which the saved-match
// check accepts (ids, links, hands, seats). Nothing otherwise; never throws.
std::optional<base::Json> UsableSavedRecord(std::string_view text, int mode, int playerCount);

// "Round 3 \u00B7 You 40 \u2013 25 Opponent" (a middle dot and an en dash): the hand count
// part when "handcount" is present, the score part when "you" and "opponent" are; empty when
// neither is.
std::string SavedMatchSummary(const base::Json& record);

// The time since "started" (UTC) as people say it: "just now" for less than a minute (or a
// stamp ahead of the clock), then "1 minute ago", "5 minutes ago", "2 hours ago", "3 days
// ago", each the whole units gone by. Empty without a readable "started".
std::string SavedElapsedText(const base::Json& record, const base::DateTime& nowUtc);
std::string ElapsedText(int64_t seconds);
