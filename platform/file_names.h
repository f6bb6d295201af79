#pragma once
// How this system's file system compares file names.

#include <string_view>

namespace brimwell {

// Whether two file names name the same file in one folder: on Windows
// letter case does not count ("FEZ.XOM" is "Fez.xom"), elsewhere it does.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace brimwell
