// The main window's controls, its menus and one small handler per message,
// each calling the core or a helper of its own file.
#include "shell/brimwell_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <memory>

#include "catalogue/game_hat_clash.h"
#include "jobs/install.h"
#include "fileio/file_ops.h"
#include "game/backup.h"
#include "jobs/restore.h"
#include "jobs/unexpected_error.h"
#include "lookup/game_start.h"
#include "platform/running_programs.h"
#include "lookup/game_folder_lookup.h"
#include "lookup/game_folder_setting.h"
#include "platform/file_names.h"
#include "lookup/game_registry.h"
#include "platform/windows_text.h"
#include "catalogue/hat_placement.h"
#include "jobs/save_placement.h"
#include "shell/install_request.h"
#include "catalogue/installed_set.h"
#include "shell/accessible_name.h"
#include "shell/add_hats_request.h"
#include "shell/catalogue_marks.h"
#include "shell/catalogue_menu.h"
#include "shell/close_command.h"
#include "preview/model_preview.h"
#include "shell/control_ids.h"
#include "shell/drop_import.h"
#include "shell/game_folder_lines.h"
#include "shell/install_worker.h"
#include "shell/last_input.h"
#include "shell/layout.h"
#include "shell/make_hat_dialog.h"
#include "shell/maximize.h"
#include "shell/next_step_box.h"
#include "shell/pack_export.h"
#include "shell/placement_dialog.h"
#include "shell/selection_menu.h"
#include "shell/theme.h"

namespace brimwell {
namespace {

constexpr wchar_t kTitle[] = L"Brimwell 1.0 Beta";
std::wstring caption() { return L"Brimwell 1.0 BETA" + std::wstring(108, L' ') + L"by ^^Nadrel^^"; }

bool isLabel(int id) {
  return id == BRIMWELL_LABEL1 || id == BRIMWELL_PREVIEW || id == BRIMWELL_LABEL2 || id == BRIMWELL_LABEL3 ||
         id == BRIMWELL_SELECTION_COUNT;
}

// Said in a box when a run ends well: a player who can't see the status
// line hears it after a run started from the keyboard; after one started
// with the mouse it shows until the player turns it off.
constexpr wchar_t kRunFinishedText[] =
    L"The hats are in the game. Make your worm teams again inside the game so that they can wear them.";
// The status line after a run that ended well: the same next step, short.
constexpr wchar_t kRunFinishedStatus[] = L"State: Finished\r\nNow remake your worm teams";

// Runs a handler of the window. An exception it throws (memory ran out while
// a job read a file, say) becomes a box the player reads, here, before it
// could unwind through Windows' own code and end the program.
template <class Handler>
LRESULT refusingExceptions(HWND window, Handler&& handler) {
  try {
    return handler();
  } catch (const std::exception& error) {
    MessageBoxW(window, widen(unexpectedErrorText(error)).c_str(), kTitle, MB_OK | MB_ICONERROR);
    return 0;
  }
}

std::string_view resourceBytes(HINSTANCE instance, int id) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(instance, found);
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(instance, found)};
}

}  // namespace

Brimwell::Brimwell(std::string appDir) : appDir_(std::move(appDir)) {}

Brimwell::~Brimwell() {
  for (HFONT font : fonts_) DeleteObject(font);
}

bool Brimwell::create(HINSTANCE instance, int showCommand) {
  instance_ = instance;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Brimwell::windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(BRIMWELL_ICON));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = nullptr;  // the surface paints everything
  wc.lpszClassName = BRIMWELL_WINDOW_CLASS;
  RegisterClassExW(&wc);

  // Every menu and item has its letter (Alt+B, Alt+G, Alt+H); the frequent
  // commands have their shortcuts too (the accelerators in brimwell.rc).
  menu_ = CreateMenu();
  HMENU backup = CreatePopupMenu();
  AppendMenuW(backup, MF_STRING, BRIMWELL_RESTORE, L"&Restore Original");
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(backup), L"&Backup");
  gameMenu_.create(menu_);
  HMENU hats = CreatePopupMenu();
  AppendMenuW(hats, MF_STRING, BRIMWELL_FINISH, L"&Add hats\tCtrl+Enter");
  AppendMenuW(hats, MF_STRING, BRIMWELL_ADD_FILES, L"&Import hat files...\tCtrl+O");
  AppendMenuW(hats, MF_STRING, BRIMWELL_CATALOGUE_PLACEMENT, L"&Placement of the selected hat...\tCtrl+P");
  AppendMenuW(hats, MF_STRING, BRIMWELL_SAVE_PACK, L"&Save the selection as a hat pack...");
  AppendMenuW(hats, MF_STRING, BRIMWELL_MAKE_HAT, L"&Make a hat from a 3D model...");
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(hats), L"&Hats");

  HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
  RECT frame{0, 0, scale(kClientWidth), scale(kClientHeight)};
  AdjustWindowRectEx(&frame, style & ~WS_MAXIMIZEBOX, TRUE, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;

  window_ = CreateWindowExW(0, BRIMWELL_WINDOW_CLASS, caption().c_str(), style, left, top, width, height, nullptr,
                            menu_, instance, this);
  if (!window_) return false;
  // A screen reader says the program's name, not the caption's padding.
  setAccessibleName(window_, kTitle);
  createControls();
  DragAcceptFiles(window_, TRUE);  // files dropped anywhere on the window, List1 included
  background_.load(resourceBytes(instance, BRIMWELL_BACKGROUND));
  refusingExceptions(window_, [this] {
    startUp();
    return LRESULT{0};
  });
  if (!IsWindow(window_)) return false;
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  // The tooltip shows nothing until the pointer rests on the list, so it is
  // made once the window is up (a top-level window of its own, costly under
  // Wine), before any input is handled.
  createTooltip();
  // 10. The hats the game has from the last run, so that the next run keeps
  // them; once the window is shown, so that its notice belongs to it.
  selectInstalledSet();
  return true;
}

