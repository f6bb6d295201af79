/*
 * Derives a hat name from a model file name; only a backslash separates folders, a slash does not.
 */
#include "catalogue/hat_name.h"

namespace brimwell {

std::string Extract(std::string_view XomName) {
  std::size_t slash = XomName.rfind('\\');
  std::string_view last = slash == std::string_view::npos ? XomName : XomName.substr(slash + 1);
  return std::string(last.substr(0, last.find('.')));
}

}  // namespace brimwell
