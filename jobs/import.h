#pragma once
// Bringing hat files into the catalogue: files dropped on the window, picked
// with "Add hat files..." or named to `brimwell-cli import`. Each model file
// (.xom) is copied into custom_hats together with its preview picture (the
// .jpg named after its hat name beside it); a folder contributes the model
// files it holds. Planning reads only; importing writes each file safely.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "game/locations.h"
#include "catalogue/hat_pack.h"

namespace brimwell {

enum class ImportState {
  New,         // the catalogue has no file of that name
  SameBytes,   // the catalogue already has it as it is: nothing to copy
  OtherBytes,  // the catalogue has another file of that name: replace only when asked to
};

struct ImportCandidate {
  std::string source;         // the model file to import
  std::string sourcePreview;  // its preview beside it; empty when there is none
  std::string fileName;       // its name in the catalogue (the catalogue's spelling if it has one)
  ImportState state = ImportState::New;
  // A hat from a pack (source then names the pack and the entry): its
  // files are written from these bytes.
  std::shared_ptr<const PackedHat> packed;
  // The catalogue's preview of the same hat name, against sourcePreview
  // (New when there is none to bring). Another hat's picture of other bytes
  // is replaced only when asked to, like a model.
  ImportState previewState = ImportState::New;
};

// Whether importing the candidate would replace a catalogue file of other bytes.
bool replacesCatalogueFile(const ImportCandidate& candidate);
// Whether the catalogue has the candidate's files as they are already.
bool alreadyInCatalogue(const ImportCandidate& candidate);

struct ImportPlan {
  std::vector<ImportCandidate> models;  // in the order given, folders' files by name
  std::vector<std::string> refused;     // files that are not model files
  std::vector<std::string> problems;    // paths that could not be looked at or are no models, and why
};

ImportPlan planImport(FileSystem& fs, const Locations& where, const std::vector<std::string>& paths);

// Asked once for each candidate that replacesCatalogueFile: true replaces.
using ReplaceQuestion = std::function<bool(const ImportCandidate&)>;

struct ImportOutcome {
  std::vector<std::string> ready;     // catalogue names to select, in order (imported or already there)
  std::vector<std::string> declined;  // other bytes (model or preview), not replaced
  std::vector<std::string> failures;  // one sentence per model that could not be imported
};

// Copies the preview and then the model of each candidate that needs it,
// holding the run lock of the program's folder (refused while a run holds it).
ImportOutcome runImport(FileSystem& fs, const Locations& where, const ImportPlan& plan,
                        const ReplaceQuestion& replace);

// "These files are not hat models (.xom), so they were not added:" and the list.
std::string refusedFilesText(const std::vector<std::string>& refused);

// The question asked before a catalogue file is replaced.
std::string replaceQuestionText(const Locations& where, const ImportCandidate& candidate);

// What is said of a candidate that was not imported for want of a yes:
// "The catalogue already has a different … ; it was kept."
std::string keptFilesText(const Locations& where, const ImportCandidate& candidate);

}  // namespace brimwell
