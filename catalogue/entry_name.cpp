#include "catalogue/entry_name.h"

#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"

namespace brimwell {

std::string entryNameProblem(std::string_view entry) {
  const std::string quoted = "\"" + std::string(entry) + "\"";
  // A separator or a drive would make the entry name a file outside the
  // catalogue folder (or one in a folder below it).
#ifdef _WIN32
  constexpr std::string_view kNotInName = "/\\:";
#else
  constexpr std::string_view kNotInName = "/\\";
#endif
  if (entry.find_first_of(kNotInName) != std::string_view::npos || entry == "." || entry == "..")
    return quoted +
           " is not the name of a file in the catalogue folder: give the file name only, "
           "without a folder.";
  if (Extract(entry).empty())
    return quoted +
           " has no hat name: its file name starts with a dot. Rename the file so that its "
           "name starts with the hat's name.";
  // The names import refuses are refused here too, for a catalogue filled by hand.
  if (std::string why = catalogueNameProblem(entry); !why.empty()) return why + " Rename the file.";
  return {};
}

}  // namespace brimwell
