// brimwell-cli make-hat MODEL [--name NAME] [--replace]: a hat made from a
// modder's 3D model, written into the catalogue with its preview.
#include "cli/command.h"
#include "jobs/make_hat.h"

namespace brimwell {
namespace {

// Each line is one option the parser accepts for make-hat: its spelling, the value it takes (empty
// when it takes none) and its help text.
constexpr Option kMakeHatOptions[] = {
    {"--name", "NAME", "the hat's name (default: the model file's name\nwithout its extension)"},
    {"--replace", "", "replace a hat of that name in the catalogue"},
};

int makeHatFromModel(const CommandContext& c) {
  if (c.arguments.size() != 1) return c.fail("make-hat takes one model file.");
  std::string name;
  // The loop keeps the last --name value, so "--name A --name B" names the hat B.
  for (const auto& [option, value] : c.options)
    if (option == "name") name = value;
  // A --name given with an empty value is refused here, so an empty name reaches makeHat only when
  // --name is absent, where the help says the model file's name is used.
  if (c.given("name") && name.empty()) return c.fail("--name needs a hat name.");
  auto made = makeHat(c.env.fs, c.where, c.arguments[0], name, c.given("replace"));
  if (!made) return c.fail(made.message());
  // The job's notes go out before the result line, so a script reading the result still sees it
  // last.
  for (const std::string& note : made->notes) c.note(note);
  c.result(madeHatText(*made));
  return 0;
}

}  // namespace

extern const Command makeHatCommand{"make-hat",
                                    Arguments::Paths,
                                    NeedsGame::No,
                                    "make-hat MODEL",
                                    "make a hat from the 3D model MODEL (Wavefront .obj with\nits .mtl and "
                                    "pictures, or glTF 2.0 .gltf or .glb) and\nadd it to the catalogue with its "
                                    "preview; a hat of that\nname is kept unless --replace is given",
                                    kMakeHatOptions,
                                    &makeHatFromModel};

}  // namespace brimwell
