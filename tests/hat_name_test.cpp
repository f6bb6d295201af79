#include <gtest/gtest.h>

#include "catalogue/hat_name.h"

namespace brimwell {
namespace {

struct NameCase {
  const char* fileName;
  const char* hatName;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.fileName << '"'; }

class HatNameRule : public testing::TestWithParam<NameCase> {};

TEST_P(HatNameRule, CutsAtLastBackslashThenFirstDot) {
  EXPECT_EQ(Extract(GetParam().fileName), GetParam().hatName);
}

INSTANTIATE_TEST_SUITE_P(Examples, HatNameRule,
                         testing::Values(NameCase{"Santa.xom", "Santa"},
                                         NameCase{"Creepy_brown1.xom", "Creepy_brown1"},
                                         NameCase{"Pilot.new.xom", "Pilot"},
                                         NameCase{"C:\\hats\\Halo.xom", "Halo"},
                                         NameCase{"Halo", "Halo"},
                                         NameCase{".xom", ""},
                                         NameCase{" Red hat .xom", " Red hat "},
                                         NameCase{"dir.v2\\Fez.xom", "Fez"},
                                         NameCase{"hats\\", ""},
                                         NameCase{"", ""}));

}  // namespace
}  // namespace brimwell
