#pragma once
// Reading the files a modder's 3D model is made of (the model, its
// materials, its pictures) with a bound on each: a file over the bound is
// refused by its size before a byte of it is read, and a path a model names
// is followed only to its own folder and the folders below it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "fileio/status.h"

namespace brimwell {

inline constexpr std::uint64_t kMostModelFileBytes = 64ull << 20;

// The whole file, or a refusal naming it when it is larger than `most` bytes
// ("Box.obj is 70 MB; Brimwell reads model files of up to 64 MB").
Result<std::string> readBoundedFile(FileSystem& fs, const std::string& path, std::uint64_t most);

// The path of `relative` (as a model file names it, with / or \) inside
// `folder`, or none when it leaves the folder (an absolute path, a drive,
// or ".." anywhere).
std::optional<std::string> pathInsideFolder(std::string_view folder, std::string_view relative);

}  // namespace brimwell
