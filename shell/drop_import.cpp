/*
 * Brings hat files into the catalogue, from a drop or from the open-file dialog. droppedPaths and
 * askForHatFiles only gather UTF-8 paths. importAskingThePlayer then plans the import, shows the
 * refused files and drops hats named like the game's own. It runs the copy with a Yes/No question
 * for each replacement, gathers the plan's problems and the run's failures into one box, and
 * returns the names to select.
 */
#include "shell/drop_import.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include "catalogue/game_hat_clash.h"
#include "fileio/file_system.h"
#include "platform/windows_text.h"
#include "jobs/import.h"
#include "shell/picked_files.h"

namespace brimwell {
namespace {

constexpr wchar_t kTitle[] = L"Brimwell 1.0 Beta";

// Hats named like one of the game's own are refused before they are copied,
// with the words the run would use: the player renames them first.
void refuseGameHats(HWND owner, const Locations& where, ImportPlan& plan) {
  // clashesWithGameHats answers for each name in the same order, and an empty string means no
  // clash. For models A, B, C and answers "", "x", "", A and C stay and the box says x.
  std::vector<std::string> names;
  for (const ImportCandidate& model : plan.models) names.push_back(model.fileName);
  const std::vector<std::string> clashes = clashesWithGameHats(platformFileSystem(), where, names);
  std::string text;
  std::vector<ImportCandidate> fitting;
  for (std::size_t i = 0; i < clashes.size(); ++i) {
    if (clashes[i].empty())
      fitting.push_back(std::move(plan.models[i]));
    else
      text += (text.empty() ? "" : "\n") + clashes[i];
  }
  plan.models = std::move(fitting);
  if (!text.empty()) MessageBoxW(owner, widen(text).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

std::vector<std::string> droppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files rather than a path.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // A null buffer gets the path's length without its terminating zero, hence the + 1; the resize
    // to the copied length drops that zero again.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(narrow(path));
  }
  // Called only after every path has been read, since it releases the drop.
  DragFinish(drop);
  return paths;
}

std::vector<std::string> askForHatFiles(HWND owner) {
  // With several files picked, the dialog fills this with the folder and then the names, each
  // ended by a zero; pickedFilePaths reads that.
  std::wstring buffer(1 << 20, L'\0');  // a folder and some thousands of names
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = L"Hat models and packs (*.xom, *.zip)\0*.xom;*.zip\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = L"Import hat files";
  ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) {
    // Cancelling also returns false but leaves no extended error, so only an overflowing buffer
    // gets a box.
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
      MessageBoxW(owner, L"Too many files were picked at once. Pick fewer, or drop them on the window.", kTitle,
                  MB_OK | MB_ICONEXCLAMATION);
    return {};
  }
  std::vector<std::string> paths;
  for (const std::wstring& path : pickedFilePaths(buffer)) paths.push_back(narrow(path));
  return paths;
}

std::vector<std::string> importAskingThePlayer(HWND owner, const Locations& where,
                                               const std::vector<std::string>& paths) {
  ImportPlan plan = planImport(platformFileSystem(), where, paths);
  if (!plan.refused.empty())
    MessageBoxW(owner, widen(refusedFilesText(plan.refused)).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
  refuseGameHats(owner, where, plan);
  // The callback decides whether to replace a catalogue file of the same name; No is the default
  // button, so Enter keeps the old file.
  ImportOutcome outcome = runImport(platformFileSystem(), where, plan, [&](const ImportCandidate& candidate) {
    return MessageBoxW(owner, widen(replaceQuestionText(where, candidate)).c_str(), kTitle,
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  });
  std::vector<std::string> problems = plan.problems;
  problems.insert(problems.end(), outcome.failures.begin(), outcome.failures.end());
  if (!problems.empty()) {
    std::string text = "Some hat files could not be added:";
    for (const std::string& problem : problems) text += "\n- " + problem;
    MessageBoxW(owner, widen(text).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  return outcome.ready;
}

}  // namespace brimwell
