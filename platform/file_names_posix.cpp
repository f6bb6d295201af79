/*
 * Compares file names byte for byte, so letter case counts on POSIX systems.
 */
#ifndef _WIN32
#include "platform/file_names.h"

namespace brimwell {

bool sameFileName(std::string_view a, std::string_view b) { return a == b; }

std::string fileNameKey(std::string_view name) { return std::string(name); }

}  // namespace brimwell
#endif
