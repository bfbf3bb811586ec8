// Fuzz target: the preferences file as the store loads it (any bytes: a crash mid-write, a full
// disk, a player with a text editor).
//
// Every input: the load says at most one line; whatever it set aside is the input byte for
// byte (nothing the player had is lost); a store that loaded cleanly keeps every entry through
// a save and a reload; and the store goes on working: a change saved after the load reads back.
// The same bytes where nothing can be set aside (a full quota, a name too long): whatever the
// load refused stays stored byte for byte, however the game saves afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "fuzz_check.h"
#include "platform/prefs.h"
#include "table/prefs_keys.h"

namespace {

struct Loaded {
    std::unique_ptr<plat::PrefsStore> store;
    plat::MemoryMedium* medium = nullptr;
    std::vector<std::string> log;
};

std::unique_ptr<Loaded> Load(std::optional<std::string> text, bool failSetAside = false) {
    auto loaded = std::make_unique<Loaded>();
    auto medium = std::make_unique<plat::MemoryMedium>();
    medium->text = std::move(text);
    medium->failSetAside = failSetAside;
    loaded->medium = medium.get();
    Loaded* raw = loaded.get();
    loaded->store = std::make_unique<plat::PrefsStore>(
        std::move(medium), [raw](const std::string& line) { raw->log.push_back(line); });
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input(fuzz::Text(data, size));
    std::unique_ptr<Loaded> first = Load(input);
    plat::MemoryMedium& medium = *first->medium;
    FUZZ_CHECK(first->log.size() <= 1, "more than one line for one load");
    if (medium.aside) FUZZ_CHECK(*medium.aside == input, "the set-aside copy is not the file");
    if (first->log.empty()) {
        FUZZ_CHECK(!medium.aside, "set aside without saying so");
        FUZZ_CHECK(medium.text == input, "a clean load changed the file");
    } else {
        FUZZ_CHECK(medium.aside, "reported damage but kept nothing aside");
    }

    // What the store now holds survives a save and a reload unchanged and unreported.
    const std::string held = first->store->Serialize();
    FUZZ_CHECK(held.size() <= base::kMaxJsonBytes, "the store holds more than it may write");
    std::unique_ptr<Loaded> reread = Load(held);
    FUZZ_CHECK(reread->log.empty(), "the store's own text is refused: " + reread->log[0]);
    FUZZ_CHECK(reread->store->Serialize() == held, "a save and reload changed the store");

    // The store keeps working after any load.
    first->store->SetInt(keys::kStars, 1001);
    first->store->SetString(keys::SavedGameKey(0), "{\"laid\":[]}");
    FUZZ_CHECK(first->store->Save(), "a small save failed");
    std::unique_ptr<Loaded> after = Load(medium.text);
    FUZZ_CHECK(after->log.empty(), "the saved store is refused: " + after->log[0]);
    FUZZ_CHECK(after->store->GetInt(keys::kStars) == 1001, "a saved int was lost");
    FUZZ_CHECK(after->store->GetString(keys::SavedGameKey(0)) == "{\"laid\":[]}",
               "a saved text was lost");

    std::unique_ptr<Loaded> kept = Load(input, true);
    FUZZ_CHECK(kept->log.size() == first->log.size(), "the load says something else");
    if (!kept->log.empty()) {
        kept->store->SetInt(keys::kStars, kept->store->GetInt(keys::kStars) ^ 1);  // a change
        FUZZ_CHECK(!kept->store->saving(), "saves after keeping a store it could not set aside");
        FUZZ_CHECK(!kept->store->Save(), "saved over a store it could not set aside");
        FUZZ_CHECK(kept->medium->text == input, "a store that could not be set aside changed");
        FUZZ_CHECK(kept->store->TakeNotice() == plat::StoreNotice::NotSaving,
                   "the player is not told that nothing will be saved");
    }
    return 0;
}
