// Walking a model file container by container (the layouts are in
// model/xom_model.h's description and the class table in xom_classes.cpp),
// then checking that its meshes, pictures and scene hold together.
//
// Errors are sticky: the first problem is kept, every later read gives 0 and
// moves nothing, so the walk runs out quickly and the first problem is the
// one reported.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "model/xom_classes.h"
#include "model/xom_model.h"

namespace brimwell {
namespace {

// Arrays such as points, indices and row lengths are copied or read straight from the file's
// little-endian bytes, so a big-endian build would read them wrongly; the build stops here
// instead.
static_assert(std::endian::native == std::endian::little, "arrays are copied as the file holds them");

constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kTypeRecordBytes = 64;
constexpr std::size_t kBlockBytes = 16;  // GUID and SCHM
constexpr std::uint32_t kMaxTypes = 4096;
constexpr std::size_t kMarkBytes = 7;       // "CTNR" and 3 bytes
constexpr std::size_t kMaxNameBytes = 256;  // names of nodes and pictures, as kept

// Gives the English ordinal used in messages: 21 gives "21st" and 102 gives "102nd", but 11, 12,
// 13 and 112 all take "th", because the tens test runs before the ones test.
std::string ordinal(std::uint64_t n) {
  const std::uint64_t tens = n % 100, ones = n % 10;
  const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                       : ones == 1                ? "st"
                       : ones == 2                ? "nd"
                       : ones == 3                ? "rd"
                                                  : "th";
  return std::to_string(n) + suffix;
}

// Reads a little-endian 32-bit value at `at` without a bounds check. The caller must already know
// that four bytes lie there, as the header and string-table size checks in readFrame ensure.
std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Turns a 16-byte GUID into uppercase 8-4-4-4-12 text so it can be compared as a string with the
// class table's GUID. Bytes 00 01 02 … 0F give "03020100-0504-0706-0809-0A0B0C0D0E0F": the first
// three groups are reversed and the rest keep file order.
std::string guidText(std::string_view b) {
  static const char kHex[] = "0123456789ABCDEF";
  // Windows byte order: u32, u16, u16 little-endian, then 8 bytes as they are.
  const int order[16] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11};
  std::string text;
  for (int i : order) {
    if (i < 0) {
      text += '-';
      continue;
    }
    const auto byte = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  // These are the last six bytes of the final group. The first two of them (10 and 11) came from
  // `order`; these are the remaining four.
  for (int i = 12; i < 16; ++i) {
    const auto byte = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

// What the walk keeps of each container for the checks and the scene that
// follow it.
struct NodeRecord {
  // Records nodes of every kind (interior, group and shape) in one list, so that buildScene can
  // map any child reference to a node index.
  XomNode::Kind kind = XomNode::Kind::Interior;
  // This is the container's 1-based number, the same numbering that ref() returns, so references
  // can be matched against it.
  std::uint32_t container = 0;
  // This is an index into the string table, resolved by stringAt only when the scene is built.
  std::uint32_t name = 0;
  std::uint32_t core = 0;
  std::vector<std::uint32_t> children;
  // These are set only for shapes: the container numbers of the shader and the geometry, or 0 when
  // absent.
  std::uint32_t shader = 0, geometry = 0;
};
struct ShaderRecord {
  // Only the first texture stage of the shader is kept. It is 0 when the shader lists none.
  std::uint32_t firstStage = 0;
  std::vector<std::uint32_t> attributes;
};
struct TriangleSetRecord {
  // Every member is a container number, except `triangles`, which is the triangle count read from
  // the file.
  std::uint32_t container, indexSet, triangles, coords, normals, colours, texCoords;
};

class Walker {
 public:
  Walker(std::string_view bytes, std::string_view name, XomRead what) : b_(bytes), name_(name), what_(what) {}

  // Runs in a fixed order: the frame, then the containers, then a check for leftover bytes, the
  // mesh checks, and finally the scene. Each stage assumes the previous ones succeeded, so the
  // model is returned only if no problem was set.
  Result<XomModel> run() {
    readFrame();
    if (!problem_.empty()) return fail();
    readContainers();
    if (!problem_.empty()) return fail();
    // Trailing bytes are reported only when the walk reached every container. After an unknown
    // class the walk stops early, so unread bytes are expected.
    if (model_.unknownClass.empty() && pos_ != b_.size()) {
      const std::uint64_t extra = b_.size() - pos_;
      // Containers are numbered from 1, so the count read so far is also the number of the last
      // one read.
      const std::uint32_t last = static_cast<std::uint32_t>(model_.containers.size());
      problem_ = "has " + std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " too many: its last part (the " +
                 ordinal(last) + ", " + std::string(wordOf(last)) + ") ends at byte " + std::to_string(pos_) + " of " +
                 std::to_string(b_.size());
      return fail();
    }
    checkMeshes();
    if (problem_.empty()) buildScene();
    if (!problem_.empty()) return fail();
    return std::move(model_);
  }

 private:
  Status fail() const { return Status::failure(std::string(name_) + " " + problem_); }

  // ----- the frame: header, TYPE records, blocks, strings -----

  void header(const std::string& what) {
    // Only the first header problem is kept. Each caller returns right after calling this, so the
    // frame read stops there.
    if (problem_.empty()) problem_ = "is not a model the game can load: " + what;
  }

  void readFrame() {
    // The header is 64 bytes, and the type count, container count and root number are read from
    // offsets 24, 28 and 32 inside it.
    if (b_.size() < kHeaderBytes)
      return header(b_.empty() ? "it is empty" : "it is shorter than a model's 64-byte header");
    if (b_.substr(0, 4) != "MOIK") return header("it does not start with MOIK");
    // Byte 7 must be 1 or 2. It selects whether one block (SCHM) or two (GUID, SCHM) follow the
    // type records.
    if (b_.substr(4, 3) != std::string_view("\0\0\0", 3) || (b_[7] != 1 && b_[7] != 2))
      return header("its bytes 4 to 7 are not the mark 00 00 00 02");
    model_.fileVersion = static_cast<std::uint8_t>(b_[7]);
    const std::uint32_t types = le32(b_, 24);
    const std::uint32_t containers = le32(b_, 28);
    const std::uint32_t root = le32(b_, 32);
    if (types < 1 || types > kMaxTypes)
      return header("its type count " + std::to_string(types) + " is not between 1 and 4096");
    if (root < 1 || root > containers)
      return header("its root container " + std::to_string(root) + " is not one of its " + std::to_string(containers) +
                    " containers");
    const std::size_t blocks = (model_.fileVersion == 2 ? 2 : 1) * kBlockBytes;
    // This is the offset of the STRS tag. Adding 12 covers the tag and its count and size fields,
    // so le32 can read them below. For example, 3 types in a version-2 file give 64 + 192 + 32 =
    // 288, so at least 300 bytes are needed.
    const std::size_t strings = kHeaderBytes + types * kTypeRecordBytes + blocks;
    if (b_.size() < strings + 12)
      return header("it is cut short: " + std::to_string(b_.size()) + " bytes, where its header needs at least " +
                    std::to_string(strings + 12));

    // The total is kept in 64 bits, so 4096 counts of up to 2^32 each cannot wrap before being
    // compared with the header.
    std::uint64_t instances = 0;
    model_.classes.reserve(types);
    for (std::uint32_t t = 0; t < types; ++t) {
      const std::string_view record = b_.substr(kHeaderBytes + t * kTypeRecordBytes, kTypeRecordBytes);
      if (record.substr(0, 4) != "TYPE")
        return header("its type record " + std::to_string(t + 1) + " does not start with TYPE");
      XomClass c;
      c.version = le32(record, 4);
      c.count = le32(record, 8);
      c.guid = guidText(record.substr(16, 16));
      const std::string_view rawName = record.substr(32, 32);
      // A name takes the 32 bytes up to the first NUL, or all 32 bytes when none is present.
      c.name = std::string(rawName.substr(0, std::min(rawName.find('\0'), rawName.size())));
      const XomClassInfo* info = findXomClass(c.name);
      // A class counts as known only when its name is in the table, its GUID text matches, and it
      // is not abstract. A name match with a different GUID is treated as unknown.
      c.known = info && info->guid == c.guid && !info->abstract;
      instances += c.count;
      model_.classes.push_back(std::move(c));
    }
    if (instances != containers)
      return header("its type records count " + std::to_string(instances) + " objects, but its header " +
                    std::to_string(containers) + " containers");
    model_.containerCount = containers;
    // These flags decide whether shape() and textureMap() read fields that appeared in later
    // versions of those classes. They must be set before readContainers runs.
    shapeHasParameters_ = hasFieldsFrom("XShape", 3);
    stageHasTextureGen_ = hasFieldsFrom("XTextureStage", 2);
    // The loop does not stop at the first match, so if several records share this name, the last
    // one sets the version that fortsData reads.
    for (const XomClass& c : model_.classes)
      if (c.name == "XFortsExportedData") fortsVersion_ = c.version;
    model_.rootContainer = root;
    firstNumber_.reserve(types + 1);
    std::uint64_t next = 1;  // one past the last container fits 32 bits only below 0xFFFFFFFF containers
    // Containers are numbered from 1, class by class in record order. Counts 2, 0, 3 give {1, 3,
    // 3, 6}: the first class holds 1–2, the second none, the third 3–5, and the final 6 is one
    // past the end.
    for (const XomClass& c : model_.classes) {
      firstNumber_.push_back(next);
      next += c.count;
    }
    firstNumber_.push_back(next);

    std::size_t at = kHeaderBytes + types * kTypeRecordBytes;
    if (model_.fileVersion == 2) {
      if (b_.substr(at, 4) != "GUID") return header("it has no GUID tag after its type records");
      at += kBlockBytes;
    }
    if (b_.substr(at, 4) != "SCHM")
      return header(std::string("it has no SCHM tag after ") + (model_.fileVersion == 2 ? "GUID" : "its type records"));
    at += kBlockBytes;
    if (b_.substr(at, 4) != "STRS") return header("it has no STRS tag after SCHM");
    const std::uint64_t count = le32(b_, at + 4);
    const std::uint64_t size = le32(b_, at + 8);
    // The sum is computed in 64 bits, so a huge count or size cannot wrap around and pass the
    // length check.
    const std::uint64_t end = at + 12 + 4 * count + size;
    if (b_.size() < end)
      return header("it is cut short: " + std::to_string(b_.size()) +
                    " bytes, inside its string table, which ends at byte " + std::to_string(end));
    stringCount_ = static_cast<std::uint32_t>(count);
    stringOffsets_ = b_.substr(at + 12, static_cast<std::size_t>(4 * count));
    stringBytes_ = b_.substr(static_cast<std::size_t>(at + 12 + 4 * count), static_cast<std::size_t>(size));
    // Each string offset may be at most the table size. The one exception is offset 0 in an empty
    // table. An offset equal to the size yields an empty name in stringAt.
    for (std::uint32_t i = 0; i < stringCount_; ++i)
      if (le32(stringOffsets_, 4 * i) > size && !(size == 0 && le32(stringOffsets_, 4 * i) == 0))
        return header("its string " + std::to_string(i) + " starts past the end of its string table");
    pos_ = static_cast<std::size_t>(end);
    // The root must be the single XGraphSet container, since graphSet is the body that finds the
    // "world" entry.
    if (root >= firstNumber_.back() || classNameOf(root) != "XGraphSet")
      return header("its root container " + std::to_string(root) + " is not the model's contents (XGraphSet)");
  }

  // ----- reading fields, with the first problem kept -----

  std::string here() const { return "its " + ordinal(current_) + " part (" + std::string(wordOf(current_)) + ")"; }

  // Setting pos_ to the end of the file means the trailing-bytes check in run() cannot also fire
  // for a walk that stopped here.
  void cutShort() {
    if (problem_.empty()) problem_ = "is cut short: " + here() + " runs past the end of the file";
    pos_ = b_.size();
  }
  void damaged(const std::string& what) {
    if (problem_.empty()) problem_ = "is damaged: " + here() + " " + what;
    pos_ = b_.size();
  }
  bool failed() const { return !problem_.empty(); }

  // The remaining length is computed as size minus pos_, which never goes below zero because pos_
  // is never moved past the end of the file.
  bool need(std::uint64_t n) {
    if (failed()) return false;
    if (b_.size() - pos_ < n) {
      cutShort();
      return false;
    }
    return true;
  }
  void skip(std::uint64_t n) {
    if (need(n)) pos_ += static_cast<std::size_t>(n);
  }
  template <class T>
  T fixed() {
    // The value is zero-initialised, so after a failure every typed read returns 0. memcpy is used
    // because the file gives no alignment.
    T v{};
    if (need(sizeof(T))) {
      std::memcpy(&v, b_.data() + pos_, sizeof(T));
      pos_ += sizeof(T);
    }
    return v;
  }
  std::uint32_t u32() { return fixed<std::uint32_t>(); }
  std::uint16_t u16() { return fixed<std::uint16_t>(); }
  float f32() { return fixed<float>(); }
  XomVec4 vec4() {
    XomVec4 v;
    // The comma operator sequences the four reads left to right, so x, y, z and w take the file's
    // order.
    v.x = f32(), v.y = f32(), v.z = f32(), v.w = f32();
    return v;
  }

  // Reads seven bits per byte, low group first, and continues while the top bit is set. The bytes
  // 96 01 give 0x16 + (1 << 7) = 150. At most four bytes are accepted, so values stay below 2^28.
  std::uint32_t varint() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (!need(1)) return 0;
      const auto byte = static_cast<unsigned char>(b_[pos_++]);
      value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
      if (!(byte & 0x80)) return value;
    }
    damaged("holds a number longer than 4 bytes");
    return 0;
  }

  // A count of items of at least `itemBytes` each, believed only when the
  // file still holds that many bytes.
  std::uint32_t countOf(std::uint64_t itemBytes, bool fourBytes = false) {
    // Some classes store their counts as plain 32-bit numbers rather than varints. The animation
    // clip library is one, and it passes `fourBytes`.
    const std::uint32_t n = fourBytes ? u32() : varint();
    if (failed()) return 0;
    // This prevents a forged count from driving reserve() or resize() to a huge size. A count of
    // 1000 items of 12 bytes each with only 500 bytes left is reported as cut short and treated as
    // 0.
    if (n * itemBytes > b_.size() - pos_) {
      cutShort();
      return 0;
    }
    return n;
  }

  std::uint32_t ref(std::string_view expected) {
    const std::uint32_t n = varint();
    // Reference 0 means "none" and is returned without any checks.
    if (failed() || n == 0) return n;
    if (n > model_.containerCount) {
      damaged("refers to part " + std::to_string(n) + ", but the file has only " +
              std::to_string(model_.containerCount) + " parts");
      return 0;
    }
    const std::string_view actual = classNameOf(n);
    // A class Brimwell does not know may derive from anything.
    if (isKnown(n) && !xomClassIsA(actual, expected)) {
      const XomClassInfo* want = findXomClass(expected);
      damaged("refers to part " + std::to_string(n) + " (" + std::string(wordOf(n)) + ") where " +
              std::string(want ? want->word : "a part") + " belongs");
      return 0;
    }
    return n;
  }

  std::uint32_t str() {
    const std::uint32_t i = varint();
    if (!failed() && i >= stringCount_)
      damaged("names string " + std::to_string(i) + ", but the string table holds only " +
              std::to_string(stringCount_));
    return failed() ? 0 : i;
  }

  std::vector<std::uint32_t> refs(std::string_view expected) {
    // Each reference is a varint of at least one byte, hence the item size of 1.
    const std::uint32_t n = countOf(1);
    std::vector<std::uint32_t> out;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n && !failed(); ++i) out.push_back(ref(expected));
    return out;
  }
  void strs() {
    const std::uint32_t n = countOf(1);
    for (std::uint32_t i = 0; i < n && !failed(); ++i) str();
  }
  // count, then items of `bytes` each, not kept.
  void skipArray(std::uint64_t bytes, bool fourBytes = false) { skip(countOf(bytes, fourBytes) * bytes); }

