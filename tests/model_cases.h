#pragma once
// The table of models every path that checks a model is tried with: from the
// test writer, whole, damaged in each way a model can be, and with a class
// Brimwell does not know. Each file is meant to be called "Fez.xom".
#include <string>
#include <vector>

namespace brimwell::test {

struct ModelCase {
  std::string what;
  std::string bytes;
  std::string refusal;  // the message naming "Fez.xom", or "" for a model the game can load
  std::string warning;  // for an accepted model read only up to a class Brimwell does not know
};

const std::vector<ModelCase>& modelCases();

}  // namespace brimwell::test
