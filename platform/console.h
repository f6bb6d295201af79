#pragma once
// What a command-line program needs to know about the system it talks to.

#include <string_view>

namespace brimwell {

enum class StandardStream { Output, Error };

// Whether the stream goes to a terminal (a console window on Windows) rather
// than to a file or a pipe: only a terminal can show a line that redraws
// itself with carriage returns.
bool isTerminal(StandardStream stream);

}  // namespace brimwell
