#pragma once
// The main window: one class, a thin window procedure, and a small handler
// per message. The window shows what the core decides; it keeps no logic of
// its own beyond what it displays.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "game/locations.h"
#include "lookup/game_folder_lookup.h"
#include "catalogue/catalogue.h"
#include "catalogue/selection_list.h"
#include "shell/game_menu.h"
#include "shell/install_worker.h"
#include "shell/layout.h"
#include "shell/mod_font.h"
#include "shell/picture.h"
#include "shell/preview_picture.h"
#include "shell/surface.h"

namespace brimwell {

class Brimwell {
 public:
  explicit Brimwell(std::string appDir);
  ~Brimwell();
  Brimwell(const Brimwell&) = delete;
  Brimwell& operator=(const Brimwell&) = delete;

  // Creates the window and runs start-up; false if the program must end.
  bool create(HINSTANCE instance, int showCommand);
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void createControls();
  void createTooltip();
  void startUp();
  void applyFontsAndColours();
  int scale(int pixels) const { return Scaling(dpi_)(pixels); }
  HWND control(int id) const { return GetDlgItem(window_, id); }
  void setLabel(int id, const std::wstring& text);
  void enableControls(bool enabled);
  // Before a run: the game sees what the run changes only when it starts again.
  void noteWhenGameRuns();
  void message(const std::wstring& text, const std::wstring& title, UINT flags);

  void onCommand(int id, int code);
  void onPaint();
  LRESULT onCtlColorStatic(HDC dc, HWND control);
  LRESULT onCtlColorListBox(HDC dc);
  void onDrawItem(const DRAWITEMSTRUCT& item);
  void onActivate(WPARAM state);
  void onSetFocus();
  void onThemeChange();
  void onEnter();
  void onClose();
  void onDestroy();

  void onCatalogueClick();
  void onCatalogueDoubleClick();
  void onSelectionEdit(int command);
  LRESULT onSelectionKey(WPARAM wParam, HWND list);
  void onContextMenu(HWND target, LPARAM at);
  void onCatalogueMenu(LPARAM at);
  void onPlacement();
  void showPreview(const CatalogueEntry& entry);
  void showPlacementNote(const CatalogueEntry& entry);
  void onDropFiles(HDROP drop);
  void onAddHatFiles();
  void importAndSelect(const std::vector<std::string>& paths);
  void onMakeHat();
  void reloadCatalogue(const std::string& pick);
  void showSelection(int selected);
  void showCatalogue();
  void showSelectionMarks();
  void onSelectionClick();
  void loadHatsInGame();
  void selectInstalledSet();
  int leftOfCatalogue();
  void onAddHats();
  void startRun();
  void onRunWaiting(LPARAM name);
  void onRunFinished(LPARAM finished);
  void onRestore();
  void onChooseGameFolder();
  void onStartGame();
  void onMenuSelect(UINT item, UINT flags);
  void onExit();

  std::string appDir_;
  std::string gameDir_;
  std::wstring fontFile_;
  LoadedFont font_;
  std::string closeItemText_;
  GameFolder game_;  // as start-up or the Game menu found it, for the lines that say so

  HWND window_ = nullptr;
  HINSTANCE instance_ = nullptr;
  int dpi_ = 96;
  Picture background_;
  PreviewPicture preview_;
  bool previewDrawn_ = false;   // the preview is the hat's model, drawn
  std::wstring previewReason_;  // why a hat without a picture shows none
  Surface surface_;
  std::vector<HFONT> fonts_;
  HFONT surfaceFont_ = nullptr;
  HMENU menu_ = nullptr;
  GameMenu gameMenu_;
  std::optional<std::wstring> statusBeforeMenu_;  // while a greyed item's reason shows there

  std::vector<CatalogueEntry> catalogue_;
  SelectionList selection_;
  std::vector<std::string> inGame_;  // the catalogue hats the game has, as its table says
  InstallWorker worker_;          // the install run, while one is going
  bool runFromKeyboard_ = false;  // the run was started with a key: its end is told in a box
  HWND focusBefore_ = nullptr;    // the control that had the focus before a box, a dialog or a run
};

}  // namespace brimwell
