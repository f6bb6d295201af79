#pragma once
// brimwell-cli pack OUT.zip FILE...: a hat pack of catalogue hats.

#include "cli/command.h"

namespace brimwell {

int writePack(const CommandContext& c);

}  // namespace brimwell
