#pragma once
// The record of play in the preferences store: the statistics under one key and the tally of
// the match in progress under one key per mode. A stored value that does not read back (see
// match/stats.h) is set aside under its own "_damaged" key, with one log line, and a fresh one
// is used; nothing else in the store is touched.

#include <functional>
#include <string>

#include "match/stats.h"

namespace plat {
class PrefsStore;
}  // namespace plat

namespace stats_store {

using Log = std::function<void(const std::string&)>;

stats::Stats LoadStats(plat::PrefsStore& prefs, const Log& log);
void StoreStats(plat::PrefsStore& prefs, const stats::Stats& s);

stats::MatchTally LoadTally(plat::PrefsStore& prefs, int mode, const Log& log);
void StoreTally(plat::PrefsStore& prefs, int mode, const stats::MatchTally& t);
void ClearTally(plat::PrefsStore& prefs, int mode);

// Clears the statistics and every mode's tally (the panel's reset).
void ResetAll(plat::PrefsStore& prefs);

}  // namespace stats_store
