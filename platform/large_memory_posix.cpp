// Large pages on Linux: transparent huge pages, asked for block by block
// (most systems give them only to memory that asks).
#include <sys/mman.h>

#include <cstdint>

#include "fileio/large_memory.h"

namespace brimwell {

void preferLargePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // Only whole large pages inside the block can be backed by one.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (start + size) & ~(kLargePage - 1);
  if (end > first && end - first >= 2 * kLargePage)
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace brimwell
