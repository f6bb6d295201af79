#pragma once
// The check after every test: a test that leaves a temporary file of the
// program's (an unfinished safe write, "….brimwell-tmp", a job's "-job"
// one among them) or a held run lock in its scratch folders fails, naming
// itself and the file. A leftover there means a write that never finished
// or was never cleaned up, or a lock that keeps the next run out.

#include <gtest/gtest.h>

#include <string>

namespace brimwell::test {

// A scratch folder to look at: when it goes (lookForLeftovers), and after
// each test while it lives.
void watchFolder(const std::string& folder);
// Notes what `folder` holds that no test may leave, and stops watching it;
// called just before the folder is removed.
void lookForLeftovers(const std::string& folder);
// A temporary file the test put down itself (as a leftover for the program
// to clean up) is the test's, not the program's.
void notePlanted(const std::string& path);

// Registered once for the whole run (tests/test_main.cpp).
class LeftoverCheck final : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& test) override;
};

}  // namespace brimwell::test
