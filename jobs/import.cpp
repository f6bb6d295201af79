// Import of model files, folders and hat packs into custom_hats: what each
// source gives, the model check, same-name rules and --replace, and each file
// written safely, preview and placement before the model.
#include "jobs/import.h"

#include <algorithm>

#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "game/model_check.h"
#include "jobs/run_lock.h"
#include "game/placement.h"
#include "catalogue/catalogue.h"
#include "catalogue/hat_name.h"
#include "model/xom_model.h"

namespace brimwell {
namespace {

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && equalsIgnoringAsciiCase(name.substr(name.size() - ending.size()), ending);
}

std::string folderOf(const std::string& path) { return path.substr(0, path.size() - fileNameOf(path).size()); }

// The preview beside a model: "<folder><hat name>.jpg".
std::string previewBeside(const std::string& model) { return folderOf(model) + Extract(fileNameOf(model)) + ".jpg"; }

struct Planner {
  FileSystem& fs;
  const Locations& where;
  std::vector<CatalogueEntry> catalogue;
  ImportPlan plan;
  std::vector<std::string> otherFiles;  // not models: refused unless they are a model's preview

  void addModel(const std::string& path) {
    const std::string name(fileNameOf(path));
    auto taken = std::find_if(plan.models.begin(), plan.models.end(),
                              [&](const ImportCandidate& c) { return equalsIgnoringAsciiCase(c.fileName, name); });
    if (taken != plan.models.end()) {
      if (taken->source != path)
        plan.problems.push_back(path + " has the same name as " + taken->source + "; only the first was taken.");
      return;
    }
    ImportCandidate candidate{path, {}, name, ImportState::New, {}};
    auto known = std::find_if(catalogue.begin(), catalogue.end(),
                              [&](const CatalogueEntry& e) { return equalsIgnoringAsciiCase(e.fileName, name); });
    if (known != catalogue.end()) {
      candidate.fileName = known->fileName;
      auto same = filesHaveSameBytes(fs, path, where.catalogueModel(known->fileName));
      if (!same) {
        plan.problems.push_back(same.message());
        return;
      }
      candidate.state = *same ? ImportState::SameBytes : ImportState::OtherBytes;
    }
    // A file that is not a model would only make the game fail later.
    if (candidate.state != ImportState::SameBytes) {
      if (Status model = checkModelFile(fs, path); !model) {
        plan.problems.push_back(model.message());
        return;
      }
    }
    const std::string preview = previewBeside(path);
    if (auto kind = fs.query(preview); kind && *kind == PathKind::File) {
      candidate.sourcePreview = preview;
      // The hat's name may lead to a picture another model brought.
      const std::string kept = where.cataloguePreview(Extract(candidate.fileName));
      auto there = fs.query(kept);
      auto same = there && *there != PathKind::Missing ? filesHaveSameBytes(fs, preview, kept) : Result<bool>(false);
      if (!there || !same) {
        plan.problems.push_back(!there ? there.message() : same.message());
        return;
      }
      if (*there != PathKind::Missing) candidate.previewState = *same ? ImportState::SameBytes : ImportState::OtherBytes;
    }
    plan.models.push_back(std::move(candidate));
  }

