#pragma once
// What must hold for the game's files after any failure or crash: each file
// is either as it was or as it should become, and the game's originals are
// never damaged or lost.

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace brimwell::test {

inline const std::string kLiveKey = "game/data/Tweak/WormAttachments.xml";
inline const std::string kBackupKey = "game/data/Tweak/WormAttachmentsBACKUP.xml";

// The snapshot key of a file of the game, from its relative path.
std::string gameKey(std::string_view backslashed);

// The demo catalogue's first n file names.
std::vector<std::string> firstHats(std::size_t n);

// The install log records of `selection`'s hats, logged at the fixed time.
std::string logOf(const std::vector<std::string>& selection);

// The table an install run of `selection` makes from `pristine`.
std::string tableWith(const std::string& pristine, const std::vector<std::string>& selection);

bool hasTemporaryFiles(const Snapshot& files);

// Every line is a whole install-log record ending in CR LF.
bool logHoldsWholeRecords(const std::string& log);

// The game as a whole is as before or as the run makes it, never between:
// the table and every slot agree (the slots of `goalSlots`, slot 1 first,
// and every other slot as before).
void expectBeforeOrAfter(const Snapshot& before, const Snapshot& after, const std::string& goal,
                         const std::vector<std::string>& goalSlots, const std::string& where);

void expectConsistent(const Snapshot& before, const Snapshot& after, const std::string& original,
                      const std::string& goal, const std::vector<std::string>& goalSlots, const std::string& where);

}  // namespace brimwell::test
