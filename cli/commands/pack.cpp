// brimwell-cli pack OUT.zip FILE...: a hat pack of catalogue hats.
#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/hat_pack.h"
#include "cli/command.h"

namespace brimwell {
namespace {

constexpr Option kPackOptions[] = {
    {"--replace", "", "write over an existing OUT.zip"},
};

// The first argument is OUT.zip; every later one is a catalogue file to pack.
int writePack(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return c.fail(catalogue.message());
  std::vector<std::string> files;
  for (auto at = c.arguments.begin() + 1; at != c.arguments.end(); ++at) {
    // Each name is put in the catalogue's own spelling before the exact compare below, so
    // "FEZ.XOM" matches "Fez.xom" where sameFileName treats letter case alike.
    const std::string file = catalogueSpelling(*catalogue, *at, c.env.sameFileName);
    // The first unknown name stops the command before writeHatPack runs, so no zip is written for
    // a partly wrong list.
    if (std::none_of(catalogue->begin(), catalogue->end(), [&](const CatalogueEntry& e) { return e.fileName == file; }))
      return c.fail("\"" + *at + "\" is not in the catalogue; \"brimwell-cli list\" shows what is.");
    // Repeats are dropped and first-seen order is kept. "pack out.zip Fez.xom FEZ.XOM" packs one
    // file and reports "Packed 1 hat".
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  const std::string& out = c.arguments.front();
  if (Status s = writeHatPack(c.env.fs, c.where, out, files, c.given("replace")); !s) return c.fail(s.message());
  c.result("Packed " + std::to_string(files.size()) + (files.size() == 1 ? " hat" : " hats") + " into " + out);
  return 0;
}

}  // namespace

extern const Command packCommand{
    "pack",
    Arguments::OutAndFiles,
    NeedsGame::No,
    "pack OUT.zip FILE...",
    "write a hat pack: these catalogue files with their previews\nand placement files, at the top level of "
    "OUT.zip; names import would\nrefuse are refused, and an existing OUT.zip is kept unless\n--replace is given",
    kPackOptions,
    &writePack};

}  // namespace brimwell