void Brimwell::createControls() {
  for (const ControlSpec& c : controlSpecs()) {
    HWND h = CreateWindowExW(0, c.windowClass, c.text, WS_CHILD | WS_VISIBLE | c.style, scale(c.left), scale(c.top),
                             scale(c.width), scale(c.height), window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    if (c.accessibleName) setAccessibleName(h, c.accessibleName);
  }
  SendMessageW(control(BRIMWELL_PROGRESSBAR1), PBM_SETRANGE32, 0, 100);
}

void Brimwell::createTooltip() {
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window_;
  info.uId = reinterpret_cast<UINT_PTR>(control(BRIMWELL_LIST1));
  wchar_t tipText[] = L"Drag 'n' Drop files here...";
  info.lpszText = tipText;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Brimwell::startUp() {
  // 1. A blank status line.
  SetWindowTextW(control(BRIMWELL_LABEL1), L" ");

  // 2. The catalogue; without its folder the program cannot work.
  Locations where{appDir_, {}};
  auto kind = platformFileSystem().query(where.catalogueDir());
  auto listed = kind && *kind == PathKind::Directory ? loadCatalogue(platformFileSystem(), where)
                                                     : Result<std::vector<CatalogueEntry>>(Status::failure(""));
  if (!listed) {
    std::wstring text = L"Path not found\n\n" + widen(where.catalogueDir());
    if (!listed.message().empty()) text += L"\n\n" + widen(listed.message());
    MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
    DestroyWindow(window_);
    return;
  }
  catalogue_ = std::move(*listed);
  showCatalogue();
  // The first hat is picked, its preview shown, so that Enter adds it and
  // "Placement..." has a hat to act on from the start.
  if (!catalogue_.empty()) {
    SendMessageW(control(BRIMWELL_FILE1), LB_SETCURSEL, 0, 0);
    onCatalogueClick();
  }

  // 3.-5. The shipped font, then the controls' fonts and colours.
  fontFile_ = widen(appDir_) + L"\\Worms 3D Font.ttf";
  font_ = loadFont(fontFile_);
  applyFontsAndColours();

  // 6.-7. Frame: no usable close command, no maximize box.
  closeItemText_ = disableCloseCommand(window_);
  setWindowStyle(window_, WS_MAXIMIZEBOX, false);

  // 8. The persistent surface, so that what is printed now stays.
  surface_.create(window_, background_, Scaling(dpi_), labelPanels());

  // 9. The game's folder: the player's choice, the folders around Brimwell, then the registry.
  FileSystem& fs = platformFileSystem();
  GameFolder game = findGameFolder(fs, {.chosen = readChosenGameFolder(fs, where.settingsFile()),
                                        .registry = &platformRegistry(),
                                        .scanWinePrefixes = {},
                                        .appDir = appDir_});
  gameDir_ = game.path;
  game_ = game;
  showGameFolderLines(surface_, game_, surfaceFont_, leftOfCatalogue(), control(BRIMWELL_GAME_NOTICE));
  gameMenu_.showFolder(game.holdsGame ? game.path : std::string());
  gameMenu_.showStart(game);
}

// Where the catalogue list begins: text printed on the surface ends before it.
int Brimwell::leftOfCatalogue() {
  RECT list;
  GetWindowRect(control(BRIMWELL_FILE1), &list);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  return list.left - MulDiv(4, dpi_, 96);
}

void Brimwell::selectInstalledSet() {
  // A run killed halfway is finished before the game's hats are read.
  if (Status finished = finishInterruptedRunNow(platformFileSystem(), Locations{appDir_, gameDir_}); !finished)
    message(widen(finished.message()), kTitle, MB_OK | MB_ICONEXCLAMATION);
  InstalledSelection installed =
      loadInstalledSelection(platformFileSystem(), Locations{appDir_, gameDir_}, catalogue_, &sameFileName);
  inGame_ = installed.entries;
  for (const std::string& entry : installed.entries) selection_.add(entry);
  showSelection(-1);
  if (std::string notice = installedSelectionNotice(installed); !notice.empty())
    message(widen(notice), kTitle, MB_OK | MB_ICONINFORMATION);
}

void Brimwell::showCatalogue() {
  HWND list = control(BRIMWELL_FILE1);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const CatalogueEntry& e : catalogue_)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(e.fileName).c_str()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  showSelectionMarks();
}

void Brimwell::showSelection(int selected) {
  HWND list = control(BRIMWELL_LIST1);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : selection_.entries())
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(entry).c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  showSelectionMarks();
}

