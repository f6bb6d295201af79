#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fileio/ascii_text.h"
#include "platform/running_programs.h"

namespace brimwell {

// A Windows program in Wine shows its path as the first word of its command
// line ("C:\Games\W4M\Worms 4 Mayhem.exe"); Linux lists every process in /proc.
bool programIsRunning(std::string_view fileName) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (struct dirent* e = ::readdir(proc)) {
    const std::string name = e->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in("/proc/" + name + "/cmdline", std::ios::binary);
    std::string command;
    std::getline(in, command, '\0');
    const std::size_t cut = command.find_last_of("\\/");
    if (equalsIgnoringAsciiCase(cut == std::string::npos ? command : command.substr(cut + 1), fileName)) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
}

}  // namespace brimwell
