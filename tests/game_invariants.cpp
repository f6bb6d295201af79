/*
 * Helpers that build the expected state of an install run and check a snapshot of the game's files
 * against it after a failure or crash. gameKey maps a relative game path to a snapshot key, and
 * firstHats, logOf and tableWith build the expected catalogue choice, log and table from the demo
 * game. expectBeforeOrAfter requires the table and every hat slot to sit together on one side of
 * the run. expectConsistent instead lets each file be before or after on its own, but requires the
 * backups and kept models to match the game's originals.
 */
#include "tests/game_invariants.h"

#include <algorithm>

#include "game/attachment_table.h"
#include "game/hat_entries.h"
#include "game/install_log.h"
#include "fileio/paths.h"
#include "catalogue/hat_name.h"
#include "tools/demo_game.h"

namespace brimwell::test {

// Prefixes "game" and turns backslashes into slashes, so "\data\Tweak\WormAttachments.xml" becomes
// "game/data/Tweak/WormAttachments.xml", which is kLiveKey.
std::string gameKey(std::string_view backslashed) {
  std::string k = "game" + std::string(backslashed);
  std::replace(k.begin(), k.end(), '\\', '/');
  return k;
}

// n must not exceed the catalogue's size, since the end iterator is begin plus n.
std::vector<std::string> firstHats(std::size_t n) {
  const auto& all = demo::catalogueFiles();
  return {all.begin(), all.begin() + static_cast<long>(n)};
}

// Each hat's name comes from Extract, and every record uses the fixed time, so two logs of the
// same selection compare equal byte for byte.
std::string logOf(const std::vector<std::string>& selection) {
  std::string log;
  for (const std::string& entry : selection) log += formatLogRecord(Extract(entry), fixedTime());
  return log;
}

// Hat i of the selection goes into hatSlots()[i], so the selection can be no longer than the slot
// list; each hat's entries are appended to the data bank and the object list in selection order.
std::string tableWith(const std::string& pristine, const std::vector<std::string>& selection) {
  auto table = AttachmentTable::load(pristine, "table");
  EXPECT_TRUE(table) << table.message();
  for (std::size_t i = 0; i < selection.size(); ++i) {
    HatEntries e = hatEntries(Extract(selection[i]), hatSlots()[i]);
    for (const XmlElement& x : e.dataBank) table->appendToDataBank(x);
    for (const XmlElement& x : e.objectList) table->appendToObjectList(x);
  }
  return table->saved();
}

bool hasTemporaryFiles(const Snapshot& files) {
  return std::any_of(files.begin(), files.end(),
                     [](const auto& f) { return f.first.find(".brimwell-tmp") != std::string::npos; });
}

// An empty log passes; any text after the last CR LF fails, because find returns npos for it.
bool logHoldsWholeRecords(const std::string& log) {
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find("\r\n", start);
    if (end == std::string::npos) return false;
    std::string_view line(log.data() + start, end - start);
    const bool told = line.find(" has been added. -----\",\"[") != std::string_view::npos ||
                      line.find(" has been removed. -----\",\"[") != std::string_view::npos;
    // A line must open with the hat prefix, say the hat was added or removed, and close with a
    // quote after a closing bracket.
    if (line.rfind("\"----- The hat: ", 0) != 0 || !told || line.substr(line.size() - 2) != "]\"")
      return false;
    start = end + 2;
  }
  return true;
}

void expectBeforeOrAfter(const Snapshot& before, const Snapshot& after, const std::string& goal,
                         const std::vector<std::string>& goalSlots, const std::string& where) {
  // The live table decides which side the run is on; every slot must then agree with that side.
  const bool asBefore = after.at(kLiveKey) == before.at(kLiveKey);
  EXPECT_TRUE(asBefore || after.at(kLiveKey) == goal) << where << ": half a table";
  std::string between;
  for (std::size_t i = 0; i < hatSlots().size(); ++i) {
    const std::string s = gameKey(hatSlots()[i].modelFile);
    // Slots past the end of goalSlots stay as before even after the run, because the run only
    // fills the first goalSlots.size() slots.
    const std::string& expected = asBefore || i >= goalSlots.size() ? before.at(s) : goalSlots[i];
    if (after.at(s) != expected) between += " " + s;
  }
  EXPECT_TRUE(between.empty()) << where << ": the table is " << (asBefore ? "as before" : "the new one")
                               << " but these slots are not:" << between;
}

// Checks each file on its own: every file is before or after, the backup equals the original
// table, and a backup.cfg marker exists only beside a backup.
void expectConsistent(const Snapshot& before, const Snapshot& after, const std::string& original,
                      const std::string& goal, const std::vector<std::string>& goalSlots, const std::string& where) {
  const std::string& live = after.at(kLiveKey);
  EXPECT_TRUE(live == before.at(kLiveKey) || live == goal) << where << ": half a table";
  if (after.count(kBackupKey)) {
    EXPECT_EQ(after.at(kBackupKey), original) << where << ": backup damaged";
  }
  if (after.count("app/backup.cfg")) {
    EXPECT_TRUE(after.count(kBackupKey)) << where << ": marker without backup";
  }
  for (std::size_t i = 0; i < hatSlots().size(); ++i) {
    const HatSlot& slot = hatSlots()[i];
    const std::string s = gameKey(slot.modelFile), kept = backupPathFor(s);
    const std::string& now = after.at(s);
    EXPECT_TRUE(now == before.at(s) || (i < goalSlots.size() && now == goalSlots[i])) << where << ": " << s;
    if (after.count(kept)) {
      EXPECT_EQ(after.at(kept), demo::slotModel(slot)) << where << ": kept model damaged";
    }
    // A slot that no longer holds the game's own model must have a kept copy of it, so the
    // original can still be put back.
    if (now != demo::slotModel(slot)) {
      EXPECT_TRUE(after.count(kept)) << where << ": game model lost, " << s;
    }
  }
}

}  // namespace brimwell::test
