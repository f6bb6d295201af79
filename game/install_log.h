#pragma once
// The install log, log.txt beside the program: one record per hat a run
// puts into the game or takes out of it, appended, never read back by the
// program.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"
#include "platform/log_text.h"

namespace brimwell {

using TimestampSource = std::function<LogTimestamp()>;

enum class HatLogEvent { Added, Removed };

// "----- The hat: H has been added. -----","[date]","[time]" and CR LF;
// "has been removed" for a hat a run takes out of the game.
std::string formatLogRecord(std::string_view hatName, const LogTimestamp& when,
                            HatLogEvent event = HatLogEvent::Added);

// Opens the log for appending (creating it), writes one record, closes it.
Status appendLogRecord(FileSystem& fs, const std::string& logPath, std::string_view hatName,
                       const TimestampSource& clock = currentLogTimestamp);

// The same for several hats in one append: one record each, in order, and
// one flush for all of them.
Status appendLogRecords(FileSystem& fs, const std::string& logPath, const std::vector<std::string>& hatNames,
                        const TimestampSource& clock = currentLogTimestamp);

// One run's records in one append: the hats it took out of the game, then
// the hats it put in.
Status appendRunLogRecords(FileSystem& fs, const std::string& logPath, const std::vector<std::string>& removed,
                           const std::vector<std::string>& added, const TimestampSource& clock = currentLogTimestamp);

}  // namespace brimwell
