/*
 * Finds the catalogue hats whose ids the game's attachment table already holds.
 * clashesWithGameHats loads the table that readPristineTable returns, pairs each entry with its
 * Extract hat name and passes them to clashesWithTable. That function collects every hat's object
 * ids, asks the table once which exist, and returns one message per hat in input order, empty when
 * the hat fits. When there is no game folder, or the table can't be read or loaded, every message
 * is empty.
 */
#include "catalogue/game_hat_clash.h"

#include <set>

#include "game/hat_entries.h"
#include "game/backup.h"
#include "catalogue/hat_name.h"

namespace brimwell {
namespace {

// Brimwell renames no file: a hat's name is its file's name, changed outside.
std::string renameRemedy(const std::string& entry) {
  return "leave " + entry + " out, or give the file another name in Brimwell's custom_hats folder (in Windows " +
         "Explorer) and open Brimwell again";
}

}  // namespace

std::vector<std::string> clashesWithTable(const AttachmentTable& table, const std::vector<NamedHat>& hats) {
  std::vector<std::string> all;
  for (const NamedHat& hat : hats)
    for (std::string& id : objectIds(hatIds(hat.hatName))) all.push_back(std::move(id));
  const std::vector<std::string> found = table.existingIds(all);
  const std::set<std::string> taken(found.begin(), found.end());
  std::vector<std::string> clashes;
  for (const NamedHat& hat : hats) {
    // The slot is added before any check, so each hat gets exactly one text and the result stays
    // aligned with `hats`, even when that text is empty.
    std::string& clash = clashes.emplace_back();
    const HatIds ids = hatIds(hat.hatName);
    // A taken text or container id means the name itself is one of the game's hats, so it is
    // reported as a name clash rather than as a single id.
    if (taken.count(ids.text) || taken.count(ids.container)) {
      clash = "The game already has a hat named " + hat.hatName + "; " + renameRemedy(hat.entry);
      continue;
    }
    for (const std::string& id : objectIds(ids))
      if (taken.count(id)) {
        clash = "The game's table already holds an object with the id \"" + id + "\", which the hat " + hat.hatName +
                " needs; " + renameRemedy(hat.entry);
        break;
      }
  }
  return clashes;
}

std::vector<std::string> clashesWithGameHats(FileSystem& fs, const Locations& where,
                                             const std::vector<std::string>& entries) {
  // No game folder means one empty text per entry, so callers can still index the result by entry.
  if (where.gameDir.empty()) return std::vector<std::string>(entries.size());
  auto pristine = readPristineTable(fs, where);
  if (!pristine) return std::vector<std::string>(entries.size());
  auto table = AttachmentTable::load(std::move(pristine->content), pristine->path);
  if (!table) return std::vector<std::string>(entries.size());
  std::vector<NamedHat> hats;
  for (const std::string& entry : entries) hats.push_back({entry, Extract(entry)});
  return clashesWithTable(*table, hats);
}

}  // namespace brimwell
