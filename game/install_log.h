#pragma once
// The install log, log.txt beside the program: one record per registered
// hat, appended, never read back by the program.

#include <functional>
#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "platform/log_text.h"

namespace brimwell {

using TimestampSource = std::function<LogTimestamp()>;

// "----- The hat: H has been added. -----","[date]","[time]" and CR LF.
std::string formatLogRecord(std::string_view hatName, const LogTimestamp& when);

// Opens the log for appending (creating it), writes one record, closes it.
Status appendLogRecord(FileSystem& fs, const std::string& logPath, std::string_view hatName,
                       const TimestampSource& clock = currentLogTimestamp);

}  // namespace brimwell
