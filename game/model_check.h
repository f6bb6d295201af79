#pragma once
// Whether a file is a model the game can load, checked before a run copies
// it over one of the game's own slot models and wherever a model comes in or
// is trusted: a file that is not one (empty, a renamed picture, half a
// download, a damaged mesh) makes the game fail when it loads that slot.
// The reading itself is model/xom_model.h's.

#include <string>
#include <string_view>

#include "fileio/file_system.h"

namespace brimwell {

// Reads the whole file and walks every container. Fails with the file's name
// and what is wrong ("Fez.xom is not a model the game can load: it does not
// start with MOIK", "Fez.xom is cut short: its 35th part (a picture) runs
// past the end of the file"), or with the file system's message. A model
// holding a class Brimwell does not know passes, checked up to that class.
Status checkModelFile(FileSystem& fs, const std::string& path);

// The same for the staged copy of a model at `staged`, named `name` in the
// messages: what a run checks is then what goes over the target, even if the
// file it was copied from changed meanwhile.
Status checkStagedModel(FileSystem& fs, const std::string& staged, std::string_view name);

// The same with the two kinds of failure apart: what is wrong with the
// model, as checkModelFile says it ("" for a good model), or a failure when
// the file can't be read (held by another program, say), which says nothing
// about the model.
Result<std::string> modelFileProblem(FileSystem& fs, const std::string& path);

}  // namespace brimwell
