#pragma once
// Folders for tests that write real files (the store file, its lock, written images). They
// live under DOMINOES_TEST_TMP, which CTest points into the build folder so that a run leaves
// nothing in the system's temporary folder; run by hand without it, they use that folder.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace support {

// The folder the tests' files go under, created if missing.
inline std::filesystem::path TestTmpRoot() {
    const char* base = std::getenv("DOMINOES_TEST_TMP");
    const std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);
    return root;
}

// A new empty folder of its own ("prefix-" and six random characters), for a test that must
// not meet another run's files even when tests run in parallel; empty when it could not be
// made. The caller removes it.
inline std::filesystem::path UniqueTempFolder(const std::string& prefix) {
    std::string templ = (TestTmpRoot() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr) return {};
    return templ;
}

// The folder `name`, emptied: for a test that runs the game several times over one store and
// needs the same path each run.
inline std::filesystem::path FreshTempFolder(const std::string& name) {
    const std::filesystem::path dir = TestTmpRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace support
