#pragma once
// Who is told that a file operation waits for a file another program holds
// (the game, a virus scanner): the file system waits up to a few seconds
// before it gives up, and a front end says meanwhile what it waits for.
// One listener a thread, set for as long as a job runs; the file system
// tells whoever listens on the thread it runs on.

#include <string_view>

namespace brimwell {

class HeldFileListener {
 public:
  virtual ~HeldFileListener() = default;
  // `path` is held by another program; the operation waits for it.
  virtual void waitingForHeldFile(std::string_view path) { (void)path; }
};

// Makes `listener` the one of this thread until it goes; the one before
// comes back then.
class ListeningForHeldFiles {
 public:
  explicit ListeningForHeldFiles(HeldFileListener& listener);
  ~ListeningForHeldFiles();
  ListeningForHeldFiles(const ListeningForHeldFiles&) = delete;
  ListeningForHeldFiles& operator=(const ListeningForHeldFiles&) = delete;

 private:
  HeldFileListener* before_;
};

// Called by the file system when it starts to wait for `path`.
void tellWaitingForHeldFile(std::string_view path);

}  // namespace brimwell