  // A set of `count` items: where they lie in the file, and a copy when the
  // whole model is read.
  template <class T>
  struct Set {
    // The item count. The checks in checkMeshes use this and `bytes`, so they work even when
    // `kept` is empty because only part of the model was read.
    std::uint32_t size = 0;
    // A view into the caller's buffer, so it is valid only while that buffer lives. In practice it
    // is used only inside the walk.
    std::string_view bytes;
    std::shared_ptr<std::vector<T>> kept;
  };
  template <class T>
  Set<T> array() {
    Set<T> set;
    const std::uint32_t n = countOf(sizeof(T));
    // countOf checked only a minimum item size, so the exact byte span is checked here again
    // before the view is taken.
    if (!need(std::uint64_t{n} * sizeof(T))) return set;
    set.size = n;
    set.bytes = b_.substr(pos_, n * sizeof(T));
    // The copy is made only for a full read. Otherwise `kept` stays null, and the scene's meshes
    // get no arrays from this set.
    if (what_ == XomRead::Everything) {
      set.kept = std::make_shared<std::vector<T>>(n);
      if (n) std::memcpy(set.kept->data(), set.bytes.data(), set.bytes.size());
    }
    pos_ += set.bytes.size();
    return set;
  }

  void bounds() { skip(16); }

  // ----- classes and containers -----

