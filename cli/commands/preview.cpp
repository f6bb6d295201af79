// brimwell-cli preview FILE [OUT]: a hat's preview drawn from its model.
#include "cli/command.h"
#include "jobs/draw_preview.h"

namespace brimwell {
namespace {

constexpr Option kPreviewOptions[] = {
    {"--replace", "", "draw over a picture that is already there"},
};

int drawPreview(const CommandContext& c) {
  // One or two paths are taken: the model, then optionally the picture to write.
  if (c.arguments.size() > 2) return c.fail("preview takes one model file and at most one picture to write");
  // With no second path an empty string is passed, which the help text says means "<hat name>.jpg
  // beside FILE". The returned value is the path actually written, and it is reported below.
  auto written = writeDrawnPreview(c.env.fs, c.arguments[0], c.arguments.size() == 2 ? c.arguments[1] : std::string(),
                                   c.given("replace"));
  if (!written) return c.fail(written.message());
  c.result("Drew " + c.arguments[0] + " into " + *written);
  return 0;
}

}  // namespace

extern const Command previewCommand{"preview",
                                    Arguments::Paths,
                                    NeedsGame::No,
                                    "preview FILE [OUT]",
                                    "draw the hat model FILE (a .xom) into OUT.jpg or OUT.png\n(default: <hat "
                                    "name>.jpg beside FILE, kept if it is there\n"
                                    "unless --replace is given)",
                                    kPreviewOptions,
                                    &drawPreview};

}  // namespace brimwell
