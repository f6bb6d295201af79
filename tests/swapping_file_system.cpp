// The stand-in file of a swapped open: its bytes from memory, its size as told.
#include "tests/swapping_file_system.h"

#include <algorithm>
#include <cstring>

namespace brimwell::test {
namespace {

// Serves the swapped bytes from the owner's string, held by reference, while size() reports the
// size chosen at open, which may differ from how many bytes it holds.
class StandInFile final : public OpenFile {
 public:
  StandInFile(SwappingFileSystem& owner, const std::string& bytes, std::uint64_t size)
      : owner_(owner), bytes_(bytes), size_(size) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    // Reads stop at the end of the held bytes, whatever size() reports. Each read adds its count
    // to the owner's total.
    const std::size_t count = std::min(size, bytes_.size() - at_);
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    owner_.countRead(count);
    return count;
  }
  Status write(const char*, std::size_t) override { return Status::failure("the stand-in is read-only"); }
  Status flush() override { return Status::success(); }
  Status close() override { return Status::success(); }
  Result<std::uint64_t> size() override { return size_; }
  Status truncate(std::uint64_t) override { return Status::failure("the stand-in is read-only"); }

 private:
  SwappingFileSystem& owner_;
  const std::string& bytes_;
  std::uint64_t size_;
  std::size_t at_ = 0;
};

}  // namespace

Result<std::unique_ptr<OpenFile>> SwappingFileSystem::open(const std::string& path, OpenMode mode) {
  if (path != path_ || mode != OpenMode::Read || ++opens_ < fromOpen_) return real_.open(path, mode);
  if (onSwappedOpen) onSwappedOpen();
  return std::unique_ptr<OpenFile>(new StandInFile(*this, bytes_, size_.value_or(bytes_.size())));
}

}  // namespace brimwell::test
