#pragma once
// Making a hat from a modder's 3D model (brimwell-cli make-hat): the model
// read (Wavefront OBJ with its materials, or glTF 2.0), made into the
// game's model format, checked by the reader as any hat is, drawn into its
// preview, and both written into the catalogue together under the run
// lock, safely. An existing hat of that name is kept unless replacing is
// asked for.

#include <cstddef>
#include <string>
#include <vector>

#include "fileio/file_system.h"
#include "fileio/status.h"
#include "game/locations.h"

namespace brimwell {

struct MadeHat {
  std::string model;    // the catalogue file written, e.g. ".../custom_hats/Box.xom"
  std::string preview;  // its preview
  std::size_t meshes = 0, triangles = 0, vertices = 0;
  std::vector<std::string> pictureSizes;  // "64x64", one per picture
  std::vector<std::string> notes;         // pictures that could not be used, and why
};

// A hat made from a model but not yet in the catalogue: what the window
// shows before the player names it and saves it.
struct HatDraft {
  std::string fileName;  // its catalogue name, e.g. "Box.xom"
  std::string bytes;     // the model, checked by the reader
  MadeHat counts;        // without its catalogue paths
};

// The model read and made into a hat as makeHat does, nothing written; the
// same refusals in the same words.
Result<HatDraft> draftHat(FileSystem& fs, const std::string& modelPath, std::string name);

// `name` is the hat's file name without ".xom"; empty: the model file's name
// without its extension. Every refusal names the file, and nothing is
// written.
Result<MadeHat> makeHat(FileSystem& fs, const Locations& where, const std::string& modelPath, std::string name,
                        bool replace);

// The one line that says what was made: "Made Box.xom (2 meshes, 12
// triangles, 24 vertices, 1 picture (64x64)) in .../custom_hats, with its
// preview Box.jpg".
std::string madeHatText(const MadeHat& made);

// Its counts alone: "2 meshes, 12 triangles, 24 vertices, 1 picture (64x64)".
std::string madeHatCounts(const MadeHat& made);

}  // namespace brimwell
