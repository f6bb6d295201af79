#pragma once
// A demo game folder and catalogue for the demo run, the tests and the
// benchmarks. The model files are placeholders: they stand in for the
// game's binary models and are never shipped to players.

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

// A small model container the program accepts as a model (the layout is in
// game/model_check.h): one type, one container, the tags, an empty
// string table and the container's tag, then `payload` (which tells models
// apart), padded to at least `minimumBytes`.
// Placeholder bytes only; it holds no real model.
std::string modelContainer(std::string_view payload, std::size_t minimumBytes = 0);

// The placeholder content of a slot's original model file.
std::string slotModel(const HatSlot& slot);
// The placeholder content of a catalogue model file.
std::string hatModel(std::string_view fileName);

// File names of the demo catalogue (more than 17, so limits can be tried).
const std::vector<std::string>& catalogueFiles();

// Writes data/Tweak/WormAttachments.xml and the 17 slot model files under
// data/Themes/Custom into `gameDir`, creating the folders.
Status makeGame(const std::string& gameDir, std::size_t tableBytes = 0);

// Writes custom_hats/ with a model file for each name into `appDir`.
Status makeCatalogue(const std::string& appDir, const std::vector<std::string>& fileNames);

// Copies the preview pictures (*.jpg) of `previewDir` into custom_hats.
Status copyPreviews(const std::string& appDir, const std::string& previewDir);

// Writes a file (creating its folders) with std::filesystem; for fixtures.
Status writeFixtureFile(const std::string& path, std::string_view content);

}  // namespace brimwell::demo
