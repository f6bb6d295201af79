/*
 * Turns an OBJ or glTF model into a catalogue hat. draftHat reads the source, builds the hat,
 * serialises it and rereads the bytes with the check every catalogue hat passes, gathering counts
 * for the report. makeHat also renders a JPEG preview, then, under the run lock, checks the
 * catalogue for a name clash and stages preview and model in one catalogue job. Both entry points
 * turn any std::exception from the readers into a failed result, prefixed with the model's file
 * name. madeHatCounts and madeHatText format the report.
 */
#include "jobs/make_hat.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"
#include "fileio/ascii_text.h"
#include "fileio/paths.h"
#include "fileio/staged_replacement.h"
#include "jobs/run_journal.h"
#include "jobs/run_lock.h"
#include "jobs/unexpected_error.h"
#include "model/gltf_reader.h"
#include "model/hat_builder.h"
#include "model/obj_reader.h"
#include "model/xom_model.h"
#include "preview/model_preview.h"
#include "preview/picture_encoding.h"

namespace brimwell {
namespace {

// Only the last dot counts and a leading dot is no extension: "a.b.obj" gives "a.b", ".obj" stays
// ".obj".
std::string withoutExtension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

Result<SourceModel> readSourceModel(FileSystem& fs, const std::string& path) {
  auto kind = fs.query(path);
  if (!kind) return kind.status();
  if (*kind != PathKind::File) return Status::failure(path + " is not a file.");
  // Extensions match without regard to ASCII case, so "Hat.OBJ" is read as OBJ; a missing path or
  // a folder fails before any reader runs.
  if (endsWithIgnoringAsciiCase(path, ".obj")) return readObjModel(fs, path);
  if (endsWithIgnoringAsciiCase(path, ".gltf") || endsWithIgnoringAsciiCase(path, ".glb"))
    return readGltfModel(fs, path);
  return Status::failure(path + " is not a model Brimwell can make a hat from: export it from your 3D program as "
                                "Wavefront OBJ (.obj, with its .mtl) or glTF 2.0 (.gltf or .glb).");
}

}  // namespace

static Result<MadeHat> makeHatOrThrow(FileSystem& fs, const Locations& where, const std::string& modelPath,
                                      std::string name, bool replace);

Result<MadeHat> makeHat(FileSystem& fs, const Locations& where, const std::string& modelPath, std::string name,
                        bool replace) {
  // The parsers are third-party code: whatever they throw on a hostile
  // file is a refusal, never an escape from the job.
  try {
    return makeHatOrThrow(fs, where, modelPath, std::move(name), replace);
  } catch (const std::exception& error) {
    return Status::failure(std::string(fileNameOf(modelPath)) + ": " + unexpectedErrorText(error));
  }
}

static Result<HatDraft> draftHatOrThrow(FileSystem& fs, const std::string& modelPath, std::string name) {
  // With no name given, "Crown.glb" yields "Crown", and the catalogue file name is made from
  // "Crown.xom".
  if (name.empty()) name = withoutExtension(fileNameOf(modelPath));
  const std::string fileName = catalogueName(name + ".xom");
  if (std::string why = catalogueNameProblem(fileName); !why.empty())
    return Status::failure("The hat can't be named \"" + name + "\": " + why + ". Give another with --name.");

  auto source = readSourceModel(fs, modelPath);
  if (!source) return source.status();
  // The hat is built under Extract of the catalogue file name, the same call the install run uses
  // to get a hat name from a selection entry.
  auto built = buildHat(fs, std::move(*source), Extract(fileName));
  if (!built) return built.status();
  auto bytes = writeHatModel(built->hat);
  if (!bytes)
    return Status::failure(std::string(fileNameOf(modelPath)) + " could not be made a hat: " + bytes.message());
  // Checked as every hat is before it enters the catalogue.
  auto model = readXomModel(*bytes, fileName, XomRead::Check);
  if (!model) return model.status();

  HatDraft draft;
  draft.fileName = fileName;
  draft.bytes = std::move(*bytes);
  MadeHat& made = draft.counts;
  // meshes counts every surface, but only surfaces with a picture add a size, so pictureSizes can
  // be shorter than meshes.
  made.meshes = built->hat.surfaces.size();
  made.triangles = built->triangles;
  made.vertices = built->vertices;
  for (const HatSurface& s : built->hat.surfaces)
    if (s.picture)
      made.pictureSizes.push_back(std::to_string(s.picture->width) + "x" + std::to_string(s.picture->height));
  made.notes = std::move(built->notes);
  return draft;
}

Result<HatDraft> draftHat(FileSystem& fs, const std::string& modelPath, std::string name) {
  try {
    return draftHatOrThrow(fs, modelPath, std::move(name));
  } catch (const std::exception& error) {
    return Status::failure(std::string(fileNameOf(modelPath)) + ": " + unexpectedErrorText(error));
  }
}

static Result<MadeHat> makeHatOrThrow(FileSystem& fs, const Locations& where, const std::string& modelPath,
                                      std::string name, bool replace) {
  // Reading, building and drawing all happen before the lock is taken; only the catalogue check
  // and the commit run under it.
  auto draft = draftHatOrThrow(fs, modelPath, std::move(name));
  if (!draft) return draft.status();
  const std::string& fileName = draft->fileName;
  auto drawn = drawModel(draft->bytes, fileName);
  if (!drawn) return drawn.status();
  auto jpeg = encodePicture(*drawn, PictureFileType::Jpeg);
  if (!jpeg) return jpeg.status();
  MadeHat made = std::move(draft->counts);
  std::string bytes = std::move(draft->bytes);

  // An install run reads the catalogue's models: never change them under it.
  auto lock = lockRun(fs, Locations{where.appDir, {}});
  if (!lock) return lock.status();
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) return catalogue.status();
  std::string catalogueFile = fileName;
  auto known = std::find_if(catalogue->begin(), catalogue->end(),
                            [&](const CatalogueEntry& e) { return sameCatalogueName(e.fileName, fileName); });
  // A match by sameCatalogueName with replace set makes the existing entry's own file name the
  // target, so that file is overwritten rather than a second one added beside it.
  if (known != catalogue->end()) {
    if (!replace)
      return Status::failure("The catalogue already has a hat " + known->fileName +
                             "; it was kept. Give another name with --name, or --replace to replace it.");
    catalogueFile = known->fileName;
  }
  made.model = where.catalogueModel(catalogueFile);
  made.preview = where.cataloguePreview(Extract(catalogueFile));
  // Without replace, a leftover preview refuses the run even when no model stands beside it; with
  // replace, both files are staged over whatever is there.
  if (!replace) {
    auto previewKind = fs.query(made.preview);
    if (!previewKind) return previewKind.status();
    if (*previewKind != PathKind::Missing)
      return Status::failure("The catalogue already has a preview " + made.preview +
                             "; it was kept. Give another name with --name, or --replace to replace it.");
  }
  // The preview first, so that the model never stands in the catalogue
  // without it.
  StagedReplacement staged(fs);
  staged.write(made.preview, std::move(*jpeg));
  staged.write(made.model, std::move(bytes));
  // A failed commit returns its status unchanged and no counts are reported.
  if (Status s = commitJob(staged, where, JobFolder::Catalogue); !s) return s;
  return made;
}

std::string madeHatCounts(const MadeHat& made) {
  // The singular is used only for exactly 1: 0 gives "0 meshes".
  auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = counted(made.meshes, "mesh", "meshes") + ", " + counted(made.triangles, "triangle", "triangles") +
                     ", " + counted(made.vertices, "vertex", "vertices");
  text += ", " + counted(made.pictureSizes.size(), "picture", "pictures");
  // Two pictures of 256x256 and 512x512 give "2 pictures (256x256, 512x512)"; with none, no
  // parentheses are added.
  for (std::size_t i = 0; i < made.pictureSizes.size(); ++i) text += (i == 0 ? " (" : ", ") + made.pictureSizes[i];
  if (!made.pictureSizes.empty()) text += ")";
  return text;
}

std::string madeHatText(const MadeHat& made) {
  return "Made " + std::string(fileNameOf(made.model)) + " (" + madeHatCounts(made) + ") in " +
         std::string(folderOf(made.model)) + ", with its preview " + std::string(fileNameOf(made.preview));
}

}  // namespace brimwell
