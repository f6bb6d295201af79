// brimwell-cli play: starts the game, as the window's Game > "Start Worms 4 Mayhem" does.
#include "cli/command.h"
#include "lookup/game_start.h"
#include "platform/program_start.h"

namespace brimwell {
namespace {

int playGame(const CommandContext& c) {
  // Off Windows the game's files are found in any case because Wine runs it.
  GameRunner runner;
  runner.throughWine = c.env.gameFilesInAnyCase;
  if (runner.throughWine) runner.wine = findOnPath("wine");
  auto start = gameStart(c.env.fs, c.game, runner);
  if (!start) return c.fail(start.message());
  if (Status s = startProgram(*start); !s) return c.fail(s.message());
  const std::string& program = runner.throughWine ? start->arguments.front() : start->program;
  c.result("Started " + program +
           (runner.throughWine ? " with wine in the prefix " + start->environment.front().second : ""));
  return 0;
}

}  // namespace

extern const Command playCommand{"play",
                                 Arguments::None,
                                 NeedsGame::Yes,
                                 "play",
                                 "start Worms 4 Mayhem (its Worms 4 Mayhem.exe, in its folder;\noff Windows with wine, "
                                 "in the game's Wine prefix) and\n"
                                 "return without waiting for it",
                                 {},
                                 &playGame};

}  // namespace brimwell