// The catalogue's marks and the count follow every change of the selection
// or of the game's hats; lines are replaced in place, so the catalogue keeps
// its picked hat and where it is scrolled.
void Brimwell::showSelectionMarks() {
  HWND list = control(BRIMWELL_FILE1);
  const LRESULT picked = SendMessageW(list, LB_GETCURSEL, 0, 0), top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  const auto has = [](const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
      if (sameFileName(n, name)) return true;
    return false;
  };
  bool changed = false;
  for (std::size_t i = 0; i < catalogue_.size(); ++i) {
    const std::string& name = catalogue_[i].fileName;
    const std::wstring line = catalogueLine(widen(name), has(selection_.entries(), name), has(inGame_, name));
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    std::wstring shown(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(shown.data()));
    shown.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    if (shown == line) continue;
    if (!changed) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    changed = true;
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, i, 0);  // unused here; kept for whoever reads it
    SendMessageW(list, LB_DELETESTRING, i, 0);
    SendMessageW(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(list, LB_SETITEMDATA, i, data);
  }
  if (changed) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(picked), 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
  const std::wstring count = selectionCountLine(selection_.size());
  setLabel(BRIMWELL_SELECTION_COUNT, count);
}

// A hat clicked in the selection is shown as if picked in the catalogue.
void Brimwell::onSelectionClick() {
  const LRESULT index = SendMessageW(control(BRIMWELL_LIST1), LB_GETCURSEL, 0, 0);
  if (index == LB_ERR || static_cast<std::size_t>(index) >= selection_.size()) return;
  const std::string& entry = selection_.entries()[static_cast<std::size_t>(index)];
  for (std::size_t i = 0; i < catalogue_.size(); ++i)
    if (catalogue_[i].fileName == entry) {
      SendMessageW(control(BRIMWELL_FILE1), LB_SETCURSEL, i, 0);
      onCatalogueClick();
      return;
    }
}

void Brimwell::loadHatsInGame() {
  inGame_ = loadInstalledSelection(platformFileSystem(), Locations{appDir_, gameDir_}, catalogue_, &sameFileName).entries;
}

void Brimwell::applyFontsAndColours() {
  // Colours are given in WM_CTLCOLOR*; here the fonts, 8 points where the
  // window's default size stays and 10 points where it is set.
  struct FontUse {
    int id;
    int points;
  };
  const FontUse uses[] = {{BRIMWELL_LABEL1, 8},   {BRIMWELL_EXIT1, 8},      {BRIMWELL_FINISH, 8},
                          {BRIMWELL_PREVIEW, 10}, {BRIMWELL_FILE1, 8},      {BRIMWELL_LIST1, 8},
                          {BRIMWELL_TEXT1, 10},   {BRIMWELL_TEXT2, 10},     {BRIMWELL_LABEL2, 10},
                          {BRIMWELL_LABEL3, 10},  {BRIMWELL_GAME_NOTICE, 8}, {BRIMWELL_SELECTION_COUNT, 8}};
  HFONT small = createControlFont(font_, 8, dpi_);
  HFONT large = createControlFont(font_, 10, dpi_);
  surfaceFont_ = createControlFont(LoadedFont{}, 8, dpi_);  // start-up's lines, in the system's face
  fonts_ = {small, large, surfaceFont_};
  for (const FontUse& use : uses)
    SendMessageW(control(use.id), WM_SETFONT, reinterpret_cast<WPARAM>(use.points == 8 ? small : large), TRUE);
}

LRESULT CALLBACK Brimwell::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Brimwell* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Brimwell*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Brimwell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return refusingExceptions(window, [&] { return self->handleMessage(message, wParam, lParam); });
}

