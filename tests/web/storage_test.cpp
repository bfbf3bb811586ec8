// The preferences medium over localStorage: writes that the browser refuses keep the old text,
// and damaged text is set aside under a dated key, never lost. A map stands in for the page's
// storage.
#include "platform/web/storage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs.h"

namespace {

using plat::web::LocalStorageMedium;

class MapStorage final : public plat::web::KeyValueStore {
  public:
    std::optional<std::string> Get(const std::string& key) override {
        auto it = entries.find(key);
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& value, std::string& error) override {
        if (full) {
            error = "QuotaExceededError";
            return false;
        }
        entries[key] = value;
        return true;
    }
    void Remove(const std::string& key) override { entries.erase(key); }
    // As the page does it: the stored text itself, whatever Get would make of it.
    bool Copy(const std::string& from, const std::string& to, std::string& error) override {
        auto it = entries.find(from);
        if (it == entries.end()) {
            error = "nothing is stored";
            return false;
        }
        return Set(to, it->second, error);
    }

    std::map<std::string, std::string> entries;
    bool full = false;
};

// A page text with a lone surrogate, as the game's UTF-8 reading sees it: the bridge joins the
// surrogate with whatever follows (here, nothing) into U+10000. Stored, the entry is kept in
// its own form (the surrogate's three bytes stand for the UTF-16 unit).
class LossyStorage final : public plat::web::KeyValueStore {
  public:
    std::optional<std::string> Get(const std::string& key) override {
        std::optional<std::string> v = inner.Get(key);
        if (!v) return v;
        for (std::size_t at; (at = v->find(kLoneSurrogate)) != std::string::npos;)
            v->replace(at, kLoneSurrogate.size(), "\xF0\x90\x80\x80");
        return v;
    }
    bool Set(const std::string& key, const std::string& value, std::string& error) override {
        return inner.Set(key, value, error);
    }
    void Remove(const std::string& key) override { inner.Remove(key); }
    bool Copy(const std::string& from, const std::string& to, std::string& error) override {
        return inner.Copy(from, to, error);
    }

    static inline const std::string kLoneSurrogate = "\xED\xA0\x80";
    MapStorage inner;
};

// 2024-02-29 13:04:05 UTC.
constexpr int64_t kNow = 1709211845;

TEST(LocalStorageMedium, WritesReplaceTheEntryAndARefusedWriteKeepsTheOldText) {
    MapStorage storage;
    base::ManualClock clock(kNow);
    LocalStorageMedium medium(storage, "prefs", clock);
    EXPECT_EQ(medium.Read(), std::nullopt);
    ASSERT_TRUE(medium.Write("{\"stars\":1001}"));
    EXPECT_EQ(medium.Read(), "{\"stars\":1001}");
    storage.full = true;
    EXPECT_FALSE(medium.Write("{\"stars\":1002}"));
    EXPECT_EQ(medium.LastError(), "QuotaExceededError");
    EXPECT_EQ(medium.Read(), "{\"stars\":1001}");
}

TEST(LocalStorageMedium, SetAsideKeepsTheTextUnderADatedKeyThatIsNeverReused) {
    MapStorage storage;
    base::ManualClock clock(kNow);
    LocalStorageMedium medium(storage, "prefs", clock);
    storage.entries["prefs"] = "first damage";
    ASSERT_TRUE(medium.SetAside());
    EXPECT_EQ(medium.Read(), std::nullopt);
    EXPECT_EQ(storage.entries.at("prefs.damaged-20240229-130405"), "first damage");
    EXPECT_EQ(medium.SetAsideName(), "localStorage \"prefs.damaged-20240229-130405\"");
    // A second damage in the same second gets a name of its own.
    storage.entries["prefs"] = "second damage";
    ASSERT_TRUE(medium.SetAside());
    EXPECT_EQ(storage.entries.at("prefs.damaged-20240229-130405-2"), "second damage");
    EXPECT_EQ(storage.entries.at("prefs.damaged-20240229-130405"), "first damage");
}

TEST(LocalStorageMedium, ACopyThatCannotBeMadeLeavesTheDamagedTextWhereItWas) {
    MapStorage storage;
    base::ManualClock clock(kNow);
    LocalStorageMedium medium(storage, "prefs", clock);
    EXPECT_FALSE(medium.SetAside());  // nothing stored
    storage.entries["prefs"] = "damage";
    storage.full = true;
    EXPECT_FALSE(medium.SetAside());
    EXPECT_EQ(storage.entries, (std::map<std::string, std::string>{{"prefs", "damage"}}));
    EXPECT_FALSE(medium.LastError().empty());
}

TEST(LocalStorageMedium, TheStoreSetsDamagedPreferencesAsideAndStartsAfresh) {
    MapStorage storage;
    base::ManualClock clock(kNow);
    storage.entries["prefs"] = "{\"stars\": 10";  // cut short
    std::vector<std::string> log;
    {
        plat::PrefsStore prefs(std::make_unique<LocalStorageMedium>(storage, "prefs", clock),
                               [&log](const std::string& line) { log.push_back(line); });
        EXPECT_FALSE(prefs.HasKey("stars"));
        prefs.SetInt("stars", 1000);
        EXPECT_TRUE(prefs.Save());
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("prefs.damaged-20240229-130405"), std::string::npos) << log[0];
    EXPECT_EQ(storage.entries.at("prefs.damaged-20240229-130405"), "{\"stars\": 10");
    EXPECT_EQ(storage.entries.at("prefs"), "{\"stars\":1000}");
}

// A damaged text is set aside exactly as the page stored it, lone surrogate and all, not as
// the game read it.
TEST(LocalStorageMedium, ADamagedTextIsSetAsideExactlyAsStored) {
    LossyStorage storage;
    base::ManualClock clock(kNow);
    const std::string stored = "{\"stars\":1004,\"x\":\"" + LossyStorage::kLoneSurrogate;
    storage.inner.entries["prefs"] = stored;
    std::vector<std::string> log;
    plat::PrefsStore prefs(std::make_unique<LocalStorageMedium>(storage, "prefs", clock),
                           [&log](const std::string& line) { log.push_back(line); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(storage.inner.entries.at("prefs.damaged-20240229-130405"), stored);
    EXPECT_FALSE(storage.inner.entries.count("prefs"));
}

}  // namespace
