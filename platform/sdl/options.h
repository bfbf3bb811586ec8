#pragma once
// The desktop game's command line. Parsing is separate from main() so every flag and every
// bad argument can be checked without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/gl_probe.h"

namespace plat::sdl {

struct DesktopOptions {
    bool help = false;
    std::string prefsPath;         // empty: the default preferences file
    std::optional<uint64_t> seed;  // none: seeded from the clock
    int width = 540;               // window size in screen points
    int height = 960;
    bool fullscreen = false;
    bool mute = false;           // no audio device at all
    bool autoplay = false;       // seat 0 played by the bot
    bool noAds = false;          // no house ads and no banner strip
    bool openStats = false;      // the statistics panel opens on the menu
    std::string screenshotPath;  // empty: no screenshot
    double screenshotAfter = 0;  // seconds of game time before the screenshot
    // The level the autoplay bot plays seat 0 at ("easy", "medium" or "hard", given as
    // "--autoplay LEVEL"); empty for plain --autoplay, whose bot picks its moves at random.
    std::string autoplayLevel;
    bool verbose = false;  // routine log lines on stderr too, not only warnings
    // Which renderer draws the window (--renderer): the game's choice by default.
    RendererChoice renderer = RendererChoice::Auto;
};

// Either options or the reason they are refused (one line, for the usage message).
struct ParseResult {
    DesktopOptions options;
    std::string error;  // empty when the arguments are good
};

// args excludes the program name.
ParseResult ParseDesktopOptions(const std::vector<std::string>& args);

// The text --help prints and a bad argument prints after its reason.
const char* DesktopUsage();

}  // namespace plat::sdl