LRESULT Brimwell::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      gameMenu_.refreshStart();
      return 0;
    case WM_MENUSELECT:
      onMenuSelect(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORLISTBOX:
      return onCtlColorListBox(reinterpret_cast<HDC>(wParam));
    case WM_DRAWITEM:
      onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case kRunStatusMessage:
      setLabel(BRIMWELL_LABEL1, worker_.takeStatus(lParam));
      return 0;
    case kRunProgressMessage:
      SendMessageW(control(BRIMWELL_PROGRESSBAR1), PBM_SETPOS, wParam, 0);
      return 0;
    case kRunWaitingMessage:
      onRunWaiting(lParam);
      return 0;
    case kRunFinishedMessage:
      onRunFinished(lParam);
      return 0;
    case WM_ACTIVATE:
      onActivate(wParam);
      return 0;
    case WM_SETFOCUS:
      onSetFocus();
      return 0;  // at start-up and after every box or dialog
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      onThemeChange();
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_GETOBJECT:
      if (LRESULT named = accessibleNameObject(window_, wParam, lParam)) return named;
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_VKEYTOITEM:
      return onSelectionKey(wParam, reinterpret_cast<HWND>(lParam));
    case WM_CONTEXTMENU:
      onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_DROPFILES:
      onDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Brimwell::onCommand(int id, int code) {
  if (id == BRIMWELL_FILE1 && code == LBN_SELCHANGE)
    onCatalogueClick();
  else if (id == BRIMWELL_FILE1 && code == LBN_DBLCLK)
    onCatalogueDoubleClick();
  else if (id == IDOK)
    onEnter();
  else if (id == BRIMWELL_CATALOGUE_ADD && code <= 1)
    onCatalogueDoubleClick();
  else if (id == BRIMWELL_LIST1 && code == LBN_SELCHANGE)
    onSelectionClick();
  else if (id == BRIMWELL_LIST1 && code == LBN_DBLCLK)
    onSelectionEdit(BRIMWELL_SELECTION_REMOVE);
  else if (id >= BRIMWELL_SELECTION_REMOVE && id <= BRIMWELL_SELECTION_MOVE_DOWN && code <= 1)
    onSelectionEdit(id);
  else if (id == BRIMWELL_ADD_FILES && code <= 1)
    onAddHatFiles();
  else if (id == BRIMWELL_CATALOGUE_PLACEMENT && code <= 1)
    onPlacement();
  else if (id == BRIMWELL_MAKE_HAT && code <= 1)
    onMakeHat();
  else if (id == BRIMWELL_SAVE_PACK && code <= 1)
    saveSelectionAsPack(window_, Locations{appDir_, gameDir_}, selection_.entries());
  else if (id == BRIMWELL_FINISH && code <= 1)
    onAddHats();  // the button, the menu or Ctrl+Enter
  else if (id == BRIMWELL_EXIT1 && code == BN_CLICKED)
    onExit();
  else if (id == BRIMWELL_RESTORE && code <= 1)
    onRestore();
  else if (id == BRIMWELL_CHOOSE_GAME && code <= 1)
    onChooseGameFolder();
  else if (id == BRIMWELL_START_GAME && code <= 1)
    onStartGame();
}

void Brimwell::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  surface_.paint(dc, ps.rcPaint);
  EndPaint(window_, &ps);
}

LRESULT Brimwell::onCtlColorStatic(HDC dc, HWND child) {
  int id = GetDlgCtrlID(child);
  if (id == BRIMWELL_GAME_NOTICE) {  // a panel of its own, the labels' colours
    SetBkColor(dc, panelColour());
    SetTextColor(dc, labelTextColour());
    SetDCBrushColor(dc, panelColour());
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
  }
  if (!isLabel(id))
    return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
  // Transparent labels: paint them with the surface, aligned to the window.
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
  SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, labelTextColour());
  return reinterpret_cast<LRESULT>(surface_.brush());
}

LRESULT Brimwell::onCtlColorListBox(HDC dc) {
  // The window's face colour, and its text colour with it: any theme (a
  // high-contrast one above all) keeps the entries readable.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Brimwell::onActivate(WPARAM state) {
  // Leaving for a box, a dialog or another program: the focus comes back here.
  if (LOWORD(state) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) focusBefore_ = focus;
  }
}

void Brimwell::onSetFocus() {
  HWND to = focusBefore_;
  if (!to || !IsWindow(to) || !IsWindowVisible(to) || !IsWindowEnabled(to)) to = control(BRIMWELL_FILE1);
  SetFocus(to);
}

