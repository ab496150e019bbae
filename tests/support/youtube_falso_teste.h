#pragma once
// Tests against the fake YouTube Data API: the server runs on 127.0.0.1 for
// the whole test, and the operations log is checked to be this test program's
// own first, so a test that reads the log never reads, or writes, the user's.
#include <gtest/gtest.h>

#include "fake_youtube.h"
#include "services/auditoria/auditoria.h"
#include "test_env.h"

namespace corvela::teste {

class ComYoutubeFalso : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(obter_logger().arquivo().string().rfind(pasta_teste().string(), 0), 0u);
    api_.iniciar();
  }

  FakeYoutube api_;
};

}  // namespace corvela::teste
