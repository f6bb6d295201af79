// The suite's main: GoogleTest's, with the check after every test that
// nothing of an unfinished write or a held run lock stays behind.
#include <gtest/gtest.h>

#include "tests/leftover_check.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new brimwell::test::LeftoverCheck);
  return RUN_ALL_TESTS();
}
