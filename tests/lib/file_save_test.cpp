/*
 * Checks a whole-file save whose target name is already taken by a directory: the call must fail,
 * report the name, and leave the directory and its contents alone. A second save to a free name
 * beside it must then succeed. The scratch directory is made first because the bare DOS names
 * passed to the save resolve inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/file_save.h"
#include "tests/support/dos_dir.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Sorted because directory_iterator gives entries in no specified order.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

TEST(SaveWholeFile, ADirectoryOfTheFilesNameIsRefusedAndLeftAsItIs) {
    testsupport::DosScratchDir dir;
    fs::create_directory(dir.path("SONG.MML"));
    testsupport::spit(dir.path("SONG.MML/KEEP.TXT"), std::vector<uint8_t>(5, 9));
    const uint8_t bytes[3] = {1, 2, 3};
    std::string error, in_the_way;
    EXPECT_FALSE(save_whole_file("SONG.MML", bytes, sizeof bytes, error, &in_the_way));
    EXPECT_NE(error.find("SONG.MML is a directory"), std::string::npos) << error;
    EXPECT_EQ(in_the_way, "SONG.MML");
    EXPECT_EQ(names_in(dir.host()), std::vector<std::string>{"SONG.MML"}) << "nothing set aside or left";
    EXPECT_EQ(testsupport::slurp(dir.path("SONG.MML/KEEP.TXT")), std::vector<uint8_t>(5, 9));

    // Beside it, a file saves as before.
    EXPECT_TRUE(save_whole_file("SONG2.MML", bytes, sizeof bytes, error)) << error;
    EXPECT_EQ(testsupport::slurp(dir.path("SONG2.MML")), std::vector<uint8_t>(bytes, bytes + 3));
}

}  // namespace
