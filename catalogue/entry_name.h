#pragma once
// What a selection entry may be: the name of a file in the catalogue folder
// itself, with a hat name. The catalogue lists every model file, but an
// install run takes only entries that pass this rule.

#include <string>
#include <string_view>

namespace brimwell {

// Empty when `entry` is a usable catalogue file name; otherwise why not, in
// words that tell the player what to do.
std::string entryNameProblem(std::string_view entry);

}  // namespace brimwell
