#pragma once
// The hats chosen for the next install run: at most one per hat slot, no
// exact duplicates, kept in the order they were added. Shared by the window
// and the command line so both refuse the same things with the same words.

#include <string>
#include <string_view>
#include <vector>

#include "game/hat_slot.h"

namespace brimwell {

inline constexpr std::string_view kTooManyHats = "You can't add more than 17 hats";
inline constexpr std::string_view kAlreadySelected = "This hat is already selected";

enum class AddOutcome { Added, Ignored, TooMany, AlreadySelected };

class SelectionList {
 public:
  // The 17-test comes before the duplicate test; an empty name is ignored.
  AddOutcome add(std::string_view fileName);

  // Edits by position (counted from 0); a position outside the list, or a
  // move past either end, changes nothing and gives false. Entries behind a
  // removed one move up, and so take the slot before theirs.
  bool remove(std::size_t position);
  bool moveUp(std::size_t position);
  bool moveDown(std::size_t position);
  void clear() { entries_.clear(); }

  const std::vector<std::string>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::string> entries_;
};

// The message a refused addition shows; empty for Added and Ignored.
std::string_view refusalText(AddOutcome outcome);

}  // namespace brimwell
