// Stands in for the game's program in the tests of "play" and the Game
// menu's "Start Worms 4 Mayhem": writes started.txt into the folder it was
// started in, with the name it was started as, and ends.
#include <cstdio>

int main(int argc, char** argv) {
  std::FILE* file = std::fopen("started.txt", "w");
  if (!file) return 1;
  std::fprintf(file, "%s\n", argc > 0 ? argv[0] : "");
  return std::fclose(file) == 0 ? 0 : 1;
}
