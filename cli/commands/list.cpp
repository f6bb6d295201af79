// brimwell-cli list: the catalogue, one file and its hat name a line.
#include "catalogue/catalogue.h"
#include "cli/command.h"

namespace brimwell {
namespace {

int listCatalogue(const CommandContext& c) {
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  if (!catalogue) return c.fail(catalogue.message());
  for (const CatalogueEntry& e : *catalogue) c.out() << e.fileName << "\t" << e.hatName << "\n";
  return 0;
}

}  // namespace

extern const Command listCommand{
    "list", Arguments::None, NeedsGame::No, "list", "print the catalogue: file name and hat name per line",
    {},     &listCatalogue};

}  // namespace brimwell
