/*
 * Builds the confirmation text: a fixed heading ending in CR LF, then the entries joined by single
 * spaces with none after the last, so an empty list gives the heading alone.
 */
#include "selection/install_request.h"

namespace brimwell {

std::string confirmationText(const std::vector<std::string>& entries) {
  std::string text = "The following hats will be installed inside Worms 4 Mayhem:\r\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) text += ' ';
    text += entries[i];
  }
  return text;
}

}  // namespace brimwell
