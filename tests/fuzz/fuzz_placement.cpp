// libFuzzer target: the placement file parser. Whatever it accepts must
// write back as a file that reads as the same placement, with numbers the
// table can take as they are.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/placement.h"

using namespace brimwell;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void requireCanonical(const Vector3Text& numbers, bool isScale) {
  for (const std::string& n : numbers) {
    auto again = canonicalDecimal(n, isScale);
    require(again && *again == n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  auto parsed = parsePlacement(input, "f");
  if (!parsed) {
    require(parsed.message().rfind("f", 0) == 0);  // names the file
    return 0;
  }
  for (const AttachmentOffsets* o : {&parsed->placement.game, &parsed->placement.menu}) {
    requireCanonical(o->position, false);
    requireCanonical(o->orientation, false);
    requireCanonical(o->scale, true);
  }
  auto again = parsePlacement(placementText(parsed->placement), "again");
  require(again && again->placement == parsed->placement && again->warnings.empty());
  return 0;
}
