// Import of model files, folders and hat packs into custom_hats: what each
// source gives, the model and placement checks, the name rule, same-name
// rules and --replace, and the files of all the hats written as one job.
// What the catalogue holds is compared again under the run lock, so that
// two imports at once never replace each other's hats.
#include "jobs/import.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_name.h"
#include "catalogue/hat_name.h"
#include "fileio/ascii_text.h"
#include "fileio/file_ops.h"
#include "fileio/paths.h"
#include "game/model_check.h"
#include "fileio/staged_replacement.h"
#include "game/placement.h"
#include "jobs/run_journal.h"
#include "jobs/run_lock.h"
#include "model/xom_model.h"
#include "platform/file_names.h"

namespace brimwell {
namespace {

// Folders below a folder that is imported, as deep as a pack's are read.
constexpr int kFolderDepthLimit = 16;

std::string folderOf(const std::string& path) { return path.substr(0, path.size() - fileNameOf(path).size()); }

// Where a hat's preview or placement file in a folder is looked up: its
// ending and its hat name as the file system compares names (in form C).
std::string companionKey(std::string_view ending, std::string_view hat) {
  return std::string(ending) + '\0' + fileNameKey(catalogueName(hat));
}

// What macOS leaves beside files on other disks: never hats.
bool isMacCompanion(std::string_view name) {
  return name.rfind("._", 0) == 0 || name == ".DS_Store" || name == "__MACOSX";
}

// Where a candidate's file comes from: a loose file, or bytes from a pack.
struct Source {
  std::string path;
  const std::string* bytes = nullptr;
};

// Compares the catalogue's files with a candidate's, reading each pair once
// in a pass: models of one hat name share a preview and a placement file.
// A file the job in hand is to write counts as written already, so that two
// hats of one hat name never both write their picture.
class Comparer {
 public:
  Comparer(FileSystem& fs) : fs_(fs) {}

  Result<ImportState> state(const std::string& target, const Source& source) {
    if (auto planned = pendingIndex_.find(target)) return sameSources(pending_[*planned].second, source);
    const auto key = std::make_pair(target, source.bytes ? static_cast<const void*>(source.bytes) : nullptr);
    if (source.bytes) {
      if (auto known = seen_.find(key); known != seen_.end()) return known->second;
    }
    auto kind = fs_.query(target);
    if (!kind) return kind.status();
    ImportState found = ImportState::New;
    if (*kind != PathKind::Missing) {
      if (source.bytes) {
        auto same = fileHoldsBytes(fs_, target, *source.bytes);
        if (!same) return same.status();
        found = *same ? ImportState::SameBytes : ImportState::OtherBytes;
      } else {
        auto same = filesHaveSameBytes(fs_, source.path, target);
        if (!same) return same.status();
        found = *same ? ImportState::SameBytes : ImportState::OtherBytes;
      }
    }
    if (source.bytes) seen_[key] = found;
    return found;
  }

  // The job in hand is to write `source` at `target`.
  void plan(const std::string& target, const Source& source) {
    if (auto planned = pendingIndex_.find(target)) {
      pending_[*planned].second = source;
      return;
    }
    pendingIndex_.add(target, pending_.size());
    pending_.emplace_back(target, source);
  }

  // The job was committed (the catalogue now has those bytes there), or not.
  void committed(bool written) {
    if (written)
      for (const auto& [target, source] : pending_)
        if (source.bytes) seen_[{target, source.bytes}] = ImportState::SameBytes;
    pending_.clear();
    pendingIndex_ = CatalogueNameIndex();
  }

 private:
  Result<ImportState> sameSources(const Source& a, const Source& b) {
    Result<bool> same = false;
    if (a.bytes && b.bytes)
      same = a.bytes == b.bytes || *a.bytes == *b.bytes;
    else if (a.bytes || b.bytes)
      same = fileHoldsBytes(fs_, a.bytes ? b.path : a.path, a.bytes ? *a.bytes : *b.bytes);
    else
      same = a.path == b.path ? Result<bool>(true) : filesHaveSameBytes(fs_, a.path, b.path);
    if (!same) return same.status();
    return *same ? ImportState::SameBytes : ImportState::OtherBytes;
  }

