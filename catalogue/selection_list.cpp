/*
 * Implements the bounded, ordered, duplicate-free hat selection and maps refused additions to
 * their shared messages. Each edit checks its position first and returns false rather than
 * touching the vector when the position is bad.
 */
#include "catalogue/selection_list.h"

#include <algorithm>

namespace brimwell {

AddOutcome SelectionList::add(std::string_view fileName) {
  if (entries_.size() >= static_cast<std::size_t>(kSlotCount)) return AddOutcome::TooMany;
  if (fileName.empty()) return AddOutcome::Ignored;
  // The duplicate test compares exact bytes, so "Fez.xom" and "FEZ.XOM" count as two entries.
  // Callers that want one hat pass the catalogue's spelling.
  if (std::find(entries_.begin(), entries_.end(), fileName) != entries_.end()) return AddOutcome::AlreadySelected;
  entries_.emplace_back(fileName);
  return AddOutcome::Added;
}

bool SelectionList::remove(std::size_t position) {
  if (position >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<long>(position));
  return true;
}

bool SelectionList::moveUp(std::size_t position) {
  if (position == 0 || position >= entries_.size()) return false;
  std::swap(entries_[position - 1], entries_[position]);
  return true;
}

// Reuses moveUp's bounds check. In a 3-entry list, moveDown(1) swaps entries 1 and 2, while
// moveDown(2) calls moveUp(3) and fails. A position of SIZE_MAX wraps to 0, which moveUp also
// refuses.
bool SelectionList::moveDown(std::size_t position) { return moveUp(position + 1); }

std::string_view refusalText(AddOutcome outcome) {
  switch (outcome) {
    case AddOutcome::TooMany:
      return kTooManyHats;
    case AddOutcome::AlreadySelected:
      return kAlreadySelected;
    default:
      return {};
  }
}

}  // namespace brimwell
