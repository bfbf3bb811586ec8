#pragma once
// Reading a whole file back, to compare what the game wrote (or set aside) byte for byte.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace support {

// Every byte of the file at p; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace support
