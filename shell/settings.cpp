/*
 * Finds, reads and checks the deployment settings. DefaultSettingsPath gives the path,
 * ReadExternalSettings loads the bytes from it, and ParseExternalSettings turns them into a
 * SettingsResult. Failures travel back as the error text in that result, with the settings left
 * empty.
 */
#include "shell/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/json.h"

namespace {

struct Field {
    const char* name;
    std::string ExternalSettings::*member;
};

// Parsing walks this table, so a new member of ExternalSettings needs a row here; without one it
// stays empty and is not checked.
constexpr Field kFields[] = {
    {"android_bannerad_id", &ExternalSettings::android_bannerad_id},
    {"android_appopenad_id", &ExternalSettings::android_appopenad_id},
    {"android_interstitial_id", &ExternalSettings::android_interstitial_id},
    {"ios_bannerad_id", &ExternalSettings::ios_bannerad_id},
    {"ios_appopenad_id", &ExternalSettings::ios_appopenad_id},
    {"ios_interstitial_id", &ExternalSettings::ios_interstitial_id},
    {"store_page_prefix", &ExternalSettings::store_page_prefix},
};

// Small enough for any real settings file; anything bigger is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

}  // namespace

SettingsResult ParseExternalSettings(std::string_view text) {
    SettingsResult result;
    if (text.size() > kMaxSettingsBytes) {
        result.error = "settings file is too large";
        return result;
    }
    const std::optional<base::Json> parsed = base::ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        result.error = "settings file is not a JSON object";
        return result;
    }
    // Filled on the side and moved into the result at the end, so a failure halfway hands out no
    // partial settings.
    ExternalSettings s;
    for (const Field& f : kFields) {
        const base::Json* value = base::Member(*parsed, f.name);
        if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
            result.error = std::string("settings file lacks the text \"") + f.name + "\"";
            return result;
        }
        s.*f.member = value->get<std::string>();
    }
    result.settings = std::move(s);
    return result;
}

SettingsResult ReadExternalSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SettingsResult r;
        r.error = "settings file " + path + " cannot be read";
        return r;
    }
    std::string text;
    char buffer[4096];
    // The last read usually comes up short and fails, yet its bytes count: 5000 bytes arrive as
    // 4096, then 904, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Stops a huge file early; text is then over the limit, so the parser reports it as too
        // large.
        if (text.size() > kMaxSettingsBytes) break;
    }
    SettingsResult r = ParseExternalSettings(text);
    if (!r.settings) r.error += " (" + path + ")";
    return r;
}

std::string DefaultSettingsPath(const char* argv0) {
    namespace fs = std::filesystem;
    // An empty variable counts as unset. A path given this way is returned without a look at
    // whether the file exists.
    if (const char* env = std::getenv("DOMINOES_SETTINGS"); env && *env) return env;
    const fs::path relative = fs::path("shell") / "settings.json";
    std::error_code ec;
    fs::path start;
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) {
        start = self.parent_path();
    } else if (argv0 && *argv0) {
        start = fs::absolute(fs::path(argv0), ec).parent_path();
    }
    // For a program in /src/build this tries /src/build, /src and then /. With no start folder the
    // loop is skipped.
    for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = dir / relative;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        // The root is its own parent, so without this the walk would not end.
        if (dir == dir.parent_path()) break;
    }
    return relative.string();
}
