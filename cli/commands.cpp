// The list of brimwell-cli's commands. A new command is its own file in
// cli/commands/ defining `const Command NAMECommand` and its line here.
#include "cli/command.h"

namespace brimwell {

extern const Command listCommand, installCommand, restoreCommand, installedCommand, addCommand, removeCommand,
    importCommand, packCommand, previewCommand, placementCommand, whereCommand, playCommand, modelCommand,
    makeHatCommand;

std::span<const Command* const> allCommands() {
  static const Command* const commands[] = {
      &listCommand, &installCommand, &restoreCommand,   &installedCommand, &addCommand,  &removeCommand, &importCommand,
      &packCommand, &previewCommand, &placementCommand, &whereCommand,     &playCommand, &modelCommand, &makeHatCommand,
  };
  return commands;
}

}  // namespace brimwell
