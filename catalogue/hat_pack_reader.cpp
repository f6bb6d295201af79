#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"
#include "catalogue/hat_pack.h"
#include "catalogue/nfc.h"
#include "catalogue/zip_in_memory.h"
#include "platform/file_names.h"

namespace brimwell {
namespace {

constexpr unsigned long kEncryptedFlag = 1u << 0;
constexpr std::uint64_t kBombFloor = 1u << 20;

// The characters of code page 437's upper half, the names' encoding when an
// archive does not mark them as UTF-8.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string fromCodePage437(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    appendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{kCodePage437[byte - 0x80]});
  }
  return out;
}

std::uint32_t crcOf(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Info-ZIP's "Unicode path" extra field (0x7075): version 1, the CRC of the
// name in the header, then the name in UTF-8. Taken only while that CRC
// matches, since a tool that renamed the entry may have left a stale one.
std::optional<std::string> unicodePathField(std::string_view extra, std::string_view headerName) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(extra[i])); };
    const std::uint32_t id = byte(at) | byte(at + 1) << 8, size = byte(at + 2) | byte(at + 3) << 8;
    if (at + 4 + size > extra.size()) break;
    if (id == 0x7075 && size >= 5 && byte(at + 4) == 1) {
      const std::uint32_t crc = byte(at + 5) | byte(at + 6) << 8 | byte(at + 7) << 16 | byte(at + 8) << 24;
      const std::string_view name = extra.substr(at + 9, size - 5);
      if (crc == crcOf(headerName) && isValidUtf8(name)) return std::string(name);
    }
    at += 4 + size;
  }
  return std::nullopt;
}

// The entry's name as its maker wrote it: UTF-8 when flagged (broken UTF-8
// there is refused), else the Unicode path field, else the bytes themselves
// when they are valid UTF-8 (as today's archivers write them without the
// flag), else code page 437; then in normalization form C.
std::optional<std::string> entryName(std::string_view raw, unsigned long flag, std::string_view extra) {
  if (flag & kZipUtf8NameFlag) {
    if (!isValidUtf8(raw)) return std::nullopt;
    return toNfc(raw);
  }
  if (auto unicode = unicodePathField(extra, raw)) return toNfc(*unicode);
  return toNfc(isValidUtf8(raw) ? std::string(raw) : fromCodePage437(raw));
}

// Why an entry's name may not be unpacked anywhere, or "".
std::string unsafeNameProblem(const std::string& name) {
  if (name.empty()) return "has no name";
  if (name[0] == '/' || name[0] == '\\') return "is an absolute path";
  if (name.size() >= 2 && name[1] == ':') return "starts with a drive letter";
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return "holds a control character";
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i)
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      const std::string_view part(name.data() + start, i - start);
      if (part == "..") return "leads out of its folder (\"..\")";
      if (part.find(':') != std::string_view::npos) return "holds a colon";
      start = i + 1;
    }
  return "";
}

std::string folderPart(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }
std::string filePart(const std::string& name) { return name.substr(name.rfind('/') + 1); }

// What macOS's archiver adds beside every file: resource forks under
// __MACOSX/ and as ._<name>, and the folder's .DS_Store. Never hats.
bool isMacCompanion(const std::string& name) {
  const std::string file = filePart(name);
  return name.rfind("__MACOSX/", 0) == 0 || file.rfind("._", 0) == 0 || file == ".DS_Store";
}

// Whether `file` is "<hat name><ending>", in any letter case as a player
// on any system would pair them ("TURBAN.JPG" is Turban's preview).
bool isHatFile(const std::string& file, const std::string& hatName, std::string_view ending) {
  if (!endsWithIgnoringAsciiCase(file, ending)) return false;
  const std::string stem = file.substr(0, file.size() - ending.size());
  return equalsIgnoringAsciiCase(stem, hatName) || sameCatalogueName(stem, hatName);
}

constexpr std::string_view kCompanionEndings[] = {".jpg", ".placement"};

