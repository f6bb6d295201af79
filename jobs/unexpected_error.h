#pragma once
// What a player reads when a job stops on an exception instead of a refusal
// (memory ran out, a size no check foresaw). Each front end catches at one
// place around the jobs it runs (the command line around every command, the
// window around every message and the install run's thread) and says this,
// so that nothing a file holds can abort the program or close its window.

#include <exception>
#include <string>

namespace brimwell {

// "Brimwell ran out of memory ..." for std::bad_alloc; otherwise a sentence
// with the exception's own text. Says what to do next either way.
std::string unexpectedErrorText(const std::exception& error);

}  // namespace brimwell
