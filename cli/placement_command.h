#pragma once
// brimwell-cli placement FILE [--position X,Y,Z ...]: prints a catalogue
// hat's placement, or changes the settings given and saves its file.

#include "cli/command.h"

namespace brimwell {

int showOrSetPlacement(const CommandContext& c);

}  // namespace brimwell
