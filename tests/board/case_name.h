#pragma once
// Readable names for table-driven board tests.

#include <cctype>
#include <string>

// Turns a case's description into its test name: "right, above the axis" -> RightAboveTheAxis.
inline std::string CaseName(const char* what) {
    std::string name;
    bool upper = true;
    for (const char* p = what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            name += static_cast<char>(upper ? std::toupper(ch) : ch);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
