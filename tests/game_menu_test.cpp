// The Game menu's items, read in the process that owns them (under Wine a
// menu cannot be read from another process, so the window driver cannot).
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/control_ids.h"
#include "shell/game_menu.h"
#include "platform/windows_text.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

std::wstring itemText(HMENU menu, UINT id) {
  wchar_t text[512] = L"";
  GetMenuStringW(menu, id, text, 512, MF_BYCOMMAND);
  return text;
}

TEST(GameMenu, BesideBackupWithTheFolderInUseGreyedAndTheChoice) {
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"Backup");
  GameMenu menu;
  menu.create(bar);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  wchar_t title[32] = L"";
  GetMenuStringW(bar, 1, title, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(title), L"&Game");
  HMENU game = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(game), 4);  // the folder, its choice, a line, the start
  EXPECT_EQ(GetMenuItemID(game, 0), static_cast<UINT>(BRIMWELL_GAME_FOLDER));
  EXPECT_EQ(itemText(game, BRIMWELL_GAME_FOLDER), L"Game folder: not found");
  EXPECT_EQ(itemText(game, BRIMWELL_CHOOSE_GAME), L"&Choose the game's folder...");
  EXPECT_FALSE(GetMenuState(game, BRIMWELL_CHOOSE_GAME, MF_BYCOMMAND) & MF_GRAYED);

  menu.showFolder("C:\\Games\\Worms 4 Mayhem");
  EXPECT_EQ(itemText(game, BRIMWELL_GAME_FOLDER), L"Game folder: C:\\Games\\Worms 4 Mayhem");
  EXPECT_TRUE(GetMenuState(game, BRIMWELL_GAME_FOLDER, MF_BYCOMMAND) & MF_GRAYED);
  menu.showFolder("D:\\Tom & Jerry\\W\xc3\xb6rms");  // "&" shown as it is, not as a shortcut
  EXPECT_EQ(itemText(game, BRIMWELL_GAME_FOLDER), L"Game folder: D:\\Tom && Jerry\\W\u00f6rms");
  menu.showFolder("");
  EXPECT_EQ(itemText(game, BRIMWELL_GAME_FOLDER), L"Game folder: not found");
  EXPECT_TRUE(GetMenuState(game, BRIMWELL_GAME_FOLDER, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(GetMenuItemID(game, 0), static_cast<UINT>(BRIMWELL_GAME_FOLDER));  // still first
  DestroyMenu(bar);
}

// "Start Worms 4 Mayhem" is offered only for a game whose program is there;
// greyed, it says why, short enough for the status line.
TEST(GameMenu, StartsTheGameOnlyWhenItsProgramIsThere) {
  test::ScratchDir scratch;
  const std::string folder = scratch / "game";
  std::filesystem::create_directories(test::pathOf(folder) / "data" / "Tweak");
  test::writeFile(folder + "\\data\\Tweak\\WormAttachments.xml", "<xml/>");
  HMENU bar = CreateMenu();
  GameMenu menu;
  menu.create(bar);
  HMENU game = GetSubMenu(bar, 0);
  EXPECT_EQ(itemText(game, BRIMWELL_START_GAME), L"&Start Worms 4 Mayhem");
  const auto greyed = [&] { return (GetMenuState(game, BRIMWELL_START_GAME, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  EXPECT_TRUE(greyed()) << "before any game is known";
  EXPECT_EQ(menu.greyedReason(BRIMWELL_START_GAME), L"Game not found");

  GameFolder found;
  found.path = folder;
  found.holdsGame = true;
  menu.showStart(found);
  EXPECT_TRUE(greyed()) << "without the game's program";
  EXPECT_EQ(menu.greyedReason(BRIMWELL_START_GAME), L"No Worms 4 Mayhem.exe");
  EXPECT_EQ(menu.greyedReason(BRIMWELL_CHOOSE_GAME), L"");
  EXPECT_FALSE(menu.startGame().ok());

  test::writeFile(folder + "\\worms 4 mayhem.EXE", "");  // any letter case, as Windows finds it
  menu.refreshStart();
  EXPECT_FALSE(greyed()) << "with the game's program";
  EXPECT_EQ(menu.greyedReason(BRIMWELL_START_GAME), L"");
  DestroyMenu(bar);
}

std::wstring knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Wine never virtualises, so the program looks for this player's copies.
TEST(GameMenu, SaysWhenTheGameReadsItsTableFromTheVirtualStoreCopy) {
  const std::wstring game =
      knownFolder(FOLDERID_ProgramFiles) + L"\\Menu test " + std::to_wstring(GetCurrentProcessId());
  const std::filesystem::path copy = knownFolder(FOLDERID_LocalAppData) + L"\\VirtualStore" + game.substr(2);
  ASSERT_EQ(game[1], L':');
  HMENU bar = CreateMenu();
  GameMenu menu;
  menu.create(bar);
  HMENU submenu = GetSubMenu(bar, 0);
  menu.showFolder(narrow(game));
  EXPECT_EQ(itemText(submenu, BRIMWELL_GAME_FOLDER), L"Game folder: " + game);
  std::filesystem::create_directories(copy / L"data" / L"Tweak");
  std::ofstream(copy / L"data" / L"Tweak" / L"WormAttachments.xml") << "<xml/>";
  menu.showFolder(narrow(game));
  EXPECT_EQ(itemText(submenu, BRIMWELL_GAME_FOLDER), L"Game folder: " + game + L" (your VirtualStore copy)");
  std::filesystem::remove_all(copy);
  DestroyMenu(bar);
}

}  // namespace
}  // namespace brimwell
