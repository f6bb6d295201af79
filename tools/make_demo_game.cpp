// brimwell-make-demo: lays out a demo game folder (and optionally a demo
// catalogue) to try Brimwell on without the real game.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/demo_game.h"

int main(int argc, char** argv) {
  std::string gameDir, appDir;
  bool previews = false;
  std::size_t tableBytes = 0, hatBytes = 0;
  // Options and folders may come in any order; the first bare word is the game folder and the
  // second the app folder.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--previews") {
      previews = true;
    } else if (a == "--table-mb" && i + 1 < argc) {
      // N megabytes shifted left by 20 gives bytes. A value that isn't a number parses as 0, which
      // means the default size.
      tableBytes = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10)) << 20;
    } else if (a == "--hat-kb" && i + 1 < argc) {
      hatBytes = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10)) << 10;
    } else if (a == "--help" || a == "-h" || (!a.empty() && a[0] == '-')) {
      std::cout
          << "Usage: brimwell-make-demo GAME_DIR [APP_DIR] [--table-mb N] [--hat-kb N] [--previews]\n"
             "Writes a demo game (attachment table and the 17 slot model files) into\n"
             "GAME_DIR and, if given, a demo catalogue into APP_DIR/custom_hats, with\n"
             "each hat's preview drawn from its model (--previews). Every model is a small well-formed hat (of at\n"
             "least N KB for the catalogue's with --hat-kb).\n";
      return a == "--help" || a == "-h" ? 0 : 2;
    } else if (gameDir.empty()) {
      gameDir = a;
    } else if (appDir.empty()) {
      appDir = a;
    } else {
      std::cerr << "brimwell-make-demo: too many arguments\n";
      return 2;
    }
  }
  if (gameDir.empty()) {
    std::cerr << "brimwell-make-demo: give the game folder to create\n";
    return 2;
  }
  brimwell::Status made = brimwell::demo::makeGame(gameDir, tableBytes);
  // The catalogue is written only when an app folder is given and the game was made. Previews need
  // both of those as well. Failures exit 1, apart from usage errors, which exit 2.
  if (made && !appDir.empty()) made = brimwell::demo::makeCatalogue(appDir, brimwell::demo::catalogueFiles(), hatBytes);
  if (made && !appDir.empty() && previews) made = brimwell::demo::drawPreviews(appDir);
  if (!made) {
    std::cerr << "brimwell-make-demo: " << made.message() << "\n";
    return 1;
  }
  return 0;
}
