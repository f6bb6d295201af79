#pragma once
// Where a hat sits on the worm, in the game and in the hat menu, and which
// of the worm's own glasses, moustache and eyebrows it leaves showing. A
// modder sets it in a plain-text file beside the model ("Fez.placement");
// what the file leaves out keeps the values every hat had before.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_ops.h"
#include "fileio/status.h"

namespace brimwell {

// Numbers are kept as the canonical decimal text that goes into the table
// ("0.5", "-2", "1"), so equal values are equal texts.
using Vector3Text = std::array<std::string, 3>;

struct AttachmentOffsets {
  Vector3Text position{"0", "0", "0"};
  Vector3Text orientation{"0", "0", "0"};
  Vector3Text scale{"1", "1", "1"};
  bool operator==(const AttachmentOffsets&) const = default;
};

struct Placement {
  AttachmentOffsets game;  // the table's Offsets
  AttachmentOffsets menu;  // the table's FrontEndOffsets
  bool glasses = true;
  bool tash = true;
  bool eyebrow = false;
  bool operator==(const Placement&) const = default;
};

// A file larger than this is no placement file.
inline constexpr std::size_t kPlacementFileLimit = 64 * 1024;
inline constexpr FileSizeCap kPlacementFileCap{kPlacementFileLimit, "a placement file"};

struct ParsedPlacement {
  Placement placement;
  std::vector<std::string> warnings;  // keys the file sets that mean nothing here
};

// Reads "key = value" lines; `source` names the file in the messages. Fails
// on the first line that is wrong, naming the line and what is wrong with it.
Result<ParsedPlacement> parsePlacement(std::string_view text, std::string_view source);

// The file text that sets every key to `placement`'s values (CR LF lines).
std::string placementText(const Placement& placement);

// The placement of one key given as command-line text, e.g. ("scale",
// "1.5,1.5,1.5") or ("glasses", "false"); fails naming the key.
Status setPlacementKey(Placement& placement, std::string_view key, std::string_view value);

// The keys in the order the file lists them.
std::vector<std::string_view> placementKeys();

// The canonical text of a decimal number ("+0.50" -> "0.5"), or a failure
// saying why it is none; scale numbers must be above 0.
Result<std::string> canonicalDecimal(std::string_view text, bool isScale);

}  // namespace brimwell