void Brimwell::onThemeChange() {
  // The picture, its panels and the printed lines are drawn once: anew now.
  if (!surfaceFont_) return;  // still starting
  showGameFolderLines(surface_, game_, surfaceFont_, leftOfCatalogue(), control(BRIMWELL_GAME_NOTICE));
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Enter: on a button it presses that button; on the catalogue it adds the hat.
void Brimwell::onEnter() {
  HWND focus = GetFocus();
  if (focus == control(BRIMWELL_FILE1))
    onCatalogueDoubleClick();
  else if (focus == control(BRIMWELL_FINISH))
    onAddHats();
  else if (focus == control(BRIMWELL_EXIT1))
    onExit();
}

void Brimwell::onDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlID != BRIMWELL_IMAGE1) return;
  if (preview_.empty() && !previewReason_.empty()) {  // why there is none, in the player's colours
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    RECT text = item.rcItem;
    InflateRect(&text, -scale(8), -scale(8));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    DrawTextW(item.hDC, previewReason_.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
    SelectObject(item.hDC, old);
  } else {  // the picture fitted in; an empty box, or the box around the picture, shows what lies beneath
    RECT r;
    GetWindowRect(item.hwndItem, &r);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    SetBrushOrgEx(item.hDC, -r.left, -r.top, nullptr);
    if (preview_.empty())
      FillRect(item.hDC, &item.rcItem, surface_.brush());
    else
      preview_.draw(item.hDC, item.rcItem, surface_.brush());
  }
}

void Brimwell::setLabel(int id, const std::wstring& text) { SetWindowTextW(control(id), text.c_str()); }

