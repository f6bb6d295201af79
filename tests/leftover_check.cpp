// Looks through scratch folders for the program's temporary files and held
// run locks, and fails the test that left them.
#include "tests/leftover_check.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "fileio/file_ops.h"
#include "platform/file_lock.h"
#include "tests/test_support.h"

namespace brimwell::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLockFileName = "Brimwell.lock";

struct Watch {
  std::mutex mutex;
  std::set<std::string> folders;
  std::set<std::string> planted;  // normalised paths
  std::vector<std::string> found;
};

Watch& watch() {
  static Watch* w = new Watch;  // never destroyed: scratch folders may outlive main's statics
  return *w;
}

std::string normalised(const fs::path& path) { return utf8Of(path.lexically_normal().generic_u8string()); }

// What a finished test may not leave in `folder`, as lines naming each.
std::vector<std::string> leftoversIn(const std::string& folder, const std::set<std::string>& planted) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(pathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = utf8Of(it->path().filename());
    const std::string path = utf8Of(it->path());
    if (name.ends_with(kTemporarySuffix) && !planted.count(normalised(it->path()))) {
      found.push_back(path + " (a temporary file of an unfinished write)");
    } else if (name == kLockFileName && it->is_regular_file()) {
      auto lock = tryLockFile(path);  // dropped again at once when it is free
      if (lock && !*lock) found.push_back(path + " (a run lock still held)");
    }
  }
  return found;
}

}  // namespace

void watchFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(watch().mutex);
  watch().folders.insert(folder);
}

void lookForLeftovers(const std::string& folder) {
  Watch& w = watch();
  std::lock_guard<std::mutex> hold(w.mutex);
  w.folders.erase(folder);
  for (std::string& line : leftoversIn(folder, w.planted)) w.found.push_back(std::move(line));
}

void notePlanted(const std::string& path) {
  if (!path.ends_with(kTemporarySuffix)) return;
  std::lock_guard<std::mutex> hold(watch().mutex);
  watch().planted.insert(normalised(pathOf(path)));
}

void LeftoverCheck::OnTestEnd(const testing::TestInfo& test) {
  Watch& w = watch();
  std::vector<std::string> found;
  {
    std::lock_guard<std::mutex> hold(w.mutex);
    for (const std::string& folder : w.folders)
      for (std::string& line : leftoversIn(folder, w.planted)) w.found.push_back(std::move(line));
    found.swap(w.found);
    w.planted.clear();
  }
  for (const std::string& line : found)
    ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left behind " << line;
}

}  // namespace brimwell::test
