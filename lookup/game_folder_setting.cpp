// Reading and rewriting settings.ini line by line, keeping the lines this
// version does not know.
#include "lookup/game_folder_setting.h"

#include <vector>

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "lookup/game_folder_lookup.h"

namespace brimwell {
namespace {

constexpr std::string_view kName = "GameFolder=";
constexpr std::uint64_t kLargestSettings = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isText(std::string_view content) {
  for (unsigned char c : content)
    if (c == 0 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) return false;
  return true;
}

// The lines of the file without their line breaks; a last line counts
// without one too, as editors on Windows save it.
std::vector<std::string> linesOf(std::string_view content) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

Result<std::vector<std::string>> readLines(FileSystem& fs, const std::string& settingsFile) {
  auto kind = fs.query(settingsFile);
  if (!kind) return kind.status();
  if (*kind == PathKind::Missing) return std::vector<std::string>();
  if (*kind != PathKind::File) return Status::failure(settingsFile + " is not a file.");
  auto content = readWholeFile(fs, settingsFile, {kLargestSettings, "Brimwell's settings"});
  if (!content) return content.status();
  std::string_view text = *content;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());  // Notepad's UTF-8
  if (text.size() > kLargestSettings || !isText(text))
    return Status::failure(settingsFile + " is not Brimwell's settings.");
  return linesOf(text);
}

}  // namespace

std::string readChosenGameFolder(FileSystem& fs, const std::string& settingsFile) {
  auto lines = readLines(fs, settingsFile);
  if (!lines) return {};
  // A relative folder counts from the program's folder, where the file lies.
  for (const std::string& line : *lines)
    if (line.starts_with(kName)) {
      const std::string folder = line.substr(kName.size());
      return folder.empty() ? folder : resolveAgainst(folderOf(settingsFile), folder);
    }
  return {};
}

Status saveChosenGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder) {
  if (folder.find_first_of("\r\n") != std::string::npos || folder.find('\0') != std::string::npos)
    return Status::failure("The folder name \"" + folder + "\" can't be kept: it holds a line break.");
  auto lines = readLines(fs, settingsFile);
  // Settings that cannot be read are replaced rather than keeping the choice from being made.
  std::string content = "; Brimwell's settings\r\n";
  bool written = false;
  for (const std::string& line : lines ? *lines : std::vector<std::string>()) {
    if (line == "; Brimwell's settings") continue;
    if (line.starts_with(kName)) {
      if (written) continue;
      content += std::string(kName) + folder + "\r\n";
      written = true;
    } else {
      content += line + "\r\n";
    }
  }
  if (!written) content += std::string(kName) + folder + "\r\n";
  Status saved = writeFileSafely(fs, settingsFile, {content});
  if (!saved) return Status::failure("The chosen folder could not be kept. " + saved.message());
  return saved;
}

Status chooseGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder) {
  if (Status holds = checkHoldsGame(fs, folder); !holds) return holds;
  // Kept absolute: it names the same folder wherever the program next starts.
  auto absolute = fs.absolutePath(folder);
  if (!absolute) return absolute.status();
  return saveChosenGameFolder(fs, settingsFile, *absolute);
}

}  // namespace brimwell
