#include "lookup/game_registry.h"

#include "platform/registry.h"

namespace brimwell {
namespace {

class SystemRegistry final : public GameRegistry {
 public:
  bool exists() const override { return systemHasRegistry(); }
  // "InstallDir" picked with its case, as the window always has.
  RegistryValue codemasters() override {
    return readValueNamedExactly("SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem", "InstallDir");
  }
  // Read as Windows reads it; only text names a folder.
  RegistryValue team17() override {
    return readTextValue("SOFTWARE\\Team17 Software Ltd\\Worms 4 Mayhem", "InstallDir");
  }
};

}  // namespace

GameRegistry& platformRegistry() {
  static SystemRegistry registry;
  return registry;
}

}  // namespace brimwell
