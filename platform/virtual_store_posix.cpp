// Nothing is virtualised off Windows.
#ifndef _WIN32
#include "platform/virtual_store.h"

namespace brimwell {

const VirtualStore& systemVirtualStore() {
  static const VirtualStore store;
  return store;
}

std::string virtualStoreCopyInUse(const std::string&) { return {}; }

}  // namespace brimwell
#endif
