/*
 * Off Windows there is no registry: platformRegistry hands out one static registry that reports
 * nothing.
 */
#ifndef _WIN32
#include "platform/game_registry.h"

namespace brimwell {
namespace {

class NoRegistry final : public GameRegistry {
 public:
  bool exists() const override { return false; }
  RegistryValue codemasters() override { return {}; }
  RegistryValue team17() override { return {}; }
};

}  // namespace

GameRegistry& platformRegistry() {
  // Built on the first call and shared after.
  static NoRegistry registry;
  return registry;
}

}  // namespace brimwell
#endif
