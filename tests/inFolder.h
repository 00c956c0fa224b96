// A test fixture that runs each test inside a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include "testFiles.h"

namespace testing_support {

class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(::getcwd(previous_, sizeof previous_));
        ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }
    TemporaryFolder folder_;
    char previous_[4096];
};

}  // namespace testing_support
