// The selection is what the game has: the hats of the last run are listed
// again after a restart, can be taken out (double-click, Delete, the
// right-click menu) or moved, and freed slots get the game's models back.
// Files dropped on the window (a WM_DROPFILES whose DROPFILES block the
// driver builds inside the program's process) go into the catalogue and the
// selection, up to the 17-hat limit with one message. Without the record of
// installed hats, the game's table still gives the start-up selection.
#include "tests/model_writer.h"
#include "tests/window_driver.h"

using namespace driver;

namespace {

// Relative to the game folder; hatsInTable joins it to gameDir, so it reads whichever table the
// current registered game has.
const fs::path kTable = fs::path("data") / "Tweak" / "WormAttachments.xml";

std::size_t hatsInTable() {
  // Counts hat entries by their id prefix. Callers compare the count with a baseline taken before
  // any run here, so only hats added by these runs show up as the difference.
  return count(readFile(fs::path(gameDir) / kTable), "<WXFE_WormAttachments id=\"WXFE.A.Hat.");
}

// The expected confirmation list is the selection as it stands. `leaving` is passed through for
// hats the run takes out of the game, as the three-of-five run does with the two removed entries.
void install(Program& program, const std::string& what, const std::vector<std::wstring>& leaving = {}) {
  program.confirmAndWaitForRunEnd(program.selection(), what + ": confirmation lists the selection", leaving);
  check(program.status() == kFinishedStatus, what + ": the run finishes");
}

void selectEntry(Program& program, int index) {
  // Posted, not sent, so the selection changes later. listIs and waitFor give the window time
  // before the next check. The index is zero-based.
  PostMessageW(program.control(BRIMWELL_LIST1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool listIs(Program& program, const std::vector<std::wstring>& expected) {
  // Polls for up to five seconds because every edit before it is posted. A timeout returns false,
  // so check records the failure instead of hanging.
  return waitFor([&] { return program.selection() == expected; }, 5000);
}

void writeFile(const fs::path& path, const std::string& content) {
  // Creates the parent folders first, so nested paths such as "other/Halo.xom" and "many/..." can
  // be written.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A run of the catalogue's first three hats in a window of its own, closed
// after it; their files in slot order, or none when the window did not come.
std::vector<std::wstring> installFirstThreeHats(const std::string& what) {
  Program program;
  program.start();
  // Returns an empty list with no window, and callers test for a size of three before going on.
  if (!program.window()) {
    check(false, "window for " + what);
    return {};
  }
  for (int i = 0; i < 3; ++i) program.doubleClickCatalogue(i);
  // The double-clicks are handled by the program in its own time, so the count is awaited, not
  // read at once.
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 3; }), what + ": three hats selected");
  // Read before the run, so it holds the catalogue's first three names in slot order.
  std::vector<std::wstring> three = program.selection();
  install(program, what);
  exitWithYes(program, "exit after " + what);
  return three;
}

void installedSetAcrossRestarts() {
  registerGame(true);
  // This snapshot is later compared with the freed slots 4 and 5, which must hold these bytes
  // again.
  const GameCopy before = copyOfGame();  // the game's own files, before any run here
  // The baseline for every hat count below.
  const std::size_t gameHats = hatsInTable();
  // Holds three names after the first run and five after the second.
  std::vector<std::wstring> five;
  {
    Program program;
    program.start();
    if (!program.window()) return check(false, "window for the first run");
    // The first run must start from nothing, which relies on registerGame having reset the game.
    check(program.listCount(BRIMWELL_LIST1) == 0, "nothing is selected before the first run");
    for (int i = 0; i < 3; ++i) program.doubleClickCatalogue(i);
    check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 3; }), "three hats selected");
    five = program.selection();
    install(program, "three hats");
    exitWithYes(program, "exit after three hats");
  }
  Program program;
  program.start();
  if (!program.window()) return check(false, "window after the restart");
  // `five` still holds the three names from the first run here.
  check(listIs(program, five), "after a restart the three hats are listed again, in slot order");
  check(program.shownNow() == nullptr, "... without a message");
  program.doubleClickCatalogue(3);
  program.doubleClickCatalogue(4);
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 5; }), "two more hats selected");
  five = program.selection();
  install(program, "five hats");
  // Calls hatsInTable a second time only to build the failure text. With gameHats 10 and 15
  // entries found, the check passes.
  check(hatsInTable() == gameHats + 5, "the table holds five hats, not " + std::to_string(hatsInTable() - gameHats));

  // A double-click on the second and Delete on the first take them out.
  selectEntry(program, 1);
  // Entry 1 is selected, so five[1] goes out and the entries behind it move up one place.
  program.command(BRIMWELL_LIST1, LBN_DBLCLK);
  check(listIs(program, {five[0], five[2], five[3], five[4]}),
        "a double-click removes the entry, those behind move up");
  // After the double-click the list is five[0], five[2], five[3], five[4], so index 0 is five[0].
  selectEntry(program, 0);
  PostMessageW(program.control(BRIMWELL_LIST1), WM_KEYDOWN, VK_DELETE, 0);
  const std::vector<std::wstring> three = {five[2], five[3], five[4]};
  check(listIs(program, three), "Delete removes the selected entry");
  // The two removed entries are the hats the run takes out of the game.
  install(program, "three of the five", {five[0], five[1]});
  check(hatsInTable() == gameHats + 3, "the table holds three hats");
  const GameCopy after = copyOfGame();
  const fs::path custom = fs::path("data") / "Themes" / "Custom";
  // Slots in the order checked. After this run the first three hold the three hats, and the last
  // two are the slots just freed.
  const fs::path slots[] = {custom / "Bank06" / "B06_Det_Detail05.xom", custom / "Bank07" / "B07_Det_Detail01.xom",
                            custom / "Bank07" / "B07_Det_Detail05.xom", custom / "Bank08" / "B08_Det_Detail01.xom",
                            custom / "Bank08" / "B08_Det_Detail02.xom"};
  // Each slot's bytes must equal the catalogue file of the hat listed at that position.
  for (int i = 0; i < 3; ++i)
    check(after.at(slots[i]) == readFile(fs::path(appDir) / "custom_hats" / three[static_cast<std::size_t>(i)]),
          "slot " + std::to_string(i + 1) + " holds its hat");
  for (int i = 3; i < 5; ++i)
    check(after.at(slots[i]) == before.at(slots[i]),
          "freed slot " + std::to_string(i + 1) + " holds the game's model again");

  // The right-click menu: Move up, Move down, Remove, Remove all.
  pickFromSelectionMenu(program, 1, 3, "Move up");
  check(listIs(program, {three[1], three[0], three[2]}), "Move up swaps the entry with the one above");
  pickFromSelectionMenu(program, 1, 4, "Move down");
  check(listIs(program, {three[1], three[2], three[0]}), "Move down swaps the entry with the one below");
  pickFromSelectionMenu(program, 1, 1, "Remove");
  check(listIs(program, {three[1], three[0]}), "Remove takes the entry out");
  pickFromSelectionMenu(program, 0, 2, "Remove all");
  check(listIs(program, {}), "Remove all empties the selection");
  // The installed three are still in the table because edits to the list write nothing until a
  // run.
  check(hatsInTable() == gameHats + 3, "editing the list changes no game file");

  // After a restore the game has none of these hats, so a fresh start lists none.
  program.restoreOriginal("restore");
  exitWithYes(program, "exit after the edits");
  Program again;
  again.start();
  if (!again.window()) return check(false, "window after the restore");
  check(again.listCount(BRIMWELL_LIST1) == 0, "after a restore nothing is listed at start-up");
  exitWithYes(again, "exit after the restore");
}

