/*
 * Writes a hat's placement file under the run lock, so no job changes files meanwhile.
 */
#include "jobs/save_placement.h"

#include "fileio/file_ops.h"
#include "jobs/run_lock.h"

namespace brimwell {

Status saveHatPlacement(FileSystem& fs, const Locations& where, std::string_view hatName, const Placement& placement) {
  auto lock = lockRun(fs, where);
  if (!lock) return lock.status();
  const std::string path = where.cataloguePlacement(hatName);
  // A read-only placement file is refused before anything is written.
  if (Status s = checkNotReadOnly(fs, path); !s) return s;
  const std::string text = placementText(placement);
  return writeFileSafely(fs, path, {text});
}

}  // namespace brimwell
