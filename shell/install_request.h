#pragma once
// The texts of the "Add hats" request: the refusal of an empty selection,
// the question asked instead while the game still has hats, and the
// confirmation that lists the selected hats and the ones that leave.

#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

inline constexpr std::string_view kNoHatsText =
    "You didnt select any hat. Please add new ones by double clicking them";
inline constexpr std::string_view kNoHatsTitle = "No hats were selected";
inline constexpr std::string_view kConfirmTitle = "Are you sure?";
inline constexpr std::string_view kTakeEveryHatOutTitle = "Take every hat out?";

// The heading, CR LF, then the entries separated by single spaces; when
// hats leave the game, CR LF and a line that names them.
std::string confirmationText(const std::vector<std::string>& entries, const std::vector<std::string>& leaving = {});

// The hats the game has (`inGame`, catalogue file names) that a run of
// `selection` takes out, in the game's order.
std::vector<std::string> hatsLeaving(const std::vector<std::string>& inGame, const std::vector<std::string>& selection);

// Asked when "Add hats" finds the list empty and the game with hats: an
// empty run can't take them out, "Restore Original" can.
std::string takeEveryHatOutQuestion(const std::vector<std::string>& inGame);

}  // namespace brimwell
