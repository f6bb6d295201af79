#pragma once
// What the open-file dialog hands back when several files may be picked:
// one buffer of strings, each ended by a zero, the last by a second zero.
// One file: its full path. Several: their folder, then each file's name.
#include <string>
#include <string_view>
#include <vector>

namespace brimwell {

// The full paths of the picked files, in the dialog's order; none for an
// empty buffer. Reads no further than the buffer, ended or not.
std::vector<std::wstring> pickedFilePaths(std::wstring_view buffer);

}  // namespace brimwell
