// A hat pack dropped on the window: its hats go into the catalogue with
// their previews and placement files and are selected; a .7z is refused.
// Hats > "Save the selection as a hat pack..." writes them into a new pack.
#include "tests/window_driver.h"

#include "platform/windows_text.h"
#include "catalogue/hat_pack.h"

using namespace driver;

namespace {

// Builds the pack from the catalogue's Fez and Santa with writeHatPack, then takes Fez's model,
// preview and placement file out of the catalogue, so that only the dropped pack can bring them
// back. The checks then compare those files byte for byte with what was read before, and saving
// the selection writes them into a second pack.
void droppedPack() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats";
  const fs::path from = fs::path(appDir).parent_path() / "packs";
  fs::create_directories(from);
  // The exact text is kept so that the catalogue check after the drop and the saved-pack check can
  // compare bytes with it.
  const std::string placement = "tash = false\r\n";
  { std::ofstream(catalogue / "Fez.placement", std::ios::binary) << placement; }
  const std::string fez = readFile(catalogue / "Fez.xom"), preview = readFile(catalogue / "Fez.jpg");
  const brimwell::Locations where{brimwell::narrow(appDir), brimwell::narrow(gameDir)};
  // The pack's name has a non-ASCII letter and goes through narrow on its way to writeHatPack, so
  // the drop is checked on a path outside plain ASCII.
  const fs::path pack = from / L"H\u00fcte.zip";
  check(static_cast<bool>(brimwell::writeHatPack(brimwell::platformFileSystem(), where,
                                                 brimwell::narrow(pack.wstring()), {"Fez.xom", "Santa.xom"}, true)),
        "the driver packs Fez and Santa");
  // These files are removed only after writeHatPack has read them; removed earlier, the pack would
  // hold no preview or placement for Fez.
  for (const char* f : {"Fez.xom", "Fez.jpg", "Fez.placement"}) fs::remove(catalogue / f);
  // Two bytes are enough here, because the expected message only names the file's path and asks
  // for a .zip.
  std::ofstream(from / "Hats.7z", std::ios::binary) << "7z";

  Program program;
  program.start();
  if (!program.window()) return check(false, "window for the dropped pack");
  drop(program, {from / "Hats.7z"});
  program.answer(L"Brimwell 1.0 Beta",
                 L"Some hat files could not be added:\n- Brimwell reads .zip packs: repack it as .zip (" +
                     (from / "Hats.7z").wstring() + L").",
                 IDOK, "a .7z is refused");
  // The hat picked in the catalogue stays picked, its names shown, through a drop.
  program.selectCatalogue(2);
  // The name is read from the catalogue's third line, so the wait below compares Text1 with the
  // hat actually picked.
  const std::wstring picked = program.listItem(BRIMWELL_FILE1, 2);
  check(waitFor([&] { return textOf(program.control(BRIMWELL_TEXT1)) == picked; }), "a hat is picked before the drop");
  drop(program, {pack});
  program.answer(L"Brimwell 1.0 Beta", L"Added to the selection:\r\nFez.xom\r\nSanta.xom", IDOK,
                 "the drop says what it added");
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }), "the pack's two hats are selected");
  check(program.listItem(BRIMWELL_LIST1, 0) == L"Fez.xom" && program.listItem(BRIMWELL_LIST1, 1) == L"Santa.xom",
        "... in the pack's order");
  // LB_GETCURSEL gives a negative value when nothing is picked, so after >= 0 is tested before
  // after is used as an index.
  const LRESULT after = SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  check(after >= 0 && program.listItem(BRIMWELL_FILE1, static_cast<int>(after)) == picked &&
            textOf(program.control(BRIMWELL_TEXT1)) == picked,
        "the catalogue keeps " + narrow(picked) + " picked and shown through the drop");
  // The same pack dropped a second time adds nothing, and its message lists both hats as already
  // selected.
  drop(program, {pack});
  program.answer(L"Brimwell 1.0 Beta", L"Already selected:\r\nFez.xom\r\nSanta.xom", IDOK,
                 "a pack dropped again names the hats already selected");
  check(readFile(catalogue / "Fez.xom") == fez && readFile(catalogue / "Fez.jpg") == preview &&
            readFile(catalogue / "Fez.placement") == placement,
        "the model, its preview and its placement file are back in the catalogue");

  // The saved pack's name also has a non-ASCII letter, and readHatPack reads it back through
  // narrow.
  const fs::path saved = from / L"Gespeichert \u00e4.zip";
  program.command(BRIMWELL_SAVE_PACK, 0);
  HWND dialog = program.messageBox();
  check(dialog && textOf(dialog) == L"Save the selection as a hat pack", "the save dialog opens");
  // If no name box is found, the save steps are skipped and only the failed check is left, so the
  // scenario still reaches its exit and cleanup.
  HWND name = nameBoxOf(dialog);
  check(name != nullptr, "the save dialog has a name box");
  if (name) {
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.wstring().c_str()));
    // The OK button's handle goes in lParam, as in the WM_COMMAND of a real click.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
    program.answer(L"Brimwell 1.0 Beta", L"The hat pack " + saved.wstring() + L" is saved.", IDOK, "the pack is saved");
    // Hats come back in the pack's order, so index 0 must be Fez with its placement and preview.
    auto hats = brimwell::readHatPack(brimwell::platformFileSystem(), brimwell::narrow(saved.wstring()));
    check(hats && hats->size() == 2 && (*hats)[0].fileName == "Fez.xom" && (*hats)[1].fileName == "Santa.xom" &&
              (*hats)[0].placement && *(*hats)[0].placement == placement && (*hats)[0].preview &&
              *(*hats)[0].preview == preview,
          "the saved pack holds the selection's hats with Fez's preview and placement file");
  }
  exitWithYes(program, "exit after the dropped pack");
  // Fez.placement was written by this scenario and is removed here, and the packs folder goes with
  // both packs and the .7z.
  fs::remove(catalogue / "Fez.placement");
  fs::remove_all(from);
}

RegisterScenario packs("53 dropped hat pack", &droppedPack);

}  // namespace