  std::size_t classIndexOf(std::uint32_t number) const {
    // Finds the last class whose first number is at most `number`. With {1, 3, 3, 6}, number 3
    // maps to index 2, skipping the empty class at index 1. The caller must pass a number from 1
    // to the container count.
    return static_cast<std::size_t>(std::upper_bound(firstNumber_.begin(), firstNumber_.end(), number) -
                                    firstNumber_.begin() - 1);
  }
  std::string_view classNameOf(std::uint32_t number) const { return model_.classes[classIndexOf(number)].name; }
  bool isKnown(std::uint32_t number) const { return model_.classes[classIndexOf(number)].known; }
  std::string_view wordOf(std::uint32_t number) const {
    if (!isKnown(number)) return "a part of a kind Brimwell does not know";
    return findXomClass(classNameOf(number))->word;
  }
  // A field from `version` of `className` is there when the file's record of
  // that class is at least that version, or when the file has no record of it.
  bool hasFieldsFrom(std::string_view className, std::uint32_t version) const {
    // Only the first record with this name decides the result.
    for (const XomClass& c : model_.classes)
      if (c.name == className) return c.version >= version;
    return true;
  }

  void readContainers() {
    // Each container takes at least a byte: room for more than the rest of
    // the file could hold is never set aside.
    const std::size_t expected = std::min<std::size_t>(model_.containerCount, b_.size() - pos_);
    model_.containers.reserve(expected);
    slot_.reserve(expected);
    for (std::size_t c = 0; c < model_.classes.size() && !failed(); ++c) {
      const XomClass& cls = model_.classes[c];
      // Empty classes are skipped, so the running container number in current_ stays in step with
      // firstNumber_.
      if (cls.count == 0) continue;
      // An unknown class ends the walk without a problem, since its layout cannot be read. The
      // containers after it are never read, and recordOf treats them as absent.
      if (!cls.known) {
        model_.unknownClass = cls.name;
        return;
      }
      const XomClassInfo& info = *findXomClass(cls.name);
      const Body body = bodyOf(info.name);
      for (std::uint32_t i = 0; i < cls.count && !failed(); ++i) {
        // This is the 1-based number of the container about to be read, used in messages and
        // stored in the records.
        current_ = static_cast<std::uint32_t>(model_.containers.size() + 1);
        const std::size_t start = pos_;
        if (info.marked) {
          if (!need(kMarkBytes)) return;
          if (b_.substr(pos_, 4) != "CTNR") return damaged("does not start with its mark CTNR");
          pos_ += kMarkBytes;
        }
        // The slot is pushed before the body runs, so that keep() can overwrite it with the record
        // index. Bodies that keep nothing leave it at 0.
        slot_.push_back(0);
        (this->*body)();
        // Each container stores its class index, its start offset (including the CTNR mark when
        // present) and its length in bytes.
        model_.containers.push_back({static_cast<std::uint32_t>(c), start, pos_ - start});
      }
    }
  }

