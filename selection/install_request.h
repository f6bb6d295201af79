#pragma once
// The texts of the "Add hats" request: the refusal of an empty selection
// and the confirmation that lists the selected hats.

#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

inline constexpr std::string_view kNoHatsText =
    "You didnt select any hat. Please add new ones by double clicking them";
inline constexpr std::string_view kNoHatsTitle = "No hats were selected";
inline constexpr std::string_view kConfirmTitle = "Are you sure?";

// The heading, CR LF, then the entries separated by single spaces.
std::string confirmationText(const std::vector<std::string>& entries);

}  // namespace brimwell
