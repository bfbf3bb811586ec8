#pragma once
// What the fuzz targets share: a check that stops the run with a message (libFuzzer then saves
// the input as a crash), and the input as text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property every input must keep; a broken one aborts so the input is kept as a crash.
#define FUZZ_CHECK(cond, what)                                                   \
    do {                                                                         \
        if (!(cond)) fuzz::Broken(__FILE__, __LINE__, #cond, std::string(what)); \
    } while (0)

namespace fuzz {

[[noreturn]] inline void Broken(const char* file, int line, const char* cond,
                                const std::string& what) {
    std::fprintf(stderr, "%s:%d: broken: %s\n  %s\n", file, line, cond, what.c_str());
    std::abort();
}

inline std::string_view Text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
