/*
 * Builds the program's and the game's file paths by joining appDir or gameDir with a fixed
 * relative text that starts with a backslash. Catalogue model paths and slot model paths are
 * trimmed of spaces at their two ends after joining; preview and placement paths are not trimmed.
 * foldersWritten gathers the distinct folders behind these paths and skips the game's folders
 * while gameDir is empty.
 */
#include "game/locations.h"

#include <algorithm>

#include "fileio/paths.h"

namespace brimwell {

std::string Locations::liveTable() const { return joinPath(gameDir, "\\data\\Tweak\\WormAttachments.xml"); }
std::string Locations::backupTable() const { return joinPath(gameDir, "\\data\\Tweak\\WormAttachmentsBACKUP.xml"); }
std::string Locations::installedSet() const { return joinPath(gameDir, "\\data\\Tweak\\BrimwellInstalledHats.txt"); }
std::string Locations::gameJournal() const { return joinPath(gameDir, "\\data\\Tweak\\BrimwellJournal.txt"); }
std::string Locations::appJournal() const { return joinPath(appDir, "\\BrimwellJournal.txt"); }
std::string Locations::backupMarker() const { return joinPath(appDir, "\\backup.cfg"); }
std::string Locations::settingsFile() const { return joinPath(appDir, "\\settings.ini"); }
std::string Locations::installLog() const { return joinPath(appDir, "\\log.txt"); }
std::string Locations::catalogueDir() const { return joinPath(appDir, "\\custom_hats"); }

std::string Locations::catalogueModel(std::string_view entry) const {
  // The whole joined path is trimmed, so an entry " Fez.xom " gives "...\custom_hats\Fez.xom".
  return trimSpaces(joinPath(appDir, "\\custom_hats\\") + std::string(entry));
}

std::string Locations::cataloguePreview(std::string_view hatName) const {
  // The hat name is used as given, with ".jpg" appended: "Fez" gives "...\custom_hats\Fez.jpg".
  return joinPath(appDir, "\\custom_hats\\") + std::string(hatName) + ".jpg";
}

std::string Locations::cataloguePlacement(std::string_view hatName) const {
  return joinPath(appDir, "\\custom_hats\\") + std::string(hatName) + ".placement";
}

std::string Locations::slotModel(const HatSlot& slot) const { return trimSpaces(joinPath(gameDir, slot.modelFile)); }

// Derived from the trimmed slot path, so the kept copy always sits beside the file it keeps.
std::string Locations::slotModelBackup(const HatSlot& slot) const { return backupPathFor(slotModel(slot)); }

std::vector<std::string> Locations::foldersWritten() const {
  std::vector<std::string> folders;
  auto add = [&](std::string_view folder) {
    // An empty folder is skipped, and duplicates are found by exact text comparison, so two
    // spellings of one folder both stay.
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.emplace_back(folder);
  };
  add(appDir);
  // With the game unknown, only the program's own folder is returned.
  if (gameDir.empty()) return folders;
  add(folderOf(liveTable()));
  // Slots whose models share a folder add that folder once.
  for (const HatSlot& slot : hatSlots()) add(folderOf(slotModel(slot)));
  return folders;
}

}  // namespace brimwell