void droppedFiles() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats";
  // A sibling of the app folder, outside the catalogue, so each dropped file must be copied in.
  const fs::path from = fs::path(appDir).parent_path() / "dropped";
  const std::string model = readFile(catalogue / "Halo.xom");
  const std::string visor = brimwell::test::modelBytes("visor");
  // A name outside the ANSI code page, so the path must survive the wide-character drop block and
  // file copy.
  writeFile(from / L"Visor \u00e9\u5e3d.xom", visor);  // a name outside the ANSI code page
  writeFile(from / L"Visor \u00e9\u5e3d.jpg", "visor picture");
  // Identical bytes need no question and are simply selected.
  writeFile(from / "Santa.xom", readFile(catalogue / "Santa.xom"));                    // the catalogue's own bytes
  // Different bytes under a name the catalogue already has raise the replace question, which is
  // answered No.
  writeFile(from / "other" / "Halo.xom", brimwell::test::modelBytes("Halo, remade"));  // other bytes under a known name
  writeFile(from / "notes.txt", "not a model");
  // Counts only .xom files, matching the catalogue list. Of this drop only the Visor model is new,
  // hence the +1 later.
  const int catalogueBefore = [] {
    int n = 0;
    for (const auto& f : fs::directory_iterator(fs::path(appDir) / "custom_hats")) n += f.path().extension() == ".xom";
    return n;
  }();

  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the drops");
  check(program.listCount(BRIMWELL_LIST1) == 0, "the drop starts from an empty selection");
  // The boxes appear in this order: the non-model refusal, the replace question, then the summary.
  // Each answer must come in that order.
  drop(program, {from / L"Visor \u00e9\u5e3d.xom", from / L"Visor \u00e9\u5e3d.jpg", from / "notes.txt",
                 from / "Santa.xom", from / "other" / "Halo.xom"});
  program.answer(L"Brimwell 1.0 Beta",
                 L"This file is not a hat model (.xom), so it was not added:\n- " + (from / "notes.txt").wstring(),
                 IDOK, "the file that is not a model");
  HWND question = program.messageBox();
  auto isDefault = [&](int button) {
    // The low four style bits hold the button type, and BS_DEFPUSHBUTTON marks the default button.
    return (GetWindowLongW(GetDlgItem(question, button), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  };
  // Read before answering, while the question box is still open.
  check(question && isDefault(IDNO) && !isDefault(IDYES), "the replace question's default is No");
  program.answer(L"Brimwell 1.0 Beta",
                 L"The catalogue already has a different \"Halo.xom\".\n\nReplace it with " +
                     (from / "other" / "Halo.xom").wstring() + L"?",
                 IDNO, "replace a different Halo.xom");
  program.answer(L"Brimwell 1.0 Beta", L"Added to the selection:\r\nVisor \u00e9\u5e3d.xom\r\nSanta.xom", IDOK,
                 "the drop says what it added");
  check(listIs(program, {L"Visor \u00e9\u5e3d.xom", L"Santa.xom"}),
        "the new hat and the one already in the catalogue are selected, the declined one is not");
  check(readFile(catalogue / L"Visor \u00e9\u5e3d.xom") == visor, "the dropped model is in the catalogue");
  check(readFile(catalogue / L"Visor \u00e9\u5e3d.jpg") == "visor picture", "... with its preview");
  check(!fs::exists(catalogue / "notes.txt"), "the refused file is not copied");
  check(readFile(catalogue / "Halo.xom") == model, "the declined file leaves the catalogue's as it was");
  check(program.listCount(BRIMWELL_FILE1) == catalogueBefore + 1, "the catalogue list shows the new hat");

  // Two hundred files: the catalogue takes them, the selection stops at 17 with one message.
  std::vector<fs::path> many;
  // Names Many1000 to Many1199 are all four digits, so their order does not depend on how numbers
  // are compared.
  for (int i = 0; i < 200; ++i) {
    many.push_back(from / "many" / ("Many" + std::to_string(1000 + i) + ".xom"));
    writeFile(many.back(), brimwell::test::modelBytes("many " + std::to_string(i)));
  }
  drop(program, many);
  program.answer(L"Brimwell 1.0 Beta", L"You can't add more than 17 hats", IDOK, "the 17-hat limit during a drop");
  // Gives a second limit message time to appear, so its absence means something.
  Sleep(1000);
  check(program.shownNow() == nullptr, "one message for the limit, not one per file");
  check(program.listCount(BRIMWELL_LIST1) == 17, "the selection holds 17 hats");
  // Two entries were already listed, so 17 leaves room for 15 of the drop. Index 16 is the 15th
  // dropped file, 1000 + 14 = Many1014.
  check(program.listItem(BRIMWELL_LIST1, 16) == L"Many1014.xom", "... the first 15 of the drop after the two before");
  // +201 is the Visor model plus all 200 dropped models, even those past the selection limit.
  check(program.listCount(BRIMWELL_FILE1) == catalogueBefore + 201, "the catalogue holds every dropped model");
  exitWithYes(program, "exit after the drops");

  // Removes what the drops added, so the catalogue counts match for later scenarios.
  for (const fs::path& file : many) fs::remove(catalogue / file.filename());
  fs::remove(catalogue / L"Visor \u00e9\u5e3d.xom");
  fs::remove(catalogue / L"Visor \u00e9\u5e3d.jpg");
  fs::remove_all(from);
}

// Hats the game has from the last run whose model files have gone from the
// catalogue: the start-up says so once, and lists the others.
void noticeForHatsWhoseFilesAreGone() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats";
  const std::vector<std::wstring> three = installFirstThreeHats("three hats before the notice");
  if (three.size() != 3) return;
  // Renamed rather than deleted, so the same bytes can be put back afterwards.
  const fs::path gone = catalogue / three[1], away = catalogue / (three[1] + L".away");
  fs::rename(gone, away);
  Program program;
  program.start();
  HWND box = program.messageBox();
  HWND main = FindWindowW(BRIMWELL_WINDOW_CLASS, nullptr);
  // The notice must be owned by the main window and shown while that window is visible.
  check(box && main && GetWindow(box, GW_OWNER) == main && IsWindowVisible(main),
        "the start-up notice belongs to the window, which shows");
  program.answer(L"Brimwell 1.0 Beta",
                 L"These hats are in the game, but their files are not in custom_hats, so the next \"Add hats\" "
                 L"removes them from the game:\n- \"" +
                     three[1].substr(0, three[1].find(L'.')) +
                     L"\" in slot 2, "
                     L"whose file " +
                     three[1] +
                     L" is no longer in custom_hats\n\nTo keep them, put their files back "
                     L"into custom_hats and start Brimwell again.",
                 IDOK, "the start-up notice for a hat whose file is gone");
  check(program.window() && listIs(program, {three[0], three[2]}), "the other two hats are listed, in slot order");
  check(program.shownNow() == nullptr, "one notice");
  // The file is returned before restoreOriginal, so the catalogue is whole for later scenarios.
  fs::rename(away, gone);
  program.restoreOriginal("restore after the notice");
  exitWithYes(program, "exit after the notice");
}

