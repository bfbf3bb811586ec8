#pragma once
// Deployment settings: the six ad-unit identifiers of the advertising account and the address
// prefix of the app's page in the platform's store. They change with the account, not with the
// code, so they live in a small JSON file (shell/settings.json) read once at start-up:
//   {"android_bannerad_id": "...", "android_appopenad_id": "...",
//    "android_interstitial_id": "...", "ios_bannerad_id": "...", "ios_appopenad_id": "...",
//    "ios_interstitial_id": "...", "store_page_prefix": "https://..."}
// A missing or damaged file is not fatal: the app logs one line and runs without ads.

#include <optional>
#include <string>
#include <string_view>

struct ExternalSettings {
    std::string android_bannerad_id;
    std::string android_appopenad_id;
    std::string android_interstitial_id;
    std::string ios_bannerad_id;
    std::string ios_appopenad_id;
    std::string ios_interstitial_id;
    // The store page is this prefix followed by the app's package identifier.
    std::string store_page_prefix;
};

// The settings, or why there are none (one line for the log).
struct SettingsResult {
    std::optional<ExternalSettings> settings;
    std::string error;
};

// Every member must be present and a non-empty string; other members are ignored.
SettingsResult ParseExternalSettings(std::string_view text);
// Reads and parses the file at path.
SettingsResult ReadExternalSettings(const std::string& path);
// Where the settings file is: $DOMINOES_SETTINGS when set, else the first shell/settings.json
// found from the folder of the running program upwards (a build folder sits inside the source
// tree), else shell/settings.json in the current folder. argv0 may be null.
std::string DefaultSettingsPath(const char* argv0);
