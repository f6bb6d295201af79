/*
 * Turns an exception that stopped a job into a sentence for the player.
 */
#include "jobs/unexpected_error.h"

#include <new>

namespace brimwell {

std::string unexpectedErrorText(const std::exception& error) {
  // Running out of memory gets its own advice; for any other exception, its own text is quoted.
  if (dynamic_cast<const std::bad_alloc*>(&error))
    return "Brimwell ran out of memory and stopped before it was done. Close other programs and try again.";
  return std::string("Brimwell stopped before it was done: something it read was beyond what it can handle (") +
         error.what() + "). Check the files you gave it and try again.";
}

}  // namespace brimwell
