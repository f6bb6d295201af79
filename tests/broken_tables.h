#pragma once
// Attachment tables Brimwell must refuse, shared by the test of the table
// alone and the test of a whole install run: each with the words its
// refusal must hold.

#include <string>
#include <vector>

namespace brimwell::test {

struct BrokenTable {
  const char* what;
  std::string content;
  const char* expected;  // part of the message
};

const std::vector<BrokenTable>& brokenTables();

// Elements nested `levels` deep inside the table's object list, closed or
// left open.
std::string deepTable(int levels, bool closed);

}  // namespace brimwell::test
