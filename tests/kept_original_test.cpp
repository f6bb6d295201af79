#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/install.h"
#include "fileio/paths.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "tests/test_support.h"
#include "tools/demo_game.h"

namespace brimwell {
namespace {

using test::has;

enum class Job { Install, Restore, GiveBack };
const char* jobName(Job job) { return job == Job::Install ? "install" : job == Job::Restore ? "restore" : "give-back"; }

// Slot 2's kept original, as a crash or a full disk of an earlier run may
// leave it, under each job that would use it. A hat of the table claims
// slot 2 (Pumpkin), or no hat does and slot 2 still holds the game's model.
TEST(KeptOriginal, IsUsedOnlyOnceItPassesTheModelCheck) {
  const HatSlot slot = hatSlots()[1];
  struct Kept {
    const char* what;
    std::string bytes;  // "" with good: the game's own model
    bool good;
    bool deleted = false;  // by the player
  };
  const Kept keptCases[] = {
      {"missing", "", false, true},
      {"0 bytes", "", false},
      {"not a model", "GIF89a" + std::string(200, '\0'), false},
      {"cut short", demo::slotModel(slot).substr(0, 170), false},
      {"good", demo::slotModel(slot), true},
  };
  for (Job job : {Job::Install, Job::Restore, Job::GiveBack})
    for (const Kept& kept : keptCases)
      for (bool claimed : {true, false}) {
        const std::string what = std::string(jobName(job)) + ", kept " + kept.what + (claimed ? ", claimed" : ", free");
        test::DemoInstall game;
        const Locations& w = game.where;
        ASSERT_TRUE(test::installQuietly(
            w, claimed ? std::vector<std::string>{"Santa.xom", "Pumpkin.xom"} : std::vector<std::string>{"Santa.xom"}));
        if (kept.deleted)
          std::filesystem::remove(test::pathOf(w.slotModelBackup(slot)));
        else
          test::writeFile(w.slotModelBackup(slot), kept.bytes);
        const std::string slotBefore = test::readFile(w.slotModel(slot));
        const test::Snapshot before = test::snapshot(game.scratch.path());

        Status status = Status::success();
        std::vector<SlotCopyFailure> givenBack;
        std::string notRestored;
        if (job == Job::Restore) {
          auto restored = restoreOriginal(platformFileSystem(), w);
          status = restored.status();
          if (restored) notRestored = restored->notRestored;
        } else {
          auto outcome = test::installQuietly(w, job == Job::Install ? std::vector<std::string>{"Halo.xom", "Fez.xom"}
                                                                     : std::vector<std::string>{"Halo.xom"});
          status = outcome.status();
          if (outcome) givenBack = outcome->failedGiveBacks;
        }

        // The game's model is lost only where neither file holds it.
        const bool lost = !kept.good && claimed;
        const std::string slotAfter = test::readFile(w.slotModel(slot));
        const std::string keptAfter = test::readFile(w.slotModelBackup(slot));
        if (lost) {
          const std::string message = job == Job::GiveBack && givenBack.size() == 1 ? givenBack[0].message
                                      : job == Job::Restore                         ? notRestored
                                                                                    : status.message();
          // Install refuses; give-back and restore do the rest and name the slot.
          EXPECT_TRUE(job == Job::GiveBack  ? status.ok() && givenBack.size() == 1
                      : job == Job::Restore ? status.ok() && !notRestored.empty()
                                            : !status.ok())
              << what << ": " << message;
          EXPECT_TRUE(has(message, w.slotModelBackup(slot)) && has(message, w.slotModel(slot)) &&
                      has(message, "holds the model of the hat Pumpkin") &&
                      has(message, "repair the game's installation"))
              << what << ": " << message;
          EXPECT_EQ(keptAfter, kept.bytes) << what;
          EXPECT_EQ(slotAfter, slotBefore) << what << ": the hat's model stays rather than a broken one";
          if (job == Job::Install) {
            EXPECT_TRUE(test::sameFiles(before, test::snapshot(game.scratch.path()))) << what;
          }
          if (job == Job::Restore) {  // everything else is put back
            EXPECT_EQ(test::readFile(w.liveTable()), test::readFile(w.backupTable())) << what;
            EXPECT_EQ(test::readFile(w.slotModel(hatSlots()[0])), demo::slotModel(hatSlots()[0])) << what;
          }
          continue;
        }
        ASSERT_TRUE(status.ok()) << what << ": " << status.message();
        EXPECT_TRUE(givenBack.empty()) << what;
        EXPECT_TRUE(notRestored.empty()) << what << ": " << notRestored;
        // A damaged copy of a slot no hat claims is kept anew before the slot
        // is overwritten; restore and give-back leave the game's model alone.
        EXPECT_EQ(keptAfter, job == Job::Install || kept.good ? demo::slotModel(slot) : kept.bytes) << what;
        EXPECT_EQ(slotAfter, job == Job::Install ? demo::hatModel("Fez.xom") : demo::slotModel(slot)) << what;
      }
}

}  // namespace
}  // namespace brimwell
