#pragma once
// Where the program lives.

#include <string>

namespace brimwell {

// The folder that holds the running executable, without a trailing separator.
std::string executableFolder();

}  // namespace brimwell
