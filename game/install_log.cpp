/*
 * Formats install-log records and appends them to the log file. Each record is three quoted,
 * comma-separated fields: the event text, the date and the time. appendLogRecord writes one
 * record; the two batch functions join every record into one string first, so the file gets a
 * single append. The clock is called once per record, so records of one run can carry different
 * times, and removals always come before additions.
 */
#include "game/install_log.h"

#include "fileio/file_ops.h"

namespace brimwell {

std::string formatLogRecord(std::string_view hatName, const LogTimestamp& when, HatLogEvent event) {
  std::string record = "\"----- The hat: ";
  record += hatName;
  // Any event other than Removed reads as added, which is also the default argument.
  record += event == HatLogEvent::Removed ? " has been removed. -----\",\"[" : " has been added. -----\",\"[";
  record += when.date;
  record += "]\",\"[";
  record += when.time;
  record += "]\"\r\n";
  return record;
}

Status appendLogRecord(FileSystem& fs, const std::string& logPath, std::string_view hatName,
                       const TimestampSource& clock) {
  // The record is converted by toLogEncoding before it is appended.
  std::string record = toLogEncoding(formatLogRecord(hatName, clock()));
  return appendToFile(fs, logPath, record);
}

Status appendLogRecords(FileSystem& fs, const std::string& logPath, const std::vector<std::string>& hatNames,
                        const TimestampSource& clock) {
  // This is a run with an empty removed list, so only "has been added" records are written, in the
  // order of hatNames.
  return appendRunLogRecords(fs, logPath, {}, hatNames, clock);
}

Status appendRunLogRecords(FileSystem& fs, const std::string& logPath, const std::vector<std::string>& removed,
                           const std::vector<std::string>& added, const TimestampSource& clock) {
  std::string records;
  for (const std::string& hat : removed)
    records += toLogEncoding(formatLogRecord(hat, clock(), HatLogEvent::Removed));
  for (const std::string& hat : added) records += toLogEncoding(formatLogRecord(hat, clock()));
  return appendToFile(fs, logPath, records);
}

}  // namespace brimwell
