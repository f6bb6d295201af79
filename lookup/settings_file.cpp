// Reading and rewriting settings.ini line by line, keeping the lines this
// version does not know.
#include "lookup/settings_file.h"

#include <vector>

#include "fileio/file_ops.h"

namespace brimwell {
namespace {

// Applies to the file as read and again after a byte order mark is removed.
constexpr std::uint64_t kLargestSettings = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeading = "; Brimwell's settings";

bool isText(std::string_view content) {
  for (unsigned char c : content)
    if (c == 0 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) return false;
  return true;
}

// The lines of the file without their line breaks; a last line counts
// without one too, as editors on Windows save it.
std::vector<std::string> linesOf(std::string_view content) {
  std::vector<std::string> lines;
  // A final "\n" adds no empty last line, because the loop stops once start reaches the end;
  // "a\n\nb" gives "a", "", "b".
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // Only one carriage return is removed, the one left by a "\r\n" break.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

Result<std::vector<std::string>> readLines(FileSystem& fs, const std::string& settingsFile) {
  auto kind = fs.query(settingsFile);
  if (!kind) return kind.status();
  // A missing file reads as no lines, so saveSetting creates it from scratch.
  if (*kind == PathKind::Missing) return std::vector<std::string>();
  if (*kind != PathKind::File) return Status::failure(settingsFile + " is not a file.");
  auto content = readWholeFile(fs, settingsFile, {kLargestSettings, "Brimwell's settings"});
  if (!content) return content.status();
  std::string_view text = *content;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());  // Notepad's UTF-8
  // A file that fails this makes readSetting return nothing and saveSetting start from an empty
  // file.
  if (text.size() > kLargestSettings || !isText(text))
    return Status::failure(settingsFile + " is not Brimwell's settings.");
  return linesOf(text);
}

}  // namespace

std::optional<std::string> readSetting(FileSystem& fs, const std::string& settingsFile, std::string_view name) {
  auto lines = readLines(fs, settingsFile);
  if (!lines) return std::nullopt;
  const std::string prefix = std::string(name) + "=";
  for (const std::string& line : *lines)
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  return std::nullopt;
}

Status saveSetting(FileSystem& fs, const std::string& settingsFile, std::string_view name, const std::string& value) {
  // Refused before anything is read or written, because a line break in the value would split the
  // setting.
  if (value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos)
    return Status::failure("The setting " + std::string(name) + " can't be kept: its value holds a line break.");
  auto lines = readLines(fs, settingsFile);
  const std::string prefix = std::string(name) + "=";
  // The heading always comes first, and old copies of it are skipped below, so it appears once.
  std::string content = std::string(kHeading) + "\r\n";
  bool written = false;
  // When the file couldn't be read, it is rewritten from nothing but the heading and this setting.
  for (const std::string& line : lines ? *lines : std::vector<std::string>()) {
    if (line == kHeading) continue;
    if (line.starts_with(prefix)) {
      // The first "Name=" line is replaced in place and later duplicates are dropped;
      // "GameFolder=a", "GameFolder=b" saved as "c" leaves one "GameFolder=c".
      if (written) continue;
      content += prefix + value + "\r\n";
      written = true;
    } else {
      content += line + "\r\n";
    }
  }
  // A setting not yet in the file goes at its end; every line is written with "\r\n".
  if (!written) content += prefix + value + "\r\n";
  return writeFileSafely(fs, settingsFile, {content});
}

}  // namespace brimwell
