// Large pages on Windows need a privilege (to lock pages in memory) that no
// account holds unless an administrator grants it: blocks keep the usual pages.
#include "fileio/large_memory.h"

namespace brimwell {

void preferLargePages(void*, std::size_t) {}

}  // namespace brimwell
