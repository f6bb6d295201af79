#pragma once
// brimwell-cli's commands for the catalogue and the install run.

#include "cli/command.h"

namespace brimwell {

int listCatalogue(const CommandContext& c);    // list
int installHats(const CommandContext& c);      // install FILE...
int restoreOriginals(const CommandContext& c); // restore

// One install run of `entries` (a checked selection), reported as install does.
int installSelection(const CommandContext& c, const std::vector<std::string>& entries);

}  // namespace brimwell
