// Holds a file open as another program would (the game, a virus scanner, an
// indexer), for the tests under Wine: file_holder PATH SHARE MS
//   SHARE: none, read, readwrite or all (the share mode the holder grants)
//   MS:    how long to hold it, in milliseconds; 0 holds until a line (or
//          the end) arrives on standard input.
// Prints "held" once the file is open, so the caller knows when to go on.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: file_holder PATH none|read|readwrite|all MS\n");
    return 2;
  }
  DWORD share = 0;
  if (std::strcmp(argv[2], "read") == 0)
    share = FILE_SHARE_READ;
  else if (std::strcmp(argv[2], "readwrite") == 0)
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  else if (std::strcmp(argv[2], "all") == 0)
    share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  else if (std::strcmp(argv[2], "none") != 0)
    return 2;
  HANDLE h = CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "file_holder: can't open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  const long ms = std::atol(argv[3]);
  if (ms > 0) {
    Sleep(static_cast<DWORD>(ms));
  } else {
    char line[16];
    std::fgets(line, sizeof line, stdin);
  }
  CloseHandle(h);
  return 0;
}
