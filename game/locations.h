#pragma once
// Where the program's own files and the game's files lie. Every path is a
// folder followed by a fixed relative path, joined without anything added.

#include <string>
#include <string_view>
#include <vector>

#include "game/hat_slot.h"

namespace brimwell {

// Said wherever the game's folder is needed and not known.
inline constexpr const char* kGameNotFoundText = "Worms 4 Mayhem was not found: choose its folder in the Game menu.";

// What a player is told when the game runs during a run (which goes on: the
// game only misses the change until it starts again).
inline constexpr const char* kGameRunningText =
    "Worms 4 Mayhem is running. It reads its hats when it starts, so start it again once Brimwell has "
    "finished to see the change.";

struct Locations {
  std::string appDir;   // the folder of the program, without a trailing separator
  std::string gameDir;  // the game's InstallDir exactly as the registry holds it

  std::string liveTable() const;    // the attachment table the game reads
  std::string backupTable() const;  // the pristine copy every run starts from
  std::string backupMarker() const;
  std::string settingsFile() const;  // the player's choices, such as the game's folder
  std::string installLog() const;
  // Which catalogue entries the game's table carries, in slot order. It lies
  // beside the table it describes, so each game folder has its own.
  std::string installedSet() const;
  // What a job is replacing, written before its first replacement and
  // removed after its last: beside the table for a job on the game, beside
  // the program for one on the catalogue alone.
  std::string gameJournal() const;
  std::string appJournal() const;
  std::string catalogueDir() const;
  // Source of a selection entry: spaces trimmed at the two ends only.
  std::string catalogueModel(std::string_view entry) const;
  std::string cataloguePreview(std::string_view hatName) const;
  // Where the hat sits on the worm (game/placement.h), if it says.
  std::string cataloguePlacement(std::string_view hatName) const;
  // Destination of a slot copy: spaces trimmed at the two ends only.
  std::string slotModel(const HatSlot& slot) const;
  // The game's own model of the slot, kept before it is first overwritten.
  std::string slotModelBackup(const HatSlot& slot) const;
  // Every folder the program writes files in (the table's, its own, each
  // slot's), once each; the game's folders only when the game is known.
  std::vector<std::string> foldersWritten() const;
};

}  // namespace brimwell
