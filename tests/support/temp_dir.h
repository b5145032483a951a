// A test fixture that gives each test a scratch directory of its own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace testsupport {

// Each test in a fresh scratch directory, removed afterwards.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("kt");
        ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

}  // namespace testsupport
