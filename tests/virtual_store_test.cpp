// The file used for a path on a Windows with UAC: this user's VirtualStore
// copy inside a virtualised folder when it exists and Windows does not apply
// the rule itself, else the path as given.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/virtual_store.h"

namespace brimwell {
namespace {

// The per-user root that every expected copy starts with: the virtualised path minus its drive is
// appended to it, e.g. C:\Windows\W4\settings.ini becomes kRoot + "\Windows\W4\settings.ini".
const std::string kRoot = "C:\\Users\\Pat\\AppData\\Local\\VirtualStore";

// A 64-bit Windows as a 32-bit program learns it.
VirtualStore notVirtualised() {
  // Windows is not applying the rule itself here, so fileInUse has to choose between copy and real
  // file; the listed folders are matched as whole names on drive C only, as the cases for another
  // drive, a UNC path and "Program Files Extra" show.
  return {false,
          {"C:\\Program Files (x86)", "C:\\Program Files (x86)", "C:\\Windows", "C:\\ProgramData", "C:\\Program Files"},
          kRoot,
          {}};
}

// One lookup: `existing` replaces the disk, so a path counts as present only when it is listed
// exactly, letter case and separators included, as in the forward-slash case.
struct Case {
  const char* what;
  std::string path;
  std::set<std::string> existing;  // files and folders, as Windows would find them
  std::string expected;
  // Beginnings of paths that are other names of a folder (a short name, a
  // drive that stands for a folder), and the long, final folder they name.
  std::map<std::string, std::string> aliases = {};
};

// gtest calls this to name a failing parameter by its description instead of printing the struct's
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::string kGame = "C:\\Program Files (x86)\\Codemasters\\Worms 4 Mayhem";
const std::string kGameCopy = kRoot + "\\Program Files (x86)\\Codemasters\\Worms 4 Mayhem";
const std::string kTable = kGame + "\\data\\Tweak\\WormAttachments.xml";
const std::string kTableCopy = kGameCopy + "\\data\\Tweak\\WormAttachments.xml";
const std::string kBackupPath = kGame + "\\data\\Tweak\\WormAttachmentsBACKUP.xml";
const std::string kBackupCopy = kGameCopy + "\\data\\Tweak\\WormAttachmentsBACKUP.xml";
// This user's VirtualStore folder for the table; whether it exists decides whether a new file such
// as the backup goes among the copies or into the real folder.
const std::string kTweakCopy = kGameCopy + "\\data\\Tweak";
// A temporary's suffix: the cases check that a temporary follows the file it belongs to, into
// VirtualStore or not, and that the "-job" form is treated the same way.
const std::string kTemp = ".4711-3.brimwell-tmp";

class FileInUse : public testing::TestWithParam<Case> {};

TEST_P(FileInUse, IsTheOneTheGameReads) {
  const Case& c = GetParam();
  auto exists = [&](const std::string& p) { return c.existing.count(p) > 0; };
  VirtualStore store = notVirtualised();
  // Resolves aliases: the first alias that begins p is replaced by its long folder, e.g.
  // "C:\PROGRA~2\CODEMA~1\WORMS4~1\data\..." becomes kGame + "\data\..."; a path without an alias
  // comes back unchanged.
  store.finalPath = [&](const std::string& p) {
    for (const auto& [alias, final] : c.aliases)
      if (p.rfind(alias, 0) == 0) return final + p.substr(alias.size());
    return p;
  };
  // The resolved path decides whether the folder is virtualised, but the W: cases show that
  // without a copy the result is the path exactly as given, not its resolved form.
  EXPECT_EQ(fileInUse(store, c.path, exists), c.expected) << c.what;
}

// Cases are named by their index because gtest parameter names may hold only letters, digits and
// underscores, which the descriptions do not.
INSTANTIATE_TEST_SUITE_P(
    Paths, FileInUse,
    testing::Values(
        Case{"Program Files (x86) on a 64-bit Windows, with a copy",
             kTable,
             {kTable, kTableCopy, kTweakCopy},
             kTableCopy},
        Case{"... without a copy: the real file", kTable, {kTable, kTweakCopy}, kTable},
        Case{"... a copy without the real file", kTable, {kTableCopy, kTweakCopy}, kTableCopy},
        Case{"a new file beside this user's copies goes among them",
             kBackupPath,
             {kTable, kTableCopy, kTweakCopy},
             kBackupCopy},
        Case{"a new file where this user has no VirtualStore folder goes into the real one",
             kBackupPath,
             {kTable},
             kBackupPath},
        Case{"64-bit Program Files",
             "C:\\Program Files\\Brimwell 1.0 Beta\\backup.cfg",
             {kRoot + "\\Program Files\\Brimwell 1.0 Beta\\backup.cfg"},
             kRoot + "\\Program Files\\Brimwell 1.0 Beta\\backup.cfg"},
        Case{"letter case of the folder and the drive",
             "c:\\PROGRAM FILES (X86)\\W4\\log.txt",
             {kRoot + "\\PROGRAM FILES (X86)\\W4\\log.txt"},
             kRoot + "\\PROGRAM FILES (X86)\\W4\\log.txt"},
        Case{"forward slashes",
             "C:/Program Files (x86)/W4/log.txt",
             {kRoot + "\\Program Files (x86)/W4/log.txt"},
             kRoot + "\\Program Files (x86)/W4/log.txt"},
        Case{"the Windows folder",
             "C:\\Windows\\W4\\settings.ini",
             {kRoot + "\\Windows\\W4\\settings.ini"},
             kRoot + "\\Windows\\W4\\settings.ini"},
        Case{"ProgramData",
             "C:\\ProgramData\\W4\\x.xom",
             {kRoot + "\\ProgramData\\W4\\x.xom"},
             kRoot + "\\ProgramData\\W4\\x.xom"},
        Case{"a folder outside", "C:\\Games\\W4\\log.txt", {kRoot + "\\Games\\W4\\log.txt"}, "C:\\Games\\W4\\log.txt"},
        Case{"a name that only starts like a virtualised folder",
             "C:\\Program Files Extra\\W4\\log.txt",
             {kRoot + "\\Program Files Extra\\W4\\log.txt"},
             "C:\\Program Files Extra\\W4\\log.txt"},
        Case{"another drive",
             "D:\\Program Files (x86)\\W4\\log.txt",
             {kRoot + "\\Program Files (x86)\\W4\\log.txt"},
             "D:\\Program Files (x86)\\W4\\log.txt"},
        Case{"a UNC path",
             "\\\\server\\Program Files (x86)\\W4\\log.txt",
             {kRoot + "\\Program Files (x86)\\W4\\log.txt"},
             "\\\\server\\Program Files (x86)\\W4\\log.txt"},
        Case{"a relative path",
             "Program Files (x86)\\W4\\log.txt",
             {kRoot + "\\Program Files (x86)\\W4\\log.txt"},
             "Program Files (x86)\\W4\\log.txt"},
        Case{"a path without its drive",
             "\\Program Files (x86)\\W4\\log.txt",
             {kRoot + "\\Program Files (x86)\\W4\\log.txt"},
             "\\Program Files (x86)\\W4\\log.txt"},
        Case{"a temporary for a table with a copy goes beside the copy",
             kTable + kTemp,
             {kTable, kTableCopy, kTweakCopy},
             kTableCopy + kTemp},
        Case{
            "... for a table without one, beside the real table", kTable + kTemp, {kTable, kTweakCopy}, kTable + kTemp},
        Case{
            "... for a new file, where that file goes", kBackupPath + kTemp, {kTable, kTweakCopy}, kBackupCopy + kTemp},
        Case{"... written inside a job, for a table without a copy",
             kTable + ".4711-3-job.brimwell-tmp",
             {kTable, kTweakCopy},
             kTable + ".4711-3-job.brimwell-tmp"},
        Case{"the game's folder by its 8.3 short name",
             "C:\\PROGRA~2\\CODEMA~1\\WORMS4~1\\data\\Tweak\\WormAttachments.xml",
             {kTable, kTableCopy, kTweakCopy},
             kTableCopy,
             {{"C:\\PROGRA~2\\CODEMA~1\\WORMS4~1", kGame}}},
        Case{"... a new file there goes beside this user's copies",
             "C:\\PROGRA~2\\CODEMA~1\\WORMS4~1\\data\\Tweak\\WormAttachmentsBACKUP.xml",
             {kTable, kTableCopy, kTweakCopy},
             kBackupCopy,
             {{"C:\\PROGRA~2\\CODEMA~1\\WORMS4~1", kGame}}},
        Case{"the game's folder through a drive letter that stands for it",
             "W:\\data\\Tweak\\WormAttachments.xml",
             {kTable, kTableCopy, kTweakCopy},
             kTableCopy,
             {{"W:", kGame}}},
        Case{"... without a copy: the path as given",
             "W:\\data\\Tweak\\WormAttachments.xml",
             {kTable, "W:\\data\\Tweak\\WormAttachments.xml", kTweakCopy},
             "W:\\data\\Tweak\\WormAttachments.xml",
             {{"W:", kGame}}},
        Case{"a drive mapped to a network share is never virtualised",
             "N:\\Program Files (x86)\\W4\\log.txt",
             {kRoot + "\\Program Files (x86)\\W4\\log.txt"},
             "N:\\Program Files (x86)\\W4\\log.txt",
             {{"N:", "\\\\server\\games"}}}),
    [](const testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); });

// When Windows redirects the process itself, the program must use the real path, so both lookups
// return it even though every path is reported present.
TEST(FileInUse, IsThePathAsGivenWhenWindowsVirtualisesTheProcess) {
  VirtualStore store = notVirtualised();
  store.appliedByWindows = true;
  EXPECT_EQ(fileInUse(store, kTable, [](const std::string&) { return true; }), kTable);
  EXPECT_EQ(lockFileInUse(store, kTable), kTable);
}

// lockFileInUse takes no existence check: inside a virtualised folder it returns the copy whether
// or not that copy exists yet.
TEST(FileInUse, TheRunLockIsAlwaysTheVirtualStoreCopyInsideAVirtualisedFolder) {
  // A normal run may not create the real lock file, so its lock lands in
  // VirtualStore; an elevated run must lock that same file.
  EXPECT_EQ(lockFileInUse(notVirtualised(), "C:\\Program Files (x86)\\W4\\Brimwell.lock"),
            kRoot + "\\Program Files (x86)\\W4\\Brimwell.lock");
  // Outside the virtualised folders the lock stays where it was given.
  EXPECT_EQ(lockFileInUse(notVirtualised(), "C:\\Games\\W4\\Brimwell.lock"), "C:\\Games\\W4\\Brimwell.lock");
}

// With no root to look in, even a path whose copy is reported present maps to itself.
TEST(FileInUse, WithoutAVirtualStoreFolderIsThePathAsGiven) {
  VirtualStore store = notVirtualised();
  store.root.clear();
  EXPECT_EQ(fileInUse(store, kTable, [](const std::string&) { return true; }), kTable);
}

}  // namespace
}  // namespace brimwell