  using Body = void (Walker::*)();
  // Linear lookup of a member-function pointer by class name. It is called once per class, not
  // once per container.
  static Body bodyOf(std::string_view cls) {
    static const std::pair<std::string_view, Body> kBodies[] = {
        {"XGraphSet", &Walker::graphSet},
        {"XInteriorNode", &Walker::interiorNode},
        {"XGroup", &Walker::group},
        {"XShape", &Walker::shape},
        {"XSimpleShader", &Walker::simpleShader},
        {"XMaterial", &Walker::material},
        {"XDepthTest", &Walker::depthTest},
        {"XImage", &Walker::image},
        {"XOglTextureMap", &Walker::textureMap},
        {"XIndexedTriangleSet", &Walker::triangleSet},
        {"XCoord3fSet", &Walker::coordSet},
        {"XNormal3fSet", &Walker::normalSet},
        {"XColor4ubSet", &Walker::colourSet},
        {"XConstColorSet", &Walker::constColourSet},
        {"XTexCoord2fSet", &Walker::texCoordSet},
        {"XIndexSet", &Walker::indexSet},
        {"XMatrix", &Walker::matrix},
        {"XTransform", &Walker::transform},
        {"XCollisionGeometry", &Walker::collisionGeometry},
        {"XCollisionData", &Walker::collisionData},
        {"XFortsExportedData", &Walker::fortsData},
        {"XDetailObjectsData", &Walker::detailObjects},
        {"XAnimClipLibrary", &Walker::animClips},
        {"XExpandedAnimInfo", &Walker::animInfo},
    };
    for (const auto& [name, body] : kBodies)
      if (name == cls) return body;
    return &Walker::animInfo;  // not reached: every concrete class of the table has a body
  }

