// Hats > "Make a hat from a 3D model...": reached by its letters, the model
// picked in the open-file dialog, the hat shown drawn with its counts and
// its name, saved on OK and then picked in the catalogue; a model the core
// refuses is refused in a box in the command line's words, and a name the
// catalogue has keeps the dialog open.
#include "fileio/file_system.h"
#include "jobs/make_hat.h"
#include "tests/window_driver.h"

using namespace driver;

namespace {

// A unit cube, its faces quads.
constexpr char kBoxObj[] =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
// Points and no faces: nothing to make a hat of.
constexpr char kFlatObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

struct OtherBoxSearch {
  DWORD process;
  HWND besides, found;
};

BOOL CALLBACK findOtherBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<OtherBoxSearch*>(param);
  wchar_t cls[32] = L"";
  GetClassNameW(window, cls, 32);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (std::wstring(cls) != L"#32770" || pid != search->process || window == search->besides || !IsWindowVisible(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

// The message box shown over `dialog`: its text checked, answered with OK.
void answerOver(Program& program, HWND dialog, const std::wstring& text, const std::string& what) {
  OtherBoxSearch search{program.processId(), dialog, nullptr};
  waitFor([&] {
    search.found = nullptr;
    EnumWindows(&findOtherBox, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  HWND box = search.found;
  if (!box) return check(false, what + ": a message box appears");
  const std::wstring shown = textOf(GetDlgItem(box, 0xFFFF));
  check(shown == text, what + ": text is \"" + narrow(text) + "\", not \"" + narrow(shown) + "\"");
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  waitFor([&] { return !IsWindow(box); });
}

// Picks `model` in the open-file dialog now shown.
void pickModel(Program& program, const fs::path& model, const std::string& what) {
  HWND dialog = program.messageBox();
  check(dialog && textOf(dialog) == L"Make a hat from a 3D model",
        what + " opens the open-file dialog, not \"" + narrow(dialog ? textOf(dialog) : L"") + "\"");
  HWND name = nameBoxOf(dialog);
  if (!name) return check(false, what + ": the open-file dialog has a name box");
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(model.wstring().c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  check(waitFor([&] { return !IsWindow(dialog); }, 10000), what + ": Open closes the open-file dialog");
}

// The "Make a hat" dialog, once it is there.
HWND makeHatDialog(Program& program) {
  HWND dialog = nullptr;
  waitFor([&] { return (dialog = program.shownNow()) != nullptr && textOf(dialog) == L"Make a hat"; }, 20000);
  return dialog && textOf(dialog) == L"Make a hat" ? dialog : nullptr;
}

// How many colours a control of the top-level `window` shows, as the
// window shows it: a drawn hat has many, an empty box one.
std::size_t coloursShown(HWND window, HWND control) {
  RECT whole, box;
  GetWindowRect(window, &whole);
  GetWindowRect(control, &box);
  OffsetRect(&box, -whole.left, -whole.top);
  const Capture shown = capture(window, box, true);
  std::vector<COLORREF> seen;
  for (int y = 0; y < shown.height; y += 2)
    for (int x = 0; x < shown.width; x += 2)
      if (std::find(seen.begin(), seen.end(), shown.at(x, y)) == seen.end() && seen.size() < 64)
        seen.push_back(shown.at(x, y));
  return seen.size();
}

void makeHatThroughTheWindow() {
  registerGame(true);
  const fs::path catalogue = fs::path(appDir) / "custom_hats";
  const fs::path from = fs::path(appDir).parent_path() / "models";
  fs::create_directories(from);
  std::ofstream(from / "Box.obj", std::ios::binary) << kBoxObj;
  std::ofstream(from / "Flat.obj", std::ios::binary) << kFlatObj;
  // What the core (and so brimwell-cli make-hat) says of each.
  auto draft = brimwell::draftHat(brimwell::platformFileSystem(), (from / "Box.obj").string(), {});
  if (!draft) return check(false, "the core makes the box: " + draft.message());
  const brimwell::Locations where{(fs::path(appDir)).string(), {}};
  auto refused = brimwell::makeHat(brimwell::platformFileSystem(), where, (from / "Flat.obj").string(), {}, false);
  check(!refused, "the core refuses a model without faces");

  Program program;
  program.start();
  HWND main = program.window();
  if (!main) return check(false, "window for Make a hat");
  // By the keyboard: Alt+H opens the Hats menu, M is the item's letter.
  SetForegroundWindow(main);
  typeKey('H', {VK_MENU});
  check(waitFor([&] { return program.shownNow(L"#32768") != nullptr; }, 3000), "Alt+H opens the Hats menu");
  typeKey('M');
  pickModel(program, from / "Box.obj", "Alt+H M");

  HWND dialog = makeHatDialog(program);
  if (!dialog) return check(false, "picking Box.obj opens the Make a hat dialog");
  check(textOf(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_NAME)) == L"Box",
        "the name box holds the model's name, not \"" + narrow(textOf(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_NAME))) +
            "\"");
  const std::wstring counts = textOf(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_COUNTS));
  check(counts.find(L"1 mesh, 12 triangles, ") == 0 && narrow(counts) == brimwell::madeHatCounts(draft->counts),
        "the dialog shows the counts, not \"" + narrow(counts) + "\"");
  check(textOf(GetDlgItem(dialog, BRIMWELL_MAKE_HAT_MODEL)) == L"Made from Box.obj", "the dialog names the model");
  UpdateWindow(dialog);
  check(waitFor([&] { return coloursShown(dialog, GetDlgItem(dialog, BRIMWELL_MAKE_HAT_PREVIEW)) > 8; }, 5000),
        "the dialog shows the hat drawn");
  keepScreenshot(dialog, "make-hat-dialog");
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  check(waitFor([&] { return !IsWindow(dialog); }, 20000), "OK saves the hat and closes the dialog");
  check(fs::exists(catalogue / "Box.xom") && fs::exists(catalogue / "Box.jpg"),
        "Box.xom and its preview Box.jpg are in the catalogue");
  const LRESULT picked = SendMessageW(program.control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  check(picked >= 0 && program.listItem(BRIMWELL_FILE1, static_cast<int>(picked)) == L"Box.xom" &&
            textOf(program.control(BRIMWELL_TEXT1)) == L"Box.xom",
        "the new hat is picked in the catalogue");
  check(coloursShown(main, program.control(BRIMWELL_IMAGE1)) > 8, "... with its preview shown");

  // The same name again: told in the command line's words, the dialog stays.
  program.command(BRIMWELL_MAKE_HAT, 0);
  pickModel(program, from / "Box.obj", "Make a hat again");
  dialog = makeHatDialog(program);
  if (!dialog) return check(false, "picking Box.obj again opens the dialog");
  const std::string taken =
      brimwell::makeHat(brimwell::platformFileSystem(), where, (from / "Box.obj").string(), {}, false).message();
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  answerOver(program, dialog, std::wstring(taken.begin(), taken.end()), "a name the catalogue has");
  check(IsWindow(dialog), "... keeps the dialog open for another name");
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  check(waitFor([&] { return !IsWindow(dialog); }, 5000), "Cancel closes it");

  // A model the core refuses: its words, in a box, and nothing written.
  program.command(BRIMWELL_MAKE_HAT, 0);
  pickModel(program, from / "Flat.obj", "Make a hat from Flat.obj");
  const std::string why = refused.message();
  program.answer(L"Brimwell 1.0 Beta", std::wstring(why.begin(), why.end()), IDOK, "a model without faces");
  check(!fs::exists(catalogue / "Flat.xom") && !fs::exists(catalogue / "Flat.jpg"), "... and nothing is written");
  exitWithYes(program, "exit after Make a hat");
  std::error_code ignored;
  fs::remove(catalogue / "Box.xom", ignored);
  fs::remove(catalogue / "Box.jpg", ignored);
  fs::remove_all(from, ignored);
}

RegisterScenario makeHatScenario("57 make a hat from a 3D model", &makeHatThroughTheWindow);

}  // namespace
