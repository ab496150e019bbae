#include <gtest/gtest.h>

#include <clocale>

#include "test_env.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Referring to the isolated folder links test_env in, so every program runs
  // isolated even when none of its tests uses it.
  corvela::teste::pasta_teste();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
