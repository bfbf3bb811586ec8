#pragma once
// The preferences store's medium in a browser: one localStorage entry holding the store's
// JSON text. localStorage replaces an entry in one step, so a save is never half written; a
// full quota makes the write fail and the old text stays. A damaged text is set aside under
// "<key>.damaged-YYYYMMDD-HHMMSS" (UTC; "-2", "-3"... when taken), copied by the page exactly
// as stored, and the entry removed, so the store starts afresh and nothing is lost. When the
// copy cannot be made (the quota is full), the damaged text stays where it is.
//
// The browser's storage is reached through KeyValueStore, so the medium's rules are checked
// natively with a map standing in for localStorage.

#include <optional>
#include <string>

#include "base/dates.h"
#include "platform/prefs.h"

namespace plat::web {

// String entries by key, as localStorage keeps them.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    // False, with the reason in error, when the entry could not be stored (quota, storage
    // switched off); the old value is kept then.
    virtual bool Set(const std::string& key, const std::string& value, std::string& error) = 0;
    virtual void Remove(const std::string& key) = 0;
    // Stores a copy of the entry from under the key to, exactly as it is stored (a page's text
    // need not be valid UTF-16, so it must not pass through the game's UTF-8); false, with the
    // reason in error, when there is nothing under from or the copy could not be stored.
    virtual bool Copy(const std::string& from, const std::string& to, std::string& error);
};

class LocalStorageMedium final : public StoreMedium {
  public:
    // key: the entry that holds the store. clock: for the set-aside name; not owned.
    LocalStorageMedium(KeyValueStore& storage, std::string key, base::Clock& clock);
    std::optional<std::string> Read() override;
    bool Write(const std::string& text) override;
    bool SetAside() override;
    std::string Describe() override { return "localStorage \"" + key_ + "\""; }
    std::string LastError() override { return lastError_; }
    std::string SetAsideName() override { return asideName_; }

  private:
    KeyValueStore& storage_;
    std::string key_;
    base::Clock& clock_;
    std::string lastError_;
    std::string asideName_;
};

// The entry the web game keeps its preferences in.
inline constexpr const char* kPrefsStorageKey = "dominoes.prefs";

}  // namespace plat::web
