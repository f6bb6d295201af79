// brimwell-cli model FILE... [--verbose]: whether each model file is one the
// game can load and what it holds, or what is wrong and where; --verbose
// lists its parts, which is where a modder looks when a hat does not show.
#include <algorithm>

#include "cli/command.h"
#include "fileio/ascii_text.h"
#include "fileio/paths.h"
#include "model/xom_model.h"
#include "model/xom_summary.h"

namespace brimwell {
namespace {

constexpr Option kModelOptions[] = {
    {"--verbose", "", "list each good model's parts: number, class, offset\nand length"},
};

// The files to read: a file as given, a folder's .xom files by name.
Result<std::vector<std::string>> modelFiles(FileSystem& fs, const std::string& path) {
  auto kind = fs.query(path);
  if (!kind) return kind.status();
  if (*kind != PathKind::Directory) return std::vector<std::string>{path};
  auto entries = fs.list(path);
  if (!entries) return entries.status();
  std::vector<std::string> files;
  for (const DirEntry& e : *entries) {
    const std::string_view name = e.name;
    if (e.isFile && name.size() > 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".xom"))
      files.push_back(path + kPathSeparator + e.name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

int checkModels(const CommandContext& c) {
  int status = 0;
  for (const std::string& argument : c.arguments) {
    auto files = modelFiles(c.env.fs, argument);
    if (!files) {
      c.out() << files.message() << "\n";
      status = 1;
      continue;
    }
    for (const std::string& path : *files) {
      // Every rule is checked alike; what is said needs no copy of the data.
      auto model = readXomModelFile(c.env.fs, path, XomRead::Check);
      if (!model) {
        c.out() << model.message() << "\n";
        status = 1;
        continue;
      }
      const std::string name(fileNameOf(path));
      c.out() << name << ": a model the game can load, with " << describeXomModel(*model) << "\n";
      if (std::string warning = xomUnknownClassWarning(*model, name); !warning.empty()) c.note("Warning: " + warning);
      if (!c.given("verbose")) continue;
      for (std::size_t n = 0; n < model->containers.size(); ++n) {
        const XomContainer& part = model->containers[n];
        c.out() << "  " << n + 1 << "\t" << model->classes[part.classIndex].name << "\toffset " << part.offset
                << "\tlength " << part.length << "\n";
      }
    }
  }
  return status;
}

}  // namespace

extern const Command modelCommand{"model",
                                  Arguments::Paths,
                                  NeedsGame::No,
                                  "model FILE...",
                                  "print whether each model file (a folder: its .xom files) is\none the game can load, "
                                  "with its meshes, triangles, vertices\n"
                                  "and pictures, or what is wrong with it and where",
                                  kModelOptions,
                                  &checkModels};

}  // namespace brimwell