  FileSystem& fs_;
  std::map<std::pair<std::string, const void*>, ImportState> seen_;
  std::vector<std::pair<std::string, Source>> pending_;  // target, what goes there
  CatalogueNameIndex pendingIndex_;                      // the targets, as the file system compares them
};

Source modelSource(const ImportCandidate& c) {
  return c.packed ? Source{{}, &c.packed->model} : Source{c.source, nullptr};
}
Source previewSource(const ImportCandidate& c) {
  return c.packed ? Source{{}, c.packed->preview.get()} : Source{c.sourcePreview, nullptr};
}
Source placementSource(const ImportCandidate& c) {
  return c.packed ? Source{{}, c.packed->placement.get()} : Source{c.sourcePlacement, nullptr};
}
bool hasPreview(const ImportCandidate& c) { return c.packed ? c.packed->preview != nullptr : !c.sourcePreview.empty(); }
bool hasPlacement(const ImportCandidate& c) {
  return c.packed ? c.packed->placement != nullptr : !c.sourcePlacement.empty();
}

// The catalogue's model files, found by name as the file system compares them.
class KnownModels {
 public:
  explicit KnownModels(std::vector<CatalogueEntry> catalogue) {
    for (CatalogueEntry& e : catalogue) add(std::move(e.fileName));
  }
  void add(std::string fileName) {
    index_.add(fileName, names_.size());
    names_.push_back(std::move(fileName));
  }
  // The catalogue's spelling of the name, when it has the file.
  std::optional<std::string> find(std::string_view fileName) const {
    if (auto at = index_.find(fileName)) return names_[*at];
    return std::nullopt;
  }

 private:
  std::vector<std::string> names_;
  CatalogueNameIndex index_;
};

// The candidate's states against the catalogue as it is now, and the
// catalogue's spelling of its name when it has that hat under another one.
Status compareWithCatalogue(const Locations& where, const KnownModels& catalogue, Comparer& comparer,
                            ImportCandidate& c) {
  c.state = c.previewState = c.placementState = ImportState::New;
  if (auto known = catalogue.find(c.fileName)) {
    c.fileName = *known;
    auto state = comparer.state(where.catalogueModel(c.fileName), modelSource(c));
    if (!state) return state.status();
    c.state = *state;
  }
  const std::string hat = Extract(c.fileName);
  if (hasPreview(c)) {
    auto state = comparer.state(where.cataloguePreview(hat), previewSource(c));
    if (!state) return state.status();
    c.previewState = *state;
  }
  if (hasPlacement(c)) {
    auto state = comparer.state(where.cataloguePlacement(hat), placementSource(c));
    if (!state) return state.status();
    c.placementState = *state;
  }
  return Status::success();
}

// What must hold of the files the import would write: a model the game can
// load and a placement file that reads.
Status checkContent(FileSystem& fs, const ImportCandidate& c) {
  if (c.state != ImportState::SameBytes) {
    if (c.packed) {
      if (auto model = readXomModel(c.packed->model, c.source, XomRead::Check); !model)
        return Status::failure(model.message() + ". " + kGetTheHatAgain);
    } else if (auto problem = modelFileProblem(fs, c.source); !problem) {
      return problem.status();
    } else if (!problem->empty()) {
      return Status::failure(*problem + ". " + kGetTheHatAgain);
    }
  }
  if (hasPlacement(c) && c.placementState != ImportState::SameBytes) {
    std::string text;
    if (c.packed) {
      text = *c.packed->placement;
    } else {
      auto read = readWholeFile(fs, c.sourcePlacement, kPlacementFileCap);
      if (!read) return read.status();
      text = std::move(*read);
    }
    if (auto placement = parsePlacement(text, c.packed ? c.source + " placement" : c.sourcePlacement); !placement)
      return placement.status();
  }
  return Status::success();
}

struct Planner {
  FileSystem& fs;
  const Locations& where;
  KnownModels catalogue;
  Comparer comparer;
  ImportPlan plan;
  std::vector<std::string> otherFiles;  // not models: refused unless they are a model's preview or placement
  // Each folder's files, listed once, by ending and hat name as isHatFile pairs them.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> folders;
  CatalogueNameIndex takenNames;  // plan.models by file name

