/*
 * Reads a Wavefront OBJ and its material files into a SourceModel. scanLines first passes over the
 * raw text to refuse coordinates that are not finite, record each face's line for messages, and
 * count the triangles the faces will make. This lets the triangle limit be checked before
 * tinyobjloader loads anything. After loading, every face's indices are checked against the file's
 * counts, faces of three or more corners are split into fans, and vertices are gathered per
 * material, one for each distinct point, texture coordinate and normal triple.
 */
#include "model/obj_reader.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

#include "fileio/paths.h"
#include "model/hat_builder.h"
#include "model/source_files.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

namespace brimwell {
namespace {

// The word must be followed by a space or tab, so "vt 0 0" is not taken for "v", and a bare "f"
// with nothing after it is not a face.
bool startsWithWord(std::string_view line, std::string_view word) {
  return line.size() > word.size() && line.substr(0, word.size()) == word &&
         (line[word.size()] == ' ' || line[word.size()] == '\t');
}

// What tinyobjloader does not say: which line each face is on, and whether
// every coordinate is a finite number (it would read "nan" or "1e999" on).
struct LineScan {
  std::vector<std::size_t> faceLines;  // the line of each face, in file order
  // A face of c corners adds c − 2, as many triangles as its fan makes.
  std::size_t triangles = 0;           // as the faces' corners make them
  std::string problem;
};

LineScan scanLines(std::string_view text, const std::string& name) {
  LineScan scan;
  std::size_t lineNumber = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (startsWithWord(line, "f")) {
      scan.faceLines.push_back(lineNumber);
      // Text after # is a comment, so its tokens are not counted as corners.
      const std::string_view face = line.substr(0, line.find('#'));
      std::size_t corners = 0;
      // A corner starts wherever a non-blank follows a space or tab, and a trailing carriage
      // return is not counted. "f 1 2 3 4" has 4 corners and adds 2 triangles.
      for (std::size_t at = 1; at < face.size(); ++at)
        if ((face[at - 1] == ' ' || face[at - 1] == '\t') && face[at] != ' ' && face[at] != '\t' && face[at] != '\r')
          ++corners;
      if (corners >= 3) scan.triangles += corners - 2;
      continue;
    }
    if (!startsWithWord(line, "v") && !startsWithWord(line, "vt") && !startsWithWord(line, "vn")) continue;
    // startsWithWord guarantees a blank after the keyword, so find_first_of always finds one here.
    const std::string numbers(line.substr(line.find_first_of(" \t")));
    const char* at = numbers.c_str();
    // strtod reads each number in turn until one can't be read. It accepts "nan", "inf" and
    // too-large values such as "1e999", which the test below catches, so "v 1 nan 0" fails at its
    // line.
    for (;;) {
      char* after = nullptr;
      const double value = std::strtod(at, &after);
      if (after == at) break;
      if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
        scan.problem = name + ", line " + std::to_string(lineNumber) + ": a coordinate is not a finite number.";
        return scan;
      }
      at = after;
    }
  }
  return scan;
}

