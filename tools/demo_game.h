#pragma once
// A demo game folder and catalogue for the demo run, the tests and the
// benchmarks. The model files are small well-formed hats (a textured cone on
// a brim, from tests/model_writer.h) that stand in for the game's own models
// and are never shipped to players.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/status.h"
#include "game/hat_slot.h"

namespace brimwell::demo {

// An attachment table in the game's structure: an xomArchive whose
// xomObjects hold an XDataBank of references and the objects of the game's
// own hats, glasses and moustaches. Grown with further attachments until it
// is at least `minimumBytes` long.
std::string attachmentTable(std::size_t minimumBytes = 0, std::string_view lineEnd = "\r\n");

// A slot's original model file in the demo game: a hat named after the slot.
std::string slotModel(const HatSlot& slot);
// A catalogue model file: a hat named `fileName` (other names, other bytes),
// of at least `minimumBytes` (8 KB when 0).
std::string hatModel(std::string_view fileName, std::size_t minimumBytes = 0);

// File names of the demo catalogue (more than 17, so limits can be tried).
const std::vector<std::string>& catalogueFiles();

// Writes data/Tweak/WormAttachments.xml and the 17 slot model files under
// data/Themes/Custom into `gameDir`, creating the folders.
Status makeGame(const std::string& gameDir, std::size_t tableBytes = 0);

// Writes custom_hats/ with a model file for each name into `appDir`, each of
// at least `hatBytes` (8 KB when 0).
Status makeCatalogue(const std::string& appDir, const std::vector<std::string>& fileNames, std::size_t hatBytes = 0);

// Draws every catalogue hat's preview from its model, as
// `brimwell-cli preview` does, into <hat name>.jpg beside it.
Status drawPreviews(const std::string& appDir);

// Writes a file (creating its folders) with std::filesystem; for fixtures.
Status writeFixtureFile(const std::string& path, std::string_view content);

}  // namespace brimwell::demo
