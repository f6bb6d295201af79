/*
 * Off Windows every read returns a default RegistryValue: key not opened, value empty.
 */
#ifndef _WIN32
#include "platform/registry.h"

namespace brimwell {

bool systemHasRegistry() { return false; }
RegistryValue readValueNamedExactly(std::string_view, std::string_view) { return {}; }
RegistryValue readTextValue(std::string_view, std::string_view) { return {}; }

}  // namespace brimwell
#endif