  void coordSet() { keep(coordSets_, array<XomVec3>()); }
  void normalSet() { keep(normalSets_, array<XomVec3>()); }
  void colourSet() { keep(colourSets_, array<XomColour4ub>()); }
  // This is a single colour kept by value, not an array, so buildScene copies it straight into a
  // mesh.
  void constColourSet() { keep(constColours_, vec4()); }
  void texCoordSet() { keep(texCoordSets_, array<XomVec2>()); }
  void indexSet() { keep(indexSets_, array<std::uint16_t>()); }
  void depthTest() { skip(4 + 1 + 4 + 4); }
  void animInfo() { skip(4); }
  void transform() {
    skip(9 * 4 + 4);  // translate, rotate, scale, rotate order: the matrix holds them
    // The matrix lands in matrices_ under the transform's slot, so a core reference to either
    // XMatrix or XTransform finds it there.
    matrix();
  }

  template <class T>
  void keep(std::vector<T>& into, T value) {
    // The record's position in its own list becomes the container's slot. recordOf later maps
    // container numbers back to these positions.
    slot_.back() = static_cast<std::uint32_t>(into.size());
    into.push_back(std::move(value));
  }

  void graphSet() {
    // Each entry is 16 skipped bytes, a reference and a name. The minimum of 18 bytes is checked
    // against the remaining file up front.
    const std::uint32_t n = countOf(16 + 1 + 1);
    for (std::uint32_t i = 0; i < n && !failed(); ++i) {
      skip(16);
      const std::uint32_t target = ref("XContainer");
      const std::uint32_t name = str();
      // Only the first entry named "world" counts. Its target becomes the scene's world node,
      // provided that target is a node.
      if (!failed() && stringAt(name) == "world" && !world_) world_ = target;
    }
  }

  void interiorNode() { node(false); }
  void group() { node(true); }
  void node(bool group) {
    NodeRecord node;
    node.kind = group ? XomNode::Kind::Group : XomNode::Kind::Interior;
    node.container = current_;
    // Only groups carry a core reference, and it comes before the children. buildScene keeps it
    // only when it is a matrix or a transform.
    if (group) node.core = ref("XCore");
    node.children = refs("XNode");
    bounds();
    skip(4);
    node.name = str();
    keep(nodes_, std::move(node));
  }

  void shape() {
    NodeRecord node;
    node.kind = XomNode::Kind::Shape;
    node.container = current_;
    skip(4);
    node.shader = ref("XShader");
    node.geometry = ref("XGeometry");
    skip(4);
    // The parameter list is present only when the file's XShape record is version 3 or later, or
    // when there is no XShape record.
    if (shapeHasParameters_) refs("XContainer");
    bounds();
    skip(4);
    node.name = str();
    keep(nodes_, std::move(node));
  }

  void simpleShader() {
    ShaderRecord shader;
    const std::vector<std::uint32_t> stages = refs("XTextureStage");
    // Only the first stage is used, to find the texture map for the shape's picture.
    if (!stages.empty()) shader.firstStage = stages.front();
    shader.attributes = refs("XAttribute");
    skip(4);
    str();
    keep(shaders_, std::move(shader));
  }

  void material() {
    // The first colour is kept as the diffuse colour. The other three colours, four floats and a
    // last 4-byte value are skipped, 68 bytes in all.
    const XomVec4 diffuse = vec4();
    skip(3 * 16 + 4 * 4 + 4);
    keep(diffuses_, diffuse);
  }

  void textureMap() {
    skip(4 + 16);
    const std::uint32_t texture = ref("XImage");
    skip(4 + 1 + 1 + 5 * 4);
    // This reference is present only when the XTextureStage record is version 2 or later, or when
    // there is no such record.
    if (stageHasTextureGen_) ref("XContainer");
    keep(textures_, texture);
  }

  void image() {
    XomImage image;
    image.container = current_;
    image.name = stringAt(str());
    image.width = u16(), image.height = u16(), image.mipLevels = u16(), image.flags = u16();
    // The row lengths and level offsets are stored as two arrays of 32-bit values, read one after
    // the other. Their lengths are compared below.
    for (std::vector<std::uint32_t>* list : {&image.strides, &image.offsets}) {
      const std::uint32_t n = countOf(4);
      list->resize(n);
      // countOf has already ensured the bytes exist. need() re-checks so that nothing is copied
      // once a problem is set.
      if (n && need(4ull * n)) {
        std::memcpy(list->data(), b_.data() + pos_, 4ull * n);
        pos_ += 4ull * n;
      }
    }
    image.format = u32();
    const std::uint32_t size = countOf(1);
    // The pixel bytes are skipped either way, so the walk stays aligned. They are copied only for
    // a full read, while the level checks below use `size` and work in both modes.
    if (need(size)) {
      if (what_ == XomRead::Everything) image.data.assign(b_.data() + pos_, size);
      pos_ += size;
    }
    ref("XContainer");  // the palette
    if (failed()) return;
    if (image.strides.size() != image.offsets.size())
      return damaged("has " + std::to_string(image.strides.size()) + " row lengths for " +
                     std::to_string(image.offsets.size()) + " mip levels");
    const std::string levels = std::to_string(image.mipLevels) + (image.mipLevels == 1 ? " mip level" : " mip levels");
    if (image.offsets.size() != image.mipLevels)
      return damaged("says it has " + levels + ", but lists where " + std::to_string(image.offsets.size()) +
                     " of them lie");
    // Each level halves the larger side, down to one pixel: an 8 x 8 picture
    // holds at most 4 levels (8, 4, 2, 1). This also keeps the shifts below
    // under 16.
    const auto mostLevels =
        std::max(1u, static_cast<unsigned>(std::bit_width(std::max<unsigned>(image.width, image.height))));
    if (image.mipLevels > mostLevels)
      return damaged("says it has " + levels + ", but a picture of " + std::to_string(image.width) + " x " +
                     std::to_string(image.height) + " pixels holds at most " + std::to_string(mostLevels));
    const bool blocks = image.format == 9 || image.format == 10;  // DXT: rows of 4x4 blocks
    for (std::size_t level = 0; level < image.offsets.size(); ++level) {
      // Each level halves the height but keeps at least one row. For block formats the rows are
      // counted in groups of four, rounded up: height 10 at level 0 gives 3 block rows.
      std::uint64_t rows = std::max(1u, static_cast<unsigned>(image.height) >> level);
      if (blocks) rows = (rows + 3) / 4;
      // For example, a level at offset 0 with 64-byte rows and 8 rows ends at byte 512, so the
      // picture must hold at least 512 pixel bytes.
      const std::uint64_t end = std::uint64_t{image.offsets[level]} + std::uint64_t{image.strides[level]} * rows;
      if (end > size)
        return damaged("has " + std::to_string(size) + " bytes of pixels, too few for its " + ordinal(level + 1) +
                       " mip level, which ends at byte " + std::to_string(end));
    }
    keep(images_, std::move(image));
  }