  // The file beside `model` named "<hat name><ending>", its ending in any
  // letter case ("Fez.JPG" on every system), or "" when there is none.
  std::string besideModel(const std::string& model, std::string_view ending) {
    const std::string folder = folderOf(model);
    const std::string hat = Extract(fileNameOf(model));
    const std::string exact = folder + hat + std::string(ending);
    if (auto kind = fs.query(exact); kind && *kind == PathKind::File) return exact;
    auto listing = folders.find(folder);
    if (listing == folders.end()) {
      auto listed = fs.list(folder.empty() ? "." : folder);
      std::map<std::string, std::vector<std::string>> byHat;
      if (listed)
        for (const DirEntry& e : *listed)
          for (std::string_view companion : {std::string_view(".jpg"), std::string_view(".placement")})
            if (e.isFile && endsWithIgnoringAsciiCase(e.name, companion))
              byHat[companionKey(companion, std::string_view(e.name).substr(0, e.name.size() - companion.size()))]
                  .push_back(e.name);
      listing = folders.emplace(folder, std::move(byHat)).first;
    }
    const auto files = listing->second.find(companionKey(ending, hat));
    if (files == listing->second.end()) return "";
    for (const std::string& name : files->second)
      if (sameCatalogueName(std::string_view(name).substr(0, name.size() - ending.size()), hat))
        return folder + name;
    return "";
  }

  const ImportCandidate* taken(const std::string& fileName) const {
    if (auto at = takenNames.find(fileName)) return &plan.models[*at];
    return nullptr;
  }

  // Checks the candidate and adds it, or says why not.
  void take(ImportCandidate candidate) {
    if (Status s = compareWithCatalogue(where, catalogue, comparer, candidate); !s) {
      plan.problems.push_back(s.message());
      return;
    }
    if (Status s = checkContent(fs, candidate); !s) {
      plan.problems.push_back(s.message());
      return;
    }
    takenNames.add(candidate.fileName, plan.models.size());
    plan.models.push_back(std::move(candidate));
  }

  void addModel(const std::string& path) {
    const std::string name = catalogueName(fileNameOf(path));
    if (const ImportCandidate* first = taken(name)) {
      if (first->source != path)
        plan.problems.push_back(path + " has the same name as " + first->source + "; only the first was taken.");
      return;
    }
    if (std::string why = catalogueNameProblem(name); !why.empty()) {
      plan.problems.push_back(path + " was not added: " + why);
      return;
    }
    ImportCandidate candidate;
    candidate.source = path;
    candidate.fileName = name;
    candidate.sourcePreview = besideModel(path, ".jpg");
    candidate.sourcePlacement = besideModel(path, ".placement");
    take(std::move(candidate));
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
      if (const ImportCandidate* first = taken(hat.fileName)) {
        plan.problems.push_back(source + " has the same name as " + first->source + "; only the first was taken.");
        continue;
      }
      ImportCandidate candidate;
      candidate.source = source;
      candidate.fileName = hat.fileName;
      if (hat.preview) candidate.sourcePreview = hat.entry;
      if (hat.placement) candidate.sourcePlacement = hat.entry;
      candidate.packed = std::make_shared<const PackedHat>(std::move(hat));
      take(std::move(candidate));
    }
  }

  // The model files of the folder and of the folders below it, by path.
  bool collect(const std::string& folder, int depth, std::vector<std::string>& models) {
    auto listed = fs.list(folder);
    if (!listed) {
      plan.problems.push_back(listed.message());
      return false;
    }
    std::string base = folder;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += kPathSeparator;
    std::vector<DirEntry> entries = std::move(*listed);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const DirEntry& e : entries) {
      if (e.name == "." || e.name == ".." || isMacCompanion(e.name)) continue;
      if (e.isFile) {
        if (endsWithIgnoringAsciiCase(e.name, ".xom")) models.push_back(base + e.name);
        continue;
      }
      if (depth >= kFolderDepthLimit) continue;
      if (auto kind = fs.query(base + e.name); kind && *kind == PathKind::Directory)
        if (!collect(base + e.name, depth + 1, models)) return false;
    }
    return true;
  }

