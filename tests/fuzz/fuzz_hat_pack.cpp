// libFuzzer target: the hat pack reader on arbitrary archives. Whatever it
// accepts has safe names, one model per name, and stays within the caps.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "catalogue/hat_pack.h"

using namespace brimwell;

namespace {

// Aborting is how a broken rule shows up to libFuzzer as a crash.
void require(bool condition) {
  if (!condition) std::abort();
}

class OneFile final : public OpenFile {
 public:
  // Holds a reference, not a copy, so it must not outlive the string it reads, which belongs to
  // the ArchiveOnly that opened it.
  explicit OneFile(const std::string& bytes) : bytes_(bytes) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    // Gives what is left when less than size remains and 0 at the end, so at_ never passes the end
    // of the bytes.
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  Status write(const char*, std::size_t) override { return Status::failure("read only"); }
  Status flush() override { return Status::success(); }
  Status close() override { return Status::success(); }
  Result<std::uint64_t> size() override { return std::uint64_t{bytes_.size()}; }
  Status truncate(std::uint64_t) override { return Status::failure("read only"); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

// A file system that holds the one archive and takes no writes.
class ArchiveOnly final : public FileSystem {
 public:
  explicit ArchiveOnly(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<PathKind> query(const std::string&) override { return PathKind::File; }
  Result<bool> isReadOnly(const std::string&) override { return true; }
  // Each read-mode open gets a fresh OneFile that starts at byte 0 of the same archive, whatever
  // the path; every other mode is refused.
  Result<std::unique_ptr<OpenFile>> open(const std::string&, OpenMode mode) override {
    if (mode != OpenMode::Read) return Status::failure("read only");
    return std::unique_ptr<OpenFile>(new OneFile(bytes_));
  }
  Status replace(const std::string&, const std::string&) override { return Status::failure("read only"); }
  void flushFolder(const std::string&) override {}
  Status remove(const std::string&) override { return Status::failure("read only"); }
  // No folder has entries, and every query below says File, so the reader sees only the one
  // archive.
  Result<std::vector<DirEntry>> list(const std::string&) override { return std::vector<DirEntry>{}; }
  Result<std::string> readLink(const std::string&) override { return std::string(); }
  Result<std::string> identity(const std::string& path) override { return path; }
  Result<std::string> absolutePath(const std::string& path) override { return path; }

 private:
  std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's bytes are the only archive, opened under any name such as pack.zip.
  ArchiveOnly fs(std::string(reinterpret_cast<const char*>(data), size));
  auto hats = readHatPack(fs, "pack.zip");
  // Refusing an archive is an allowed outcome; only what is accepted is checked.
  if (!hats) return 0;
  require(!hats->empty());
  std::uint64_t total = 0;
  // Compared by address, so a file held once but named by several hats adds its size only once to
  // the total.
  std::set<const std::string*> shared;  // a preview or placement that models share counts once
  for (const PackedHat& hat : *hats) {
    // Wrapping the entry in slashes also catches a leading, trailing or lone "..".
    require(("/" + hat.entry + "/").find("/../") == std::string::npos);  // no step out of a folder
    require(!hat.entry.empty() && hat.entry[0] != '/' && hat.entry[0] != '\\');
    // The file name must not reach into a folder or carry a drive or stream mark.
    require(hat.fileName.find('/') == std::string::npos && hat.fileName.find(':') == std::string::npos);
    total += hat.model.size();
    for (const auto& file : {hat.preview, hat.placement})
      if (file && shared.insert(file.get()).second) total += file->size();
  }
  // Models plus distinct previews and placements stay within the unpacked cap.
  require(total <= kPackUnpackedLimit);
  return 0;
}
