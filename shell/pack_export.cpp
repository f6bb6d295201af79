/*
 * Saves the selected hats as a .zip pack. An empty selection is told in a box and stops there.
 * Otherwise the save dialog opens in the player's Documents folder with "Hats.zip" suggested, and
 * the chosen path goes to writeHatPack. The outcome is told in a box either way.
 */
#include "shell/pack_export.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows_text.h"
#include "catalogue/hat_pack.h"

namespace brimwell {
namespace {

constexpr wchar_t kTitle[] = L"Brimwell 1.0 Beta";

// The player's Documents folder: the program's own folder may be under
// Program Files, where a file saved lands in VirtualStore, out of sight.
std::wstring documentsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  // When the folder can't be found, folder stays empty and the dialog opens where Windows chooses.
  // CoTaskMemFree accepts the null pointer left by a failure.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

void saveSelectionAsPack(HWND owner, const Locations& where, const std::vector<std::string>& selection) {
  if (selection.empty()) {
    MessageBoxW(owner,
                L"Select the hats for the pack first: double-click them in the catalogue, or press Enter on them.",
                kTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The suggestion is written over the start of the zeroed buffer, and the zeros after it end the
  // string. The dialog shows it and the player may type over it.
  std::wstring buffer(32 * 1024, L'\0');
  const std::wstring suggested = L"Hats.zip";
  buffer.replace(0, suggested.size(), suggested);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = L"Hat packs (*.zip)\0*.zip\0";
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = L"Save the selection as a hat pack";
  const std::wstring documents = documentsFolder();
  if (!documents.empty()) ofn.lpstrInitialDir = documents.c_str();
  // lpstrDefExt appends ".zip" to a name typed without an extension.
  ofn.lpstrDefExt = L"zip";
  // OFN_NOCHANGEDIR leaves the process's current folder where it was. OFN_OVERWRITEPROMPT asks
  // before an existing file is replaced.
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  if (!GetSaveFileNameW(&ofn)) return;
  const std::string out = narrow(buffer.c_str());
  // The dialog has asked before an existing file is chosen.
  if (Status written = writeHatPack(platformFileSystem(), where, out, selection, true); !written)
    MessageBoxW(owner, widen(written.message()).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
  else
    MessageBoxW(owner, (L"The hat pack " + widen(out) + L" is saved.").c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
}

}  // namespace brimwell
