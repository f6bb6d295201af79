#pragma once
// Large blocks that are filled at once (a whole file read into memory, the
// copy of the game's table that the parser takes apart). Declared here for
// the whole-file reads; platform/large_memory_*.cpp answers for each system.

#include <cstddef>

namespace brimwell {

// Asks the system to back the block at `data`, not yet touched, with large
// memory pages where it can: filling a fresh block of 100 MB a small page
// at a time costs some 25,000 page faults, longer than the copy itself.
// Only a hint, and nothing for blocks of a few MB or less.
void preferLargePages(void* data, std::size_t size);

}  // namespace brimwell
