#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>

#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "catalogue/hat_name.h"
#include "catalogue/hat_pack.h"
#include "catalogue/zip_in_memory.h"

namespace brimwell {
namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kEncryptedFlag = 1u << 0;
constexpr std::uint64_t kBombFloor = 1u << 20;

// The characters of code page 437's upper half, the names' encoding when an
// archive does not mark them as UTF-8.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0
};

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && equalsIgnoringAsciiCase(name.substr(name.size() - ending.size()), ending);
}

std::string fromCodePage437(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    appendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{kCodePage437[byte - 0x80]});
  }
  return out;
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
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

// A name Windows takes as a file name in custom_hats.
bool fitsTheCatalogue(std::string_view fileName) {
  if (fileName.empty() || fileName.back() == '.' || fileName.back() == ' ') return false;
  return fileName.find_first_of("<>:\"|?*") == std::string_view::npos;
}

struct Entry {
  std::string name;  // UTF-8, separators as "/"
  unz64_file_pos position;
  unz_file_info64 info;
};

std::string folderPart(const std::string& name) { return name.substr(0, name.rfind('/') + 1); }
std::string filePart(const std::string& name) { return name.substr(name.rfind('/') + 1); }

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
    for (int at = unzGoToFirstFile(zip_); at != UNZ_END_OF_LIST_OF_FILE; at = unzGoToNextFile(zip_)) {
      if (at != UNZ_OK) return refuse("is damaged: its list of files can't be read");
      if (entries.size() == kPackEntryLimit)
        return refuse("holds more than " + std::to_string(kPackEntryLimit) + " files");
      Entry e{};
      char raw[1024];
      if (unzGetCurrentFileInfo64(zip_, &e.info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK ||
          unzGetFilePos64(zip_, &e.position) != UNZ_OK)
        return refuse("is damaged: its list of files can't be read");
      const std::string_view rawName(raw, std::min<std::size_t>(e.info.size_filename, sizeof raw - 1));
      if (e.info.flag & kUtf8NameFlag) {
        if (!isValidUtf8(rawName)) return refuse("names a file in broken UTF-8");
        e.name = std::string(rawName);
      } else {
        e.name = fromCodePage437(rawName);
      }
      if (std::string why = unsafeNameProblem(e.name); !why.empty())
        return refuse("holds \"" + e.name + "\", which " + why);
      std::replace(e.name.begin(), e.name.end(), '\\', '/');
      if (e.name.back() == '/') continue;  // a folder
      unpacked += e.info.uncompressed_size;
      if (unpacked > kPackUnpackedLimit)
        return refuse("would unpack to more than " + std::to_string(kPackUnpackedLimit >> 20) + " MB");
      if (e.info.uncompressed_size > kBombFloor &&
          e.info.uncompressed_size / kPackRatioLimit > e.info.compressed_size)
        return refuse("holds \"" + e.name + "\", which unpacks to over " + std::to_string(kPackRatioLimit) +
                      " times its packed size, as a zip bomb does");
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
    std::map<std::string, std::string> entryOfModel;  // lower-case file name -> entry
    for (const Entry& e : entries) {
      const std::string file = filePart(e.name);
      if (!endsWithIgnoringCase(file, ".xom")) continue;
      if (!fitsTheCatalogue(file)) return refuse("holds \"" + e.name + "\", whose name Windows does not take for a file");
      std::string key = file;
      for (char& c : key) c = asciiLower(c);
      auto [at, fresh] = entryOfModel.emplace(key, e.name);
      if (!fresh)
        return refuse("holds two models named " + file + " (\"" + at->second + "\" and \"" + e.name +
                      "\"); keep one of them");
      auto model = unpack(e);
      if (!model) return model.status();
      PackedHat hat{e.name, file, std::move(*model), {}, {}};
      const std::string hatName = Extract(file);
      for (const Entry& other : entries) {
        if (folderPart(other.name) != folderPart(e.name)) continue;
        const std::string otherFile = filePart(other.name);
        std::optional<std::string>* slot = equalsIgnoringAsciiCase(otherFile, hatName + ".jpg")         ? &hat.preview
                                           : equalsIgnoringAsciiCase(otherFile, hatName + ".placement") ? &hat.placement
                                                                                                         : nullptr;
        if (!slot || *slot) continue;
        auto bytes = unpack(other);
        if (!bytes) return bytes.status();
        *slot = std::move(*bytes);
      }
      found.push_back(std::move(hat));
    }
    if (found.empty()) return refuse("holds no hat model (.xom)");
    return found;
  }

  // The entry's bytes, inflated here so that the declared size bounds the
  // output and the CRC is checked whatever minizip would let through.
  Result<std::string> unpack(const Entry& e) {
    const std::string damaged = "holds \"" + e.name + "\", which is damaged";
    if (e.info.flag & kEncryptedFlag) return refuse("holds \"" + e.name + "\", which is encrypted");
    if (e.info.compression_method != 0 && e.info.compression_method != Z_DEFLATED)
      return refuse("holds \"" + e.name + "\", packed with a method other than deflate");
    unz64_file_pos position = e.position;
    int method = 0, level = 0;
    if (unzGoToFilePos64(zip_, &position) != UNZ_OK || unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK)
      return refuse(damaged);
    std::string packed;
    char chunk[64 * 1024];
    for (;;) {
      const int got = unzReadCurrentFile(zip_, chunk, sizeof chunk);
      if (got < 0) {
        unzCloseCurrentFile(zip_);
        return refuse(damaged);
      }
      if (got == 0) break;
      packed.append(chunk, static_cast<std::size_t>(got));
    }
    unzCloseCurrentFile(zip_);
    if (packed.size() != e.info.compressed_size) return refuse(damaged);

    const std::uint64_t declared = e.info.uncompressed_size;
    std::string data;
    if (e.info.compression_method == 0) {
      data = std::move(packed);
      if (data.size() != declared) return refuse(damaged);
    } else {
      z_stream z{};
      if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return refuse(damaged);
      // One byte more than declared shows data that goes on beyond it.
      data.resize(static_cast<std::size_t>(declared) + 1);
      z.next_in = reinterpret_cast<Bytef*>(packed.data());
      z.avail_in = static_cast<uInt>(packed.size());
      z.next_out = reinterpret_cast<Bytef*>(data.data());
      z.avail_out = static_cast<uInt>(data.size());
      const int end = inflate(&z, Z_FINISH);
      const std::uint64_t produced = z.total_out;
      inflateEnd(&z);
      if (produced > declared)
        return refuse("holds \"" + e.name + "\", which unpacks to more than the size the pack declares for it");
      if (end != Z_STREAM_END || produced != declared) return refuse(damaged);
      data.resize(static_cast<std::size_t>(declared));
    }
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    if (crc != e.info.crc) return refuse("holds \"" + e.name + "\", whose check sum (CRC) does not match: it is damaged");
    return data;
  }

  std::string path_;
  std::string bytes_;
  unzFile zip_ = nullptr;
};

}  // namespace

bool isHatPackName(std::string_view path) { return endsWithIgnoringCase(path, ".zip"); }

bool isOtherArchiveName(std::string_view path) {
  return endsWithIgnoringCase(path, ".7z") || endsWithIgnoringCase(path, ".rar");
}

Result<std::vector<PackedHat>> readHatPack(FileSystem& fs, const std::string& path) {
  auto file = fs.open(path, OpenMode::Read);
  if (!file) return file.status();
  auto size = (*file)->size();
  Status closed = (*file)->close();
  if (!size) return size.status();
  if (!closed) return closed;
  if (*size > kPackFileLimit)
    return Status::failure(path + " was not imported: it is larger than " + std::to_string(kPackFileLimit >> 20) + " MB.");
  auto bytes = readWholeFile(fs, path);
  if (!bytes) return bytes.status();
  return PackReader(path, std::move(*bytes)).read();
}

}  // namespace brimwell
