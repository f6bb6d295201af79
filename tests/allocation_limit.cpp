// The suite's global operator new and delete: malloc and free, with the
// cap of the thread's AllocationLimit. Left out under AddressSanitizer,
// whose own operator new tells a new[] freed with delete and the like.
#include "tests/allocation_limit.h"

#include <cstdlib>
#include <limits>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMWELL_ALLOCATION_LIMIT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMWELL_ALLOCATION_LIMIT 0
#endif
#endif
#ifndef BRIMWELL_ALLOCATION_LIMIT
#define BRIMWELL_ALLOCATION_LIMIT 1
#endif

namespace brimwell::test {
namespace {

thread_local std::size_t largestAllocation = std::numeric_limits<std::size_t>::max();

}  // namespace

AllocationLimit::AllocationLimit(std::size_t largest) : previous_(largestAllocation) { largestAllocation = largest; }
AllocationLimit::~AllocationLimit() { largestAllocation = previous_; }

}  // namespace brimwell::test

#if BRIMWELL_ALLOCATION_LIMIT
namespace {

void* allocate(std::size_t size) noexcept {
  if (size > brimwell::test::largestAllocation) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
