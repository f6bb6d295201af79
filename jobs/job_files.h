#pragma once
// The files a job may replace, by the names its journal gives them: for a
// job on the game, the game's table, its backup and the record beside it,
// the backup marker and each slot's model and kept original; for a job on
// the catalogue alone, a hat's model, preview and placement file. A journal
// names nothing else, and its names are read against the folders in use
// now, so a game folder moved or copied with its journal is finished where
// it lies.

#include <string>
#include <utility>
#include <vector>

#include "fileio/journal.h"
#include "game/locations.h"

namespace brimwell {

enum class JobFolder { Game, Catalogue };

class JobFiles final : public JournalNames {
 public:
  JobFiles(const Locations& where, JobFolder folder);

  std::optional<std::string> nameOf(const std::string& target) const override;
  std::optional<std::string> fileNamed(std::string_view name) const override;

 private:
  std::vector<std::pair<std::string, std::string>> named_;  // name, file
  std::string catalogueDir_;                                // empty for a job on the game
};

}  // namespace brimwell