  void addFolder(const std::string& folder) {
    std::vector<std::string> models;
    if (!collect(folder, 0, models)) return;
    if (models.empty()) {  // said, so that an import of the wrong folder is not taken for done
      plan.problems.push_back("The folder " + folder +
                              " holds no hat models (.xom files), so nothing was taken from it.");
      return;
    }
    for (const std::string& model : models) addModel(model);
  }

  void add(const std::string& path) {
    auto kind = fs.query(path);
    if (!kind)
      plan.problems.push_back(kind.message());
    else if (*kind == PathKind::Directory)
      addFolder(path);
    else if (*kind != PathKind::File)
      plan.problems.push_back(path + " does not exist.");
    else if (endsWithIgnoringAsciiCase(path, ".xom"))
      addModel(path);
    else if (isHatPackName(path))
      addPack(path);
    else if (isOtherArchiveName(path))
      plan.problems.push_back(std::string(kOtherArchiveText) + " (" + path + ").");
    else
      otherFiles.push_back(path);
  }
};

// The journal of one job lists every file it writes, and the next run reads
// it back only up to a size: a batch of more hats than fits one journal
// (thousands) is committed as several jobs, each hat whole within one.
constexpr std::size_t kJobJournalBudget = 768u << 10;
// What a file's three lines in the journal may take beside three times its name.
constexpr std::size_t kJournalLinesBeside = 200;

// The hats of one import (a pack, or a batch of files) go into the
// catalogue as one job: all of them or none, so that a run killed or
// failing halfway never leaves some hats new and some old. Each hat's model,
// preview and placement file are in it together, so that the next install
// never places an old model with a new placement, and the preview and the
// placement file are replaced before their model, so that a model never
// stands in the catalogue without them.
class ImportJob {
 public:
  ImportJob(FileSystem& fs, const Locations& where, Comparer& comparer)
      : fs_(fs), where_(where), comparer_(comparer) {}

  // The candidate's files that differ from the catalogue's (or from what
  // this job writes there already) become part of the job.
  void add(const ImportCandidate& c) {
    const std::string hat = Extract(c.fileName);
    const struct {
      bool present;
      ImportState state;
      Source source;
      std::string target;
      Check check;
    } files[] = {
        {hasPreview(c), c.previewState, previewSource(c), where_.cataloguePreview(hat), Check::None},
        {hasPlacement(c), c.placementState, placementSource(c), where_.cataloguePlacement(hat), Check::Placement},
        {true, c.state, modelSource(c), where_.catalogueModel(c.fileName), Check::Model},
    };
    for (const auto& f : files) {
      if (!f.present || f.state == ImportState::SameBytes) continue;
      // A later hat's bytes for the same file (its owner said yes to
      // replacing them) take the place of the earlier hat's.
      comparer_.plan(f.target, f.source);
      const std::string described = f.check == Check::Placement ? c.sourcePlacement : std::string(fileNameOf(c.source));
      if (auto known = filesIndex_.find(f.target)) {
        files_[*known].source = f.source;
        files_[*known].described = described;
        continue;
      }
      filesIndex_.add(f.target, files_.size());
      files_.push_back({f.target, f.source, f.check, described});
      journalSize_ += 3 * fileNameOf(f.target).size() + kJournalLinesBeside;
    }
    ++hats_;
  }

  std::size_t hats() const { return hats_; }
  bool full() const { return journalSize_ >= kJobJournalBudget; }

