// "Import hat files..." in the Backup menu through the real open-file dialog:
// a folder typed into its name box opens it, two names picked there at once
// go into the catalogue and the selection, as a drop of the two would.
#include "tests/model_writer.h"
#include "tests/window_driver.h"

using namespace driver;

namespace {

// Types `text` into the dialog's name box and presses its Open button.
void typeAndOpen(HWND dialog, HWND name, const std::wstring& text) {
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void addHatFilesThroughTheDialog() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats";
  const fs::path from = fs::path(appDir).parent_path() / "picked";
  fs::create_directories(from);
  const std::string bonnet = brimwell::test::modelBytes("bonnet"), visor = brimwell::test::modelBytes("visor");
  std::ofstream(from / "Bonnet.xom", std::ios::binary) << bonnet;
  std::ofstream(from / "Visor two.xom", std::ios::binary) << visor;

  Program program;
  program.start();
  if (!program.window()) return check(false, "window for Import hat files");
  program.command(BRIMWELL_ADD_FILES, 0);
  HWND dialog = program.messageBox();
  check(dialog && textOf(dialog) == L"Import hat files",
        "Import hat files... opens the open-file dialog, not \"" + narrow(dialog ? textOf(dialog) : L"") + "\"");
  HWND name = nameBoxOf(dialog);
  check(name != nullptr, "the dialog has a name box");
  if (name) {
    typeAndOpen(dialog, name, from.wstring());
    check(waitFor([&] { return textOf(name).empty(); }, 10000), "the typed folder opens in the dialog");
    typeAndOpen(dialog, name, L"\"Bonnet.xom\" \"Visor two.xom\"");
    check(waitFor([&] { return !IsWindow(dialog); }, 10000), "Open with two names closes the dialog");
  }
  program.answer(L"Brimwell 1.0 Beta", L"Added to the selection:\r\nBonnet.xom\r\nVisor two.xom", IDOK,
                 "Import hat files... says what it added");
  check(waitFor([&] { return program.listCount(BRIMWELL_LIST1) == 2; }, 10000) &&
            program.listItem(BRIMWELL_LIST1, 0) == L"Bonnet.xom" &&
            program.listItem(BRIMWELL_LIST1, 1) == L"Visor two.xom",
        "both picked hats are selected, in the dialog's order");
  check(readFile(catalogue / "Bonnet.xom") == bonnet && readFile(catalogue / "Visor two.xom") == visor,
        "... and copied into the catalogue");
  exitWithYes(program, "exit after Import hat files");
  fs::remove(catalogue / "Bonnet.xom");
  fs::remove(catalogue / "Visor two.xom");
  fs::remove_all(from);
}

RegisterScenario addFiles("55 import hat files through the dialog", &addHatFilesThroughTheDialog);

}  // namespace
