/*
 * Reads a glTF 2.0 model, text or binary, into a SourceModel. tinygltf parses the bytes, with its
 * file callbacks confined to the model's folder and its image loader only keeping undecoded bytes.
 * The file is refused for a version other than 2.x, any required extension, or a listed mesh
 * compression. Reader then walks the chosen scene's node tree from its roots, carrying each node's
 * accumulated transform, and appends every triangle primitive to the surface of its material. Each
 * accessor and buffer view is bounds-checked before its bytes are copied, and the first failure
 * stops the walk with a message naming the file.
 */
#include "model/gltf_reader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "fileio/ascii_text.h"
#include "fileio/paths.h"
#include "model/source_files.h"

// Pictures are decoded by model/picture_file (with its bounds), files read
// through the FileSystem; tinygltf only parses.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#define TINYGLTF_IMPLEMENTATION
#include <fstream>  // its writers (unused) need it even without its file functions
#include <tiny_gltf.h>

namespace brimwell {
namespace {

using Matrix = std::array<double, 16>;  // column-major, as glTF gives it
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Nodes deeper than this are refused. Children are followed by index, so a node that lists itself
// or an ancestor as a child would otherwise recurse without end.
constexpr int kDeepestNode = 64;

// Returns a × b in column-major storage: element (row r, column c) sits at c*4+r, so m[c*4+r] sums
// row r of a against column c of b. Since b is applied first, multiply(t, multiply(r, s)) scales,
// then rotates, then translates.
Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return m;
}

// A node's own transform is its 16-number matrix when given. Otherwise it is translation ×
// rotation × scale, built from whichever parts the node has, with each missing part left as
// identity.
Matrix localMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Matrix m;
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  Matrix t = kIdentity, r = kIdentity, s = kIdentity;
  // The translation goes in the fourth column, elements 12 to 14.
  if (node.translation.size() == 3) t[12] = node.translation[0], t[13] = node.translation[1], t[14] = node.translation[2];
  if (node.rotation.size() == 4) {
    const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    // The quaternion (x, y, z, w) as a rotation matrix, written column by column; it is used as
    // given, without normalising.
    r = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
         0,                       0,                       0,                       1};
  }
  if (node.scale.size() == 3) s[0] = node.scale[0], s[5] = node.scale[1], s[10] = node.scale[2];
  return multiply(t, multiply(r, s));
}

// Data files (buffers) through the FileSystem, from the model's folder and below.
struct FolderFiles {
  // Shared with tinygltf's callbacks through their user-data pointer; it lives on the stack of
  // readGltfModelBytes for the whole load.
  FileSystem* fs;
  std::string folder;
  // The last read failure, kept so the caller can report it instead of tinygltf's own error text.
  std::string problem;
};

// Paths that pathInsideFolder rejects are reported as missing, so no file outside the folder is
// looked at.
bool fileExists(const std::string& uri, void* data) {
  auto* files = static_cast<FolderFiles*>(data);
  const auto path = pathInsideFolder(files->folder, uri);
  if (!path) return false;
  auto kind = files->fs->query(*path);
  return kind && *kind == PathKind::File;
}
// URIs are passed on unchanged; placing them in the folder is left to pathInsideFolder in the
// other callbacks.
std::string expandPath(const std::string& uri, void*) { return uri; }
// Reads a named buffer file, capped at kMostModelFileBytes, and records any failure in problem as
// well as in err.
bool readFile(std::vector<unsigned char>* out, std::string* err, const std::string& uri, void* data) {
  auto* files = static_cast<FolderFiles*>(data);
  const auto path = pathInsideFolder(files->folder, uri);
  if (!path) {
    files->problem = uri + " lies outside the model's folder";
    *err += files->problem;
    return false;
  }
  auto bytes = readBoundedFile(*files->fs, *path, kMostModelFileBytes);
  if (!bytes) {
    files->problem = bytes.message();
    *err += files->problem;
    return false;
  }
  out->assign(bytes->begin(), bytes->end());
  return true;
}
// Writing through tinygltf is always refused.
bool writeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Pictures in data URIs come here decoded; those in buffer views are taken
// from their buffer later, with bounds checked.
bool keepPictureBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                      const unsigned char* bytes, int size, void*) {
  // Only images without a buffer view keep their bytes here. Returning true lets loading go on;
  // the bytes are decoded later, outside tinygltf.
  if (image->bufferView < 0 && size > 0) image->image.assign(bytes, bytes + size);
  return true;
}

