// The game's registry keys, read through the real registry (under Wine on
// Linux); off Windows there is no registry and nothing to test.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "lookup/game_registry.h"

namespace brimwell {
namespace {

// Both keys are opened in the 32-bit view of HKEY_LOCAL_MACHINE, through KEY_WOW64_32KEY.
constexpr const wchar_t* kKey = L"SOFTWARE\\CODEMASTERS\\Worms 4 Mayhem";
constexpr const wchar_t* kTeam17 = L"SOFTWARE\\Team17 Software Ltd\\Worms 4 Mayhem";

class GameFolderLookupTest : public testing::Test {
 protected:
  // Clearing in SetUp as well means a key left by an earlier run cannot leak into a test.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    // The results are not checked, because a key that is already absent is the state wanted.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kTeam17, KEY_WOW64_32KEY, 0);
  }

  // Writes the bytes as REG_BINARY exactly, so a test can put a trailing NUL inside the data.
  void setBinary(const wchar_t* name, const std::string& bytes, const wchar_t* path = kKey) {
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }

  // The size given counts the terminating wide NUL: (size + 1) * sizeof(wchar_t) bytes.
  void setValue(const wchar_t* name, const std::wstring& text, const wchar_t* path = kKey) {
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
};

TEST_F(GameFolderLookupTest, WithoutTheKeyNothingIsFound) {
  RegistryValue found = platformRegistry().codemasters();
  EXPECT_FALSE(found.keyOpened);
  EXPECT_EQ(found.value, "");
}

// Under the Codemasters key a lower-case "installdir" does not match, so the key opens but the
// value stays empty. "Zeta", written after InstallDir, must not hide it.
TEST_F(GameFolderLookupTest, TakesInstallDirExactlyAsStoredAndComparesTheNameWithCase) {
  setValue(L"installdir", L"C:\\Wrong");
  setValue(L"Version", L"1.0");
  RegistryValue found = platformRegistry().codemasters();
  EXPECT_TRUE(found.keyOpened);
  EXPECT_EQ(found.value, "");

  // Value names are unique without regard to case: replace the wrong one.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
  setValue(L"Version", L"1.0");
  setValue(L"InstallDir", L"C:\\Games\\Worms 4 Mayhem\\");
  setValue(L"Zeta", L"after");
  EXPECT_EQ(platformRegistry().codemasters().value, "C:\\Games\\Worms 4 Mayhem\\");
}

// 300 characters, past the classic 260-character path limit, must come back whole.
TEST_F(GameFolderLookupTest, ReadsALongValueWholeAndAnEmptyOneAsEmpty) {
  std::wstring deep = L"C:\\" + std::wstring(300, L'd');
  setValue(L"InstallDir", deep);
  EXPECT_EQ(platformRegistry().codemasters().value, "C:\\" + std::string(300, 'd'));
  setValue(L"InstallDir", L"");
  RegistryValue found = platformRegistry().codemasters();
  EXPECT_TRUE(found.keyOpened);
  EXPECT_EQ(found.value, "");
}

// Nine bytes ending in a NUL come back as the eight characters before it.
TEST_F(GameFolderLookupTest, AValueOfAnotherTypeIsTakenAsText) {
  setBinary(L"InstallDir", std::string("D:\\Worms", 9));
  EXPECT_EQ(platformRegistry().codemasters().value, "D:\\Worms");
}

TEST_F(GameFolderLookupTest, TheTeam17KeyGivesOnlyText) {
  // The real registry always exists here, even when neither key does.
  EXPECT_TRUE(platformRegistry().exists());
  EXPECT_FALSE(platformRegistry().team17().keyOpened);
  setValue(L"installdir", L"E:\\Team17\\Worms 4 Mayhem", kTeam17);  // Windows ignores the case of names
  RegistryValue read = platformRegistry().team17();
  EXPECT_TRUE(read.keyOpened);
  EXPECT_EQ(read.value, "E:\\Team17\\Worms 4 Mayhem");
  EXPECT_FALSE(platformRegistry().codemasters().keyOpened);  // the keys are apart
  // Under the Team17 key only a text value is taken, so binary data reads as empty.
  setBinary(L"InstallDir", std::string("D:\\Worms", 9), kTeam17);
  EXPECT_EQ(platformRegistry().team17().value, "");
}

}  // namespace
}  // namespace brimwell
#endif
