// brimwell-cli install FILE...: one install run with these catalogue files.
#include "catalogue/catalogue.h"
#include "catalogue/selection_list.h"
#include "cli/command.h"
#include "cli/install_report.h"

namespace brimwell {
namespace {

int installHats(const CommandContext& c) {
  // Names are taken in the catalogue's own spelling, so that "FEZ.XOM" and
  // "Fez.xom" are one hat where the file system ignores letter case. Without
  // a catalogue the run itself says what is missing.
  auto catalogue = loadCatalogue(c.env.fs, c.where);
  SelectionList selection;
  for (const std::string& file : c.arguments) {
    std::string name = catalogue ? catalogueSpelling(*catalogue, file, c.env.sameFileName) : file;
    AddOutcome added = selection.add(name);
    if (added == AddOutcome::TooMany || added == AddOutcome::AlreadySelected)
      return c.fail(std::string(refusalText(added)) + " (" + file + ")");
  }
  CopyReport report = copyReport(c);
  return reportInstall(c, AddHat(c.env.fs, c.where, selection.entries(), report));
}

}  // namespace

extern const Command installCommand{"install",
                                    Arguments::Files,
                                    NeedsGame::Yes,
                                    "install FILE...",
                                    "install these catalogue files, in this order (at most 17);\n"
                                    "the first takes hat slot 1, the next slot 2, and so on",
                                    {},
                                    &installHats};

}  // namespace brimwell
