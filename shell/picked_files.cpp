/*
 * Splits the buffer at each zero until an empty string or the buffer's end. When there are several
 * strings, the first (the folder) is joined to each later name.
 */
#include "shell/picked_files.h"

#include <algorithm>

namespace brimwell {

std::vector<std::wstring> pickedFilePaths(std::wstring_view buffer) {
  std::vector<std::wstring> parts;
  while (!buffer.empty() && buffer.front() != L'\0') {
    // find gives npos for a last string without its zero; min turns that into the buffer's end.
    const std::size_t end = std::min(buffer.find(L'\0'), buffer.size());
    parts.emplace_back(buffer.substr(0, end));
    buffer.remove_prefix(std::min(end + 1, buffer.size()));
  }
  // "C:\Hats", "a.zip", "b.zip" give "C:\Hats\a.zip" and "C:\Hats\b.zip".
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  // A drive's root comes with its backslash ("C:\"), other folders without.
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> paths;
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

}  // namespace brimwell
