/*
 * Maps the names a journal uses to files and back, for one job. The constructor fixes the known
 * pairs. A catalogue job keeps only the catalogue folder. A game job gets the table, its backup,
 * the installed record, the backup marker when an app folder is set, and each slot's model and
 * kept original. Without a game folder the list stays empty. Both lookups search the pairs first,
 * then fall back to catalogue files named with the "catalogue " prefix.
 */
#include "jobs/job_files.h"

#include "catalogue/catalogue_name.h"
#include "fileio/paths.h"

namespace brimwell {
namespace {

constexpr std::string_view kCataloguePrefix = "catalogue ";

}  // namespace

JobFiles::JobFiles(const Locations& where, JobFolder folder) {
  if (folder == JobFolder::Catalogue) {
    if (!where.appDir.empty()) catalogueDir_ = where.catalogueDir();
    return;
  }
  if (where.gameDir.empty()) return;
  named_ = {{"table", where.liveTable()},
            {"table backup", where.backupTable()},
            {"installed hats record", where.installedSet()}};
  if (!where.appDir.empty()) named_.emplace_back("backup marker", where.backupMarker());
  for (const HatSlot& slot : hatSlots()) {
    const std::string number = std::to_string(slot.number);
    named_.emplace_back("slot " + number, where.slotModel(slot));
    named_.emplace_back("slot " + number + " original", where.slotModelBackup(slot));
  }
}

std::optional<std::string> JobFiles::nameOf(const std::string& target) const {
  for (const auto& [name, file] : named_)
    if (file == target) return name;
  // Only a file directly in the catalogue folder whose name passes the catalogue name check gets a
  // name; anything else yields nullopt.
  if (!catalogueDir_.empty() && folderOf(target) == catalogueDir_) {
    const std::string_view file = fileNameOf(target);
    if (catalogueNameProblem(file).empty()) return std::string(kCataloguePrefix) + std::string(file);
  }
  return std::nullopt;
}

std::optional<std::string> JobFiles::fileNamed(std::string_view name) const {
  for (const auto& [known, file] : named_)
    if (known == name) return file;
  if (!catalogueDir_.empty() && name.starts_with(kCataloguePrefix)) {
    // Only a name the catalogue may hold: never a path, a device or a stream.
    const std::string_view file = name.substr(kCataloguePrefix.size());
    if (catalogueNameProblem(file).empty()) return catalogueDir_ + kPathSeparator + std::string(file);
  }
  return std::nullopt;
}

}  // namespace brimwell
