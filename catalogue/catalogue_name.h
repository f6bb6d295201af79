#pragma once
// The one rule for the names of catalogue files, applied where a name comes
// in (import, a pack's entries), where one goes out (pack) and where one is
// used (install). Windows refuses some names outright or opens a device for
// them, and a name that ends in a dot or a space is saved without it, so
// such a hat would fail late, or land under another name, on one build and
// not the other: both builds refuse them alike.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brimwell {

// The rule itself, as the messages state it.
inline constexpr std::string_view kCatalogueNameRule =
    "a hat file's name needs a hat name before its first dot, with no space at either end; it may not be a "
    "Windows device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9, LPT0 to LPT9, or COM or LPT with a "
    "superscript 1, 2 or 3) with any extension, end in a dot or a space, or hold < > : \" / \\ | ? *, a control "
    "character or an invisible formatting character (such as a right-to-left mark)";

// Empty when `fileName` (a file name without folder, UTF-8) may stand in the
// catalogue; otherwise one sentence naming the file and the rule.
std::string catalogueNameProblem(std::string_view fileName);

// The name as the catalogue keeps it: Unicode normalization form C.
std::string catalogueName(std::string_view fileName);

// Whether two names name one catalogue file: after normalization, compared
// as this build's file system compares names (letter case does not count on
// Windows, for every letter; elsewhere names compare exactly).
bool sameCatalogueName(std::string_view a, std::string_view b);

// Names found again by name as sameCatalogueName compares them, each
// normalized once when it is added, so that a pack or a catalogue of
// thousands of hats is not compared name by name with every other.
class CatalogueNameIndex {
 public:
  // `value` (the caller's index) for `name`; an earlier name that is the same stays first.
  void add(std::string_view name, std::size_t value);
  // The value of the first name added that is the same as `name`.
  std::optional<std::size_t> find(std::string_view name) const;

 private:
  // By the file system's key of the name in form C: the names in form C and their values.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::size_t>>> byKey_;
};

}  // namespace brimwell