  // Every hat of a pack, by the rules of a model file; a pack that is not
  // safe to unpack as a whole gives none.
  void addPack(const std::string& path) {
    auto hats = readHatPack(fs, path);
    if (!hats) {
      plan.problems.push_back(hats.message());
      return;
    }
    for (PackedHat& hat : *hats) {
      const std::string source = path + " (" + hat.entry + ")";
      auto taken = std::find_if(plan.models.begin(), plan.models.end(),
                                [&](const ImportCandidate& c) { return equalsIgnoringAsciiCase(c.fileName, hat.fileName); });
      if (taken != plan.models.end()) {
        plan.problems.push_back(source + " has the same name as " + taken->source + "; only the first was taken.");
        continue;
      }
      ImportCandidate candidate{source, {}, hat.fileName, ImportState::New, {}};
      auto known = std::find_if(catalogue.begin(), catalogue.end(),
                                [&](const CatalogueEntry& e) { return equalsIgnoringAsciiCase(e.fileName, hat.fileName); });
      if (known != catalogue.end()) {
        candidate.fileName = known->fileName;
        auto current = readWholeFile(fs, where.catalogueModel(known->fileName));
        if (!current) {
          plan.problems.push_back(current.message());
          continue;
        }
        candidate.state = *current == hat.model ? ImportState::SameBytes : ImportState::OtherBytes;
      }
      if (candidate.state != ImportState::SameBytes) {
        if (auto model = readXomModel(hat.model, source, XomRead::Check); !model) {
          plan.problems.push_back(model.message());
          continue;
        }
        if (hat.placement) {
          if (auto placement = parsePlacement(*hat.placement, source + " placement"); !placement) {
            plan.problems.push_back(placement.message());
            continue;
          }
        }
      }
      if (hat.preview) {
        candidate.sourcePreview = hat.entry;
        // The hat's name may lead to a picture another model brought.
        const std::string kept = where.cataloguePreview(Extract(candidate.fileName));
        auto there = fs.query(kept);
        auto current = there && *there != PathKind::Missing ? readWholeFile(fs, kept) : Result<std::string>(std::string());
        if (!there || !current) {
          plan.problems.push_back(!there ? there.message() : current.message());
          continue;
        }
        if (*there != PathKind::Missing)
          candidate.previewState = *current == *hat.preview ? ImportState::SameBytes : ImportState::OtherBytes;
      }
      candidate.packed = std::make_shared<const PackedHat>(std::move(hat));
      plan.models.push_back(std::move(candidate));
    }
  }

  void addFolder(const std::string& folder) {
    auto listed = fs.list(folder);
    if (!listed) {
      plan.problems.push_back(listed.message());
      return;
    }
    std::vector<std::string> names;
    for (const DirEntry& e : *listed)
      if (e.isFile && endsWithIgnoringCase(e.name, ".xom")) names.push_back(e.name);
    if (names.empty()) {  // said, so that an import of the wrong folder is not taken for done
      plan.problems.push_back("The folder " + folder + " holds no hat models (.xom files), so nothing was taken from it.");
      return;
    }
    std::sort(names.begin(), names.end());
    std::string base = folder;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += kPathSeparator;
    for (const std::string& name : names) addModel(base + name);
  }

  void add(const std::string& path) {
    auto kind = fs.query(path);
    if (!kind) plan.problems.push_back(kind.message());
    else if (*kind == PathKind::Directory) addFolder(path);
    else if (*kind != PathKind::File) plan.problems.push_back(path + " does not exist.");
    else if (endsWithIgnoringCase(path, ".xom")) addModel(path);
    else if (isHatPackName(path)) addPack(path);
    else if (isOtherArchiveName(path)) plan.problems.push_back(std::string(kOtherArchiveText) + " (" + path + ").");
    else otherFiles.push_back(path);
  }
};

// The preview and the placement file first, so that a model never stands in
// the catalogue without them; each file is written whole or not at all.
Status importPacked(FileSystem& fs, const Locations& where, const ImportCandidate& c) {
  const PackedHat& hat = *c.packed;
  const std::string hatName = Extract(c.fileName);
  const std::pair<const std::optional<std::string>*, std::string> files[] = {
      {&hat.preview, where.cataloguePreview(hatName)},
      {&hat.placement, where.cataloguePlacement(hatName)},
  };
  for (const auto& [bytes, target] : files) {
    if (!*bytes || (bytes == &hat.preview && c.previewState == ImportState::SameBytes)) continue;
    if (Status s = checkNotReadOnly(fs, target); !s) return s;
    if (Status s = writeFileSafely(fs, target, {**bytes}); !s) return s;
  }
  if (c.state == ImportState::SameBytes) return Status::success();
  const std::string target = where.catalogueModel(c.fileName);
  if (Status s = checkNotReadOnly(fs, target); !s) return s;
  return writeFileSafely(fs, target, {hat.model});
}

Status importOne(FileSystem& fs, const Locations& where, const ImportCandidate& c) {
  if (c.packed) return importPacked(fs, where, c);
  // The preview first, so that a model never stands in the catalogue
  // without the picture it came with.
  if (!c.sourcePreview.empty() && c.previewState != ImportState::SameBytes) {
    const std::string target = where.cataloguePreview(Extract(c.fileName));
    if (Status s = checkNotReadOnly(fs, target); !s) return s;
    if (Status s = copyFileSafely(fs, c.sourcePreview, target); !s) return s;
  }
  if (c.state == ImportState::SameBytes) return Status::success();
  const std::string target = where.catalogueModel(c.fileName);
  if (Status s = checkNotReadOnly(fs, target); !s) return s;
  return copyFileSafely(fs, c.source, target);
}

// "\"Halo.xom\"", "preview …/custom_hats/Halo.jpg", or the two joined.
std::string filesToReplaceText(const Locations& where, const ImportCandidate& c) {
  std::string files;
  if (c.state == ImportState::OtherBytes) files = "\"" + c.fileName + "\"";
  if (c.previewState == ImportState::OtherBytes)
    files += (files.empty() ? "preview " : " and a different preview ") + where.cataloguePreview(Extract(c.fileName));
  return files;
}

}  // namespace

