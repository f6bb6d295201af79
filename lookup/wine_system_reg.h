#pragma once
// The game's two registry keys as a Wine prefix stores them: system.reg is
// text, one "[key]" line per key followed by its "name"=value lines; key
// names double their backslashes, strings escape "\\", "\"" and characters
// outside ASCII ("\x" and up to four hex digits). On a 64-bit prefix
// ("#arch=win64") the view of 32-bit programs lies under Software\Wow6432Node.

#include <string>

#include "fileio/file_system.h"
#include "lookup/game_folder_lookup.h"

namespace brimwell {

struct PrefixRegistry {
  RegistryValue codemasters;
  RegistryValue team17;
};

// Reads the file a piece at a time; lines too long to be the game's keys
// are skipped, and a file larger than any real registry is refused.
Result<PrefixRegistry> readPrefixRegistry(FileSystem& fs, const std::string& systemReg);

// The same over text in memory (what the reader does with each piece).
PrefixRegistry parsePrefixRegistry(std::string_view text);

}  // namespace brimwell
