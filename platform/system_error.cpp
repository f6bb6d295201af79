/*
 * Builds the sentences a player reads about failures: the "Can't <action> <path>: <reason>" line,
 * the in-use notice telling them to close the game, and plain wording for common errno codes.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace brimwell {

std::string describeFailure(const std::string& action, const std::string& path, const std::string& reason) {
  return "Can't " + action + " " + path + ": " + reason;
}

std::string inUseText(const std::string& path) {
  return path + " is in use by another program. If Worms 4 Mayhem is running, close it, then try again.";
}

// Codes with no wording here fall back to the C library's strerror text; EROFS and EDQUOT are
// listed only where the system defines them.
std::string describeErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "access denied";
    case ENOENT:
      return "it does not exist";
    case ENOTDIR:
      return "a folder on the way does not exist";
    case EISDIR:
      return "it is a folder, not a file";
    case ENOSPC:
      return "the disk is full";
#ifdef EROFS
    case EROFS:
      return "the disk is read-only";
#endif
#ifdef EDQUOT
    case EDQUOT:
      return "the disk quota is used up";
#endif
    case EBUSY:
      return "it is in use by another program";
    case ENAMETOOLONG:
      return "the name is too long";
    case EIO:
      return "the disk reported a read or write error";
    default:
      return std::strerror(error);
  }
}

}  // namespace brimwell
