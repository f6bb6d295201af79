#pragma once
// Turning system error codes into words a player can act on, in one place.

#include <string>

namespace brimwell {

// "Can't <action> <path>: <reason>"
std::string describeFailure(const std::string& action, const std::string& path, const std::string& reason);

std::string describeErrno(int error);

// For a file another program holds (the game, a virus scanner, an indexer):
// what the player reads, with the remedy.
std::string inUseText(const std::string& path);

#ifdef _WIN32
// For a GetLastError() code; falls back to the system's own message.
std::string describeWindowsError(unsigned long error);
#endif

}  // namespace brimwell
