#pragma once
// Which process this is, and whether another one still runs: temporary files
// carry the id of the process that writes them, so that a leftover of a run
// that died can be told from a file another run is still writing. Declared
// here for the safe writes; platform/process_*.cpp answers for each system.

namespace brimwell {

unsigned long currentProcessId();

// False only when the system says no such process exists.
bool processIsRunning(unsigned long id);

}  // namespace brimwell
