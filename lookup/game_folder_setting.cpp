// The chosen game folder, one setting of settings.ini.
#include "lookup/game_folder_setting.h"

#include "fileio/paths.h"
#include "lookup/game_folder_lookup.h"
#include "lookup/settings_file.h"

namespace brimwell {
namespace {

constexpr std::string_view kName = "GameFolder";

}  // namespace

std::string readChosenGameFolder(FileSystem& fs, const std::string& settingsFile) {
  // A relative folder counts from the program's folder, where the file lies.
  const std::string folder = readSetting(fs, settingsFile, kName).value_or(std::string());
  return folder.empty() ? folder : resolveAgainst(folderOf(settingsFile), folder);
}

Status saveChosenGameFolder(FileSystem& fs, const std::string& settingsFile, const std::string& folder) {
  if (folder.find_first_of("\r\n") != std::string::npos || folder.find('\0') != std::string::npos)
    return Status::failure("The folder name \"" + folder + "\" can't be kept: it holds a line break.");
  Status saved = saveSetting(fs, settingsFile, kName, folder);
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
