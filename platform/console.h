#pragma once
// What a command-line program needs to know about the system it talks to.

#include <string_view>

namespace brimwell {

enum class StandardStream { Output, Error };

// Whether the stream goes to a terminal (a console window on Windows) rather
// than to a file or a pipe: only a terminal can show a line that redraws
// itself with carriage returns.
bool isTerminal(StandardStream stream);

// Whether two file names name the same file in one folder: on Windows
// letter case does not count ("FEZ.XOM" is "Fez.xom"), elsewhere it does.
bool sameFileName(std::string_view a, std::string_view b);

}  // namespace brimwell
