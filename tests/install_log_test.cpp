#include <gtest/gtest.h>

#include "game/install_log.h"
#include "fileio/paths.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

TEST(InstallLog, RecordFormatToTheByte) {
  EXPECT_EQ(formatLogRecord("Pilot", {"3/3/2009", "6:01:02 PM"}),
            "\"----- The hat: Pilot has been added. -----\",\"[3/3/2009]\",\"[6:01:02 PM]\"\r\n");
  EXPECT_EQ(formatLogRecord("Red hat", {"d", "t"}),
            "\"----- The hat: Red hat has been added. -----\",\"[d]\",\"[t]\"\r\n");
}

TEST(InstallLog, CreatesTheLogThenAppendsAfterItsLastByte) {
  test::ScratchDir dir;
  const std::string log = dir / "log.txt";
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Santa", test::fixedTime).ok());
  EXPECT_EQ(test::readFile(log), formatLogRecord("Santa", test::fixedTime()));

  test::writeFile(log, "anything, no line end");
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Pumpkin", test::fixedTime).ok());
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Halo", test::fixedTime).ok());
  EXPECT_EQ(test::readFile(log), "anything, no line end" + formatLogRecord("Pumpkin", test::fixedTime()) +
                                     formatLogRecord("Halo", test::fixedTime()));
}

TEST(InstallLog, ALogThatCannotBeOpenedIsAnError) {
  test::ScratchDir dir;
  Status s =
      appendLogRecord(platformFileSystem(), dir / "missing" + kPathSeparator + "log.txt", "Santa", test::fixedTime);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("log.txt"), std::string::npos) << s.message();
}

TEST(InstallLog, TheRealClockGivesADateAndATime) {
  LogTimestamp now = currentLogTimestamp();
  EXPECT_FALSE(now.date.empty());
  EXPECT_FALSE(now.time.empty());
  EXPECT_NE(now.date, now.time);
}

#ifdef _WIN32
TEST(InstallLog, IsWrittenInTheAnsiCodePage) {
  // U+00E9 exists in every Western code page; U+4E2D (a CJK character) does not.
  EXPECT_EQ(toLogEncoding("Caf\xC3\xA9"), "Caf\xE9");
  EXPECT_EQ(toLogEncoding("\xE4\xB8\xAD"), "?");
}
#endif

}  // namespace
}  // namespace brimwell