// Holds the parsed model by reference, so it must not outlive it. surfaceOf_ maps each material
// index to its surface in the output, so primitives sharing a material land in one surface.
class Reader {
 public:
  Reader(const tinygltf::Model& model, std::string name, std::string folder)
      : m_(model), name_(std::move(name)), folder_(std::move(folder)) {}

  // Roots are the default scene's nodes when its index is valid, else scene 0's. With no scenes,
  // they are every node that no other node lists as a child: nodes 0→1 and 2 give roots 0 and 2.
  Status read(SourceModel& out) {
    out.fileName = name_;
    std::vector<int> roots;
    if (!m_.scenes.empty()) {
      const std::size_t scene = m_.defaultScene >= 0 && static_cast<std::size_t>(m_.defaultScene) < m_.scenes.size()
                                    ? static_cast<std::size_t>(m_.defaultScene)
                                    : 0;
      roots = m_.scenes[scene].nodes;
    } else {
      std::vector<bool> child(m_.nodes.size(), false);
      for (const tinygltf::Node& n : m_.nodes)
        for (int c : n.children)
          if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
      for (std::size_t i = 0; i < m_.nodes.size(); ++i)
        if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    // Each root starts from the identity, and the first failing node ends the read.
    for (int root : roots)
      if (Status s = node(root, kIdentity, 0, out); !s) return s;
    return Status::success();
  }

 private:
  // Prefixes each message with the file name, e.g. "hat.glb names a mesh it does not have."
  Status fail(const std::string& what) const { return Status::failure(name_ + " " + what); }

  // Works depth first, with the node's matrix as parent × local. A child's points therefore pass
  // through its own transform and then every ancestor's. The node's mesh primitives are added
  // before its children are visited.
  Status node(int index, const Matrix& parent, int depth, SourceModel& out) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.nodes.size()) return fail("names a node it does not have.");
    if (depth > kDeepestNode) return fail("has nodes nested deeper than " + std::to_string(kDeepestNode) + ".");
    const tinygltf::Node& n = m_.nodes[static_cast<std::size_t>(index)];
    const Matrix here = multiply(parent, localMatrix(n));
    if (n.mesh >= 0) {
      if (static_cast<std::size_t>(n.mesh) >= m_.meshes.size()) return fail("names a mesh it does not have.");
      for (const tinygltf::Primitive& p : m_.meshes[static_cast<std::size_t>(n.mesh)].primitives)
        if (Status s = primitive(p, here, out); !s) return s;
    }
    for (int child : n.children)
      if (Status s = node(child, here, depth + 1, out); !s) return s;
    return Status::success();
  }

  // The accessor's elements as floats (count × components), bounds checked.
  Result<std::vector<float>> floats(int index, int components, const char* what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
      return fail(std::string("names ") + what + " it does not have.");
    const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return fail(std::string("holds its ") + what + " as a sparse accessor, which Brimwell does not read.");
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components)
      return fail(std::string("holds its ") + what + " in a form Brimwell does not read (not " +
                  std::to_string(components) + " floats each).");
    auto bytes = view(a, static_cast<std::size_t>(components) * 4, what);
    if (!bytes) return bytes.status();
    std::vector<float> values(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i)
      std::memcpy(&values[i * components], bytes->first + i * bytes->second, static_cast<std::size_t>(components) * 4);
    // Magnitudes over 3.0e38 are refused along with NaN and infinity, the same bound obj_reader
    // uses.
    for (float v : values)
      if (!std::isfinite(v) || std::fabs(v) > 3.0e38f) return fail(std::string("has ") + what + " that are not finite numbers.");
    return values;
  }

  // Where an accessor's elements start and how far apart they lie.
  Result<std::pair<const unsigned char*, std::size_t>> view(const tinygltf::Accessor& a, std::size_t element,
                                                            const char* what) const {
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
      return fail(std::string("has ") + what + " without data.");
    const tinygltf::BufferView& v = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m_.buffers.size())
      return fail(std::string("has ") + what + " in a buffer it does not have.");
    const std::vector<unsigned char>& data = m_.buffers[static_cast<std::size_t>(v.buffer)].data;
    // A byteStride of 0 means the elements are tightly packed.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    bool fits = v.byteOffset <= data.size() && v.byteLength <= data.size() - v.byteOffset && stride >= element;
    // With count 0 nothing is read, so only the view itself has to lie inside its buffer.
    if (fits && a.count > 0) {
      fits = a.byteOffset <= v.byteLength && element <= v.byteLength - a.byteOffset &&
             a.count - 1 <= (v.byteLength - a.byteOffset - element) / stride;
    }
    if (!fits) return fail(std::string("has ") + what + " that run past the end of their buffer.");
    return std::make_pair(data.data() + v.byteOffset + a.byteOffset, stride);
  }

  // Without an accessor, the points are taken in order, 0 to points − 1. Otherwise each index is
  // 1, 2 or 4 bytes and must name one of `points`, which lets primitive add the surface's base
  // without further checks.
  Result<std::vector<std::uint32_t>> indices(int index, std::size_t points) const {
    if (index < 0) {  // none: the points in order
      std::vector<std::uint32_t> all(points);
      for (std::size_t i = 0; i < points; ++i) all[i] = static_cast<std::uint32_t>(i);
      return all;
    }
    if (static_cast<std::size_t>(index) >= m_.accessors.size()) return fail("names indices it does not have.");
    const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
    const int size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                     : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                     : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                 : 0;
    if (size == 0 || a.sparse.isSparse) return fail("holds its indices in a form Brimwell does not read.");
    auto bytes = view(a, static_cast<std::size_t>(size), "indices");
    if (!bytes) return bytes.status();
    std::vector<std::uint32_t> out(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
      std::uint32_t v = 0;
      std::memcpy(&v, bytes->first + i * bytes->second, static_cast<std::size_t>(size));
      if (v >= points)
        return fail("uses point " + std::to_string(v) + ", but its mesh has " + std::to_string(points) + " points.");
      out[i] = v;
    }
    return out;
  }

  Status primitive(const tinygltf::Primitive& p, const Matrix& toModel, SourceModel& out) {
    // Only triangle lists are taken (−1 is the unset mode, which glTF treats as triangles). Other
    // modes, and primitives without POSITION, are left out without a message.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return Status::success();
    auto position = p.attributes.find("POSITION");
    if (position == p.attributes.end()) return Status::success();
    auto points = floats(position->second, 3, "points");
    if (!points) return points.status();
    const std::size_t count = points->size() / 3;
    std::vector<float> normals, uvs;
    if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
      auto read = floats(n->second, 3, "normals");
      if (!read) return read.status();
      // Normals and texture coordinates must match the point count, since they are looked up by
      // the same vertex number.
      if (read->size() != count * 3) return fail("has not one normal per point.");
      normals = std::move(*read);
    }
    if (auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
      auto read = floats(t->second, 2, "texture coordinates");
      if (!read) return read.status();
      if (read->size() != count * 2) return fail("has not one texture coordinate per point.");
      uvs = std::move(*read);
    }
    auto list = indices(p.indices, count);
    if (!list) return list.status();

    // Several primitives may share this surface; base shifts this primitive's indices past the
    // vertices already there.
    SourceSurface& s = surfaceFor(p.material, out);
    const auto base = static_cast<std::uint32_t>(s.positions.size());
    // Records whether the surface so far has normals (or texture coordinates) for every vertex. An
    // empty surface counts as having them, so its first primitive decides.
    const bool hadNormals = !s.positions.empty() ? !s.normals.empty() : true;
    const bool hadUvs = !s.positions.empty() ? !s.texCoords.empty() : true;
    const Matrix& m = toModel;
    // Normals by the inverse transpose (the cofactors, up to scale).
    const double n00 = m[5] * m[10] - m[6] * m[9], n01 = m[6] * m[8] - m[4] * m[10], n02 = m[4] * m[9] - m[5] * m[8];
    const double n10 = m[2] * m[9] - m[1] * m[10], n11 = m[0] * m[10] - m[2] * m[8], n12 = m[1] * m[8] - m[0] * m[9];
    const double n20 = m[1] * m[6] - m[2] * m[5], n21 = m[2] * m[4] - m[0] * m[6], n22 = m[0] * m[5] - m[1] * m[4];
    for (std::size_t i = 0; i < count; ++i) {
      const double x = (*points)[3 * i], y = (*points)[3 * i + 1], z = (*points)[3 * i + 2];
      s.positions.push_back({static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
                             static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
                             static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])});
      if (!normals.empty()) {
        const double a = normals[3 * i], b = normals[3 * i + 1], c = normals[3 * i + 2];
        const double nx = n00 * a + n10 * b + n20 * c, ny = n01 * a + n11 * b + n21 * c, nz = n02 * a + n12 * b + n22 * c;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        s.normals.push_back(length > 0 ? XomVec3{static_cast<float>(nx / length), static_cast<float>(ny / length),
                                                 static_cast<float>(nz / length)}
                                       : XomVec3{0, 1, 0});
      }
      // v = 0.25 from glTF is stored as 0.75.
      if (!uvs.empty()) s.texCoords.push_back({uvs[2 * i], 1 - uvs[2 * i + 1]});
    }
    // A surface's sets stay whole or go: smoothed normals, no picture.
    if (normals.empty() || !hadNormals) s.normals.clear();
    if (uvs.empty() || !hadUvs) s.texCoords.clear();
    // The determinant of the upper 3×3, expanded along its first row with the cofactors above. A
    // scale of (−1, 1, 1) gives −1, so each triangle a, b, c is stored as a, c, b.
    const double determinant = m[0] * n00 + m[4] * n10 + m[8] * n20;
    // One or two leftover indices that do not make a whole triangle are ignored.
    for (std::size_t t = 0; t + 2 < list->size(); t += 3) {
      const std::uint32_t a = base + (*list)[t], b = base + (*list)[t + 1], c = base + (*list)[t + 2];
      if (determinant < 0)  // a mirroring transform turns the triangles inside out
        s.indices.insert(s.indices.end(), {a, c, b});
      else
        s.indices.insert(s.indices.end(), {a, b, c});
    }
    return Status::success();
  }

  // Returns the surface for a material index, creating it on first use from the material's name,
  // base colour factor and base colour picture. An unknown or −1 index gets the name "surface" and
  // white. The returned reference stays valid until another surface is added.
  SourceSurface& surfaceFor(int material, SourceModel& out) {
    auto [at, added] = surfaceOf_.emplace(material, out.surfaces.size());
    if (!added) return out.surfaces[at->second];
    SourceSurface s;
    s.name = "surface";
    if (material >= 0 && static_cast<std::size_t>(material) < m_.materials.size()) {
      const tinygltf::Material& mat = m_.materials[static_cast<std::size_t>(material)];
      if (!mat.name.empty()) s.name = mat.name;
      const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4)
        s.colour = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
      picture(mat.pbrMetallicRoughness.baseColorTexture.index, s);
    }
    out.surfaces.push_back(std::move(s));
    return out.surfaces.back();
  }

  void picture(int texture, SourceSurface& s) {
    if (texture < 0 || static_cast<std::size_t>(texture) >= m_.textures.size()) return;
    const int source = m_.textures[static_cast<std::size_t>(texture)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= m_.images.size()) return;
    const tinygltf::Image& image = m_.images[static_cast<std::size_t>(source)];
    // Unnamed images are labelled by their 1-based number, so image 0 is "picture 1".
    const std::string label = image.name.empty() ? "picture " + std::to_string(source + 1) : image.name;
    // Bytes kept from a data URI are used first, then a buffer view, then a file URI.
    if (!image.image.empty()) {
      s.pictureBytes.assign(image.image.begin(), image.image.end());
      s.pictureName = name_ + " (" + label + ")";
    } else if (image.bufferView >= 0) {
      // A one-element accessor spanning the whole buffer view lets view() check that the view lies
      // inside its buffer.
      tinygltf::Accessor whole;
      whole.bufferView = image.bufferView;
      whole.byteOffset = 0;
      whole.count = 1;
      const std::size_t length = static_cast<std::size_t>(image.bufferView) < m_.bufferViews.size()
                                     ? m_.bufferViews[static_cast<std::size_t>(image.bufferView)].byteLength
                                     : 0;
      auto bytes = view(whole, length, "a picture");
      // A failing or empty view is recorded as the surface's picture problem, which buildHat turns
      // into a note; it does not fail the model.
      if (!bytes || length == 0) {
        s.pictureProblem = label + " (its data lies outside its buffer)";
        return;
      }
      s.pictureBytes.assign(reinterpret_cast<const char*>(bytes->first), length);
      s.pictureName = name_ + " (" + label + ")";
    } else if (!image.uri.empty()) {
      // The URI is percent-decoded before it is placed in the folder, so "my%20hat.png" names the
      // file my hat.png.
      const std::string uri = tinygltf::dlib::urldecode(image.uri);
      // Only the path is kept here; buildHat reads the file.
      if (auto path = pathInsideFolder(folder_, uri))
        s.picturePath = *path;
      else
        s.pictureProblem = uri + " lies outside the model's folder";
    }
  }

  const tinygltf::Model& m_;
  std::string name_, folder_;
  std::map<int, std::size_t> surfaceOf_;
};

}  // namespace

