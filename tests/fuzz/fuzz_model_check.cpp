// libFuzzer target: the model check, with arbitrary bytes as the file.
// Input: the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/model_check.h"

using namespace brimwell;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string problem = modelProblem(bytes);
  if (!problem.empty()) return 0;
  // A good model holds every byte the check asks for, and no shorter start
  // of it passes: a file cut before them is refused.
  const std::uint64_t needed = modelBytesNeeded(bytes);
  require(needed <= bytes.size());
  for (std::size_t cut = 0; cut < needed; cut += 1 + cut / 8)
    require(!modelProblem(std::string_view(bytes).substr(0, cut)).empty());
  require(!modelProblem(std::string_view(bytes).substr(0, needed - 1)).empty());
  return 0;
}
