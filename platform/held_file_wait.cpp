/*
 * Each thread's listener sits in a thread-local pointer; each scope saves the one before and
 * restores it on exit, so scopes nest.
 */
#include "platform/held_file_wait.h"

namespace brimwell {
namespace {

thread_local HeldFileListener* current = nullptr;

}  // namespace

ListeningForHeldFiles::ListeningForHeldFiles(HeldFileListener& listener) : before_(current) { current = &listener; }

ListeningForHeldFiles::~ListeningForHeldFiles() { current = before_; }

void tellWaitingForHeldFile(std::string_view path) {
  // With no listener on this thread, nothing is told.
  if (current) current->waitingForHeldFile(path);
}

}  // namespace brimwell
