#pragma once
// The texts of the "Add hats" request: the refusal of an empty selection,
// the question asked instead while the game still has hats, and the
// confirmation that lists the selected hats and the ones that leave.

#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

inline constexpr std::string_view kNoHatsText =
    "You didn't select any hat. Please add new ones: double-click them in the catalogue or press Enter on them.";
inline constexpr std::string_view kNoHatsTitle = "No hats were selected";
inline constexpr std::string_view kConfirmTitle = "Are you sure?";
inline constexpr std::string_view kTakeEveryHatOutTitle = "Take every hat out?";

// The heading, then the entries one a line (CR LF before each); when hats
// leave the game, a line that says so and those hats one a line.
std::string confirmationText(const std::vector<std::string>& entries, const std::vector<std::string>& leaving = {});

// The hats the game has (`inGame`, catalogue file names) that a run of
// `selection` takes out, in the game's order.
std::vector<std::string> hatsLeaving(const std::vector<std::string>& inGame, const std::vector<std::string>& selection);

// Asked when "Add hats" finds the list empty and the game with hats: an
// empty run can't take them out, "Restore Original" can.
std::string takeEveryHatOutQuestion(const std::vector<std::string>& inGame);

}  // namespace brimwell
