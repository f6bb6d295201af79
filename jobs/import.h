#pragma once
// Bringing hat files into the catalogue: files dropped on the window, picked
// with "Import hat files..." or named to `brimwell-cli import`. Each model file
// (.xom) is copied into custom_hats together with its preview picture and
// its placement file (named after its hat name beside it, ".jpg" in any
// letter case); a folder contributes the model files it holds at any depth,
// as a pack does. Planning reads only; the import compares with the
// catalogue again under the run lock and writes each file safely.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "game/locations.h"
#include "catalogue/hat_pack.h"

namespace brimwell {

// What to do about a model file that is not whole, said after what is wrong.
inline constexpr const char* kGetTheHatAgain = "Get the hat again from where it came, and import the new copy.";

enum class ImportState {
  New,         // the catalogue has no file of that name
  SameBytes,   // the catalogue already has it as it is: nothing to copy
  OtherBytes,  // the catalogue has another file of that name: replace only when asked to
};

struct ImportCandidate {
  std::string source;           // the model file to import
  std::string sourcePreview;    // its preview beside it; empty when there is none
  std::string fileName;         // its name in the catalogue (the catalogue's spelling if it has one)
  std::string sourcePlacement;  // its placement file beside it; empty when there is none
  ImportState state = ImportState::New;
  // A hat from a pack (source then names the pack and the entry): its
  // files are written from these bytes.
  std::shared_ptr<const PackedHat> packed;
  // The catalogue's preview of the same hat name, against sourcePreview
  // (New when there is none to bring). Another hat's picture of other bytes
  // is replaced only when asked to, like a model.
  ImportState previewState = ImportState::New;
  // The same for the placement file: never replaced with other bytes unless asked to.
  ImportState placementState = ImportState::New;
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
  // Every candidate as the import found it under the run lock, in order.
  std::vector<ImportCandidate> checked;
  std::vector<std::string> ready;     // catalogue names to select, in order (imported or already there)
  std::vector<std::string> declined;  // other bytes (model or preview), not replaced
  std::vector<std::string> failures;  // one sentence per model that could not be imported
};

// Holding the run lock of the program's folder (refused while a run holds
// it), compares each candidate with the catalogue as it is now and copies
// its preview, placement file and then model where needed, all the hats in
// one job: every one of them goes in, or none (a batch of thousands is
// split into jobs of whole hats, as one journal holds only so many files).
ImportOutcome runImport(FileSystem& fs, const Locations& where, const ImportPlan& plan, const ReplaceQuestion& replace);

// "These files are not hat models (.xom), so they were not added:" and the
// list ("This file is not a hat model..." for one).
std::string refusedFilesText(const std::vector<std::string>& refused);

// The question asked before a catalogue file is replaced.
std::string replaceQuestionText(const Locations& where, const ImportCandidate& candidate);

// What is said of a candidate that was not imported for want of a yes:
// "The catalogue already has a different … ; it was kept."
std::string keptFilesText(const Locations& where, const ImportCandidate& candidate);

// What is said of a candidate the import took: "Added: Fez.v2.xom (with its
// preview and placement)", "Replaced: …" or "Already in the catalogue: …".
std::string importedText(const ImportCandidate& candidate);

}  // namespace brimwell
