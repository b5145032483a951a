// A scratch directory made the DOS current directory (on drive C:), for in-process tests of code
// that opens its files by relative DOS names; the drive and directory go back at the end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "tests/support/files.h"

namespace testsupport {

class DosScratchDir {
public:
    DosScratchDir() {
        host_ = make_temp_dir("ds");
        EXPECT_FALSE(host_.empty()) << "no temporary directory";
        bool ok = false;
        dos_ = pc::host_to_dos(host_, &ok);
        EXPECT_TRUE(ok) << host_;
        old_disk_ = pc::dos_getdisk();
        pc::dos_setdisk(2);
        EXPECT_EQ(pc::dos_chdir(dos_.substr(2).c_str()), 0) << dos_;
    }
    ~DosScratchDir() {
        pc::dos_setdisk(2);
        pc::dos_chdir("\\");
        pc::dos_setdisk(old_disk_);
        if (!host_.empty()) std::filesystem::remove_all(host_);
    }
    DosScratchDir(const DosScratchDir&) = delete;
    DosScratchDir& operator=(const DosScratchDir&) = delete;

    const std::string& host() const { return host_; }  // the host path
    const std::string& dos() const { return dos_; }    // "C:\TMP\DS..."
    std::string path(const std::string& name) const { return host_ + "/" + name; }

private:
    std::string host_, dos_;
    int old_disk_ = 2;
};

}  // namespace testsupport