// Where the files of one hat name meet: the folder, the ending, and the
// name folded both as isHatFile pairs names (ASCII letter case never
// counts) and as the file system compares them. isHatFile decides among
// the files of one key.
std::string companionKey(const std::string& folder, std::string_view ending, std::string_view stem) {
  std::string key = folder;
  key += '\0';
  key += ending;
  key += '\0';
  for (char c : fileNameKey(toNfc(stem))) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

struct Entry {
  std::string name;  // UTF-8 in form C, separators as "/"
  unz64_file_pos position;
  unz_file_info64 info;
};

class PackReader {
 public:
  PackReader(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
  ~PackReader() {
    if (zip_) unzClose(zip_);
  }

  Result<std::vector<PackedHat>> read() {
    ZipMemory memory{&bytes_};
    zlib_filefunc64_def callbacks = zipMemoryCallbacks(memory);
    zip_ = unzOpen2_64("pack", &callbacks);
    if (!zip_ && isEmptyArchive()) return refuse("holds no hat model (.xom)");
    if (!zip_) return refuse("is not a .zip archive, or it is damaged or incomplete");
    std::vector<Entry> entries;
    std::uint64_t unpacked = 0;
    std::size_t listed = 0;
    // One buffer each for every entry's name and extra field, not one a file.
    std::vector<char> rawBuffer(1024), extraBuffer(0xFFFF);
    for (int at = unzGoToFirstFile(zip_); at != UNZ_END_OF_LIST_OF_FILE; at = unzGoToNextFile(zip_)) {
      if (at != UNZ_OK) return refuse("is damaged: its list of files can't be read");
      if (listed++ == kPackEntryLimit) return refuse("holds more than " + std::to_string(kPackEntryLimit) + " files");
      Entry e{};
      if (unzGetCurrentFileInfo64(zip_, &e.info, rawBuffer.data(), rawBuffer.size(), extraBuffer.data(),
                                  extraBuffer.size(), nullptr, 0) != UNZ_OK ||
          unzGetFilePos64(zip_, &e.position) != UNZ_OK)
        return refuse("is damaged: its list of files can't be read");
      const std::string_view raw(rawBuffer.data(), std::min<std::size_t>(e.info.size_filename, rawBuffer.size() - 1));
      const std::string_view extra(extraBuffer.data(),
                                   std::min<std::size_t>(e.info.size_file_extra, extraBuffer.size()));
      auto name = entryName(raw, e.info.flag, extra);
      if (!name) return refuse("names a file in broken UTF-8");
      e.name = std::move(*name);
      if (std::string why = unsafeNameProblem(e.name); !why.empty())
        return refuse("holds \"" + e.name + "\", which " + why);
      std::replace(e.name.begin(), e.name.end(), '\\', '/');
      if (e.name.back() == '/' || isMacCompanion(e.name)) continue;  // a folder, or what macOS adds
      // Each entry counts once: it is unpacked at most once, however many
      // models share it.
      if (!fitsUnpackedLimit(unpacked, e.info.uncompressed_size))
        return refuse("would unpack to more than " + std::to_string(kPackUnpackedLimit >> 20) + " MB");
      if (e.info.uncompressed_size > kBombFloor && e.info.uncompressed_size / kPackRatioLimit > e.info.compressed_size)
        return refuse("holds \"" + e.name + "\", which unpacks to over " + std::to_string(kPackRatioLimit) +
                      " times its packed size, as a zip bomb does");
      unpacked += e.info.uncompressed_size;
      entries.push_back(std::move(e));
    }
    return hats(entries);
  }

 private:
  // Only an end record that lists no files, which minizip does not open.
  bool isEmptyArchive() const {
    constexpr std::size_t kEndRecord = 22;
    return bytes_.size() == kEndRecord && bytes_.compare(0, 4, "PK\x05\x06") == 0 && bytes_[10] == 0 && bytes_[11] == 0;
  }

  Status refuse(const std::string& why) const { return Status::failure(path_ + " was not imported: it " + why + "."); }

  Result<std::vector<PackedHat>> hats(const std::vector<Entry>& entries) {
    std::vector<PackedHat> found;
    std::vector<std::shared_ptr<const std::string>> unpacked(entries.size());
    auto bytesOf = [&](std::size_t index) -> Result<std::shared_ptr<const std::string>> {
      if (!unpacked[index]) {
        auto bytes = unpack(entries[index], true);
        if (!bytes) return bytes.status();
        unpacked[index] = std::make_shared<const std::string>(std::move(*bytes));
      }
      return unpacked[index];
    };
    // Each entry's folder and file split once; previews and placement files
    // found by folder, ending and hat name rather than by a walk of every
    // entry for every model.
    std::vector<std::string> folders(entries.size()), files(entries.size());
    std::unordered_map<std::string, std::vector<std::size_t>> companions;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      folders[i] = folderPart(entries[i].name);
      files[i] = filePart(entries[i].name);
      for (std::string_view ending : kCompanionEndings)
        if (endsWithIgnoringAsciiCase(files[i], ending))
          companions[companionKey(folders[i], ending,
                                  std::string_view(files[i]).substr(0, files[i].size() - ending.size()))]
              .push_back(i);
    }
    CatalogueNameIndex models;
    std::vector<bool> used(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      const std::string& file = files[i];
      if (!endsWithIgnoringAsciiCase(file, ".xom")) continue;
      if (std::string why = catalogueNameProblem(file); !why.empty()) return refuse("holds \"" + e.name + "\": " + why);
      if (auto first = models.find(file))
        return refuse("holds two models named " + file + " (\"" + entries[*first].name + "\" and \"" + e.name +
                      "\"); keep one of them");
      models.add(file, i);
      auto model = unpack(e, true);
      if (!model) return model.status();
      used[i] = true;
      PackedHat hat{e.name, file, std::move(*model), {}, {}};
      const std::string hatName = Extract(file);
      // The first preview and the first placement file of the hat in the
      // folder, unpacked in the order they lie in the pack.
      std::optional<std::size_t> preview, placement;
      for (std::string_view ending : kCompanionEndings) {
        const auto bucket = companions.find(companionKey(folders[i], ending, hatName));
        if (bucket == companions.end()) continue;
        for (std::size_t k : bucket->second)
          if (isHatFile(files[k], hatName, ending)) {
            (ending == ".jpg" ? preview : placement) = k;
            break;
          }
      }
      std::vector<std::pair<std::size_t, std::shared_ptr<const std::string>*>> take;
      if (preview) take.push_back({*preview, &hat.preview});
      if (placement) take.push_back({*placement, &hat.placement});
      std::sort(take.begin(), take.end());
      for (auto& [k, slot] : take) {
        auto bytes = bytesOf(k);
        if (!bytes) return bytes.status();
        used[k] = true;
        *slot = std::move(*bytes);
      }
      found.push_back(std::move(hat));
    }
    if (found.empty()) return refuse("holds no hat model (.xom)");
    // What no hat takes is not kept, but its check sum is checked all the same.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!used[i])
        if (auto checked = unpack(entries[i], false); !checked) return checked.status();
    return found;
  }

  // The entry's bytes (or, when !keep, only its check), inflated here as
  // they are read, so that the declared size bounds the output and the CRC
  // is checked whatever minizip would let through.
  Result<std::string> unpack(const Entry& e, bool keep) {
    const std::string damaged = "holds \"" + e.name + "\", which is damaged";
    if (e.info.flag & kEncryptedFlag) return refuse("holds \"" + e.name + "\", which is encrypted");
    if (e.info.compression_method != 0 && e.info.compression_method != Z_DEFLATED)
      return refuse("holds \"" + e.name + "\", packed with a method other than deflate");
    unz64_file_pos position = e.position;
    int method = 0, level = 0;
    if (unzGoToFilePos64(zip_, &position) != UNZ_OK || unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK)
      return refuse(damaged);
    const bool stored = e.info.compression_method == 0;
    z_stream z{};
    if (!stored && inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      unzCloseCurrentFile(zip_);
      return refuse(damaged);
    }
    const std::uint64_t declared = e.info.uncompressed_size;
    std::string data;
    if (keep) data.reserve(static_cast<std::size_t>(declared));  // at most kPackUnpackedLimit, checked in read()
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t packed = 0, produced = 0;
    bool ended = stored, broken = false;
    std::vector<char>& in = in_;
    std::vector<char>& out = out_;
    auto take = [&](const char* bytes, std::size_t count) {
      produced += count;
      if (produced > declared) return false;
      crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(count));
      if (keep) data.append(bytes, count);
      return true;
    };
    bool tooLong = false;
    for (;;) {
      const int got = unzReadCurrentFile(zip_, in.data(), static_cast<unsigned>(in.size()));
      if (got < 0) broken = true;
      if (got <= 0) break;
      packed += static_cast<std::uint64_t>(got);
      if (stored) {
        if (!take(in.data(), static_cast<std::size_t>(got))) tooLong = true;
        if (tooLong) break;
        continue;
      }
      if (ended) {  // packed bytes after the end of the deflate stream
        broken = true;
        break;
      }
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(got);
      while (z.avail_in > 0 && !ended && !tooLong && !broken) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) broken = true;
        if (!take(out.data(), out.size() - z.avail_out)) tooLong = true;
        if (result == Z_STREAM_END)
          ended = true;
        else if (result == Z_BUF_ERROR && z.avail_in > 0)
          broken = true;
      }
      if (tooLong || broken) break;
    }
    unzCloseCurrentFile(zip_);
    if (!stored) inflateEnd(&z);
    if (tooLong)
      return refuse("holds \"" + e.name + "\", which unpacks to more than the size the pack declares for it");
    if (broken || !ended || packed != e.info.compressed_size || produced != declared) return refuse(damaged);
    if (crc != e.info.crc)
      return refuse("holds \"" + e.name + "\", whose check sum (CRC) does not match: it is damaged");
    return data;
  }

  std::string path_;
  std::string bytes_;
  unzFile zip_ = nullptr;
  std::vector<char> in_ = std::vector<char>(64 * 1024), out_ = std::vector<char>(64 * 1024);  // unpack's, reused
};

}  // namespace

bool isHatPackName(std::string_view path) { return endsWithIgnoringAsciiCase(path, ".zip"); }

bool isOtherArchiveName(std::string_view path) {
  return endsWithIgnoringAsciiCase(path, ".7z") || endsWithIgnoringAsciiCase(path, ".rar");
}

Result<std::vector<PackedHat>> readHatPack(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto size = (*file)->size();
  Status closed = (*file)->close();
  if (!size) return size.status();
  if (!closed) return closed;
  if (*size > kPackFileLimit)
    return Status::failure(path + " was not imported: it is larger than " + std::to_string(kPackFileLimit >> 20) +
                           " MB.");
  auto bytes = readWholeFile(fs, path, {kPackFileLimit, "a hat pack"});  // it may have grown since
  if (!bytes) return bytes.status();
  return PackReader(path, std::move(*bytes)).read();
}

}  // namespace brimwell
