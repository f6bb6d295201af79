/*
 * Tests pickedFilePaths, which reads a buffer of zero-ended wide strings that closes with an empty
 * one. A lone entry is returned as the whole path. With several entries, the first is a folder and
 * each later name is joined to it with one backslash; a drive root keeps its single backslash. A
 * missing final zero still yields every name, and anything after the empty string is ignored.
 */
#include "shell/picked_files.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

using namespace std::string_literals;

TEST(PickedFiles, OneFileIsItsPathAndSeveralAreTheirFolderAndNames) {
  struct Case {
    const char* what;
    std::wstring buffer;
    std::vector<std::wstring> paths;
  };
  const Case cases[] = {
      {"nothing", L"\0\0"s, {}},
      {"one file", L"C:\\hats\\Santa.xom\0\0"s, {L"C:\\hats\\Santa.xom"}},
      {"one file in a folder with spaces", L"C:\\my hats\\Santa Claus.xom\0\0"s, {L"C:\\my hats\\Santa Claus.xom"}},
      {"several",
       L"C:\\hats\0Santa.xom\0Halo.xom\0Fez.xom\0\0"s,
       {L"C:\\hats\\Santa.xom", L"C:\\hats\\Halo.xom", L"C:\\hats\\Fez.xom"}},
      {"several in a drive's root", L"D:\\\0Santa.xom\0Halo.xom\0\0"s, {L"D:\\Santa.xom", L"D:\\Halo.xom"}},
      {"names outside ASCII",
       L"C:\\h\u00fcte\0\u5e3d.xom\0Visor \u00e9.xom\0\0"s,
       {L"C:\\h\u00fcte\\\u5e3d.xom", L"C:\\h\u00fcte\\Visor \u00e9.xom"}},
      {"a buffer that ends without its last zero",
       L"C:\\hats\0Santa.xom\0Halo.xom"s,
       {L"C:\\hats\\Santa.xom", L"C:\\hats\\Halo.xom"}},
      {"what follows the second zero is left", L"C:\\hats\\Santa.xom\0\0Halo.xom\0\0"s, {L"C:\\hats\\Santa.xom"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pickedFilePaths(c.buffer), c.paths) << c.what;
}

TEST(PickedFiles, ALongSelectionKeepsEveryName) {
  std::wstring buffer = L"C:\\a folder of many hats"s + L'\0';
  // 3000 names of 20 wide characters each, counting their zero, make a buffer of over 60,000
  // characters; checking the count, first and last shows none is dropped or reordered.
  for (int i = 0; i < 3000; ++i) buffer += L"Hat number " + std::to_wstring(1000 + i) + L".xom" + L'\0';
  buffer += L'\0';
  const std::vector<std::wstring> paths = pickedFilePaths(buffer);
  // ASSERT rather than EXPECT, so front() and back() are never read from an empty vector.
  ASSERT_EQ(paths.size(), 3000u);
  EXPECT_EQ(paths.front(), L"C:\\a folder of many hats\\Hat number 1000.xom");
  EXPECT_EQ(paths.back(), L"C:\\a folder of many hats\\Hat number 3999.xom");
}

}  // namespace
}  // namespace brimwell
