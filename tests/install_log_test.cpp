/*
 * Tests the install log, which the install run appends to after each run. The first test fixes the
 * exact bytes of one record for an added or removed hat. The next tests check where appending
 * writes and the error when the log cannot be opened. The real clock is checked for usable text,
 * and on Windows UTF-8 text is converted to the ANSI code page before it is written.
 */
#include <gtest/gtest.h>

#include "game/install_log.h"
#include "fileio/paths.h"
#include "tests/test_support.h"

namespace brimwell {
namespace {

// Each record is one CRLF-ended line of three quoted fields separated by commas: a sentence naming
// the hat and the event, then the date and then the time, each in square brackets. The hat name
// goes in as given, spaces included.
TEST(InstallLog, RecordFormatToTheByte) {
  struct Case {
    const char* hat;
    LogTimestamp when;
    HatLogEvent event;
    const char* record;
  };
  const Case cases[] = {
      {"Pilot", {"3/3/2009", "6:01:02 PM"}, HatLogEvent::Added,
       "\"----- The hat: Pilot has been added. -----\",\"[3/3/2009]\",\"[6:01:02 PM]\"\r\n"},
      {"Red hat", {"d", "t"}, HatLogEvent::Added, "\"----- The hat: Red hat has been added. -----\",\"[d]\",\"[t]\"\r\n"},
      {"Pilot", {"3/3/2009", "6:01:02 PM"}, HatLogEvent::Removed,
       "\"----- The hat: Pilot has been removed. -----\",\"[3/3/2009]\",\"[6:01:02 PM]\"\r\n"},
      {"Red hat", {"d", "t"}, HatLogEvent::Removed,
       "\"----- The hat: Red hat has been removed. -----\",\"[d]\",\"[t]\"\r\n"},
  };
  // Each hat name appears in two cases, so the name is streamed with a failure to show which
  // record differed.
  for (const Case& c : cases) EXPECT_EQ(formatLogRecord(c.hat, c.when, c.event), c.record) << c.hat;
  // Called without an event, formatLogRecord writes the same bytes as for HatLogEvent::Added.
  EXPECT_EQ(formatLogRecord("Pilot", {"d", "t"}), formatLogRecord("Pilot", {"d", "t"}, HatLogEvent::Added));
}

TEST(InstallLog, ARunsRecordsTellTheHatsTakenOutThenThoseAdded) {
  test::ScratchDir dir;
  const std::string log = dir / "log.txt";
  test::writeFile(log, "earlier\r\n");
  // The removed hats are written first, in the order given, and then the added ones, all after the
  // existing content. The clock is passed as a function, so test::fixedTime makes every record's
  // timestamp predictable.
  ASSERT_TRUE(appendRunLogRecords(platformFileSystem(), log, {"Fez", "Halo"}, {"Santa"}, test::fixedTime).ok());
  EXPECT_EQ(test::readFile(log), "earlier\r\n" + formatLogRecord("Fez", test::fixedTime(), HatLogEvent::Removed) +
                                     formatLogRecord("Halo", test::fixedTime(), HatLogEvent::Removed) +
                                     formatLogRecord("Santa", test::fixedTime()));
}

TEST(InstallLog, CreatesTheLogThenAppendsAfterItsLastByte) {
  test::ScratchDir dir;
  const std::string log = dir / "log.txt";
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Santa", test::fixedTime).ok());
  EXPECT_EQ(test::readFile(log), formatLogRecord("Santa", test::fixedTime()));

  // The file now ends without a line end, which shows that appending adds no separator: the next
  // record starts right after the last byte.
  test::writeFile(log, "anything, no line end");
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Pumpkin", test::fixedTime).ok());
  ASSERT_TRUE(appendLogRecord(platformFileSystem(), log, "Halo", test::fixedTime).ok());
  EXPECT_EQ(test::readFile(log), "anything, no line end" + formatLogRecord("Pumpkin", test::fixedTime()) +
                                     formatLogRecord("Halo", test::fixedTime()));
}

TEST(InstallLog, ALogThatCannotBeOpenedIsAnError) {
  test::ScratchDir dir;
  // The folder named missing is never created, so the log cannot be opened, and the status message
  // must name the file.
  Status s =
      appendLogRecord(platformFileSystem(), dir / "missing" + kPathSeparator + "log.txt", "Santa", test::fixedTime);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("log.txt"), std::string::npos) << s.message();
}

TEST(InstallLog, TheRealClockGivesADateAndATime) {
  LogTimestamp now = currentLogTimestamp();
  EXPECT_FALSE(now.date.empty());
  EXPECT_FALSE(now.time.empty());
  // Only non-empty and distinct values are checked, because the real clock's values change from
  // run to run.
  EXPECT_NE(now.date, now.time);
}

#ifdef _WIN32
TEST(InstallLog, IsWrittenInTheAnsiCodePage) {
  // U+00E9 exists in every Western code page; U+4E2D (a CJK character) does not.
  EXPECT_EQ(toLogEncoding("Caf\xC3\xA9"), "Caf\xE9");
  // The input is three UTF-8 bytes for one character, and the output is a single question mark, so
  // a character the code page cannot hold is replaced as a whole, not byte by byte.
  EXPECT_EQ(toLogEncoding("\xE4\xB8\xAD"), "?");
}
#endif

}  // namespace
}  // namespace brimwell