  // Stages every file, then replaces them all with one journal. The job is
  // empty afterwards, whatever the outcome.
  Status commit() {
    StagedReplacement staged(fs_);
    for (const File& f : files_) {
      if (f.source.bytes) {
        staged.writeBorrowed(f.target, {*f.source.bytes});  // the pack holds them, checked
        continue;
      }
      // A loose file may change after its check: the staged copy is what
      // is checked again and what goes into the catalogue.
      StagedReplacement::StagedCheck check;
      if (f.check == Check::Placement)
        check = [this, described = f.described](const std::string& copy) -> Status {
          auto text = readWholeFile(fs_, copy, kPlacementFileCap);
          if (!text) return text.status();
          return parsePlacement(*text, described).status();
        };
      else if (f.check == Check::Model)
        check = [this, described = f.described](const std::string& copy) {
          return checkStagedModel(fs_, copy, described);
        };
      staged.copy(f.source.path, f.target, {}, {}, std::move(check));
    }
    const Status done = staged.empty() ? Status::success() : commitJob(staged, where_, JobFolder::Catalogue);
    comparer_.committed(done.ok());
    files_.clear();
    filesIndex_ = CatalogueNameIndex();
    journalSize_ = 0;
    hats_ = 0;
    return done;
  }

 private:
  enum class Check { None, Placement, Model };
  struct File {
    std::string target;
    Source source;
    Check check;
    std::string described;  // the source as a message names it
  };

  FileSystem& fs_;
  const Locations& where_;
  Comparer& comparer_;
  std::vector<File> files_;
  CatalogueNameIndex filesIndex_;  // files_ by target, as the file system compares names
  std::size_t journalSize_ = 0;
  std::size_t hats_ = 0;
};

// "\"Halo.xom\"", "preview …/custom_hats/Halo.jpg", "placement file …", joined.
std::string filesToReplaceText(const Locations& where, const ImportCandidate& c) {
  std::vector<std::string> files;
  if (c.state == ImportState::OtherBytes) files.push_back("\"" + c.fileName + "\"");
  if (c.previewState == ImportState::OtherBytes)
    files.push_back("preview " + where.cataloguePreview(Extract(c.fileName)));
  if (c.placementState == ImportState::OtherBytes)
    files.push_back("placement file " + where.cataloguePlacement(Extract(c.fileName)));
  std::string text;
  for (std::size_t i = 0; i < files.size(); ++i)
    text += (i == 0 ? "" : i + 1 == files.size() ? " and a different " : ", a different ") + files[i];
  return text;
}

}  // namespace

ImportPlan planImport(FileSystem& fs, const Locations& where, const std::vector<std::string>& paths) {
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) {
    ImportPlan refused;
    refused.problems.push_back(catalogue.message());
    return refused;
  }
  Planner planner{fs, where, KnownModels(std::move(*catalogue)), Comparer(fs), {}, {}, {}, {}};
  for (const std::string& path : paths) planner.add(path);
  // A picture or placement file given together with its model comes with it.
  std::set<std::string> companions;
  for (const ImportCandidate& c : planner.plan.models)
    if (!c.packed) companions.insert({c.sourcePreview, c.sourcePlacement});
  for (const std::string& other : planner.otherFiles)
    if (!companions.count(other)) planner.plan.refused.push_back(other);
  return std::move(planner.plan);
}

