#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <set>

#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"
#include "catalogue/hat_pack.h"
#include "catalogue/zip_in_memory.h"
#include "game/placement.h"
#include "model/xom_model.h"
#include "preview/model_preview.h"
#include "preview/picture_encoding.h"

namespace brimwell {
namespace {

constexpr int kMemoryLevel = 8;  // zlib's default
// Made on Unix, zip 2.0: unzip, 7-Zip, bsdtar and Python then take the UTF-8
// flag at its word (an MS-DOS entry's name is read as code page 437 by
// some of them, flag or not), and the permissions below are read as such.
constexpr unsigned long kMadeOnUnix = (3u << 8) | 20u;
constexpr unsigned long kRegularFileReadable = 0100644u << 16;

class PackWriter {
 public:
  PackWriter() : callbacks_(zipMemoryCallbacks(memory_)) {
    zip_ = zipOpen2_64("pack", APPEND_STATUS_CREATE, nullptr, &callbacks_);
  }
  ~PackWriter() {
    if (zip_) zipClose(zip_, nullptr);
  }

  // Adds one file under `name` once, counting its size into `unpacked`; a
  // second file of that name (two models of one hat share a preview) is left out.
  bool add(const std::string& name, const std::string& bytes, std::uint64_t& unpacked) {
    std::string key = name;
    for (char& c : key) c = asciiLower(c);
    if (!names_.insert(key).second) return true;
    unpacked += bytes.size();
    zip_fileinfo info{};
    info.tmz_date = {0, 0, 0, 1, 0, 1980};  // the same bytes for the same hats
    info.external_fa = kRegularFileReadable;
    bool ok = zip_ && zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY,
                                              nullptr, 0, kMadeOnUnix, kZipUtf8NameFlag, 0) == ZIP_OK;
    for (std::size_t at = 0; ok && at < bytes.size(); at += 1u << 20) {
      const auto chunk = static_cast<unsigned>(std::min<std::size_t>(1u << 20, bytes.size() - at));
      ok = zipWriteInFileInZip(zip_, bytes.data() + at, chunk) == ZIP_OK;
    }
    return zipCloseFileInZip(zip_) == ZIP_OK && ok;
  }

  Result<std::string> finish() {
    const bool ok = zip_ && zipClose(zip_, nullptr) == ZIP_OK;
    zip_ = nullptr;
    if (!ok) return Status::failure("The pack could not be finished.");
    return std::move(archive_);
  }

 private:
  std::string archive_;
  ZipMemory memory_{&archive_};
  zlib_filefunc64_def callbacks_;
  zipFile zip_ = nullptr;
  std::set<std::string> names_;
};

}  // namespace

Status writeHatPack(FileSystem& fs, const Locations& where, const std::string& out,
                    const std::vector<std::string>& catalogueFiles, bool replace) {
  if (!isHatPackName(out)) return Status::failure(out + ": a hat pack's name ends in .zip.");
  // What import would refuse is refused before anything is written.
  for (const std::string& file : catalogueFiles)
    if (std::string why = catalogueNameProblem(file); !why.empty())
      return Status::failure(out + " was not written: " + why + " Rename the file in the catalogue first.");
  if (!replace) {
    auto kind = fs.query(out);
    if (!kind) return kind.status();
    if (*kind != PathKind::Missing) return Status::failure(out + " already exists; give --replace to write over it.");
  }
  PackWriter pack;
  std::uint64_t unpacked = 0;
  auto add = [&](const std::string& name, const std::string& bytes) {
    if (!pack.add(catalogueName(name), bytes, unpacked)) return Status::failure(name + " could not be packed.");
    if (unpacked > kPackUnpackedLimit)
      return Status::failure(out + " was not written: its files add up to more than " +
                             std::to_string(kPackUnpackedLimit >> 20) +
                             " MB, more than a pack may unpack to. "
                             "Pack fewer hats at a time.");
    return Status::success();
  };
  for (const std::string& file : catalogueFiles) {
    auto model = readWholeFile(fs, where.catalogueModel(file), kModelFileCap);
    if (!model) return model.status();
    if (Status s = add(file, *model); !s) return s;
    const std::string hat = Extract(file);
    const std::pair<std::string, std::string> companions[] = {{hat + ".jpg", where.cataloguePreview(hat)},
                                                              {hat + ".placement", where.cataloguePlacement(hat)}};
    for (const auto& [name, path] : companions) {
      auto kind = fs.query(path);
      if (!kind) return kind.status();
      if (*kind != PathKind::File) {
        // A hat without a picture gets its model drawn, so that whoever
        // imports the pack sees it; one that can't be drawn goes without.
        if (name != hat + ".jpg") continue;
        auto drawn = drawModel(*model, file);
        auto picture = drawn ? encodePicture(*drawn, PictureFileType::Jpeg) : Result<std::string>(drawn.status());
        if (picture)
          if (Status s = add(name, *picture); !s) return s;
        continue;
      }
      auto bytes = readWholeFile(fs, path, name == hat + ".jpg" ? kPreviewFileCap : kPlacementFileCap);
      if (!bytes) return bytes.status();
      if (Status s = add(name, *bytes); !s) return s;
    }
  }
  auto archive = pack.finish();
  if (!archive) return archive.status();
  if (archive->size() > kPackFileLimit)
    return Status::failure(out + " was not written: it would be larger than " + std::to_string(kPackFileLimit >> 20) +
                           " MB, more than a pack may be. Pack fewer hats at a time.");
  if (Status s = checkNotReadOnly(fs, out); !s) return s;
  return writeFileSafely(fs, out, {*archive});
}

}  // namespace brimwell