  void triangleSet() {
    // The record is value-initialised, so fields that are never read stay 0 when a read fails
    // partway.
    TriangleSetRecord t{};
    t.container = current_;
    t.indexSet = ref("XIndexArray");
    skip(4);
    t.triangles = u32();
    t.coords = ref("XCoordSet");
    t.normals = ref("XNormalSet");
    t.colours = ref("XColorSet");
    t.texCoords = ref("XTexCoordSet");
    // The weights reference is read only to check it and advance past it.
    ref("XContainer");  // weights
    skip(24 + 4);
    keep(triangleSets_, t);
  }

  void matrix() {
    XomMatrix34 m;
    // Every float of the matrix is read in file order, followed by 4 skipped bytes.
    for (float& f : m.m) f = f32();
    skip(4);
    keep(matrices_, m);
  }

  // Collision data is checked for layout and skipped. Nothing is kept, so these containers' slots
  // stay 0.
  void collisionGeometry() {
    skip(12);
    skipArray(2);
    skipArray(4);
    bounds();
    skip(4);
    str();
  }

  void collisionData() {
    skipArray(12);
    skipArray(4);
    refs("XCollisionGeometry");
  }

  void fortsData() {
    // The layout depends on the file's XFortsExportedData record version, which is 0 when there is
    // no such record.
    const std::uint32_t version = fortsVersion_;
    skip(1 + 4 + 4 + 1 + 1 + 12 + 1 + 4);
    strs();                     // RefPointName
    skipArray(12);              // RefPointPosition
    skipArray(12);              // RefPointOrientation
    strs();                     // BPName
    skipArray(12);              // BPPosition
    if (version != 4) skip(1);  // BPVictoryLocation
    skip(1);                    // BPBuildingType
    skipArray(1);               // BPBonusType
    if (version >= 2) strs();   // BPBuildingName
    skipArray(4);               // BPBuildingPlayerId
    skipArray(4);               // BPBuildingOrientation
    skipArray(1);               // BPBuildingConnections
    strs();                     // PhantomSphereName
    strs();                     // PhantomBoxName
    skipArray(12);
    skipArray(12);
    skipArray(4);
    skipArray(12);
    if (version >= 3) refs("XContainer");  // SceneryEffects
  }

  void detailObjects() {
    strs();
    strs();
    skipArray(12);
    skipArray(12);
    skipArray(12);
  }

  void animClips() {
    str();
    // The counts here are 32-bit values, and each minimum item size is checked against the
    // remaining file before the loop.
    const std::uint32_t attributes = countOf(1 + 2 + 1 + 1, true);
    for (std::uint32_t i = 0; i < attributes && !failed(); ++i) {
      skip(1 + 2 + 1);
      str();
    }
    const std::uint32_t clips = countOf(4 + 1 + 4, true);
    for (std::uint32_t i = 0; i < clips && !failed(); ++i) {
      skip(4);
      str();
      const std::uint32_t channels = countOf(4 + 2 + 8 + 4, true);
      for (std::uint32_t c = 0; c < channels && !failed(); ++c) {
        skip(4 + 2 + 8);
        // Each channel's key array holds 24-byte items after a 32-bit count.
        skipArray(24, true);
      }
    }
  }

  // ----- after the walk -----

  std::string stringAt(std::uint32_t index) const {
    // A bad index or an offset at the end of the table yields an empty name instead of a problem.
    // Names are cut at the first NUL or at 256 bytes, whichever comes first.
    if (index >= stringCount_) return {};
    const std::size_t at = le32(stringOffsets_, 4 * index);
    if (at >= stringBytes_.size()) return {};
    const std::string_view rest = stringBytes_.substr(at, kMaxNameBytes);
    return std::string(rest.substr(0, std::min(rest.find('\0'), rest.size())));
  }

  // The record index of container `number` when it is of a class read into
  // `records`' kind and was read; otherwise none.
  std::optional<std::uint32_t> recordOf(std::uint32_t number, std::initializer_list<std::string_view> classes) const {
    // A number beyond slot_ is a container after an unknown class, which was never read, so it has
    // no record.
    if (number == 0 || number > slot_.size()) return std::nullopt;
    const std::string_view cls = classNameOf(number);
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) return std::nullopt;
    // Container numbers start at 1 and slot_ at 0, hence the offset of one.
    return slot_[number - 1];
  }