void Brimwell::enableControls(bool enabled) {
  // A button about to be greyed would take the keyboard's focus with it:
  // the catalogue keeps it meanwhile, and the button gets it back.
  HWND focus = GetFocus();
  if (!enabled && (focus == control(BRIMWELL_FINISH) || focus == control(BRIMWELL_EXIT1))) {
    focusBefore_ = focus;
    SetFocus(control(BRIMWELL_FILE1));
  }
  EnableWindow(control(BRIMWELL_FINISH), enabled);
  EnableWindow(control(BRIMWELL_EXIT1), enabled);
  EnableMenuItem(menu_, BRIMWELL_RESTORE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu_, BRIMWELL_ADD_FILES, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu_, BRIMWELL_MAKE_HAT, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu_, BRIMWELL_CHOOSE_GAME, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu_, BRIMWELL_FINISH, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu_, BRIMWELL_CATALOGUE_PLACEMENT, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(window_);
  if (enabled && focusBefore_ && GetActiveWindow() == window_ && IsWindowEnabled(focusBefore_)) SetFocus(focusBefore_);
}

void Brimwell::message(const std::wstring& text, const std::wstring& title, UINT flags) {
  MessageBoxW(window_, text.c_str(), title.c_str(), flags);
}

void Brimwell::onCatalogueClick() {
  LRESULT index = SendMessageW(control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  if (index == LB_ERR || static_cast<std::size_t>(index) >= catalogue_.size()) return;
  const CatalogueEntry& entry = catalogue_[static_cast<std::size_t>(index)];
  showPreview(entry);
  SetWindowTextW(control(BRIMWELL_TEXT1), widen(entry.fileName).c_str());
  SetWindowTextW(control(BRIMWELL_TEXT2), widen(entry.hatName).c_str());
  showPlacementNote(entry);
}

// Read anew at every selection. A hat without a picture shows its model,
// drawn at the box's size; a picture that is there but broken leaves the box
// empty, and so does a model that can't be drawn, saying why in the box.
void Brimwell::showPreview(const CatalogueEntry& entry) {
  FileSystem& fs = platformFileSystem();
  previewDrawn_ = false;
  previewReason_.clear();
  auto kind = fs.query(entry.previewPath);
  if (kind && *kind == PathKind::Missing) {
    RECT box;
    GetClientRect(control(BRIMWELL_IMAGE1), &box);
    PreviewView view;
    view.width = box.right;
    view.height = box.bottom;
    auto drawn = drawModelFile(fs, Locations{appDir_, {}}.catalogueModel(entry.fileName), view);
    if (drawn)
      previewDrawn_ = preview_.loadPixels(drawn->width, drawn->height, drawn->rgb);
    else
      previewReason_ = widen(drawn.message());
    if (!previewDrawn_) preview_.reset();
  } else {
    auto bytes = readWholeFile(fs, entry.previewPath, kPreviewFileCap);
    if (!bytes || !preview_.load(*bytes)) preview_.reset();
  }
  setAccessibleName(control(BRIMWELL_IMAGE1), previewDrawn_            ? L"Hat preview picture, drawn from the model"
                                              : previewReason_.empty() ? L"Hat preview picture"
                                                                       : L"No hat preview: " + previewReason_);
  InvalidateRect(control(BRIMWELL_IMAGE1), nullptr, FALSE);
}

void Brimwell::showPlacementNote(const CatalogueEntry& entry) {
  auto placement = loadHatPlacement(platformFileSystem(), Locations{appDir_, gameDir_}, entry.hatName);
  setLabel(BRIMWELL_PREVIEW, !placement                            ? L"Hat preview: its placement file is wrong"
                             : previewDrawn_ && placement->isOwn() ? L"Drawn from the model; own placement"
                             : previewDrawn_                       ? L"Hat preview: drawn from the model"
                             : !previewReason_.empty()             ? L"No preview: the model can't be drawn"
                             : placement->isOwn()                  ? L"Hat preview: a placement of its own"
                                                                   : L"Hat preview");
}

void Brimwell::onPlacement() {
  LRESULT index = SendMessageW(control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  if (worker_.running() || index == LB_ERR || static_cast<std::size_t>(index) >= catalogue_.size()) return;
  const CatalogueEntry entry = catalogue_[static_cast<std::size_t>(index)];
  const Locations where{appDir_, gameDir_};
  auto current = loadHatPlacement(platformFileSystem(), where, entry.hatName);
  // A file that does not read is fixed here: the dialog starts from the
  // defaults, says which line was wrong, and OK writes a good file over it.
  const Placement shown = current ? current->placement : Placement{};
  const std::wstring problem =
      current ? std::wstring() : widen(current.message()) + L"\nThe defaults are shown; OK replaces the file.";
  auto chosen = askForPlacement(window_, instance_, entry.hatName, shown, problem);
  if (!chosen) return;
  if (Status saved = saveHatPlacement(platformFileSystem(), where, entry.hatName, *chosen); !saved)
    message(widen(saved.message()), kTitle, MB_OK | MB_ICONEXCLAMATION);
  showPlacementNote(entry);
}

void Brimwell::onCatalogueDoubleClick() {
  LRESULT index = SendMessageW(control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  std::string fileName;
  if (index != LB_ERR && static_cast<std::size_t>(index) < catalogue_.size())
    fileName = catalogue_[static_cast<std::size_t>(index)].fileName;
  if (!fileName.empty()) {  // a hat the game already has is refused at once, not at the run
    std::string clash = clashesWithGameHats(platformFileSystem(), Locations{appDir_, gameDir_}, {fileName})[0];
    if (!clash.empty()) return message(widen(clash), kTitle, MB_OK | MB_ICONEXCLAMATION);
  }
  AddOutcome added = selection_.add(fileName);
  if (added == AddOutcome::Added) {
    SendMessageW(control(BRIMWELL_LIST1), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(fileName).c_str()));
    showSelectionMarks();
  } else if (!refusalText(added).empty()) {
    message(widen(refusalText(added)), kTitle, MB_OK);
  }
}

void Brimwell::onSelectionEdit(int command) {
  if (worker_.running()) return;  // the run reads the list's positions
  LRESULT selected = SendMessageW(control(BRIMWELL_LIST1), LB_GETCURSEL, 0, 0);
  const std::size_t at = selected == LB_ERR ? selection_.size() : static_cast<std::size_t>(selected);
  int keep = -1;  // the entry to show selected afterwards
  if (command == BRIMWELL_SELECTION_REMOVE && selection_.remove(at))
    keep = at < selection_.size() ? static_cast<int>(at) : static_cast<int>(selection_.size()) - 1;
  else if (command == BRIMWELL_SELECTION_MOVE_UP && selection_.moveUp(at))
    keep = static_cast<int>(at) - 1;
  else if (command == BRIMWELL_SELECTION_MOVE_DOWN && selection_.moveDown(at))
    keep = static_cast<int>(at) + 1;
  else if (command == BRIMWELL_SELECTION_REMOVE_ALL && !selection_.empty())
    selection_.clear();
  else
    return;
  showSelection(keep);
}

LRESULT Brimwell::onSelectionKey(WPARAM wParam, HWND list) {
  if (list != control(BRIMWELL_LIST1) || LOWORD(wParam) != VK_DELETE) return -1;  // the list's own handling
  onSelectionEdit(BRIMWELL_SELECTION_REMOVE);
  return -2;
}

void Brimwell::onContextMenu(HWND target, LPARAM at) {
  if (target == control(BRIMWELL_FILE1)) {
    onCatalogueMenu(at);
    return;
  }
  HWND list = control(BRIMWELL_LIST1);
  if (target != list) {
    DefWindowProcW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), at);
    return;
  }
  POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  int selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (screen.x != -1 || screen.y != -1) {  // the entry under the pointer is the one meant
    int hit = selectionItemAt(list, screen);
    if (hit >= 0 && static_cast<std::size_t>(hit) < selection_.size()) {
      selected = hit;
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
    }
  }
  showSelectionMenu(window_, list, screen, selected, selection_.size(), worker_.running());
}

void Brimwell::onCatalogueMenu(LPARAM at) {
  HWND list = control(BRIMWELL_FILE1);
  POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  int selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (screen.x != -1 || screen.y != -1) {  // the hat under the pointer is the one meant
    int hit = selectionItemAt(list, screen);
    if (hit >= 0 && static_cast<std::size_t>(hit) < catalogue_.size() && hit != selected) {
      selected = hit;
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
      onCatalogueClick();
    }
  }
  const bool any = selected >= 0 && static_cast<std::size_t>(selected) < catalogue_.size();
  showCatalogueMenu(window_, list, screen, selected, any && !worker_.running());
}

void Brimwell::onDropFiles(HDROP drop) {
  std::vector<std::string> paths = droppedPaths(drop);
  if (worker_.running()) {
    message(L"Hats are being installed right now. Drop the files again when the run has finished.", kTitle,
            MB_OK | MB_ICONINFORMATION);
    return;
  }
  importAndSelect(paths);
}

void Brimwell::onAddHatFiles() {
  if (worker_.running()) return;
  std::vector<std::string> paths = askForHatFiles(window_);
  if (!paths.empty()) importAndSelect(paths);
}

void Brimwell::onMakeHat() {
  if (worker_.running()) return;
  if (auto made = makeHatAskingThePlayer(window_, instance_, Locations{appDir_, gameDir_})) reloadCatalogue(*made);
}

// The catalogue read anew, `pick` picked in it (the first hat when it is
// not there), so the preview and the names beside it show the hat the list
// shows.
void Brimwell::reloadCatalogue(const std::string& pick) {
  if (auto listed = loadCatalogue(platformFileSystem(), Locations{appDir_, gameDir_})) {
    catalogue_ = std::move(*listed);
    showCatalogue();
    int again = catalogue_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < catalogue_.size(); ++i)
      if (catalogue_[i].fileName == pick) again = static_cast<int>(i);
    SendMessageW(control(BRIMWELL_FILE1), LB_SETCURSEL, static_cast<WPARAM>(again), 0);
    onCatalogueClick();
  }
}

