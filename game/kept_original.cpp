// Keeping a slot's original model before its first overwrite, and deciding
// whether a kept one can be trusted, kept anew or must stop the run.
#include "game/kept_original.h"

#include "game/table_hats.h"
#include <optional>

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "game/model_check.h"

namespace brimwell {

std::string SlotUsers::use(const HatSlot& slot) const {
  if (!unreadable.empty()) return "may hold a hat's model: " + unreadable;
  const std::string& name = hat[static_cast<std::size_t>(slot.number - 1)];
  return name.empty() ? "" : "holds the model of the hat " + name;
}

SlotUsers slotUsersOf(const AttachmentTable& table) {
  SlotUsers users;
  for (const TableHat& h : hatsOfBrimwell(table)) users.hat[static_cast<std::size_t>(h.slot.number - 1)] = h.hatName;
  return users;
}

SlotUsers slotUsersOfLiveTable(FileSystem& fs, const Locations& where) {
  auto content = readWholeFile(fs, where.liveTable(), kTableFileCap);
  auto table = content ? AttachmentTable::load(std::move(*content), where.liveTable())
                       : Result<AttachmentTable>(content.status());
  if (table) return slotUsersOf(*table);
  SlotUsers users;
  users.unreadable = "the game's table can't be read (" + table.message() + ")";
  return users;
}

namespace {

// The catalogue file whose bytes the slot file holds, "" for none. A slot
// whose model could not be given back keeps its hat's model while the table
// no longer names the hat, so the table alone does not tell.
Result<std::string> catalogueModelIn(FileSystem& fs, const Locations& where, const std::string& slotFile) {
  auto folder = fs.query(where.catalogueDir());
  if (!folder) return folder.status();
  if (*folder == PathKind::Missing) return std::string();
  auto listed = fs.list(where.catalogueDir());
  if (!listed) return listed.status();
  auto sizeOf = [&](const std::string& path) -> Result<std::uint64_t> {
    auto file = fs.open(path, OpenMode::Read);
    if (!file) return file.status();
    auto size = (*file)->size();
    (*file)->close();
    return size;
  };
  auto slotSize = sizeOf(slotFile);
  if (!slotSize) return slotSize.status();
  for (const DirEntry& e : *listed) {
    if (!e.isFile) continue;
    const std::string model = where.catalogueDir() + kPathSeparator + e.name;
    auto size = sizeOf(model);
    if (!size) return size.status();
    if (*size != *slotSize) continue;
    auto same = filesHaveSameBytes(fs, model, slotFile);  // a chunk at a time, whatever their size
    if (!same) return same.status();
    if (*same) return e.name;
  }
  return std::string();
}

}  // namespace

Result<KeptOriginalState> inspectKeptOriginal(FileSystem& fs, const Locations& where, const HatSlot& slot,
                                              const std::function<const SlotUsers&()>& users) {
  const std::string kept = where.slotModelBackup(slot);
  auto kind = fs.query(kept);
  if (!kind) return kind.status();
  const std::string target = where.slotModel(slot);
  if (*kind == PathKind::Missing) {
    // Nothing kept: the slot file is still the game's own model, unless a
    // hat of the table uses the slot (its kept copy was deleted). Then the
    // game's model is gone, and the hat's must never be kept as the slot's.
    const SlotUsers& byTable = users();
    if (!byTable.unreadable.empty() || byTable.use(slot).empty()) return KeptOriginalState{};
    return KeptOriginalState{KeptOriginal::Lost,
                             "The game's model of hat slot " + std::to_string(slot.number) + " should be kept in " +
                                 kept + ", but that file is missing; and " + target + " " + byTable.use(slot) +
                                 ". Neither file holds the game's own model: verify the game's files with its "
                                 "installer (or repair the game's installation, or reinstall the game) to get its "
                                 "original files back, then restore again."};
  }
  // A file that can't be read now (another program holds it) is no damaged
  // one: that failure is the player's to fix, and says so.
  auto keptProblem = modelFileProblem(fs, kept);
  if (!keptProblem) return keptProblem.status();
  if (keptProblem->empty()) return KeptOriginalState{KeptOriginal::Trusted, ""};
  const std::string& keptCheck = *keptProblem;

  std::string use = users().use(slot);
  if (use.empty()) {
    auto targetKind = fs.query(target);
    if (!targetKind) return targetKind.status();
    if (*targetKind == PathKind::Missing) {
      use = "is missing";
    } else {
      auto targetProblem = modelFileProblem(fs, target);
      if (!targetProblem) return targetProblem.status();
      auto hat = targetProblem->empty() ? catalogueModelIn(fs, where, target) : Result<std::string>(std::string());
      if (targetProblem->empty() && hat && hat->empty()) return KeptOriginalState{KeptOriginal::Renewable, ""};
      use = !targetProblem->empty() ? "is no good either (" + *targetProblem + ")"
            : hat                   ? "holds the model of " + *hat + " from the catalogue"
                                    : "may hold a hat's model: the catalogue can't be compared (" + hat.message() + ")";
    }
  }
  return KeptOriginalState{
      KeptOriginal::Lost, "The game's model of hat slot " + std::to_string(slot.number) + " was kept in " + kept +
                              ", but " + keptCheck + "; and " + target + " " + use +
                              ". Neither file holds the game's own model: repair the game's installation (or reinstall "
                              "the game) to get its original files back."};
}

}  // namespace brimwell
