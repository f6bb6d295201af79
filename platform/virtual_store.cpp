#include "platform/virtual_store.h"

#include <string_view>

#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"

namespace brimwell {
namespace {

// "C:\..." or "C:/...": the only paths Windows virtualises (never UNC or
// relative ones, and never "\\?\" paths, which skip the redirection too).
bool hasDrive(std::string_view path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && isPathSeparator(path[2]);
}

// Whether `path` is `folder` or lies below it, letters compared without
// case and either slash accepted, as Windows does.
bool isInside(std::string_view path, std::string_view folder) {
  while (!folder.empty() && isPathSeparator(folder.back())) folder.remove_suffix(1);
  if (folder.empty() || path.size() <= folder.size()) return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    const bool bothSeparators = isPathSeparator(path[i]) && isPathSeparator(folder[i]);
    if (!bothSeparators && asciiLower(path[i]) != asciiLower(folder[i])) return false;
  }
  return isPathSeparator(path[folder.size()]);
}

}  // namespace

std::string virtualStoreCopyPath(const VirtualStore& store, const std::string& given) {
  if (store.root.empty()) return {};
  const std::string path = store.finalPath ? store.finalPath(given) : given;
  if (!hasDrive(path)) return {};
  for (const std::string& folder : store.virtualisedFolders)
    if (hasDrive(folder) && isInside(path, folder)) return store.root + '\\' + path.substr(3);
  return {};
}

std::string fileInUse(const VirtualStore& store, const std::string& path,
                      const std::function<bool(const std::string&)>& exists) {
  if (store.appliedByWindows) return path;
  // A temporary goes where the file it will replace is used.
  const std::string target = targetOfTemporary(path);
  const std::string& decides = target.empty() ? path : target;
  const std::string copy = virtualStoreCopyPath(store, decides);
  if (copy.empty()) return path;
  const bool useCopy = exists(copy) || (!exists(decides) && exists(std::string(folderOf(copy))));
  return useCopy ? virtualStoreCopyPath(store, path) : path;
}

std::string lockFileInUse(const VirtualStore& store, const std::string& path) {
  if (store.appliedByWindows) return path;
  const std::string copy = virtualStoreCopyPath(store, path);
  return copy.empty() ? path : copy;
}

bool appliesVirtualStoreRuleItself() {
  const VirtualStore& store = systemVirtualStore();
  return !store.appliedByWindows && !store.root.empty();
}

}  // namespace brimwell
