/*
 * Builds and keeps the Game menu. create appends it to the bar, and showFolder rewrites its greyed
 * first line. showStart stores the game in use so refreshStart can grey or enable the Start item,
 * keeping the reason that greyedReason returns. choose runs the Windows folder picker and saves
 * the pick through chooseGameFolder; startGame asks again how to start the game before starting
 * it.
 */
#include "shell/game_menu.h"

#include <shobjidl.h>
#include <shlobj.h>

#include "fileio/file_system.h"
#include "lookup/game_folder_setting.h"
#include "lookup/game_start.h"
#include "game/locations.h"
#include "platform/program_start.h"
#include "platform/virtual_store.h"
#include "platform/windows_text.h"
#include "shell/control_ids.h"

namespace brimwell {
namespace {

// The folder picker of Windows (Vista and later); nothing when cancelled.
std::optional<std::wstring> pickFolder(HWND owner, const std::wstring& startIn) {
  // COM must already be initialised on this thread; otherwise creation fails and no folder is
  // returned.
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog))))
    return std::nullopt;
  std::optional<std::wstring> picked;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The dialog's own options are kept, and folder picking is added to them.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"Choose the game's folder");
  IShellItem* start = nullptr;  // opens where the folder in use is, when there is one
  if (!startIn.empty() && SUCCEEDED(SHCreateItemFromParsingName(startIn.c_str(), nullptr, IID_IShellItem,
                                                                reinterpret_cast<void**>(&start)))) {
    dialog->SetFolder(start);
    start->Release();
  }
  IShellItem* item = nullptr;
  // Show fails when the player cancels, which leaves picked empty.
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      // The path is copied before CoTaskMemFree releases the shell's allocation.
      picked = path;
      CoTaskMemFree(path);
    }
    item->Release();
  }
  dialog->Release();
  return picked;
}

// Menu texts show "&" only when it is doubled.
std::wstring menuText(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    // Each & is doubled, so "Tom & Jerry" shows as written instead of underlining the J.
    if (c == L'&') out += L'&';
    out += c;
  }
  return out;
}

}  // namespace

void GameMenu::create(HMENU bar) {
  menu_ = CreatePopupMenu();
  AppendMenuW(menu_, MF_STRING | MF_GRAYED, BRIMWELL_GAME_FOLDER, L"Game folder: not found");
  AppendMenuW(menu_, MF_STRING, BRIMWELL_CHOOSE_GAME, L"&Choose the game's folder...");
  AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu_, MF_STRING | MF_GRAYED, BRIMWELL_START_GAME, L"&Start Worms 4 Mayhem");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu_), L"&Game");
  // An empty GameFolder greys Start with the reason "Game not found".
  showStart({});
}

void GameMenu::showStart(const GameFolder& game) {
  game_ = game;
  refreshStart();
}

void GameMenu::refreshStart() {
  // The first failing check gives the reason: no game, then no game program. An empty reason
  // enables the item.
  if (!game_.holdsGame)
    startReason_ = L"Game not found";
  else if (!gameStart(platformFileSystem(), game_, GameRunner{}))
    startReason_ = L"No " + widen(kGameProgramName);
  else
    startReason_.clear();
  EnableMenuItem(menu_, BRIMWELL_START_GAME, MF_BYCOMMAND | (startReason_.empty() ? MF_ENABLED : MF_GRAYED));
}

std::wstring GameMenu::greyedReason(UINT item) const {
  return item == BRIMWELL_START_GAME ? startReason_ : std::wstring();
}

Status GameMenu::startGame() const {
  // Asked again: the game's program may have come or gone since.
  auto start = gameStart(platformFileSystem(), game_, GameRunner{});
  if (!start) return start.status();
  return startProgram(*start);
}

void GameMenu::showFolder(const std::string& folder) {
  std::wstring text = L"Game folder: " + (folder.empty() ? std::wstring(L"not found") : widen(folder));
  // The VirtualStore check runs only for a non-empty folder.
  if (!folder.empty() && !virtualStoreCopyInUse(Locations{{}, folder}.liveTable()).empty())
    text += L" " + widen(kVirtualStoreCopyText);
  // The item keeps its id and stays greyed; only its text changes.
  ModifyMenuW(menu_, BRIMWELL_GAME_FOLDER, MF_BYCOMMAND | MF_STRING | MF_GRAYED, BRIMWELL_GAME_FOLDER,
              menuText(text).c_str());
}

std::optional<std::string> GameMenu::choose(HWND owner, const std::string& settingsFile, const std::string& inUse,
                                            const std::wstring& title) {
  std::optional<std::wstring> picked = pickFolder(owner, widen(inUse));
  if (!picked) return std::nullopt;
  const std::string folder = narrow(*picked);
  // On refusal the box explains why and the menu keeps the old folder. On success only the folder
  // line changes here; the Start item keeps its state until showStart is called.
  Status chosen = chooseGameFolder(platformFileSystem(), settingsFile, folder);
  if (!chosen) {
    MessageBoxW(owner, widen(chosen.message()).c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
  }
  showFolder(folder);
  return folder;
}

}  // namespace brimwell
