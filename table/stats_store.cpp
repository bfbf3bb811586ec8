#include "table/stats_store.h"

#include <optional>
#include <string_view>

#include "platform/prefs.h"
#include "table/prefs_keys.h"

namespace stats_store {
namespace {

// The stored text of key parsed by parse; a text that does not parse is moved to
// "<key>_damaged" (replacing an older copy) and reported once.
template <typename T, typename Parse>
T Load(plat::PrefsStore& prefs, const std::string& key, const char* what, Parse parse,
       const Log& log) {
    if (!prefs.HasKey(key)) return T{};
    const std::string text = prefs.GetString(key);
    std::string why;
    // An integer under the key reads as "" and is refused like any other damage.
    if (std::optional<T> value = parse(text, &why)) return *value;
    const std::string aside = key + "_damaged";
    prefs.SetString(aside, text);
    prefs.DeleteKey(key);
    if (log)
        log(std::string("The stored ") + what + " could not be read (" + why +
            "); it was set aside under \"" + aside + "\" and a fresh one started.");
    return T{};
}

}  // namespace

stats::Stats LoadStats(plat::PrefsStore& prefs, const Log& log) {
    return Load<stats::Stats>(
        prefs, keys::kStats, "statistics",
        [](std::string_view t, std::string* why) { return stats::StatsFromJson(t, why); }, log);
}

void StoreStats(plat::PrefsStore& prefs, const stats::Stats& s) {
    prefs.SetString(keys::kStats, stats::StatsToJson(s));
}

stats::MatchTally LoadTally(plat::PrefsStore& prefs, int mode, const Log& log) {
    return Load<stats::MatchTally>(
        prefs, keys::MatchTallyKey(mode), "tally of the match in play",
        [](std::string_view t, std::string* why) { return stats::TallyFromJson(t, why); }, log);
}

void StoreTally(plat::PrefsStore& prefs, int mode, const stats::MatchTally& t) {
    prefs.SetString(keys::MatchTallyKey(mode), stats::TallyToJson(t));
}

void ClearTally(plat::PrefsStore& prefs, int mode) {
    if (prefs.HasKey(keys::MatchTallyKey(mode))) prefs.DeleteKey(keys::MatchTallyKey(mode));
}

void ResetAll(plat::PrefsStore& prefs) {
    if (prefs.HasKey(keys::kStats)) prefs.DeleteKey(keys::kStats);
    for (int mode = 0; mode < stats::kModes; ++mode) ClearTally(prefs, mode);
}

}  // namespace stats_store