  void checkMeshes() {
    for (const TriangleSetRecord& t : triangleSets_) {
      // current_ is set so that a damage message names the triangle set being checked.
      current_ = t.container;
      // Sets in a part Brimwell could not read are not checked.
      const bool indicesRead = t.indexSet == 0 || t.indexSet <= slot_.size();
      const bool coordsRead = t.coords == 0 || t.coords <= slot_.size();
      const auto indices = recordOf(t.indexSet, {"XIndexSet"});
      const auto coords = recordOf(t.coords, {"XCoord3fSet"});
      const std::size_t points = coords ? coordSets_[*coords].size : 0;
      // A missing index set counts as 0 indices, so the triangle count must then be 0. With 4
      // triangles, exactly 12 indices are required.
      if (indicesRead && (t.indexSet == 0 || indices)) {
        const std::size_t count = indices ? indexSets_[*indices].size : 0;
        if (count != 3ull * t.triangles)
          return damaged("has " + std::to_string(count) + " indices for " + std::to_string(t.triangles) +
                         " triangles, not " + std::to_string(3ull * t.triangles));
        // The highest index must be below the point count. With 10 points, index 10 is out of
        // range. When there are no coordinates the point count is 0, so any index fails.
        if (indices && coordsRead && (t.coords == 0 || coords)) {
          const std::string_view list = indexSets_[*indices].bytes;
          std::uint16_t highest = 0;
          for (std::size_t at = 0; at < list.size(); at += 2) {
            std::uint16_t index;
            std::memcpy(&index, list.data() + at, 2);
            highest = std::max(highest, index);
          }
          if (!list.empty() && highest >= points)
            return damaged("uses point " + std::to_string(highest) + ", but its points hold only " +
                           std::to_string(points));
        }
      }
      // If the coordinates are unreadable, or are of another coordinate class, there is no point
      // count to compare against, so the per-point checks are skipped.
      if (!coordsRead || (t.coords != 0 && !coords)) continue;
      auto perPoint = [&](std::uint32_t number, std::size_t size, const char* what) {
        // Only the first mismatch is reported. The loop then returns once the problem is set.
        if (number != 0 && number <= slot_.size() && size != points && problem_.empty())
          damaged("has " + std::to_string(size) + " " + what + " for " + std::to_string(points) + " points");
      };
      if (auto n = recordOf(t.normals, {"XNormal3fSet"})) perPoint(t.normals, normalSets_[*n].size, "normals");
      if (auto c = recordOf(t.colours, {"XColor4ubSet"})) perPoint(t.colours, colourSets_[*c].size, "colours");
      if (auto u = recordOf(t.texCoords, {"XTexCoord2fSet"}))
        perPoint(t.texCoords, texCoordSets_[*u].size, "texture coordinates");
      if (failed()) return;
    }
  }

  void buildScene() {
    XomScene& scene = model_.scene;
    scene.images = std::move(images_);
    scene.meshes.reserve(triangleSets_.size());
    // Maps a triangle set's container number to its mesh index, so that shapes can find their mesh
    // through their geometry reference.
    std::unordered_map<std::uint32_t, std::size_t> meshOf;
    for (const TriangleSetRecord& t : triangleSets_) {
      XomMesh mesh;
      mesh.container = t.container;
      mesh.triangles = t.triangles;
      if (auto i = recordOf(t.indexSet, {"XIndexSet"})) mesh.indices = indexSets_[*i].kept;
      if (auto c = recordOf(t.coords, {"XCoord3fSet"})) {
        mesh.positions = coordSets_[*c].kept;
        mesh.vertices = coordSets_[*c].size;
      }
      if (auto n = recordOf(t.normals, {"XNormal3fSet"})) mesh.normals = normalSets_[*n].kept;
      if (auto u = recordOf(t.texCoords, {"XTexCoord2fSet"})) mesh.texCoords = texCoordSets_[*u].kept;
      if (auto c = recordOf(t.colours, {"XColor4ubSet"})) mesh.colours = colourSets_[*c].kept;
      // The same colour reference is also tested as a constant colour. At most one of the two
      // lookups can match, because a container has only one class.
      if (auto c = recordOf(t.colours, {"XConstColorSet"})) mesh.constantColour = constColours_[*c];
      meshOf[t.container] = scene.meshes.size();
      scene.meshes.push_back(std::move(mesh));
    }
    std::unordered_map<std::uint32_t, std::size_t> imageOf;
    for (std::size_t i = 0; i < scene.images.size(); ++i) imageOf[scene.images[i].container] = i;

    std::unordered_map<std::uint32_t, std::size_t> nodeOf;
    for (std::size_t i = 0; i < nodes_.size(); ++i) nodeOf[nodes_[i].container] = i;
    scene.nodes.reserve(nodes_.size());
    for (const NodeRecord& r : nodes_) {
      XomNode node;
      node.kind = r.kind;
      node.container = r.container;
      node.name = stringAt(r.name);
      if (auto m = recordOf(r.core, {"XMatrix", "XTransform"})) node.core = matrices_[*m];
      // Children that are not nodes of these kinds are dropped. Children are stored as indices
      // into scene.nodes, not as container numbers.
      for (std::uint32_t child : r.children)
        if (auto found = nodeOf.find(child); found != nodeOf.end()) node.children.push_back(found->second);
      if (r.kind == XomNode::Kind::Shape) {
        XomShape shape;
        shape.container = r.container;
        shape.name = node.name;
        // The geometry must be a triangle set read into a mesh. Otherwise the shape keeps its
        // default mesh.
        if (auto m = meshOf.find(r.geometry); m != meshOf.end()) shape.mesh = m->second;
        if (auto s = recordOf(r.shader, {"XSimpleShader"})) {
          const ShaderRecord& shader = shaders_[*s];
          // The path to a picture is: shader, then its first stage, then that texture map's image
          // container, then the image's index in scene.images.
          if (auto t = recordOf(shader.firstStage, {"XOglTextureMap"}))
            if (auto image = imageOf.find(textures_[*t]); image != imageOf.end()) shape.image = image->second;
          // The first attribute that is a material sets the diffuse colour. Any later materials
          // are ignored.
          for (std::uint32_t a : shader.attributes)
            if (auto d = recordOf(a, {"XMaterial"})) {
              shape.diffuse = diffuses_[*d];
              break;
            }
        }
        node.shape = scene.shapes.size();
        scene.shapes.push_back(std::move(shape));
      }
      scene.nodes.push_back(std::move(node));
    }
    if (world_)
      if (auto w = nodeOf.find(*world_); w != nodeOf.end()) scene.world = w->second;
    // This runs last, over the finished node list, so the children are already node indices.
    refuseLoops();
  }