ImportPlan planImport(FileSystem& fs, const Locations& where, const std::vector<std::string>& paths) {
  Planner planner{fs, where, {}, {}, {}};
  if (auto catalogue = loadCatalogue(fs, where)) planner.catalogue = std::move(*catalogue);
  else planner.plan.problems.push_back(catalogue.message());
  if (!planner.plan.problems.empty()) return std::move(planner.plan);
  for (const std::string& path : paths) planner.add(path);
  // A picture given together with its model is the model's preview.
  for (const std::string& other : planner.otherFiles) {
    const bool preview = std::any_of(planner.plan.models.begin(), planner.plan.models.end(),
                                     [&](const ImportCandidate& c) { return c.sourcePreview == other; });
    if (!preview) planner.plan.refused.push_back(other);
  }
  return std::move(planner.plan);
}

ImportOutcome runImport(FileSystem& fs, const Locations& where, const ImportPlan& plan,
                        const ReplaceQuestion& replace) {
  ImportOutcome outcome;
  // An install run reads the catalogue's models: never change them under it.
  auto lock = lockRun(fs, Locations{where.appDir, {}});
  if (!lock) {
    outcome.failures.push_back(lock.message());
    return outcome;
  }
  for (const ImportCandidate& c : plan.models) {
    if (replacesCatalogueFile(c) && !(replace && replace(c))) {
      outcome.declined.push_back(c.fileName);
      continue;
    }
    if (Status s = alreadyInCatalogue(c) ? Status::success() : importOne(fs, where, c); !s) {
      outcome.failures.push_back(c.source + " could not be added: " + s.message());
      continue;
    }
    outcome.ready.push_back(c.fileName);
  }
  return outcome;
}

std::string refusedFilesText(const std::vector<std::string>& refused) {
  std::string text = "These files are not hat models (.xom), so they were not added:";
  for (const std::string& path : refused) text += "\n- " + path;
  return text;
}

bool replacesCatalogueFile(const ImportCandidate& candidate) {
  return candidate.state == ImportState::OtherBytes || candidate.previewState == ImportState::OtherBytes;
}

bool alreadyInCatalogue(const ImportCandidate& candidate) {
  return candidate.state == ImportState::SameBytes &&
         (candidate.sourcePreview.empty() || candidate.previewState == ImportState::SameBytes);
}

std::string replaceQuestionText(const Locations& where, const ImportCandidate& candidate) {
  const bool model = candidate.state == ImportState::OtherBytes;
  const bool preview = candidate.previewState == ImportState::OtherBytes;
  const std::string with = model && preview ? "them with " + candidate.source + " and " + candidate.sourcePreview
                           : model          ? "it with " + candidate.source
                                            : "it with " + candidate.sourcePreview;
  return "The catalogue already has a different " + filesToReplaceText(where, candidate) + ".\n\nReplace " + with + "?";
}

std::string keptFilesText(const Locations& where, const ImportCandidate& candidate) {
  return "The catalogue already has a different " + filesToReplaceText(where, candidate) + "; it was kept, and " +
         candidate.source + " was not added.";
}

}  // namespace brimwell
