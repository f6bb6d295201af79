#pragma once
// Whole-file operations built on the FileSystem primitives. Everything that
// overwrites a file goes through writeFileSafely or copyFileSafely: the data
// goes to a temporary file beside the target, is flushed, and only then
// replaces the target, so a crash leaves the old file or the new one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"

namespace brimwell {

// How every temporary file of the program ends, so that a leftover is known.
inline constexpr std::string_view kTemporarySuffix = ".brimwell-tmp";

// A temporary file to stand beside `target` while it is rewritten, named
// for this process and this call and with a part no one can foresee
// ("….xml.4711-3-9f0c….brimwell-tmp"), so that no other process or call
// writes through the same file at the same moment, and no one can put a
// link there first. It is only ever created new, never opened over what
// stands there. Written inside a job, the name says so
// ("….xml.4711-3-9f0c…-job.brimwell-tmp").
// The name of the target is cut where the whole would be longer than a
// file name may be, so any name that fits the disk can be written.
std::string temporaryPathFor(const std::string& target);

// Marks this thread as running a job (install, restore, add, remove,
// import) while it lives: a job holds the run lock of every folder it
// writes in, so a job's temporary file that another job finds there is a
// leftover, whatever process now has the id it names.
class JobOnThisThread {
 public:
  JobOnThisThread();
  ~JobOnThisThread();
  JobOnThisThread(const JobOnThisThread&) = delete;
  JobOnThisThread& operator=(const JobOnThisThread&) = delete;
};

// The file a temporary of temporaryPathFor stands beside and will replace
// (its name as cut, where it was cut); empty for any other path.
std::string targetOfTemporary(std::string_view path);

// Whether `name` (a file name) is one temporaryPathFor gives a temporary
// of the file named `targetName` (letter case aside).
bool isTemporaryNameOf(std::string_view name, std::string_view targetName);

// Removes the temporary files in `folder` that runs of this program left
// behind: those of this process (its own runs are over), of processes that
// no longer run, and, when called inside a job, those of other jobs. Best
// effort: a file that stays is only a leftover.
void removeLeftoverTemporaries(FileSystem& fs, const std::string& folder);

// Fails, naming the folder, when `folder` does not exist, is marked
// read-only, or refuses a new file (a probe is created and deleted again).
Status checkCanWriteIn(FileSystem& fs, const std::string& folder);

// Whether `path` names a file (not a folder, not nothing).
bool isFile(FileSystem& fs, const std::string& path);

// For files the program writes itself; readWholeFile with a cap below for
// anything a player, a modder or the game may have put there.
Result<std::string> readWholeFile(FileSystem& fs, const std::string& path);

// The most a file of one kind may hold, and what that kind is called in
// the refusal ("a placement file").
struct FileSizeCap {
  std::uint64_t bytes;
  std::string_view kind;
};

// The same for a file that comes from outside: one larger than the cap is
// refused by its size before any of it is read (the message names the
// file, its size and the cap), and so is one that grows past the cap while
// it is read, or that does not fit into memory.
Result<std::string> readWholeFile(FileSystem& fs, const std::string& path, FileSizeCap cap);

// Writes the pieces one after another as the new content of `target`.
Status writeFileSafely(FileSystem& fs, const std::string& target, const std::vector<std::string_view>& pieces);

// Called with 0..100, the integer part of the share of the file copied so far.
using CopyProgress = std::function<void(int percent)>;

// Copies `source` over `target` in chunks, reporting progress after each.
Status copyFileSafely(FileSystem& fs, const std::string& source, const std::string& target,
                      const CopyProgress& progress = {});

// Writes `pieces` as the whole content of the new file `path` and flushes
// it; a failure removes it again. For files that stand ready to replace
// another one later (fileio/staged_replacement.h).
Status writeFlushedFile(FileSystem& fs, const std::string& path, const std::vector<std::string_view>& pieces);

// The same with the bytes of `source`, reporting progress as it goes.
Status copyToFlushedFile(FileSystem& fs, const std::string& source, const std::string& path,
                         const CopyProgress& progress = {});

// The same two into a new temporary beside `target` (temporaryPathFor),
// whose path they set in `temp`, left open in `file` and not yet flushed:
// a job writes all its files first and then flushes them one after the
// other (flushTemporary), so that the disk writes them together and each
// flush finds little left to wait for. A name found taken is left alone and
// another one drawn. On failure nothing of it is left.
Status writeUnflushedTemporary(FileSystem& fs, const std::string& target, std::string& temp,
                               std::unique_ptr<OpenFile>& file, const std::vector<std::string_view>& pieces);
Status copyToUnflushedTemporary(FileSystem& fs, const std::string& source, const std::string& target,
                                std::string& temp, std::unique_ptr<OpenFile>& file, const CopyProgress& progress = {});

// Flushes and closes a temporary written by the two above; on failure it is
// removed.
Status flushTemporary(FileSystem& fs, const std::string& temp, std::unique_ptr<OpenFile> file);

// Whether the two files hold the same bytes (a missing one differs); read a
// chunk at a time, so files of any size compare.
Result<bool> filesHaveSameBytes(FileSystem& fs, const std::string& a, const std::string& b);

// Whether the file at `path` holds exactly `bytes`, read a chunk at a time
// (a missing one does not).
Result<bool> fileHoldsBytes(FileSystem& fs, const std::string& path, std::string_view bytes);

// Fails with a message naming the file when it is marked read-only.
Status checkNotReadOnly(FileSystem& fs, const std::string& path);

// Adds `data` at the end of `path` (created if missing), all of it or none.
Status appendToFile(FileSystem& fs, const std::string& path, std::string_view data);

// Creates `path` empty if it is missing; leaves an existing file alone.
Status createEmptyFile(FileSystem& fs, const std::string& path);

// Integer part of done / total * 100; an empty file counts as complete.
int copyPercent(std::uint64_t done, std::uint64_t total);

}  // namespace brimwell
