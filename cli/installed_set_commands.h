#pragma once
// brimwell-cli's commands for the installed set (the hats the game has) and
// for bringing hat files into the catalogue.

#include "cli/command.h"

namespace brimwell {

int printInstalledSet(const CommandContext& c);  // installed
int addToInstalledSet(const CommandContext& c);  // add FILE...
int removeFromInstalledSet(const CommandContext& c);  // remove FILE...
int importHatFiles(const CommandContext& c);     // import PATH... [--replace]

}  // namespace brimwell