// Material files through the FileSystem, from the model's folder and below.
class FolderMaterials : public tinyobj::MaterialReader {
 public:
  // Reads each material file through the FileSystem with the model size cap, then parses it from
  // memory with tinyobj::LoadMtl. Problems are written to warn and the reader answers false.
  FolderMaterials(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {}
  bool operator()(const std::string& file, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* ids, std::string* warn, std::string* err) override {
    // A material file named outside the model's folder is never opened.
    const auto path = pathInsideFolder(folder_, file);
    if (!path) {
      *warn += "the material file " + file + " lies outside the model's folder\n";
      return false;
    }
    auto bytes = readBoundedFile(fs_, *path, kMostModelFileBytes);
    if (!bytes) {
      *warn += bytes.message() + "\n";
      return false;
    }
    std::istringstream stream(*bytes);
    tinyobj::LoadMtl(ids, materials, &stream, warn, err);
    return true;
  }

 private:
  FileSystem& fs_;
  std::string folder_;
};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

Result<SourceModel> readObjModel(FileSystem& fs, const std::string& path) {
  auto text = readBoundedFile(fs, path, kMostModelFileBytes);
  if (!text) return text.status();
  return readObjModelText(fs, path, *text);
}

Result<SourceModel> readObjModelText(FileSystem& fs, const std::string& path, std::string_view text) {
  const std::string name(fileNameOf(path));
  const LineScan scan = scanLines(text, name);
  if (!scan.problem.empty()) return Status::failure(scan.problem);
  // Before the loader sets aside room for them all.
  if (Status s = checkTriangleCount(name, scan.triangles); !s) return s;

  const std::string folder(folderOf(path));
  FolderMaterials materialReader(fs, folder);
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  std::istringstream stream{std::string(text)};
  // Not triangulated by the loader: it would read the points of a face
  // before its indices are checked.
  if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &stream, &materialReader, false, false))
    return Status::failure(name + " can't be read: " + firstLine(err));

  // tinyobjloader stores flat arrays: three floats for each point or normal, two for each texture
  // coordinate.
  const std::size_t points = attrib.vertices.size() / 3, uvs = attrib.texcoords.size() / 2,
                    normals = attrib.normals.size() / 3;
  SourceModel model;
  model.fileName = name;
  std::map<int, std::size_t> surfaceOf;  // material → surface
  // For each surface, the vertex already made for each (point, texture coordinate, normal) triple,
  // so corners that repeat a triple share one vertex.
  std::vector<std::map<std::tuple<int, int, int>, std::uint32_t>> vertexOf;
  // Records whether every vertex of each surface had a texture coordinate (or normal); a false
  // marks them to be cleared at the end.
  std::vector<bool> allUvs, allNormals;
  // Counts faces across all shapes to index faceLines for messages; where() gives "?" past the end
  // of that list.
  std::size_t face = 0;
  auto where = [&](std::size_t f) {
    return name + ", line " + (f < scan.faceLines.size() ? std::to_string(scan.faceLines[f]) : std::string("?"));
  };
  for (const tinyobj::shape_t& shape : shapes) {
    std::size_t corner = 0;
    for (std::size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f, ++face) {
      const std::size_t n = shape.mesh.num_face_vertices[f];
      // A face whose corners run past the shape's index list ends that shape.
      if (corner + n > shape.mesh.indices.size()) break;
      const tinyobj::index_t* corners = &shape.mesh.indices[corner];
      corner += n;
      for (std::size_t k = 0; k < n; ++k) {
        const tinyobj::index_t& c = corners[k];
        // Indices are zero-based here, and messages add one to show the file's own numbering. A
        // negative texture coordinate or normal index means the corner has none.
        if (c.vertex_index < 0 || static_cast<std::size_t>(c.vertex_index) >= points)
          return Status::failure(where(face) + ": a face uses point " + std::to_string(c.vertex_index + 1) +
                                 ", but the file has " + std::to_string(points) + " points.");
        if (c.texcoord_index >= 0 && static_cast<std::size_t>(c.texcoord_index) >= uvs)
          return Status::failure(where(face) + ": a face uses texture coordinate " +
                                 std::to_string(c.texcoord_index + 1) + ", but the file has " + std::to_string(uvs) +
                                 ".");
        if (c.normal_index >= 0 && static_cast<std::size_t>(c.normal_index) >= normals)
          return Status::failure(where(face) + ": a face uses normal " + std::to_string(c.normal_index + 1) +
                                 ", but the file has " + std::to_string(normals) + ".");
      }
      // Faces of one or two corners have their indices checked but make no triangles.
      if (n < 3) continue;
      const int material = f < shape.mesh.material_ids.size() ? shape.mesh.material_ids[f] : -1;
      auto [found, added] = surfaceOf.emplace(material, model.surfaces.size());
      if (added) {
        SourceSurface s;
        if (material >= 0 && static_cast<std::size_t>(material) < materials.size()) {
          const tinyobj::material_t& m = materials[static_cast<std::size_t>(material)];
          s.name = m.name;
          // The diffuse colour, with dissolve as its opacity.
          s.colour = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.dissolve};
          if (!m.diffuse_texname.empty()) {
            // A picture named outside the folder is recorded as a problem, which buildHat turns
            // into a note.
            if (auto picture = pathInsideFolder(folder, m.diffuse_texname))
              s.picturePath = *picture;
            else
              s.pictureProblem = m.diffuse_texname + " lies outside the model's folder";
          }
          if (!m.alpha_texname.empty()) {
            if (auto picture = pathInsideFolder(folder, m.alpha_texname))
              s.opacityPath = *picture;
            else
              s.opacityProblem = m.alpha_texname + " lies outside the model's folder";
          }
        } else {
          s.name = "surface";
        }
        model.surfaces.push_back(std::move(s));
        vertexOf.emplace_back();
        allUvs.push_back(true);
        allNormals.push_back(true);
      }
      const std::size_t si = found->second;
      SourceSurface& s = model.surfaces[si];
      // A new triple becomes a vertex numbered by its place in the surface. A missing texture
      // coordinate or normal is filled with zeros to keep the arrays parallel, and the surface is
      // marked to have them dropped.
      auto vertex = [&](const tinyobj::index_t& c) {
        auto [at, isNew] = vertexOf[si].emplace(std::make_tuple(c.vertex_index, c.texcoord_index, c.normal_index),
                                                static_cast<std::uint32_t>(s.positions.size()));
        if (isNew) {
          const auto p = static_cast<std::size_t>(c.vertex_index) * 3;
          s.positions.push_back({attrib.vertices[p], attrib.vertices[p + 1], attrib.vertices[p + 2]});
          if (c.texcoord_index >= 0) {
            const auto t = static_cast<std::size_t>(c.texcoord_index) * 2;
            s.texCoords.push_back({attrib.texcoords[t], attrib.texcoords[t + 1]});
          } else {
            s.texCoords.push_back({0, 0});
            allUvs[si] = false;
          }
          if (c.normal_index >= 0) {
            const auto q = static_cast<std::size_t>(c.normal_index) * 3;
            s.normals.push_back({attrib.normals[q], attrib.normals[q + 1], attrib.normals[q + 2]});
          } else {
            s.normals.push_back({0, 0, 0});
            allNormals[si] = false;
          }
        }
        return at->second;
      };
      // Fans from the first corner: corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
      const std::uint32_t first = vertex(corners[0]);
      for (std::size_t k = 1; k + 1 < n; ++k) {
        const std::uint32_t b = vertex(corners[k]), c = vertex(corners[k + 1]);
        s.indices.insert(s.indices.end(), {first, b, c});
      }
    }
  }
  // A surface missing any texture coordinate loses them all, so buildHat notes its picture as
  // unusable. One missing any normal loses them all and is smoothed there.
  for (std::size_t i = 0; i < model.surfaces.size(); ++i) {
    if (!allUvs[i]) model.surfaces[i].texCoords.clear();
    if (!allNormals[i]) model.surfaces[i].normals.clear();
  }
  return model;
}

}  // namespace brimwell
