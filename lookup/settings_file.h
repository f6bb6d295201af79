#pragma once
// settings.ini beside the program: UTF-8 text (a byte order mark allowed),
// one "Name=value" line each. Lines this version does not know (a newer
// version's) are kept as they are when a setting is written.

#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace brimwell {

// The value of the setting `name`; none when it is not there or the file is
// missing, too large or not text.
std::optional<std::string> readSetting(FileSystem& fs, const std::string& settingsFile, std::string_view name);

// Sets `name` to `value`, written safely; the file's other lines stay. A
// file that can't be read is replaced rather than keeping the setting from
// being made.
Status saveSetting(FileSystem& fs, const std::string& settingsFile, std::string_view name, const std::string& value);

}  // namespace brimwell
