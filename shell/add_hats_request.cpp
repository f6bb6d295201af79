/*
 * Decides, before any run, what a press of "Add hats" leads to, and returns the choice for the
 * caller to carry out. It first reads the game's hats from Brimwell's record through
 * loadInstalledSelection, comparing names with sameFileName. Then it asks one box: an information
 * box when both the selection and the game are empty, a question about taking every hat out when
 * only the selection is empty, and otherwise the confirmation. Nothing is written here.
 */
#include "shell/add_hats_request.h"

#include "platform/file_names.h"
#include "platform/windows_text.h"
#include "shell/install_request.h"
#include "catalogue/installed_set.h"

namespace brimwell {
namespace {

// The hats the game has from Brimwell, their catalogue files gone or not.
std::vector<std::string> hatsInGame(const Locations& where, const std::vector<CatalogueEntry>& catalogue) {
  InstalledSelection installed = loadInstalledSelection(platformFileSystem(), where, catalogue, &sameFileName);
  std::vector<std::string> hats = installed.entries;
  // A left-out hat whose file name is empty is named by its hat name instead, so it still counts
  // among the hats that leave the game.
  for (const GameHat& hat : installed.leftOut) hats.push_back(hat.file.empty() ? hat.hatName : hat.file);
  return hats;
}

int ask(HWND owner, const std::string& text, std::string_view title, UINT flags) {
  return MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(), flags);
}

}  // namespace

AddHatsChoice askAboutAddHats(HWND owner, const Locations& where, const std::vector<CatalogueEntry>& catalogue,
                              const std::vector<std::string>& selection) {
  const std::vector<std::string> inGame = hatsInGame(where, catalogue);
  if (selection.empty()) {
    if (inGame.empty()) {
      ask(owner, std::string(kNoHatsText), kNoHatsTitle, MB_OK | MB_ICONINFORMATION);
      return AddHatsChoice::Nothing;
    }
    // No is the default: the game keeps what it has unless the player says so.
    return ask(owner, takeEveryHatOutQuestion(inGame), kTakeEveryHatOutTitle,
               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES
               ? AddHatsChoice::RestoreOriginal
               : AddHatsChoice::Nothing;
  }
  // No MB_DEFBUTTON flag is given here, so Yes is the default button; any answer but IDYES gives
  // Nothing.
  return ask(owner, confirmationText(selection, hatsLeaving(inGame, selection)), kConfirmTitle,
             MB_YESNO | MB_ICONQUESTION) == IDYES
             ? AddHatsChoice::Install
             : AddHatsChoice::Nothing;
}

}  // namespace brimwell
