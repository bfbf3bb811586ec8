/*
 * Keeps the preferences text under one key of the browser's storage and, when that text is
 * damaged, moves it to a dated key. Write and SetAside record why they failed for LastError and
 * clear that on success, while Read leaves it alone. SetAside copies before it removes, and goes
 * through KeyValueStore::Copy, whose default here is a plain Get and Set.
 */
#include "platform/web/storage.h"

#include <cstdio>

namespace plat::web {

namespace {

// "YYYYMMDD-HHMMSS" of the clock's UTC time.
std::string Stamp(base::Clock& clock) {
    const base::DateTime t = base::UtcNow(clock);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace

bool KeyValueStore::Copy(const std::string& from, const std::string& to, std::string& error) {
    const std::optional<std::string> text = Get(from);
    if (!text) {
        error = "nothing is stored";
        return false;
    }
    return Set(to, *text, error);
}

LocalStorageMedium::LocalStorageMedium(KeyValueStore& storage, std::string key, base::Clock& clock)
    : storage_(storage), key_(std::move(key)), clock_(clock) {}

std::optional<std::string> LocalStorageMedium::Read() {
    return storage_.Get(key_);
}

bool LocalStorageMedium::Write(const std::string& text) {
    std::string error;
    if (!storage_.Set(key_, text, error)) {
        lastError_ = error.empty() ? "the browser refused to store it" : error;
        return false;
    }
    lastError_.clear();
    return true;
}

bool LocalStorageMedium::SetAside() {
    // Cleared first, so a failed attempt does not leave the name of an earlier copy behind.
    asideName_.clear();
    if (!storage_.Get(key_)) {
        lastError_ = "nothing is stored";
        return false;
    }
    const std::string base = key_ + ".damaged-" + Stamp(clock_);
    std::string name = base;
    // With the plain name and "-2" both taken, the loop ends at "-3", so an earlier copy is not
    // overwritten.
    for (int n = 2; storage_.Get(name); ++n) name = base + "-" + std::to_string(n);
    std::string error;
    // The copy goes first: if it cannot be made, the damaged text stays where it was.
    if (!storage_.Copy(key_, name, error)) {
        lastError_ = error.empty() ? "the browser refused to store the copy" : error;
        return false;
    }
    storage_.Remove(key_);
    asideName_ = "localStorage \"" + name + "\"";
    lastError_.clear();
    return true;
}

}  // namespace plat::web
