// The words a player reads for a system error code: the codes a game
// folder meets have plain words, the rest the system's own message.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/system_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace brimwell {
namespace {

// One expected pairing of a code with its words. unsigned long holds both errno values and Windows
// error codes.
struct Words {
  unsigned long code;
  const char* words;
};

TEST(SystemError, CodesAPlayerMeetsHavePlainWords) {
  // Several codes share one phrase here, such as EACCES and EPERM, so the words alone don't tell
  // which code was met.
  const Words posix[] = {
      {ENOSPC, "the disk is full"},
      {EACCES, "access denied"},
      {EPERM, "access denied"},
      {ENOENT, "it does not exist"},
      {ENOTDIR, "a folder on the way does not exist"},
      {EISDIR, "it is a folder, not a file"},
      {EBUSY, "it is in use by another program"},
      {ENAMETOOLONG, "the name is too long"},
      {EIO, "the disk reported a read or write error"},
#ifdef EROFS
      {EROFS, "the disk is read-only"},
#endif
  };
  // The streamed code names the entry that failed, since several entries expect the same words.
  for (const Words& w : posix) EXPECT_EQ(describeErrno(static_cast<int>(w.code)), w.words) << "errno " << w.code;
#ifdef _WIN32
  const Words windows[] = {
      {ERROR_DISK_FULL, "the disk is full"},
      {ERROR_HANDLE_DISK_FULL, "the disk is full"},
      {ERROR_ACCESS_DENIED, "access denied"},
      {ERROR_FILE_NOT_FOUND, "it does not exist"},
      {ERROR_PATH_NOT_FOUND, "a folder on the way does not exist"},
      {ERROR_SHARING_VIOLATION, "it is in use by another program"},
      {ERROR_LOCK_VIOLATION, "it is in use by another program"},
      {ERROR_WRITE_PROTECT, "the disk is write-protected"},
      {ERROR_FILENAME_EXCED_RANGE, "the name is too long"},
  };
  for (const Words& w : windows) EXPECT_EQ(describeWindowsError(w.code), w.words) << "Windows error " << w.code;
#endif
  // describeFailure joins a verb, a path and the words into "Can't <verb> <path>: <words>".
  EXPECT_EQ(describeFailure("write", "C:\\Games\\WormAttachments.xml", describeErrno(ENOSPC)),
            "Can't write C:\\Games\\WormAttachments.xml: the disk is full");
}

TEST(SystemError, OtherCodesGetTheSystemsOwnMessage) {
  EXPECT_EQ(describeErrno(EINVAL), std::strerror(EINVAL));
#ifdef _WIN32
  // The system's sentence, without the line break and full stop that end it.
  const std::string invalidHandle = describeWindowsError(ERROR_INVALID_HANDLE);
  ASSERT_FALSE(invalidHandle.empty());
  EXPECT_EQ(invalidHandle.find_first_of("\r\n"), std::string::npos) << invalidHandle;
  EXPECT_NE(invalidHandle.back(), '.') << invalidHandle;
  // A code the system has no message for falls back to "Windows error" and the code in decimal:
  // 0x2FFFFFFF is 805306367.
  EXPECT_EQ(describeWindowsError(0x2FFFFFFF), "Windows error 805306367");
#endif
}

}  // namespace
}  // namespace brimwell