void Brimwell::importAndSelect(const std::vector<std::string>& paths) {
  const Locations where{appDir_, gameDir_};
  std::vector<std::string> ready = importAskingThePlayer(window_, where, paths);
  // The hat picked in the catalogue stays picked.
  LRESULT picked = SendMessageW(control(BRIMWELL_FILE1), LB_GETCURSEL, 0, 0);
  reloadCatalogue(picked >= 0 && static_cast<std::size_t>(picked) < catalogue_.size()
                      ? catalogue_[static_cast<std::size_t>(picked)].fileName
                      : std::string());
  // Each hat under the usual rules; the 17-hat limit ends the selecting.
  // Then one box says what was added and names what was selected already.
  std::string added, already;
  for (const std::string& name : ready) {
    AddOutcome outcome = selection_.add(name);
    if (outcome == AddOutcome::TooMany) {
      showSelection(-1);
      message(widen(kTooManyHats), kTitle, MB_OK);
      return;
    }
    if (outcome == AddOutcome::Added) added += "\r\n" + name;
    if (outcome == AddOutcome::AlreadySelected) already += "\r\n" + name;
  }
  showSelection(-1);
  std::string told;
  if (!added.empty()) told = "Added to the selection:" + added;
  if (!already.empty()) told += (told.empty() ? "" : "\r\n\r\n") + std::string("Already selected:") + already;
  if (!told.empty()) message(widen(told), kTitle, MB_OK | MB_ICONINFORMATION);
}

void Brimwell::onAddHats() {
  if (worker_.running()) return;  // a second run never starts inside the first
  runFromKeyboard_ = lastInputFromKeyboard();
  switch (askAboutAddHats(window_, Locations{appDir_, gameDir_}, catalogue_, selection_.entries())) {
    case AddHatsChoice::Install:
      startRun();
      return;
    case AddHatsChoice::RestoreOriginal:
      onRestore();
      return;
    case AddHatsChoice::Nothing:
      return;
  }
}

void Brimwell::startRun() {
  noteWhenGameRuns();
  enableControls(false);  // until the run's finished message
  // Hats added meanwhile wait for the next run.
  if (!worker_.start(window_, Locations{appDir_, gameDir_}, selection_.entries())) {
    enableControls(true);
    message(L"The install run could not be started: Windows refused a new thread. No file was changed.", kTitle,
            MB_OK | MB_ICONEXCLAMATION);
  }
}

// The run waits for a file another program holds: the status line says
// which, and the bar claims no copy done until the run goes on.
void Brimwell::onRunWaiting(LPARAM name) {
  std::unique_ptr<std::wstring> fileName(reinterpret_cast<std::wstring*>(name));
  setLabel(BRIMWELL_LABEL1, waitingStatusText(*fileName));
  SendMessageW(control(BRIMWELL_PROGRESSBAR1), PBM_SETPOS, 0, 0);
}

