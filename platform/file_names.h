#pragma once
// How this system's file system compares file names.

#include <string>
#include <string_view>

namespace brimwell {

// Whether two file names name the same file in one folder: on Windows
// letter case does not count ("FEZ.XOM" is "Fez.xom"), elsewhere it does.
bool sameFileName(std::string_view a, std::string_view b);

// The name folded as sameFileName compares it, so that names can be looked
// up by key rather than compared with every name in turn: two names get
// the same key when sameFileName takes them for one file.
std::string fileNameKey(std::string_view name);

}  // namespace brimwell
