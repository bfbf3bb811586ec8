// Fuzz target: what the menu reads from the store once per run (MenuManager::LoadSavedData):
// the owned-designs record "purchases" and the integers "stars", "bgIdx", "dominoIdx".
//
// Input: one byte of flags (bit 0: "stars" stored, bit 1: "bgIdx", bit 2: "dominoIdx"); when any
// is set and the input is long enough, twelve bytes with the three values (little-endian
// 32-bit); the rest is the text stored under "purchases".
//
// Every input: the menu scene loads; the first design of each kind is always owned, then the
// record's integers in array order; a record that is not a JSON object is deleted, any other is
// kept as it was; the star count is the stored one; a design index outside the six designs is
// ignored; a second visit to the menu reads nothing again; no routine outlives the scene.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/json.h"
#include "fuzz_check.h"
#include "match/records.h"
#include "platform/headless/headless.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "shell/menu_scene.h"
#include "table/language.h"
#include "table/prefs_keys.h"
#include "table/scene_numbers.h"

namespace {

struct Rig {
    Rig() {
        language.Register();
        backend.engine().scenes().RegisterScene(kMenuScene, [this]() {
            MenuContext ctx;
            ctx.engine = &backend.engine();
            ctx.data = &data;
            ctx.prefs = prefs.get();
            ctx.clock = &clock;
            return std::make_unique<MenuScene>(ctx, MenuScene::SoundFactory{});
        });
    }
    plat::HeadlessBackend backend{{1080, 1920}};
    Language language;
    base::ManualClock clock{1767225600};
    StaticData data;
    std::unique_ptr<plat::PrefsStore> prefs;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

int32_t Int32At(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    int32_t v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// The owned list the record should give: 0, then each integer element of the member's array.
std::vector<int> Expected(const std::optional<base::Json>& record, const char* key) {
    std::vector<int> out{0};
    if (!record) return out;
    const base::Json* list = base::Member(*record, key);
    if (!list || !list->is_array()) return out;
    for (const base::Json& e : *list)
        if (const auto v = base::AsInt(e)) out.push_back(*v);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0] & 7;
    std::size_t at = 1;
    int32_t values[3] = {0, 0, 0};
    const bool withInts = flags != 0 && size >= 13;
    if (withInts) {
        for (int i = 0; i < 3; ++i) values[i] = Int32At(data + 1 + 4 * i);
        at = 13;
    }
    const std::string purchases(fuzz::Text(data + at, size - at));

    Rig& rig = TheRig();
    rig.data = StaticData();
    std::vector<std::string> log;
    rig.prefs = std::make_unique<plat::PrefsStore>(
        std::make_unique<plat::MemoryMedium>(),
        [&log](const std::string& line) { log.push_back(line); });
    const char* intKeys[3] = {keys::kStars, keys::kBgIdx, keys::kDominoIdx};
    for (int i = 0; i < 3; ++i)
        if (withInts && (flags & (1 << i))) rig.prefs->SetInt(intKeys[i], values[i]);
    rig.prefs->SetString(keys::kPurchases, purchases);

    plat::Engine& engine = rig.backend.engine();
    engine.scenes().LoadScene(kMenuScene);
    rig.backend.Step(0.1f);
    FUZZ_CHECK(engine.scenes().currentIndex() == kMenuScene, "the menu did not load");

    const std::optional<base::Json> record = base::ParseJson(purchases);
    const bool isObject = record && record->is_object();
    FUZZ_CHECK(rig.prefs->HasKey(keys::kPurchases) == isObject,
               isObject ? "a good record was deleted" : "a record that is not an object was kept");
    if (isObject) FUZZ_CHECK(rig.prefs->GetString(keys::kPurchases) == purchases, "record changed");
    FUZZ_CHECK(rig.data.bgAvailables == Expected(isObject ? record : std::nullopt, "backgrounds"),
               "owned backgrounds");
    FUZZ_CHECK(
        rig.data.dominoesAvailables == Expected(isObject ? record : std::nullopt, "dominoes"),
        "owned tile designs");

    const bool starsStored = withInts && (flags & 1);
    FUZZ_CHECK(rig.data.stars == (starsStored ? values[0] : 1000), "stars");
    const auto design = [&](int i) {
        const bool stored = withInts && (flags & (1 << i)) && values[i] >= 0 && values[i] < 6;
        return stored ? values[i] : 0;
    };
    FUZZ_CHECK(rig.data.bgIdx == design(1), "background index " + std::to_string(rig.data.bgIdx));
    FUZZ_CHECK(rig.data.dominoIdx == design(2),
               "tile design " + std::to_string(rig.data.dominoIdx));
    FUZZ_CHECK(log.empty(), "the store complained: " + log[0]);

    // The menu again in the same run: nothing is read twice.
    const std::vector<int> owned = rig.data.bgAvailables;
    engine.scenes().LoadScene(kMenuScene);
    rig.backend.Step(0.1f);
    FUZZ_CHECK(rig.data.bgAvailables == owned, "the second menu read the record again");

    engine.scenes().UnloadCurrent();
    FUZZ_CHECK(plat::Routine::LiveFrames() == 0, "a routine outlived the menu");
    return 0;
}
