/*
 * Checks how loadCatalogue reads the custom_hats folder of a program folder: which entries count
 * as hat models, their order, how each model's hat name and preview path are formed, and how an
 * empty or missing folder is reported. Each test makes its own scratch folder, so no test sees
 * another's files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fileio/paths.h"
#include "catalogue/catalogue.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

using test::ScratchDir;

TEST(Catalogue, ListsModelFilesSortedWithoutRegardToCase) {
  ScratchDir dir;
  // The game folder is left empty: the catalogue is read from the program folder alone.
  Locations where{dir.path(), ""};
  for (const char* name : {"zebra.xom", "Apple.xom", "mango.XOM", "Pilot.new.xom", "Pilot.jpg", "\xC3\x89t\xC3\xA9.xom",
                           "notes.txt", "Red hat.xom", "archive.xom.bak"})
    test::writeFile(where.catalogueDir() + kPathSeparator + name, "x");
  std::filesystem::create_directories(test::pathOf(where.catalogueDir() + kPathSeparator + "folder.xom"));

  auto catalogue = loadCatalogue(platformFileSystem(), where);
  ASSERT_TRUE(catalogue) << catalogue.message();
  std::vector<std::string> names;
  for (const CatalogueEntry& e : *catalogue) names.push_back(e.fileName);
  // Non-ASCII names after the ASCII ones, in code point order.
  EXPECT_EQ(names, (std::vector<std::string>{"Apple.xom", "mango.XOM", "Pilot.new.xom", "Red hat.xom", "zebra.xom",
                                             "\xC3\x89t\xC3\xA9.xom"}));
}

// The hat name is the file name up to its first dot, so Pilot.new.xom gives Pilot and the preview
// Pilot.jpg. A file named only .xom gives an empty name and the preview .jpg, and sorts first.
TEST(Catalogue, PairsModelAndPreviewThroughTheHatName) {
  ScratchDir dir;
  Locations where{dir.path(), ""};
  test::writeFile(where.catalogueDir() + kPathSeparator + "Pilot.new.xom", "x");
  test::writeFile(where.catalogueDir() + kPathSeparator + ".xom", "x");
  auto catalogue = loadCatalogue(platformFileSystem(), where);
  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->size(), 2u);
  const std::string folder = where.catalogueDir() + kPathSeparator;
  EXPECT_EQ((*catalogue)[0].fileName, ".xom");
  EXPECT_EQ((*catalogue)[0].hatName, "");
  EXPECT_EQ((*catalogue)[0].previewPath, folder + ".jpg");
  EXPECT_EQ((*catalogue)[1].hatName, "Pilot");
  EXPECT_EQ((*catalogue)[1].previewPath, folder + "Pilot.jpg");
}

// A missing folder is an error that names custom_hats; the same folder created with nothing in it
// loads successfully as an empty list.
TEST(Catalogue, EmptyFolderGivesEmptyListMissingFolderAnError) {
  ScratchDir dir;
  Locations where{dir.path(), ""};
  auto missing = loadCatalogue(platformFileSystem(), where);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.message().find("custom_hats"), std::string::npos) << missing.message();

  std::filesystem::create_directories(test::pathOf(where.catalogueDir()));
  auto empty = loadCatalogue(platformFileSystem(), where);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace brimwell