// The hats of the game's table are selected at start-up even without the
// record of installed hats (each matched to the catalogue file with its hat
// name); one whose file is gone is named with its slot before the window shows.
void startUpSelectionFromTheTable() {
  registerGame(true);
  const std::vector<std::wstring> three = installFirstThreeHats("three hats");
  if (three.size() != 3) return;
  const fs::path record = fs::path(gameDir) / "data" / "Tweak" / "BrimwellInstalledHats.txt";
  const fs::path moved = fs::path(appDir).parent_path() / three[1];
  // Without the record, start-up has only the game's table to match hats to catalogue files by
  // name.
  fs::remove(record);
  // Moved outside the catalogue, so no single catalogue file carries that hat name.
  fs::rename(fs::path(appDir) / "custom_hats" / three[1], moved);
  // Taken after both changes, so any write made by start-up itself shows as a difference.
  const GameCopy before = copyOfGame();

  Program program;
  program.start();
  const std::wstring hat = three[1].substr(0, three[1].find(L'.'));
  // Answered before the window check because this notice comes before the window shows.
  program.answer(L"Brimwell 1.0 Beta",
                 L"These hats are in the game, but their files are not in custom_hats, so the next \"Add hats\" "
                 L"removes them from the game:\n- \"" +
                     hat +
                     L"\" in slot 2, whose file is not recorded, and "
                     L"custom_hats has no single file with that hat name\n\nTo keep them, put their files back into "
                     L"custom_hats and start Brimwell again.",
                 IDOK, "the hat whose file is gone");
  if (!program.window()) return check(false, "window after the record was lost");
  check(listIs(program, {three[0], three[2]}), "the other hats of the table are selected, in slot order");
  check(copyOfGame() == before, "start-up changes no game file");

  fs::rename(moved, fs::path(appDir) / "custom_hats" / three[1]);
  program.restoreOriginal("restore after the start-up from the table");
  exitWithYes(program, "exit after the start-up from the table");
}

// Each scenario registers through a namespace-scope object built at static initialisation.
RegisterScenario installedSet("50 installed set across restarts", &installedSetAcrossRestarts);
RegisterScenario startUpFromTable("54 start-up selection from the game's table", &startUpSelectionFromTheTable);
RegisterScenario drops("51 dropped files", &droppedFiles);
RegisterScenario notice("56 start-up notice for hats whose files are gone", &noticeForHatsWhoseFilesAreGone);

}  // namespace
