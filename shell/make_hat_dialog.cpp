// The "Make a hat" dialog (a resource template): the hat drawn from the
// model, its counts and its name; OK saves it through the core's make-hat
// job, the same one `brimwell-cli make-hat` runs.
#include "shell/make_hat_dialog.h"

#include <commdlg.h>

#include "fileio/paths.h"
#include "jobs/make_hat.h"
#include "platform/windows_text.h"
#include "preview/model_preview.h"
#include "shell/accessible_name.h"
#include "shell/control_ids.h"
#include "shell/preview_picture.h"

namespace brimwell {
namespace {

// The caption of every message box this dialog and its caller show.
constexpr wchar_t kTitle[] = L"Brimwell 1.0 Beta";

// Lives on the caller's stack for the whole modal DialogBoxParamW call, and the dialog procedure
// reaches it through DWLP_USER. `made` stays empty unless save succeeds, which is how the caller
// tells a saved hat from a closed dialog.
struct DialogState {
  Locations where;
  std::string modelPath;
  HatDraft draft;
  PreviewPicture preview;
  std::string made;  // the catalogue name, once saved
};

std::wstring askForModelFile(HWND owner) {
  // Room for MAX_PATH * 4 characters. On Cancel the result is an empty string, which the caller
  // reads as "nothing picked"; c_str() cuts the path at its first zero.
  std::wstring buffer(MAX_PATH * 4, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = L"3D models (*.obj, *.gltf, *.glb)\0*.obj;*.gltf;*.glb\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = L"Make a hat from a 3D model";
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return {};
  return buffer.c_str();
}

// The hat drawn at the size of the dialog's picture box.
void drawInto(HWND dialog, DialogState& state) {
  RECT box;
  // A client rectangle starts at 0,0, so its right and bottom are the box's width and height.
  GetClientRect(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_PREVIEW), &box);
  PreviewView view;
  view.width = box.right;
  view.height = box.bottom;
  // When the model can't be drawn, the preview keeps what it held (empty at first), and
  // WM_DRAWITEM then fills the box with the face color.
  auto drawn = drawModel(state.draft.bytes, state.draft.fileName, view);
  if (drawn) state.preview.loadPixels(drawn->width, drawn->height, drawn->rgb);
}

// The counts, and the pictures the model names that could not be used.
std::wstring countsText(const HatDraft& draft) {
  // Each note gets a line of its own after the counts; two unusable pictures give three lines in
  // all.
  std::string text = madeHatCounts(draft.counts);
  for (const std::string& note : draft.counts.notes) text += "\n" + note;
  return widen(text);
}

void save(HWND dialog, DialogState& state) {
  wchar_t typed[256] = L"";
  GetDlgItemTextW(dialog, BRIMWELL_MAKE_HAT_NAME, typed, 256);
  // At most 255 typed characters reach the core, which decides whether the name is taken or
  // refused.
  auto made = makeHat(platformFileSystem(), state.where, state.modelPath, narrow(typed), false);
  // On a refusal the dialog stays open with the name selected, so the player can type over it and
  // press OK again.
  if (!made) {
    MessageBoxW(dialog, widen(made.message()).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
    HWND name = GetDlgItem(dialog, BRIMWELL_MAKE_HAT_NAME);
    SetFocus(name);
    SendMessageW(name, EM_SETSEL, 0, -1);
    return;
  }
  // Only the file-name part of the saved model's path is kept, the name the catalogue lists.
  state.made = std::string(fileNameOf(made->model));
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is zero for messages that arrive before WM_INITDIALOG, hence the check on state further
  // down.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    state = reinterpret_cast<DialogState*>(lParam);
    SetDlgItemTextW(dialog, BRIMWELL_MAKE_HAT_MODEL,
                    widen("Made from " + std::string(fileNameOf(state->modelPath))).c_str());
    SetDlgItemTextW(dialog, BRIMWELL_MAKE_HAT_COUNTS, countsText(state->draft).c_str());
    const std::string& file = state->draft.fileName;
    // The suggested name is the draft's file name without its last four characters, so "Box.xom"
    // suggests "Box".
    SetDlgItemTextW(dialog, BRIMWELL_MAKE_HAT_NAME, widen(file.substr(0, file.size() - 4)).c_str());
    setAccessibleName(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_PREVIEW), L"The hat, drawn from the model");
    setAccessibleName(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_NAME), L"Name of the hat");
    drawInto(dialog, *state);
    return TRUE;
  }
  if (!state) return FALSE;
  if (message == WM_DRAWITEM && wParam == BRIMWELL_MAKE_HAT_PREVIEW) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    state->preview.draw(item.hDC, item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // An empty preview draws nothing, so the face color is filled in here to clear the box.
    if (state->preview.empty()) FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // A dialog procedure hands back a message's result through DWLP_MSGRESULT, not through its
    // return value.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDOK:
      // save ends the dialog only when the hat was made; otherwise the dialog stays open.
      save(dialog, *state);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::string> makeHatAskingThePlayer(HWND owner, HINSTANCE instance, const Locations& where) {
  const std::wstring picked = askForModelFile(owner);
  if (picked.empty()) return std::nullopt;
  // modelPath holds the narrowed path; draft, preview and made start empty.
  DialogState state{where, narrow(picked), {}, {}, {}};
  // The draft is made before the dialog opens, so a model the core refuses only ever shows a
  // message box.
  auto draft = draftHat(platformFileSystem(), state.modelPath, {});
  if (!draft) {
    MessageBoxW(owner, widen(draft.message()).c_str(), kTitle, MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
  }
  state.draft = std::move(*draft);
  INT_PTR pressed = DialogBoxParamW(instance, MAKEINTRESOURCEW(BRIMWELL_MAKE_HAT_DIALOG), owner, &dialogProc,
                                    reinterpret_cast<LPARAM>(&state));
  // pressed is IDOK only after save has set made, so both checks agree for a saved hat.
  if (pressed != IDOK || state.made.empty()) return std::nullopt;
  return state.made;
}

}  // namespace brimwell