// Reads the whole file, capped at kMostModelFileBytes, then parses it from memory.
Result<SourceModel> readGltfModel(FileSystem& fs, const std::string& path) {
  auto bytes = readBoundedFile(fs, path, kMostModelFileBytes);
  if (!bytes) return bytes.status();
  return readGltfModelBytes(fs, path, *bytes);
}

// The size is checked again because these bytes may not have come through readBoundedFile.
Result<SourceModel> readGltfModelBytes(FileSystem& fs, const std::string& path, std::string_view bytes) {
  const std::string name(fileNameOf(path));
  if (bytes.size() > kMostModelFileBytes) return Status::failure(name + " is larger than 64 MB.");
  // Must live until loading ends, since the callbacks reach it through the pointer passed below.
  FolderFiles files{&fs, std::string(folderOf(path)), {}};
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&fileExists, &expandPath, &readFile, &writeFile, &files});
  loader.SetImageLoader(&keepPictureBytes, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // A ".glb" ending, in any letter case, selects the binary loader; anything else is parsed as
  // JSON text.
  const bool binary = endsWithIgnoringAsciiCase(path, ".glb");
  const bool read = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<unsigned int>(bytes.size()), "")
                           : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                        static_cast<unsigned int>(bytes.size()), "");
  // A failure recorded by the callbacks names the real cause, so it wins over tinygltf's error
  // text, of which only the first line is kept.
  if (!read) {
    if (!files.problem.empty()) return Status::failure(name + " can't be read: " + files.problem + ".");
    return Status::failure(name + " can't be read as glTF: " + err.substr(0, err.find('\n')));
  }
  // The version must start with "2.", as "2.0" does.
  if (model.asset.version.rfind("2.", 0) != 0)
    return Status::failure(name + " is a glTF of version " + model.asset.version +
                           "; Brimwell reads glTF 2.0. Export it again as glTF 2.0.");
  // Any required extension is refused, naming the first. The two compression extensions are also
  // refused when they are only listed as used.
  if (!model.extensionsRequired.empty())
    return Status::failure(name + " uses the extension " + model.extensionsRequired.front() +
                           ", which Brimwell does not read. Export it again without it (without compression).");
  for (const std::string& extension : model.extensionsUsed)
    if (extension == "KHR_draco_mesh_compression" || extension == "EXT_meshopt_compression")
      return Status::failure(name + " uses the extension " + extension +
                             ", which Brimwell does not read. Export it again without compression.");
  SourceModel out;
  Reader reader(model, name, std::string(folderOf(path)));
  if (Status s = reader.read(out); !s) return s;
  return out;
}

}  // namespace brimwell