void Brimwell::onRunFinished(LPARAM finished) {
  Result<InstallOutcome> outcome = worker_.finish(finished);
  const std::wstring failure = runFailureText(outcome);
  // A run refused before its copies leaves the status line, the copies' line,
  // as it was; one refused after them says so. "Finished" only when the
  // game's files are all in place.
  const bool done = static_cast<bool>(outcome);
  if (done || worker_.showedStatus()) setLabel(BRIMWELL_LABEL1, done ? kRunFinishedStatus : widen(kCopyFailed));
  SendMessageW(control(BRIMWELL_PROGRESSBAR1), PBM_SETPOS, done ? 100 : 0, 0);
  loadHatsInGame();
  showSelectionMarks();
  enableControls(true);
  if (!failure.empty())
    message(failure, kTitle, MB_OK | MB_ICONEXCLAMATION);
  else if (std::wstring ignored = placementWarningText(outcome); !ignored.empty())
    message(ignored, kTitle, MB_OK | MB_ICONINFORMATION);
  else if (runFromKeyboard_)
    message(kRunFinishedText, kTitle, MB_OK | MB_ICONINFORMATION);
  else
    showNextStepBox(window_, instance_, Locations{appDir_, {}}.settingsFile(), kRunFinishedText);
}

void Brimwell::noteWhenGameRuns() {
  if (programIsRunning(kGameProgramName)) message(widen(kGameRunningText), kTitle, MB_OK | MB_ICONINFORMATION);
}

void Brimwell::onRestore() {
  if (worker_.running()) return;
  noteWhenGameRuns();
  auto restored = restoreOriginal(platformFileSystem(), Locations{appDir_, gameDir_});
  if (!restored) return message(widen(restored.message()), kTitle, MB_OK | MB_ICONEXCLAMATION);
  selection_.clear();  // the list shows what the game has: none of Brimwell's hats
  inGame_.clear();
  showSelection(-1);
  if (!restored->notRestored.empty())
    return message(widen(std::string(kPartlyRestoredText) + "\n" + restored->notRestored), kTitle,
                   MB_OK | MB_ICONEXCLAMATION);
  message(widen(kRestoredText), kTitle, MB_OK);
}

void Brimwell::onChooseGameFolder() {
  if (worker_.running()) return;  // the run keeps the folder it started with
  auto chosen = gameMenu_.choose(window_, Locations{appDir_, {}}.settingsFile(), gameDir_, kTitle);
  if (!chosen) return;
  // The selection shows the hats the new game has. Hats picked while no game
  // was found were picked for this one: they follow its own.
  std::vector<std::string> picks;
  if (!holdsGame(platformFileSystem(), gameDir_)) picks = selection_.entries();
  gameDir_ = *chosen;
  GameFolder game;
  game.path = *chosen;
  game.source = GameFolderSource::Chosen;
  game.holdsGame = true;  // the picker refuses a folder without the game
  game_ = game;
  showGameFolderLines(surface_, game_, surfaceFont_, leftOfCatalogue(), control(BRIMWELL_GAME_NOTICE));
  gameMenu_.showStart(game_);
  selection_.clear();
  selectInstalledSet();
  for (const std::string& pick : picks) selection_.add(pick);
  if (!picks.empty()) showSelection(-1);
}

void Brimwell::onStartGame() {
  // Started and left alone: the window stays as it is while the game runs.
  if (Status started = gameMenu_.startGame(); !started)
    message(widen(started.message()), kTitle, MB_OK | MB_ICONEXCLAMATION);
}

// A greyed item's reason shows in the status line while it is highlighted;
// the line's own text comes back when another item is or the menu closes.
void Brimwell::onMenuSelect(UINT item, UINT flags) {
  const std::wstring reason = flags != 0xFFFF && (flags & MF_GRAYED) ? gameMenu_.greyedReason(item) : std::wstring();
  if (!reason.empty()) {
    if (!statusBeforeMenu_) {
      wchar_t text[512] = L"";
      GetWindowTextW(control(BRIMWELL_LABEL1), text, 512);
      statusBeforeMenu_ = text;
    }
    setLabel(BRIMWELL_LABEL1, reason);
  } else if (statusBeforeMenu_) {
    setLabel(BRIMWELL_LABEL1, *statusBeforeMenu_);
    statusBeforeMenu_.reset();
  }
}

void Brimwell::onExit() {
  if (worker_.running()) return;
  if (MessageBoxW(window_, L"Do you want to close Brimwell?", L"Close", MB_YESNO | MB_ICONQUESTION) == IDYES)
    DestroyWindow(window_);
}

void Brimwell::onClose() {
  // A close that reaches the window ends it, but never in the middle of a run.
  if (!worker_.running()) DestroyWindow(window_);
}

void Brimwell::onDestroy() {
  if (!fontFile_.empty()) unloadFont(fontFile_);
  PostQuitMessage(0);
}

}  // namespace brimwell
