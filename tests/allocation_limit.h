#pragma once
// A cap on any one allocation this thread makes while the limit lives: a
// larger one throws std::bad_alloc at once, as on a machine without that
// memory. It shows a reader that sizes its buffer by a count in the file
// instead of by the file, which would otherwise only run slowly (the memory
// is promised lazily) and pass. The suite's operator new checks the cap.
//
// Under AddressSanitizer the cap does nothing: the sanitizer keeps its own
// operator new, which tells a new[] freed with delete and the like.

#include <cstddef>

namespace brimwell::test {

class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t largest);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

 private:
  std::size_t previous_;
};

}  // namespace brimwell::test
