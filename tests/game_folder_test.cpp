// The game's registry entry, read through the real registry (under Wine on
// Linux); off Windows there is no registry and nothing to test.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/app_folder.h"

namespace brimwell {
namespace {

constexpr const wchar_t* kKey = L"SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem";

class GameFolderLookupTest : public testing::Test {
 protected:
  void SetUp() override { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0); }
  void TearDown() override { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0); }

  void setBinary(const wchar_t* name, const std::string& bytes) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }

  void setValue(const wchar_t* name, const std::wstring& text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
};

TEST_F(GameFolderLookupTest, WithoutTheKeyNothingIsFound) {
  GameFolderLookup found = lookUpGameFolder();
  EXPECT_FALSE(found.keyOpened);
  EXPECT_EQ(found.gameDir, "");
}

TEST_F(GameFolderLookupTest, TakesInstallDirExactlyAsStoredAndComparesTheNameWithCase) {
  setValue(L"installdir", L"C:\\Wrong");
  setValue(L"Version", L"1.0");
  GameFolderLookup found = lookUpGameFolder();
  EXPECT_TRUE(found.keyOpened);
  EXPECT_EQ(found.gameDir, "");

  // Value names are unique without regard to case: replace the wrong one.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
  setValue(L"Version", L"1.0");
  setValue(L"InstallDir", L"C:\\Games\\Worms 4 Mayhem\\");
  setValue(L"Zeta", L"after");
  EXPECT_EQ(lookUpGameFolder().gameDir, "C:\\Games\\Worms 4 Mayhem\\");
}

TEST_F(GameFolderLookupTest, ReadsALongValueWholeAndAnEmptyOneAsEmpty) {
  std::wstring deep = L"C:\\" + std::wstring(300, L'd');
  setValue(L"InstallDir", deep);
  EXPECT_EQ(lookUpGameFolder().gameDir, "C:\\" + std::string(300, 'd'));
  setValue(L"InstallDir", L"");
  GameFolderLookup found = lookUpGameFolder();
  EXPECT_TRUE(found.keyOpened);
  EXPECT_EQ(found.gameDir, "");
}

TEST_F(GameFolderLookupTest, AValueOfAnotherTypeIsTakenAsText) {
  setBinary(L"InstallDir", std::string("D:\\Worms", 9));
  EXPECT_EQ(lookUpGameFolder().gameDir, "D:\\Worms");
}

}  // namespace
}  // namespace brimwell
#endif