  // A node that holds itself, however deep, would never let a walk down the
  // scene end.
  void refuseLoops() {
    const std::vector<XomNode>& nodes = model_.scene.nodes;
    enum : std::uint8_t { kNew, kOpen, kDone };
    // States: not yet visited, on the current path, and finished. Reaching a finished node again
    // is allowed, so a node may be shared by several parents.
    std::vector<std::uint8_t> state(nodes.size(), kNew);
    // The stack is explicit, so deep scenes cannot overflow the call stack. Each entry stores a
    // node and the position of the next child to visit.
    std::vector<std::pair<std::size_t, std::size_t>> stack;  // node, next child
    for (std::size_t start = 0; start < nodes.size(); ++start) {
      if (state[start] != kNew) continue;
      stack.push_back({start, 0});
      state[start] = kOpen;
      while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == nodes[node].children.size()) {
          state[node] = kDone;
          stack.pop_back();
          continue;
        }
        const std::size_t child = nodes[node].children[next++];
        // A child that is still open lies on the current path, so the graph loops back through it.
        if (state[child] == kOpen) {
          current_ = nodes[child].container;
          return damaged("holds itself");
        }
        if (state[child] == kNew) {
          state[child] = kOpen;
          stack.push_back({child, 0});
        }
      }
    }
  }

  // The file bytes. The walker only views them, so the caller's buffer must outlive the walk.
  std::string_view b_;
  std::string_view name_;
  XomRead what_;
  // The read position, always at most the file size. Failures move it to the end.
  std::size_t pos_ = 0;
  // The first problem found, written as the part of the message that follows the file's name. It
  // stays empty while all is well.
  std::string problem_;
  std::uint32_t current_ = 0;  // the container being read or checked
  XomModel model_;
  std::vector<std::uint64_t> firstNumber_;  // per class, the number of its first container
  std::uint32_t stringCount_ = 0;
  std::string_view stringOffsets_, stringBytes_;
  // The container number of the first graph-set entry named "world", if any.
  std::optional<std::uint32_t> world_;
  // Both flags default to true and are reset from the type records in readFrame.
  bool shapeHasParameters_ = true, stageHasTextureGen_ = true;
  std::uint32_t fortsVersion_ = 0;

  // Per container read, its index among the records of its kind.
  std::vector<std::uint32_t> slot_;
  std::vector<NodeRecord> nodes_;
  std::vector<ShaderRecord> shaders_;
  std::vector<XomVec4> diffuses_;
  std::vector<std::uint32_t> textures_;
  std::vector<XomImage> images_;
  std::vector<TriangleSetRecord> triangleSets_;
  // Each per-kind list below is indexed by the slot that keep() stored for its containers.
  std::vector<Set<XomVec3>> coordSets_, normalSets_;
  std::vector<Set<XomColour4ub>> colourSets_;
  std::vector<XomVec4> constColours_;
  std::vector<Set<XomVec2>> texCoordSets_;
  std::vector<Set<std::uint16_t>> indexSets_;
  std::vector<XomMatrix34> matrices_;
};

}  // namespace

// The walker reads the given bytes in place, and the result holds copies only for a full read.
Result<XomModel> readXomModel(std::string_view bytes, std::string_view name, XomRead what) {
  return Walker(bytes, name, what).run();
}

Result<XomModel> readXomModelFile(FileSystem& fs, const std::string& path, XomRead what, std::string_view name) {
  // The whole file is read up to a size cap, and a failed read's status is returned as-is.
  auto bytes = readWholeFile(fs, path, kModelFileCap);
  if (!bytes) return bytes.status();
  // When no display name is given, the file name taken from the path is used in messages.
  return readXomModel(*bytes, name.empty() ? fileNameOf(path) : name, what);
}

std::string xomUnknownClassWarning(const XomModel& model, std::string_view name) {
  // The warning is empty when every class was known, meaning the whole file was read.
  if (model.unknownClass.empty()) return {};
  return std::string(name) + " holds parts of a kind Brimwell does not know (" + model.unknownClass +
         "): it was checked up to them";
}

std::string_view xomPartWord(std::string_view className) {
  const XomClassInfo* info = findXomClass(className);
  // Names not in the class table get the same wording that wordOf uses for unknown parts.
  return info ? info->word : "a part of a kind Brimwell does not know";
}

}  // namespace brimwell