ImportOutcome runImport(FileSystem& fs, const Locations& where, const ImportPlan& plan,
                        const ReplaceQuestion& replace) {
  ImportOutcome outcome;
  // An install run reads the catalogue's models: never change them under it;
  // and another import may have changed the catalogue since the plan.
  auto lock = lockRun(fs, Locations{where.appDir, {}});
  if (!lock) {
    outcome.failures.push_back(lock.message());
    return outcome;
  }
  auto catalogue = loadCatalogue(fs, where);
  if (!catalogue) {
    outcome.failures.push_back(catalogue.message());
    return outcome;
  }
  KnownModels known(std::move(*catalogue));
  Comparer comparer(fs);
  ImportJob job(fs, where, comparer);
  // The names ready to select, in order, each with the job that brings it
  // (none for a hat the catalogue has already); a job that fails takes its
  // hats out again.
  std::vector<std::pair<std::string, std::optional<std::size_t>>> ready;
  std::vector<bool> jobDone;
  std::vector<std::string> jobSources;
  auto commit = [&] {
    if (job.hats() == 0) return;
    const std::size_t hats = job.hats();
    const Status s = job.commit();
    jobDone.push_back(s.ok());
    if (!s) {
      std::string sources;
      for (std::size_t i = 0; i < jobSources.size() && i < 3; ++i) sources += (i ? ", " : "") + jobSources[i];
      if (jobSources.size() > 3) sources += " and " + std::to_string(jobSources.size() - 3) + " more";
      outcome.failures.push_back(hats == 1 ? jobSources[0] + " could not be added: " + s.message()
                                           : "None of the " + std::to_string(hats) + " hats (" + sources +
                                                 ") was added: " + s.message());
    }
    jobSources.clear();
  };
  for (ImportCandidate c : plan.models) {
    if (Status s = compareWithCatalogue(where, known, comparer, c); !s) {
      outcome.failures.push_back(c.source + " could not be added: " + s.message());
      continue;
    }
    if (Status s = checkContent(fs, c); !s) {
      outcome.failures.push_back(s.message());
      continue;
    }
    outcome.checked.push_back(c);
    if (replacesCatalogueFile(c) && !(replace && replace(c))) {
      outcome.declined.push_back(c.fileName);
      continue;
    }
    if (alreadyInCatalogue(c)) {
      ready.emplace_back(c.fileName, std::nullopt);
      continue;
    }
    job.add(c);
    jobSources.push_back(c.source);
    if (c.state == ImportState::New) known.add(c.fileName);
    ready.emplace_back(c.fileName, jobDone.size());
    if (job.full()) commit();
  }
  commit();
  for (const auto& [fileName, jobNumber] : ready)
    if (!jobNumber || jobDone[*jobNumber]) outcome.ready.push_back(fileName);
  return outcome;
}

std::string refusedFilesText(const std::vector<std::string>& refused) {
  std::string text = refused.size() == 1 ? "This file is not a hat model (.xom), so it was not added:"
                                         : "These files are not hat models (.xom), so they were not added:";
  for (const std::string& path : refused) text += "\n- " + path;
  return text;
}

bool replacesCatalogueFile(const ImportCandidate& candidate) {
  return candidate.state == ImportState::OtherBytes || candidate.previewState == ImportState::OtherBytes ||
         candidate.placementState == ImportState::OtherBytes;
}

bool alreadyInCatalogue(const ImportCandidate& candidate) {
  return candidate.state == ImportState::SameBytes &&
         (!hasPreview(candidate) || candidate.previewState == ImportState::SameBytes) &&
         (!hasPlacement(candidate) || candidate.placementState == ImportState::SameBytes);
}

std::string replaceQuestionText(const Locations& where, const ImportCandidate& candidate) {
  std::vector<std::string> with;
  if (candidate.state == ImportState::OtherBytes) with.push_back(candidate.source);
  if (candidate.previewState == ImportState::OtherBytes)
    with.push_back(candidate.packed ? "its preview" : candidate.sourcePreview);
  if (candidate.placementState == ImportState::OtherBytes)
    with.push_back(candidate.packed ? "its placement file" : candidate.sourcePlacement);
  if (candidate.packed && candidate.state != ImportState::OtherBytes) with.back() += " from " + candidate.source;
  std::string list;
  for (std::size_t i = 0; i < with.size(); ++i) list += (i == 0 ? "" : i + 1 == with.size() ? " and " : ", ") + with[i];
  return "The catalogue already has a different " + filesToReplaceText(where, candidate) + ".\n\nReplace " +
         (with.size() == 1 ? "it" : "them") + " with " + list + "?";
}

std::string keptFilesText(const Locations& where, const ImportCandidate& candidate) {
  return "The catalogue already has a different " + filesToReplaceText(where, candidate) + "; it was kept, and " +
         candidate.source + " was not added.";
}

std::string importedText(const ImportCandidate& candidate) {
  const bool preview = hasPreview(candidate), placement = hasPlacement(candidate);
  const std::string with = preview && placement ? " (with its preview and placement)"
                           : preview            ? " (with its preview)"
                           : placement          ? " (with its placement)"
                                                : "";
  return std::string(alreadyInCatalogue(candidate)      ? "Already in the catalogue: "
                     : replacesCatalogueFile(candidate) ? "Replaced: "
                                                        : "Added: ") +
         candidate.fileName + with;
}

}  // namespace brimwell
