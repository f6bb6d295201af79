/*
 * Builds every path a run uses by joining a fixed relative path to the game folder or the program
 * folder; only the catalogue model and slot model paths also go through trimSpaces.
 */
#include "gamefiles/locations.h"

#include "fileio/paths.h"

namespace brimwell {

std::string Locations::liveTable() const {
  return joinPath(gameDir, "\\data\\Tweak\\WormAttachments.xml");
}
std::string Locations::backupTable() const {
  return joinPath(gameDir, "\\data\\Tweak\\WormAttachmentsBACKUP.xml");
}
std::string Locations::backupMarker() const { return joinPath(appDir, "\\backup.cfg"); }
std::string Locations::installLog() const { return joinPath(appDir, "\\log.txt"); }
std::string Locations::catalogueDir() const { return joinPath(appDir, "\\custom_hats"); }

std::string Locations::catalogueModel(std::string_view entry) const {
  return trimSpaces(joinPath(appDir, "\\custom_hats\\") + std::string(entry));
}

std::string Locations::cataloguePreview(std::string_view hatName) const {
  return joinPath(appDir, "\\custom_hats\\") + std::string(hatName) + ".jpg";
}

std::string Locations::slotModel(const HatSlot& slot) const {
  return trimSpaces(joinPath(gameDir, slot.modelFile));
}

// Derived from the slot model's path, so the kept original is always looked for beside the slot
// file.
std::string Locations::slotModelBackup(const HatSlot& slot) const {
  return backupPathFor(slotModel(slot));
}

}  // namespace brimwell
