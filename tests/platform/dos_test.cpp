// The DOS layer and the run-time library: paths, files, streams, find, drives, critical errors,
// programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/rtl.h"
#include "platform/vga.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Drives are counted from 0 here, as dos_set_drive, dos_setdisk and dos_inject_critical_error take
// them. dos_getcurdir, dos_getdfree and dos_ioctl_removable keep 0 for the current drive and count
// from 1, so the tests pass D + 1 (4) to them for drive D:.
constexpr int A = 0, C = 2, D = 3, E = 4;

std::string read_host(const std::string& path) { return testsupport::slurp_text(path); }

// Drive C: is the build directory (the programs are C:\BIN\...), drive D: a fresh temporary
// directory that is also the current directory; A: and B: have no disk.
class Dos : public ::testing::Test {
protected:
    // Drive table, current disk, critical handler and pending injected errors belong to the
    // process and outlive a test, so they are set again here. D: gets its directory before
    // dos_setdisk selects it, because selecting a drive that does not exist leaves the current one
    // unchanged.
    void SetUp() override {
        dir_ = testsupport::make_temp_dir("dt");
        ASSERT_FALSE(dir_.empty()) << "no temporary directory";
        pc::dos_set_drive(C, KIT_BUILD_DIR);
        pc::dos_set_drive(D, dir_.c_str());
        pc::dos_set_drive(E, nullptr);
        pc::dos_set_drive(A, nullptr);
        pc::dos_set_drive(1, nullptr);
        // A count of 0 leaves no error pending on the drive. It matters after
        // InjectedErrorsRunOut, which ends with errors still waiting on A: that a later test would
        // otherwise meet.
        for (int d = 0; d < 26; ++d) pc::dos_inject_critical_error(d, 0, 0);
        pc::dos_set_critical_handler(nullptr);
        pc::dos_setdisk(D);
    }
    // The current disk moves to C: before D: loses its directory, so the machine does not stay on
    // a drive without one. The file system calls below take an error_code, so a failed cleanup
    // does not throw.
    void TearDown() override {
        pc::dos_set_critical_handler(nullptr);
        pc::dos_setdisk(C);
        pc::dos_set_drive(D, nullptr);
        pc::dos_set_drive(A, nullptr);
        std::error_code ec;
        // Tests leave read-only files and a directory without write permission behind, and the
        // host refuses to remove entries from such a directory. Permissions therefore come back
        // before remove_all. The iterator enters a directory only when it is advanced, after the
        // loop body has opened that directory up.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        for (auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // An empty rel gives the directory with a trailing slash, which is not how dos_to_host spells
    // the root of D:. Callers that mean the root compare with dir_ itself.
    std::string host(const std::string& rel) const { return dir_ + "/" + rel; }
    // Creates missing parent directories and replaces an existing file. Binary mode keeps CR, LF
    // and 1Ah bytes exactly as given, and the temporary stream is closed at the end of its
    // statement, so the file is complete on return. The name keeps its case, which lets tests look
    // up lower-case host files by DOS names.
    void put(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(host(rel)).parent_path());
        std::ofstream(host(rel), std::ios::binary) << bytes;
    }

    std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// Paths

TEST_F(Dos, DosPathsMapToHostPaths) {
    put("data/Mixed.Txt", "x");
    fs::create_directories(host("sub"));
    // The lengths leave out "D:": twelve parts of five characters make 60, and one more part of
    // six makes 66. The table below holds bare pointers into both strings, so they have to stay
    // alive and unchanged while it is used.
    std::string long_ok = "D:";
    for (int i = 0; i < 12; ++i) long_ok += "\\ABCD";  // 60 characters
    std::string long_bad = long_ok + "\\ABCDE";  // 66
    struct Case {
        const char* dos;
        bool ok;
        std::string host;  // relative to D:'s directory
    } cases[] = {
        {"D:\\DATA\\MIXED.TXT", true, "data/Mixed.Txt"},   // found whatever its case
        {"d:/data/mixed.txt", true, "data/Mixed.Txt"},
        {"D:\\DATA\\..\\DATA\\.\\MIXED.TXT", true, "data/Mixed.Txt"},
        {"NEW.DAT", true, "NEW.DAT"},                      // current drive and directory
        {"D:new.dat", true, "NEW.DAT"},                    // new names are upper case
        {"D:\\SUB\\", true, "sub"},
        {"D:", true, ""},
        {"D:\\DATA\\NEWDIR\\X", true, "data/NEWDIR/X"},
        {long_ok.c_str(), true, std::string("ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD/ABCD")},
        {long_bad.c_str(), false, ""},
        {"D:\\..\\X", false, ""},                         // above the root
        {"D:\\LONGNAME9.TXT", false, ""},                  // not 8.3: never cut to another file
        {"D:\\A.TEXT", false, ""},
        {"D:\\A B.TXT", false, ""},
        {"D:\\A+B.TXT", false, ""},
        {"D:\\A*.TXT", false, ""},
        {"D:\\DIR\\\\X", false, ""},
        {"Q:\\X.DAT", false, ""},                          // no such drive
        {"1:\\X.DAT", false, ""},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value proves that dos_to_host stores its
        // verdict on success and on failure alike.
        bool ok = !c.ok;
        std::string h = pc::dos_to_host(c.dos, &ok);
        EXPECT_EQ(ok, c.ok) << c.dos;
        if (c.ok) {
            // The expected path is compared only for accepted names. An empty one stands for the
            // root of D:, which comes back as dir_ without a trailing slash.
            EXPECT_EQ(h, c.host.empty() ? dir_ : host(c.host)) << c.dos;
        }
    }
}

TEST_F(Dos, RelativePathsFollowTheCurrentDirectoryOfTheirDrive) {
    put("data/sub/F.DAT", "x");
    // With \DATA current on D:, SUB\F.DAT is looked up below it, ..\DATA climbs out and back in,
    // and a leading backslash starts again from the root, so \X maps to X beside data.
    ASSERT_EQ(pc::dos_chdir("D:\\DATA"), 0);
    bool ok = false;
    EXPECT_EQ(pc::dos_to_host("SUB\\F.DAT", &ok), host("data/sub/F.DAT"));
    EXPECT_EQ(pc::dos_to_host("..\\DATA\\SUB\\F.DAT", &ok), host("data/sub/F.DAT"));
    EXPECT_EQ(pc::dos_to_host("\\X", &ok), host("X"));
    // After the switch to C:, a path with a drive letter but no leading backslash still goes on
    // from the directory D: remembers, \DATA, and not from its root or from the directory of C:.
    pc::dos_setdisk(C);
    EXPECT_EQ(pc::dos_to_host("D:SUB\\F.DAT", &ok), host("data/sub/F.DAT"));
    EXPECT_TRUE(ok);
}

TEST_F(Dos, HostPathsMapToDosPaths) {
    put("data/Mixed.Txt", "x");
    fs::create_directories(host("long-name-dir"));
    fs::create_directories(host("e/inner"));
    // E: lies inside the directory of D:, so e/inner could be named D:\E\INNER as well as
    // E:\INNER. The table expects the shorter name, through the innermost drive.
    pc::dos_set_drive(E, host("e").c_str());
    // Each added part is a valid DOS name, so the length alone can make this path fail: 13 parts
    // of 5 characters are 65, while DosPathsMapToHostPaths accepts 60.
    std::string deep = dir_;
    for (int i = 0; i < 13; ++i) deep += "/abcd";  // 65 characters below D:
    struct Case {
        std::string host;
        bool ok;
        const char* dos;
    } cases[] = {
        {host("data/Mixed.Txt"), true, "D:\\DATA\\MIXED.TXT"},
        {dir_, true, "D:\\"},
        {dir_ + "/", true, "D:\\"},
        {host("data/../data/./Mixed.Txt"), true, "D:\\DATA\\MIXED.TXT"},
        {host("not/there/yet.dat"), true, "D:\\NOT\\THERE\\YET.DAT"},
        {host("e/inner"), true, "E:\\INNER"},  // the drive whose directory is nearest
        {host("long-name-dir"), false, ""},
        {host("data/notes.text"), false, ""},
        {deep, false, ""},
        {std::string(KIT_BIN_DIR) + "/doschild", true, "C:\\BIN\\DOSCHILD"},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        std::string d = pc::host_to_dos(c.host, &ok);
        EXPECT_EQ(ok, c.ok) << c.host;
        if (c.ok) {
            EXPECT_EQ(d, c.dos) << c.host;
        }
    }
    // D: and E: still have directories, but neither contains /usr. Here ok starts as true, so the
    // false must come from host_to_dos. SetUp gives C: its directory back for the next test.
    pc::dos_set_drive(C, nullptr);  // nothing holds "/" now
    bool ok = true;
    pc::host_to_dos("/usr", &ok);
    EXPECT_FALSE(ok);
}

// The host variable may hold a host path or a DOS path, and the program is to see a DOS path in
// upper case. A host path with a part that fits no 8.3 name cannot be expressed, so dos_getenv
// returns null as if the variable were not set.
TEST_F(Dos, ZorvikdirComesBackAsADosPath) {
    fs::create_directories(host("kit"));
    struct Case {
        std::string value;
        const char* dos;  // null: not given to the program
    } cases[] = {
        {host("kit"), "D:\\KIT"},
        {"C:\\KIT", "C:\\KIT"},
        {"d:\\kit", "D:\\KIT"},
        {host("a-long-dir-name"), nullptr},
    };
    for (const Case& c : cases) {
        setenv("ZORVIKDIR", c.value.c_str(), 1);
        const char* v = pc::dos_getenv("ZORVIKDIR");
        if (c.dos)
            EXPECT_STREQ(v, c.dos) << c.value;
        else
            EXPECT_EQ(v, nullptr) << c.value;
    }
    unsetenv("ZORVIKDIR");
    EXPECT_EQ(pc::dos_getenv("ZORVIKDIR"), nullptr);
    // A variable with another name is passed on without conversion, even when its text is no path.
    setenv("KIT_DOS_TEST_VAR", "as is", 1);
    EXPECT_STREQ(pc::dos_getenv("KIT_DOS_TEST_VAR"), "as is");
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST_F(Dos, CreateWriteSeekReadLength) {
    // The name is given in lower case and the file appears on the host as NEW.DAT. Handles 0 to 4
    // are taken by the standard devices, so a file gets 5 or more.
    int h = pc::dos_creat("D:\\new.dat");
    ASSERT_GE(h, 5);
    EXPECT_TRUE(fs::exists(host("NEW.DAT")));
    EXPECT_EQ(pc::dos_write(h, "hello world", 11), 11);
    EXPECT_EQ(pc::dos_lseek(h, 6, 0), 6);
    char buf[16] = {};
    EXPECT_EQ(pc::dos_read(h, buf, 5), 5);
    EXPECT_STREQ(buf, "world");
    // The last argument of dos_lseek picks the origin: 0 the start, 1 the current position, 2 the
    // end. Reading 5 bytes from 6 left the position at 11, so -5 from there gives 6, and -1 from
    // the end of the 11-byte file gives 10.
    EXPECT_EQ(pc::dos_lseek(h, -5, 1), 6);
    EXPECT_EQ(pc::dos_lseek(h, -1, 2), 10);
    // Positions are 32-bit: past 64 KB, and a gap reads as zeros.
    EXPECT_EQ(pc::dos_lseek(h, 100000, 0), 100000);
    // One byte written at offset 100000 makes the length 100001. The bytes between 11 and 100000
    // were never written, which is why the one read at 50000 is zero.
    EXPECT_EQ(pc::dos_write(h, "!", 1), 1);
    EXPECT_EQ(pc::dos_filelength(h), 100001);
    EXPECT_EQ(pc::dos_lseek(h, 50000, 0), 50000);
    EXPECT_EQ(pc::dos_read(h, buf, 1), 1);
    EXPECT_EQ(buf[0], 0);
    // A position before the start of the file is refused with -1. Reading at the end is no error:
    // it returns 0 bytes, which callers must tell apart from -1.
    EXPECT_EQ(pc::dos_lseek(h, -1, 0), -1);
    EXPECT_EQ(pc::dos_lseek(h, 0, 2), 100001);
    EXPECT_EQ(pc::dos_read(h, buf, 4), 0);  // end of file
    EXPECT_EQ(pc::dos_close(h), 0);
    // The handle is free after the first close, so closing it again is reported as a bad handle.
    EXPECT_EQ(pc::dos_close(h), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_BAD_HANDLE);
    EXPECT_EQ(fs::file_size(host("NEW.DAT")), 100001u);
}

TEST_F(Dos, CreateTruncatesTheExistingFileWhateverItsCase) {
    put("old.dat", "previous contents");
    // Creating OLD.DAT has to find the existing old.dat and empty it. The host file keeps its own
    // spelling, and the last check shows that no second file differing only in case appeared
    // beside it.
    int h = pc::dos_creat("OLD.DAT");
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dos_filelength(h), 0);
    EXPECT_EQ(pc::dos_write(h, "new", 3), 3);
    pc::dos_close(h);
    EXPECT_EQ(read_host(host("old.dat")), "new");
    EXPECT_FALSE(fs::exists(host("OLD.DAT")));
}

TEST_F(Dos, OpenFailuresAndAccessModes) {
    put("R.DAT", "read me");
    put("RO.DAT", "locked");
    // Without the add option this replaces the whole mode, so no write bit remains and the DOS
    // layer treats the file as read-only.
    fs::permissions(host("RO.DAT"), fs::perms::owner_read);
    fs::create_directories(host("dir"));
    // Access 0 is reading, 1 writing and 2 both; 3 is refused although the file exists. A missing
    // file and a missing directory on the way give different errors, and a name too long for 8.3
    // counts as a missing file instead of being cut to fit.
    struct Case {
        const char* path;
        int access;
        int error;  // 0: opens
    } cases[] = {
        {"R.DAT", 0, 0},
        {"r.dat", 2, 0},
        {"MISSING.DAT", 0, pc::DOSERR_NO_FILE},
        {"NODIR\\R.DAT", 0, pc::DOSERR_NO_PATH},
        {"DIR", 0, pc::DOSERR_ACCESS},
        {"RO.DAT", 0, 0},
        {"RO.DAT", 1, pc::DOSERR_ACCESS},
        {"R.DAT", 3, pc::DOSERR_ACCESS},
        {"TOOLONGNAME.DAT", 0, pc::DOSERR_NO_FILE},
    };
    for (const Case& c : cases) {
        int h = pc::dos_open(c.path, c.access);
        if (c.error == 0) {
            EXPECT_GE(h, 5) << c.path;
            pc::dos_close(h);
        } else {
            EXPECT_EQ(h, -1) << c.path;
            EXPECT_EQ(pc::dos_errno(), c.error) << c.path;
        }
    }
    // A file opened for reading is not written, one opened for writing not read.
    int h = pc::dos_open("R.DAT", 0);
    EXPECT_EQ(pc::dos_write(h, "x", 1), -1);
    pc::dos_close(h);
    // Opening for writing does not truncate: the file still reads "read me" after this open and
    // close. Only dos_creat empties an existing file.
    h = pc::dos_open("R.DAT", 1);
    char c;
    EXPECT_EQ(pc::dos_read(h, &c, 1), -1);
    pc::dos_close(h);
    EXPECT_EQ(read_host(host("R.DAT")), "read me");
    EXPECT_EQ(pc::dos_creat("RO.DAT"), -1);  // a read-only file is not truncated
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_EQ(read_host(host("RO.DAT")), "locked");
    EXPECT_EQ(pc::dos_creat("DIR"), -1);
    EXPECT_EQ(pc::dos_creat("NODIR\\N.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_PATH);
}

TEST_F(Dos, HandlesRunOutAsDosGivesThem) {
    put("F.DAT", "x");
    std::vector<int> open;
    // Opens the same file until a call fails. The size check stops the loop with a failure should
    // dos_open go on giving out handles without end.
    for (;;) {
        int h = pc::dos_open("F.DAT", 0);
        if (h < 0) break;
        open.push_back(h);
        ASSERT_LT(open.size(), 100u);
    }
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_TOO_MANY);
    EXPECT_EQ(open.size(), 15u);  // 20 handles, 5 of them the standard devices
    // Closing one handle makes exactly the room the next open needs. That last handle is not kept,
    // so the loop closes 5 to 19 by number; handles left open would be missing in later tests,
    // which share the table.
    pc::dos_close(open.back());
    EXPECT_GE(pc::dos_open("F.DAT", 0), 0);
    for (int h = 5; h < 20; ++h) pc::dos_close(h);
}

TEST_F(Dos, UnlinkRenameExists) {
    put("a.dat", "a");
    put("RO.DAT", "r");
    fs::permissions(host("RO.DAT"), fs::perms::owner_read);
    fs::create_directories(host("dir"));
    EXPECT_TRUE(pc::dos_exists("A.DAT"));
    EXPECT_TRUE(pc::dos_exists("DIR"));
    EXPECT_FALSE(pc::dos_exists("B.DAT"));
    // A rename may also move a file to another directory of the same drive. The target must not
    // exist, read-only or not, unlike the host's own rename, which replaces it.
    EXPECT_EQ(pc::dos_rename("A.DAT", "DIR\\B.DAT"), 0);
    EXPECT_TRUE(fs::exists(host("dir/B.DAT")));
    EXPECT_EQ(pc::dos_rename("DIR\\B.DAT", "RO.DAT"), -1);  // DOS replaces nothing
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_EQ(pc::dos_rename("NONE.DAT", "X.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_FILE);
    // The host would delete a read-only file from a writable directory. The DOS layer refuses
    // because the file itself is marked, and the last check confirms that it is still there.
    EXPECT_EQ(pc::dos_unlink("RO.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_EQ(pc::dos_unlink("DIR"), -1);
    EXPECT_EQ(pc::dos_unlink("NONE.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_FILE);
    EXPECT_EQ(pc::dos_unlink("dir\\b.dat"), 0);
    EXPECT_FALSE(fs::exists(host("dir/B.DAT")));
    EXPECT_TRUE(fs::exists(host("RO.DAT")));
}

TEST_F(Dos, ADirectoryMarkedUnwritableTakesNoNewNameAndLosesNone) {
    put("lock/IN.DAT", "in");
    put("OUT.DAT", "out");
    // Read and execute permission let the files inside be found and opened, but without the write
    // bit no name may be added or taken away. Create, unlink and the three renames (within, out of
    // and into the directory) all need such a change and must fail.
    fs::permissions(host("lock"), fs::perms::owner_read | fs::perms::owner_exec);
    // Whoever runs the tests (a superuser as well): the host's mark decides.
    EXPECT_EQ(pc::dos_creat("LOCK\\NEW.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_EQ(pc::dos_unlink("LOCK\\IN.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_EQ(pc::dos_rename("LOCK\\IN.DAT", "LOCK\\TWO.DAT"), -1);
    EXPECT_EQ(pc::dos_rename("LOCK\\IN.DAT", "MOVED.DAT"), -1);
    EXPECT_EQ(pc::dos_rename("OUT.DAT", "LOCK\\OUT.DAT"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_ACCESS);
    EXPECT_FALSE(fs::exists(host("lock/NEW.DAT")));
    EXPECT_EQ(read_host(host("lock/IN.DAT")), "in");
    EXPECT_TRUE(fs::exists(host("OUT.DAT")));
    // A file already there is still read and written in place.
    const int h = pc::dos_open("LOCK\\IN.DAT", 2);
    ASSERT_GE(h, 5);
    EXPECT_EQ(pc::dos_write(h, "IN", 2), 2);
    pc::dos_close(h);
    EXPECT_EQ(read_host(host("lock/IN.DAT")), "IN");
}

// ---------------------------------------------------------------------------------------------
// Streams

TEST_F(Dos, TextStreamsTranslateLineEndsAndStopAtCtrlZ) {
    // raw is what lies on the host, text what mode "r" must deliver. CR LF becomes LF, a CR
    // without LF stays, and 1Ah ends the text. After 4095 letters the CR is byte 4096 and its
    // partner byte 4097, so a reader working in 4096-byte chunks has to look past the chunk before
    // it can decide about the CR.
    struct Case {
        std::string raw, text;
    } cases[] = {
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"lone\rcr\n", "lone\rcr\n"},
        {"x\r\n\x1Ahidden", "x\n"},
        {"end\r", "end\r"},
        {std::string(4095, 'a') + "\r\nz", std::string(4095, 'a') + "\nz"},  // CR at a chunk's end
        {std::string(4095, 'b') + "\rz", std::string(4095, 'b') + "\rz"},
    };
    for (const Case& c : cases) {
        put("T.TXT", c.raw);
        FILE* f = pc::dos_fopen("t.txt", "r");
        ASSERT_NE(f, nullptr);
        std::string got;
        // An int keeps EOF apart from the byte FFh, which a char could not.
        int ch;
        while ((ch = std::fgetc(f)) != EOF) got += char(ch);
        pc::dos_fclose(f);
        EXPECT_EQ(got, c.text) << c.raw.substr(0, 20);
        // Mode "rb" must return the same file untouched, including 1Ah and the bytes after it.
        f = pc::dos_fopen("T.TXT", "rb");
        got.clear();
        while ((ch = std::fgetc(f)) != EOF) got += char(ch);
        pc::dos_fclose(f);
        EXPECT_EQ(got, c.raw);
    }
}

TEST_F(Dos, StreamsWriteCrLfInTextModeOnly) {
    // Both text modes, "w" and "a", expand LF to CR LF. The host file is compared only after
    // dos_fclose, since until then the output may still sit in the stream's buffer.
    FILE* f = pc::dos_fopen("out.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%d %d\n%s\n", 1, 2, "x");
    pc::dos_fclose(f);
    EXPECT_EQ(read_host(host("OUT.TXT")), "1 2\r\nx\r\n");
    f = pc::dos_fopen("OUT.TXT", "a");
    std::fputs("y\n", f);
    pc::dos_fclose(f);
    EXPECT_EQ(read_host(host("OUT.TXT")), "1 2\r\nx\r\ny\r\n");
    f = pc::dos_fopen("BIN.DAT", "wb");
    std::fputs("a\nb", f);
    pc::dos_fclose(f);
    EXPECT_EQ(read_host(host("BIN.DAT")), "a\nb");
    EXPECT_EQ(pc::dos_fopen("NONE.DAT", "r"), nullptr);
    EXPECT_EQ(pc::dos_fopen("NODIR\\X.DAT", "w"), nullptr);
}

TEST_F(Dos, ScanningNumbersFromADosTextFile) {
    put("PALET.DAT", "0 0 0\r\n63 32 1\r\n\x1A");
    FILE* f = pc::dos_fopen("palet.dat", "rb");
    ASSERT_NE(f, nullptr);
    int v[6] = {};
    // Even untranslated, the file scans correctly: %d skips CR and LF as white space, and the six
    // numbers are complete before the 1Ah at the end.
    EXPECT_EQ(std::fscanf(f, "%d%d%d%d%d%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    EXPECT_EQ(v[3], 63);
    EXPECT_EQ(v[5], 1);
    pc::dos_fclose(f);
    f = pc::dos_fopen("palet.dat", "rt");
    char line[32];
    // The second call overwrites the first line, so the comparison sees line two with its CR
    // removed. The third meets 1Ah and reports the end of the file.
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "63 32 1\n");
    EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr);
    pc::dos_fclose(f);
}

// ---------------------------------------------------------------------------------------------
// Find first / next

std::vector<std::string> find_all(const char* pattern, int attrib) {
    // Gathers the names in the order the search gives them. A failed dos_findfirst, whether for no
    // match, a bad path or a drive without a disk, gives an empty list. The size check ends a
    // search that would not stop by itself.
    std::vector<std::string> names;
    pc::DosFind f;
    for (int r = pc::dos_findfirst(pattern, &f, attrib); r == 0; r = pc::dos_findnext(&f)) {
        names.push_back(f.name);
        if (names.size() > 100) break;
    }
    return names;
}

TEST_F(Dos, FindFollowsDosWildcardsOnTheNameAndExtensionFields) {
    // Besides ordinary names the list has some that DOS cannot express, with a blank, too many
    // letters, a four-letter extension or a leading dot. They must not turn up under any pattern.
    // The file in SUB also creates that directory.
    for (const char* n : {"ALPHA.DAT", "apple.dat", "ABC.DOT", "README", "B.TXT", "Bad Name.txt",
                          "toolongname.dat", "x.html", ".hidden", "SUB/INNER.TXT", "AB.DAT"})
        put(n, "12345");
    using V = std::vector<std::string>;
    struct Case {
        const char* pattern;
        int attrib;
        V names;
    } cases[] = {
        {"*.*", 0, {"AB.DAT", "ABC.DOT", "ALPHA.DAT", "APPLE.DAT", "B.TXT", "README"}},
        {"*.*", pc::FA_DIREC, {"AB.DAT", "ABC.DOT", "ALPHA.DAT", "APPLE.DAT", "B.TXT", "README", "SUB"}},
        {"a*.d?t", 0, {"AB.DAT", "ABC.DOT", "ALPHA.DAT", "APPLE.DAT"}},
        {"A?.DAT", 0, {"AB.DAT"}},
        {"?????.DAT", 0, {"AB.DAT", "ALPHA.DAT", "APPLE.DAT"}},  // ? also takes the blanks
        {"*", 0, {"README"}},                                   // no extension
        {"*.", pc::FA_DIREC, {"README", "SUB"}},
        {"A*X.DAT", 0, {"AB.DAT", "ALPHA.DAT", "APPLE.DAT"}},   // nothing counts after *
        {"*.TXT", 0, {"B.TXT"}},
        {"README", 0, {"README"}},
        {"D:\\SUB\\*.*", pc::FA_DIREC, {".", "..", "INNER.TXT"}},
        {"SUB\\*.*", 0, {"INNER.TXT"}},
        {"SUB\\?", pc::FA_DIREC, {"."}},
        {"SUB\\??", pc::FA_DIREC, {".", ".."}},
        {"*.HTM*", 0, {}},
        {"NOPE.*", 0, {}},
        {"NODIR\\*.*", 0, {}},
        {"*.LONG", 0, {}},
        {"*.*", pc::FA_LABEL, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(find_all(c.pattern, c.attrib), c.names) << c.pattern;
}

TEST_F(Dos, FindReportsAttributesSizesAndEnds) {
    put("RO.DAT", "abc");
    put("W.DAT", "abcdef");
    fs::permissions(host("RO.DAT"), fs::perms::owner_read);
    fs::create_directories(host("SUB"));
    pc::DosFind f;
    ASSERT_EQ(pc::dos_findfirst("*.*", &f, pc::FA_DIREC), 0);
    EXPECT_STREQ(f.name, "RO.DAT");
    // The mask limits the check to the read-only and directory bits, so other attributes may be
    // set or clear.
    EXPECT_EQ(f.attrib & (pc::FA_RDONLY | pc::FA_DIREC), pc::FA_RDONLY);
    EXPECT_EQ(f.size, 3u);
    // The top seven bits of a DOS date count years from 1980, so a file written in 2020 or later
    // gives at least 40.
    EXPECT_GE(f.date >> 9, 2020 - 1980);  // written just now
    ASSERT_EQ(pc::dos_findnext(&f), 0);
    EXPECT_STREQ(f.name, "SUB");
    EXPECT_EQ(f.attrib & pc::FA_DIREC, pc::FA_DIREC);
    ASSERT_EQ(pc::dos_findnext(&f), 0);
    EXPECT_STREQ(f.name, "W.DAT");
    EXPECT_EQ(f.attrib & (pc::FA_RDONLY | pc::FA_DIREC), 0);
    EXPECT_EQ(f.size, 6u);
    EXPECT_EQ(pc::dos_findnext(&f), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_MORE);
    // A finished search keeps failing when asked again. The errors tell the cases apart: no more
    // names, nothing matched at all, and no such directory.
    EXPECT_EQ(pc::dos_findnext(&f), -1);
    EXPECT_EQ(pc::dos_findfirst("NONE.*", &f, 0), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_FILE);
    EXPECT_EQ(pc::dos_findfirst("NODIR\\*.*", &f, 0), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_PATH);
}

TEST_F(Dos, SearchesWithTheirOwnBlocksGoOnSideBySide) {
    for (const char* n : {"A1.DAT", "A2.DAT", "B1.TXT", "B2.TXT"}) put(n, "");
    // The two searches are started and advanced in turn. Each keeps its place in its own block, so
    // starting or continuing one must not move the other.
    pc::DosFind a, b;
    ASSERT_EQ(pc::dos_findfirst("*.DAT", &a, 0), 0);
    ASSERT_EQ(pc::dos_findfirst("*.TXT", &b, 0), 0);
    EXPECT_STREQ(a.name, "A1.DAT");
    EXPECT_STREQ(b.name, "B1.TXT");
    ASSERT_EQ(pc::dos_findnext(&a), 0);
    ASSERT_EQ(pc::dos_findnext(&b), 0);
    EXPECT_STREQ(a.name, "A2.DAT");
    EXPECT_STREQ(b.name, "B2.TXT");
    // A copy of a block is not the search it came from; a new search starts afresh.
    pc::DosFind copy = a;
    EXPECT_EQ(pc::dos_findnext(&copy), -1);
    ASSERT_EQ(pc::dos_findfirst("*.DAT", &a, 0), 0);
    EXPECT_STREQ(a.name, "A1.DAT");
}

// ---------------------------------------------------------------------------------------------
// Drives and directories

TEST_F(Dos, EveryDriveKeepsItsCurrentDirectory) {
    fs::create_directories(host("data/sub"));
    EXPECT_EQ(pc::dos_getdisk(), D);
    // dos_setdisk returns the number of drives, 26, even when it fails, as with drive 16 further
    // down. Only dos_getdisk shows whether the drive really changed.
    EXPECT_EQ(pc::dos_setdisk(C), 26);
    EXPECT_EQ(pc::dos_getdisk(), C);
    EXPECT_EQ(pc::dos_chdir("D:\\DATA\\SUB"), 0);  // D's directory changes; C stays current
    EXPECT_EQ(pc::dos_getdisk(), C);
    EXPECT_EQ(pc::dos_chdir("BIN"), 0);
    char dir[64], cwd[80];
    ASSERT_EQ(pc::dos_getcurdir(D + 1, dir), 0);
    EXPECT_STREQ(dir, "DATA\\SUB");
    ASSERT_EQ(pc::dos_getcurdir(0, dir), 0);
    EXPECT_STREQ(dir, "BIN");
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "C:\\BIN");
    pc::dos_setdisk(D);
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\DATA\\SUB");
    EXPECT_EQ(pc::dos_chdir(".."), 0);
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\DATA");
    EXPECT_EQ(pc::dos_chdir("\\"), 0);
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\");
    ASSERT_EQ(pc::dos_getcurdir(D + 1, dir), 0);
    EXPECT_STREQ(dir, "");
    // Failures leave everything as it was.
    EXPECT_EQ(pc::dos_setdisk(16), 26);  // Q: does not exist
    EXPECT_EQ(pc::dos_getdisk(), D);
    EXPECT_EQ(pc::dos_chdir("NODIR"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_PATH);
    put("FILE.DAT", "");
    EXPECT_EQ(pc::dos_chdir("FILE.DAT"), -1);
    EXPECT_EQ(pc::dos_chdir("Q:\\"), -1);
    EXPECT_EQ(pc::dos_getcurdir(17, dir), -1);
    // "D:\" needs four bytes with its terminator, so a size of 3 must give null and not a
    // shortened path.
    EXPECT_EQ(pc::dos_getcwd(cwd, 3), nullptr);
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\");
}

TEST_F(Dos, MakeAndRemoveDirectories) {
    EXPECT_EQ(pc::dos_mkdir("new"), 0);
    EXPECT_TRUE(fs::is_directory(host("NEW")));
    EXPECT_EQ(pc::dos_mkdir("NEW"), -1);
    EXPECT_EQ(pc::dos_mkdir("NONE\\X"), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_PATH);
    put("NEW/F.DAT", "");
    EXPECT_EQ(pc::dos_rmdir("NEW"), -1);  // not empty
    ASSERT_EQ(pc::dos_chdir("NEW"), 0);
    // The file goes away on the host so that the next refusal cannot come from a directory that is
    // not empty. What remains is that NEW is the current directory, and once the test leaves it
    // the removal succeeds.
    std::filesystem::remove(host("NEW/F.DAT"));
    EXPECT_EQ(pc::dos_rmdir("\\NEW"), -1);  // the current directory
    ASSERT_EQ(pc::dos_chdir("\\"), 0);
    EXPECT_EQ(pc::dos_rmdir("new"), 0);
    EXPECT_FALSE(fs::exists(host("NEW")));
    EXPECT_EQ(pc::dos_rmdir("\\"), -1);
}

TEST_F(Dos, FreeSpaceAndRemovableMedia) {
    pc::DosFree f{};
    ASSERT_EQ(pc::dos_getdfree(0, &f), 0);
    EXPECT_EQ(f.bytes_per_sector, 512u);
    EXPECT_GE(f.sectors_per_cluster, 1u);
    EXPECT_LE(f.total_clusters, 65535u);
    EXPECT_LE(f.avail_clusters, f.total_clusters);
    // Free bytes as the programs compute them fit a signed 32-bit long.
    EXPECT_LE(uint64_t(f.avail_clusters) * f.sectors_per_cluster * f.bytes_per_sector, 0x7FFFFFFFull);
    EXPECT_GT(f.avail_clusters, 0u);
    EXPECT_EQ(pc::dos_getdfree(17, &f), -1);
    EXPECT_EQ(pc::dos_getdfree(A + 1, &f), -1);  // no disk: the critical error, failed
    pc::dos_set_drive(A, dir_.c_str());
    EXPECT_EQ(pc::dos_getdfree(A + 1, &f), 0);
    // The answer is 1 for a fixed drive, 0 for a removable one and -1 for a drive that does not
    // exist. A: and B: are removable even while empty, whereas E: without a directory is no drive
    // at all. Drive 0 is the current one, D:.
    struct Case {
        int drive, answer;
    } cases[] = {{0, 1}, {A + 1, 0}, {2, 0}, {C + 1, 1}, {D + 1, 1}, {E + 1, -1}, {17, -1}};
    pc::dos_set_drive(A, nullptr);
    for (const Case& c : cases) EXPECT_EQ(pc::dos_ioctl_removable(c.drive), c.answer) << c.drive;
}

// ---------------------------------------------------------------------------------------------
// Critical errors

struct Call {
    int code, drive;
    bool write;
};
std::vector<Call> g_calls;
// Returned by recording_handler at each call; a test sets it before the access that is to fail.
int g_answer = pc::CE_FAIL;
std::string g_disk;  // put into drive A on the second call

// The call is recorded first, so a size of 2 means the second call. With CE_RETRY the first answer
// finds the drive still empty and the handler is asked again; the second call puts the disk in,
// and the retry after it succeeds. That gives the two calls the retry case expects.
int recording_handler(int code, int drive, bool write) {
    g_calls.push_back({code, drive, write});
    if (!g_disk.empty() && g_calls.size() == 2) pc::dos_set_drive(A, g_disk.c_str());
    return g_answer;
}

// If the inner open raised an error of its own, this handler would call itself and g_calls would
// grow past one. The test checks that exactly one call was recorded.
int nesting_handler(int code, int drive, bool write) {
    g_calls.push_back({code, drive, write});
    // DOS calls from inside the handler do not raise a second critical error.
    EXPECT_EQ(pc::dos_open("A:\\X.DAT", 0), -1);
    return pc::CE_FAIL;
}

TEST_F(Dos, DriveNotReadyAsksTheHandler) {
    put("DISK/F.DAT", "on the disk");
    struct Case {
        const char* what;
        int answer;
        bool insert;           // the disk goes in while the handler is asked
        bool opens;
        size_t calls;
    } cases[] = {
        {"fail", pc::CE_FAIL, false, false, 1},
        {"ignore is taken as fail", pc::CE_IGNORE, false, false, 1},
        {"retry until the disk is in", pc::CE_RETRY, true, true, 2},
    };
    for (const Case& c : cases) {
        // The retry case leaves a disk in A:, so every case empties the drive first.
        pc::dos_set_drive(A, nullptr);
        g_calls.clear();
        g_answer = c.answer;
        g_disk = c.insert ? host("DISK") : "";
        pc::dos_set_critical_handler(recording_handler);
        int h = pc::dos_open("A:\\F.DAT", 0);
        EXPECT_EQ(h >= 0, c.opens) << c.what;
        if (h >= 0) {
            pc::dos_close(h);
        } else {
            EXPECT_EQ(pc::dos_errno(), pc::DOSERR_CRITICAL) << c.what;
        }
        ASSERT_EQ(g_calls.size(), c.calls) << c.what;
        EXPECT_EQ(g_calls[0].code, 2) << c.what;  // drive not ready
        EXPECT_EQ(g_calls[0].drive, A);
        EXPECT_FALSE(g_calls[0].write);
    }
    // Ends the disk insertion by recording_handler, which would otherwise put the disk in at the
    // second recorded call.
    g_disk.clear();
    // Writes say so; without a handler DOS fails the call.
    pc::dos_set_drive(A, nullptr);
    g_calls.clear();
    g_answer = pc::CE_FAIL;
    EXPECT_EQ(pc::dos_creat("A:\\N.DAT"), -1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].write);
    pc::dos_set_critical_handler(nullptr);
    EXPECT_EQ(pc::dos_open("A:\\F.DAT", 0), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_CRITICAL);
    EXPECT_EQ(find_all("A:\\*.*", 0), std::vector<std::string>{});
    // A disk that is in works without the handler.
    pc::dos_set_drive(A, host("DISK").c_str());
    EXPECT_EQ(find_all("A:\\*.*", 0), std::vector<std::string>{"F.DAT"});
    pc::dos_set_critical_handler(nesting_handler);
    pc::dos_set_drive(A, nullptr);
    g_calls.clear();
    EXPECT_EQ(pc::dos_open("A:\\F.DAT", 0), -1);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(Dos, InjectedErrorsRunOut) {
    put("F.DAT", "data");
    pc::dos_set_critical_handler(recording_handler);
    g_disk.clear();
    g_calls.clear();
    g_answer = pc::CE_RETRY;
    // The arguments are drive, error code and how often the error occurs. Every attempt uses up
    // one: three fail and are answered with retry, and the fourth opens the file, hence three
    // recorded calls.
    pc::dos_inject_critical_error(D, 0, 3);  // write protected, three times
    int h = pc::dos_open("F.DAT", 2);
    ASSERT_GE(h, 0);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[2].code, 0);
    EXPECT_EQ(g_calls[2].drive, D);
    // Reads and writes of an open file are accesses too.
    g_calls.clear();
    g_answer = pc::CE_FAIL;
    // The failed write neither changes the file nor moves the position. The next "x" therefore
    // still replaces the first byte, turning "data" into "xata".
    pc::dos_inject_critical_error(D, 10, 1);
    EXPECT_EQ(pc::dos_write(h, "x", 1), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_CRITICAL);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].write);
    EXPECT_EQ(pc::dos_write(h, "x", 1), 1);  // the error ran out
    pc::dos_close(h);
    EXPECT_EQ(read_host(host("F.DAT")), "xata");
    // Another drive is not touched by the injection.
    pc::dos_inject_critical_error(A, 2, 5);
    g_calls.clear();
    EXPECT_GE(pc::dos_open("F.DAT", 0), 0);
    EXPECT_TRUE(g_calls.empty());
    // Closes by number, because the handle opened just above was not kept.
    for (int hh = 5; hh < 20; ++hh) pc::dos_close(hh);
}

// ---------------------------------------------------------------------------------------------
// Programs

const char* const* args(std::initializer_list<const char*> a) {
    // The vector is static so that the returned array outlives the call, but the next call
    // overwrites it: use the result before calling args again. The strings are not copied and must
    // outlive their use. The null marks the end, as in argv.
    static std::vector<const char*> v;
    v.assign(a.begin(), a.end());
    v.push_back(nullptr);
    return v.data();
}

// Mode 12h with bytes 100h..10Fh of plane p holding 10h * p + i, for the video child to read.
void video_pattern() {
    // Index 2 of the VGA sequencer is the map mask, whose bits choose the planes a write reaches.
    // With one bit set at a time the same addresses take different bytes in each plane: plane 2
    // holds 25h at 105h. The index stays selected, so the last write needs only the data port and
    // opens all four planes again.
    pc::int10_set_mode(0x12);
    for (int plane = 0; plane < 4; ++plane) {
        pc::outportb(0x3C4, 2);
        pc::outportb(0x3C5, uint8_t(1 << plane));
        for (int i = 0; i < 16; ++i) pc::pokeb(0xA000, uint16_t(0x100 + i), uint8_t(0x10 * plane + i));
    }
    pc::outportb(0x3C5, 0x0F);
}

TEST_F(Dos, SpawnReturnsTheChildsExitCode) {
    struct Case {
        const char* code;
        int result;
    } cases[] = {{"0", 0}, {"1", 1}, {"254", 254}, {"255", 255}, {"300", 44}};  // the low byte
    for (const Case& c : cases)
        EXPECT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "exit", c.code})), c.result)
            << c.code;
    // The program is found although the path names another directory and has no extension; the
    // argument list is independent of it and may start with any name.
    EXPECT_EQ(pc::dos_spawn("C:\\ELSEWHERE\\doschild", args({"X", "exit", "7"})), 7);
    EXPECT_EQ(pc::dos_spawn("NOSUCH.EXE", args({"NOSUCH.EXE"})), -1);
    EXPECT_EQ(pc::dos_errno(), pc::DOSERR_NO_FILE);
    EXPECT_EQ(pc::dos_exec("NOSUCH.EXE", args({"NOSUCH.EXE"})), -1);  // and we are still here
}

namespace timer {
int calls = 0;
pc::InterruptHandler old = nullptr;
// A music driver's timer: a call every millisecond, the BIOS's handler every 55th.
void handler() {
    // Every interrupt needs one end-of-interrupt command. The branch with old() leaves that to the
    // BIOS handler, the other sends it itself. At divisor 1193, 55 calls take 65615 timer counts,
    // close to the 65536 between two normal BIOS ticks, so the clock keeps its pace.
    if (++calls % 55 == 0)
        old();
    else
        pc::outportb(0x20, 0x20);
}
// Command 36h announces the low and then the high byte for counter 0, so the order of the two
// writes matters. 1193 (4A9h) goes out as A9h and 04h and gives about 1000 interrupts a second; 0
// counts as 65536 and restores the default rate.
void divisor(uint16_t d) {
    pc::outportb(0x43, 0x36);
    pc::outportb(0x40, uint8_t(d));
    pc::outportb(0x40, uint8_t(d >> 8));
}
}  // namespace timer

// As the PC's one interrupt table has it, the timer handler of a parent waiting for its child
// goes on (its music with it), and the BIOS tick count keeps its pace in the child.
TEST_F(Dos, AWaitingParentsTimerHandlerRunsForItsChild) {
    timer::calls = 0;
    // old must be set before the handler is installed, since the handler calls it at every 55th
    // interrupt. The rate goes up only after that; otherwise the BIOS handler would be counting
    // ticks at the fast rate.
    timer::old = pc::getvect(0x08);
    pc::setvect(0x08, timer::handler);
    timer::divisor(1193);
    ASSERT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "wait", "1100", "TICKS.TXT"})), 0);
    // Copied at once, because the handler goes on counting until the old vector is back. A wait of
    // 1100 ms at about 1000 calls a second gives some 1100 calls, and 1100 / 55 = 20 of them reach
    // the BIOS handler, which is the tick count expected within one.
    const int during = timer::calls;
    pc::setvect(0x08, timer::old);
    timer::divisor(0);
    EXPECT_GE(during, 1090);
    EXPECT_LE(during, 1110);
    const int ticks = std::atoi(read_host(host("TICKS.TXT")).c_str());
    EXPECT_GE(ticks, 19);
    EXPECT_LE(ticks, 21);
    // Without a handler of its own the parent leaves the timer to the child's BIOS.
    timer::calls = 0;
    ASSERT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "wait", "1100", "TICKS.TXT"})), 0);
    EXPECT_EQ(timer::calls, 0);
    // At the default rate a tick lasts about 54.9 ms, so 1100 ms hold 20 of them.
    EXPECT_EQ(std::atoi(read_host(host("TICKS.TXT")).c_str()), 20);
}

TEST_F(Dos, ChildSeesTheParentsVideoMemoryAndLeavesItsOwn) {
    video_pattern();
    // The traffic goes both ways: exit code 0 reports on the parent's pattern at 100h, and the
    // child leaves bytes of its own at 200h. For plane 1 and i = 2 the parent must find F0h - 1 -
    // 2 = EDh. vga_plane looks at a plane directly, without selecting it through the ports.
    EXPECT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "video"})), 0);
    for (int plane = 0; plane < 4; ++plane)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pc::vga_plane(plane)[0x200 + i], uint8_t(0xF0 - plane - i)) << plane << " " << i;
}

TEST_F(Dos, ChildSharesDrivesAndDirectoriesAndGetsItsArguments) {
    fs::create_directories(host("sub"));
    ASSERT_EQ(pc::dos_chdir("SUB"), 0);
    ASSERT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "whoami", "who.txt"})), 0);
    // The relative name who.txt ended up in D:\SUB, so the child took over the parent's current
    // drive and directory.
    EXPECT_EQ(read_host(host("sub/WHO.TXT")), "C:\\BIN\\DOSCHILD.EXE\nC:\\BIN\\DOSCHILD.EXE\nD:\\SUB\n");
    ASSERT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "chdir", "\\"})), 0);
    char cwd[80];
    EXPECT_STREQ(pc::dos_getcwd(cwd, sizeof cwd), "D:\\");  // as DOS: the directory is the machine's
    // Arguments go over as they are, an empty one and blanks included, no shell between.
    ASSERT_EQ(pc::dos_spawn("DOSCHILD.EXE",
                            args({"DOSCHILD.EXE", "args", "ARGS.TXT", "0", "ZKE.EXE", "", "a b", "$HOME;*"})),
              0);
    EXPECT_EQ(read_host(host("ARGS.TXT")), "0\nZKE.EXE\n\na b\n$HOME;*\n");
}

TEST_F(Dos, ExecReplacesTheProgramAndKeepsTheMachine) {
    // The child replaces itself; its parent waits for the same process and gets the new
    // program's exit code, and the replacement sees the video memory.
    video_pattern();
    EXPECT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "exec", "exit", "42"})), 42);
    // Clears the byte the video child writes, so the F0h checked below must come from the program
    // that took the child's place.
    pc::pokeb(0xA000, 0x200, 0);
    EXPECT_EQ(pc::dos_spawn("DOSCHILD.EXE", args({"DOSCHILD.EXE", "exec", "video"})), 0);
    EXPECT_EQ(pc::vga_plane(0)[0x200], 0xF0);
}

TEST_F(Dos, CriticalAbortAndCtrlBreakEndTheProgramAsDosDoes) {
    struct Case {
        std::vector<const char*> argv;
        int code;
    } cases[] = {
        {{"DOSCHILD.EXE", "abort"}, pc::DOS_EXIT_CRITICAL_ABORT},
        {{"DOSCHILD.EXE", "break", "0"}, pc::DOS_EXIT_BREAK},
        {{"DOSCHILD.EXE", "break", "1"}, 0},
    };
    for (const Case& c : cases) {
        // The table's lists have no end marker, and the cases are const, so the null is appended
        // to a copy.
        std::vector<const char*> v = c.argv;
        v.push_back(nullptr);
        EXPECT_EQ(pc::dos_spawn("DOSCHILD.EXE", v.data()), c.code) << c.argv[1];
    }
}

// Runs doschild as a program of its own machine (not our child on our machine), headless with
// a script, from D:'s directory. Its exit code.
int run_scripted(const std::string& dir, const std::string& script, const char* op) {
    std::string path = dir + "/run.script";
    std::ofstream(path) << script;
    // The child changes its own environment and directory, then becomes doschild, so the test
    // process is not affected. Dropping KIT_MACHINE_FD keeps it from joining this machine. The
    // directory changes before the program starts, which is why the script can be named without a
    // path, and A: begins empty until the script puts a disk in.
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(90);
        unsetenv("KIT_MACHINE_FD");
        setenv("KIT_HEADLESS", "1", 1);
        setenv("KIT_SCRIPT", "run.script", 1);
        setenv("KIT_DRIVE_C", KIT_BUILD_DIR, 1);
        setenv("KIT_DRIVE_D", dir.c_str(), 1);
        unsetenv("KIT_DRIVE_A");
        std::string exe = std::string(KIT_BIN_DIR) + "/doschild";
        execl(exe.c_str(), exe.c_str(), op, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers or
        // flushing the stream buffers copied from the test process. The codes 90 and 91 separate a
        // failed start from the results the tests expect.
        _exit(91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and gives -1, which no normal exit can produce.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A kit directory holds every program under its DOS name: installed so, doschild finds the
// program it replaces itself with by the DOS path from the current directory, and a program
// file that DOS creates there (a copy onto a game disk) can be started.
TEST_F(Dos, AProgramInstalledUnderItsDosNameFindsTheOthersByTheirDosNames) {
    fs::create_directories(host("KIT"));
    // A hard link needs both names on the same file system; this overload throws when the link
    // cannot be made.
    fs::create_hard_link(std::string(KIT_BIN_DIR) + "/doschild", host("KIT/DOSCHILD.EXE"));
    // argv is taken by value because the program's own path goes in front and a null at the end.
    // Unlike run_scripted, this starts a program from a chosen path and directory and sets no
    // script, while D: remains the test's whole directory.
    auto run = [&](const std::string& cwd, const std::string& exe, std::vector<const char*> argv) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(90);
            unsetenv("KIT_MACHINE_FD");
            setenv("KIT_HEADLESS", "1", 1);
            setenv("KIT_DRIVE_C", KIT_BUILD_DIR, 1);
            setenv("KIT_DRIVE_D", dir_.c_str(), 1);
            argv.insert(argv.begin(), exe.c_str());
            argv.push_back(nullptr);
            execv(exe.c_str(), const_cast<char* const*>(argv.data()));
            _exit(91);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(host("KIT"), host("KIT/DOSCHILD.EXE"), {"exec", "exit", "42"}), 42);
    // From a directory without it the name finds nothing (doschild's "exec failed").
    EXPECT_EQ(run(dir_, host("KIT/DOSCHILD.EXE"), {"exec", "exit", "42"}), 101);

    // Both files are created empty, so the execute permission can only follow from the name: .EXE
    // gets it, .DAT does not.
    const int h = pc::dos_creat("D:\\COPY.EXE"), d = pc::dos_creat("D:\\COPY.DAT");
    ASSERT_GE(h, 0);
    ASSERT_GE(d, 0);
    pc::dos_close(h);
    pc::dos_close(d);
    EXPECT_EQ(access(host("COPY.EXE").c_str(), X_OK), 0);
    EXPECT_NE(access(host("COPY.DAT").c_str(), X_OK), 0);
}

TEST_F(Dos, AScriptPutsTheDiskInAndInjectsErrors) {
    put("disk/F.DAT", "disk data");
    put("G.DAT", "g data");
    // The number in a result line matches the r and f keys given for that file. In the first case
    // two r answer for A:, the second after the disk went in, and after x two more answer the two
    // errors injected on D:, giving 2 and 2. In the second case one f fails A:, and G.DAT needs no
    // answer, hence 0.
    struct Case {
        const char* what;
        std::string script;
        int code;
        std::string result;
    } cases[] = {
        {"retry until the disk is in, then retry the injected errors",
         "key r\ndrive A disk\nkey r\ncriterr D 0 2\nkey x\nkey r\nkey r\n", 0,
         "A:\\F.DAT 2 disk data\nG.DAT 2 g data\n"},
        {"fail at once; the disk taken out again",
         "key f\ndrive A disk\ndrive A none\nkey x\n", 0,
         "A:\\F.DAT 1 failed\nG.DAT 0 g data\n"},
        {"fail the injected error", "drive A disk\nkey r\ncriterr d 11 1\nkey x\nkey f\n", 0,
         "A:\\F.DAT 1 disk data\nG.DAT 1 failed\n"},
        {"abort", "key a\n", pc::DOS_EXIT_CRITICAL_ABORT, ""},
    };
    for (const Case& c : cases) {
        // Without this the abort case, which expects an empty result, would read what the case
        // before it wrote.
        fs::remove(host("RESULT.TXT"));
        EXPECT_EQ(run_scripted(dir_, c.script, "floppy"), c.code) << c.what;
        EXPECT_EQ(read_host(host("RESULT.TXT")), c.result) << c.what;
    }
}

std::string text_row(int row) {
    // A text cell takes two bytes, the character first and its attribute second, so row 1 starts
    // at offset 160. Trailing blanks are dropped, and a blank row gives an empty string.
    std::string s;
    for (int col = 0; col < 80; ++col) s += char(pc::peekb(0xB800, uint16_t((row * 80 + col) * 2)));
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

TEST_F(Dos, CommandsRunInTheCurrentDirectoryAndShowOnTheTextScreen) {
    fs::create_directories(host("sub"));
    put("sub/inner.txt", "");
    ASSERT_EQ(pc::dos_chdir("SUB"), 0);
    pc::int10_set_mode(3);
    EXPECT_EQ(pc::dos_system("echo hello; ls; pwd; exit 3"), 3);
    EXPECT_EQ(text_row(0), "hello");
    EXPECT_EQ(text_row(1), "inner.txt");
    // fs::canonical removes symbolic links from the temporary path, to match what pwd prints. The
    // path has to be shorter than 80 columns, or it would wrap and move the rows checked below.
    EXPECT_EQ(text_row(2), fs::canonical(host("sub")).string());
    uint8_t row, col;
    pc::int10_get_cursor(&row, &col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(pc::dos_system("printf 'a\\tb\\r\\n'"), 0);  // tabs to columns of eight
    EXPECT_EQ(text_row(3), "a       b");
    EXPECT_EQ(pc::dos_system("true"), 0);
    // 127 is the shell's code for a command it cannot find. Its message is thrown away so that
    // nothing is added to the screen and the next output still starts in row 4.
    EXPECT_EQ(pc::dos_system("no-such-command-here 2>/dev/null"), 127);
    // Standard output of the program itself goes to the same screen.
    EXPECT_EQ(pc::dos_write(1, "Press Any Key to Return.\r\n", 26), 26);
    EXPECT_EQ(text_row(4), "Press Any Key to Return.");
}

TEST_F(Dos, PrintedLinesStartInColumnZeroWhileRawWritesDoNot) {
    pc::int10_set_mode(3);
    // printf's text stream: each line feed reaches the screen as CR LF.
    std::fprintf(pc::dos_stdout(), "Available memory %ldByte\n  path = %s\n", 123L, "C:\\KIT");
    // The two calls print five line feeds in all, counting the empty line, which leaves the cursor
    // at the start of row 5.
    std::fputs("Used\n\nFree\n", pc::dos_stdout());
    EXPECT_EQ(text_row(0), "Available memory 123Byte");
    EXPECT_EQ(text_row(1), "  path = C:\\KIT");
    EXPECT_EQ(text_row(2), "Used");
    EXPECT_EQ(text_row(3), "");
    EXPECT_EQ(text_row(4), "Free");
    uint8_t row, col;
    pc::int10_get_cursor(&row, &col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 0);
    // The handle itself writes its bytes as they are, as DOS's own write does.
    EXPECT_EQ(pc::dos_write(1, "ab\ncd", 5), 5);
    EXPECT_EQ(text_row(5), "ab");
    EXPECT_EQ(text_row(6), "  cd");
}

TEST_F(Dos, StandardInputIsALineFromTheKeyboard) {
    pc::int10_set_mode(3);
    // Each key is pressed and released before the read begins, so the line is already waiting.
    // Backspace removes the b, and Enter ends the line as CR LF: "ac\r\n" has four bytes, of which
    // the first read takes three and the second gets the one left.
    for (uint8_t scan : {0x1E, 0x30, 0x0E, 0x2E, 0x1C}) {  // a b Backspace c Enter
        pc::detail::key_event(scan, false, true);
        pc::detail::key_event(scan, false, false);
    }
    char buf[8] = {};
    EXPECT_EQ(pc::dos_read(0, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "ac\r");
    EXPECT_EQ(pc::dos_read(0, buf, 8), 1);  // the rest of the line
    EXPECT_EQ(buf[0], '\n');
    EXPECT_EQ(text_row(0), "ac");  // echoed
}

// ---------------------------------------------------------------------------------------------
// Run-time library

TEST(Rtl, RandIsTheFifteenBitGeneratorFromSeedOne) {
    pc::srand(1);
    const int first[] = {16838, 5758, 10113, 17515};
    for (int v : first) EXPECT_EQ(pc::rand(), v);
    pc::srand(1);
    EXPECT_EQ(pc::rand(), 16838);
    // random(n) scales: rand * n / 32768.
    pc::srand(1);
    // The same four numbers as above, scaled and rounded down: 16838 * 100 / 32768 = 51.4 gives
    // 51, and 5758 gives 17.6 and so 17.
    const int hundred[] = {51, 17, 30, 53};
    for (int v : hundred) EXPECT_EQ(pc::random(100), v);
    pc::srand(7);
    for (int i = 0; i < 2000; ++i) {
        int r = pc::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        int n = pc::random(3);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 2);
        // The result stays below n even at the top: 32767 * 32767 / 32768 is a little over 32766
        // and rounds down to it. For n = 1 the quotient stays below 1, so the result is 0.
        ASSERT_LE(pc::random(32767), 32766);
        ASSERT_EQ(pc::random(1), 0);
    }
}

TEST(Rtl, FarMemoryCountsAgainstConventionalMemory) {
    unsigned long start = pc::farcoreleft();
    EXPECT_LE(start, 600ul * 1024);
    void* a = pc::farmalloc(65000);
    ASSERT_NE(a, nullptr);
    std::memset(a, 0xAA, 65000);
    // Checked as an upper bound because a block may cost more than the bytes asked for. Whatever
    // it costs, farfree must give all of it back, as the later comparison with start demands.
    EXPECT_LE(pc::farcoreleft(), start - 65000);
    EXPECT_EQ(pc::farmalloc(start), nullptr);  // more than is left
    EXPECT_EQ(pc::farmalloc(0), nullptr);
    pc::farfree(a);
    pc::farfree(nullptr);
    EXPECT_EQ(pc::farcoreleft(), start);
    std::vector<void*> blocks;
    while (void* p = pc::farmalloc(65000)) blocks.push_back(p);
    // Nine blocks take 585000 bytes. A tenth would bring them to 650000, more than the 614400 that
    // the check on start allows.
    EXPECT_EQ(blocks.size(), 9u);  // nine 65000-byte buffers fit in 600 KB
    for (void* p : blocks) pc::farfree(p);
    EXPECT_EQ(pc::farcoreleft(), start);
}

TEST(Rtl, FnsplitTakesAPathApart) {
    struct Case {
        const char* path;
        const char *drive, *dir, *name, *ext;
        // The flags add up: 16 for a drive, 8 a directory, 4 a name, 2 an extension and 1 a
        // wildcard. A lone dot counts as an extension, whereas a final ".." belongs to the
        // directory and sets neither 4 nor 2.
        int flags;
    } cases[] = {
        {"C:\\DIR\\SUB\\NAME.EXT", "C:", "\\DIR\\SUB\\", "NAME", ".EXT", 16 | 8 | 4 | 2},
        {"NAME", "", "", "NAME", "", 4},
        {"*.MML", "", "", "*", ".MML", 1 | 4 | 2},
        {"DAT\\?.B1", "", "DAT\\", "?", ".B1", 1 | 8 | 4 | 2},
        {"A:", "A:", "", "", "", 16},
        {"C:NAME.DAT", "C:", "", "NAME", ".DAT", 16 | 4 | 2},
        {"\\DIR\\", "", "\\DIR\\", "", "", 8},
        {"..\\X", "", "..\\", "X", "", 8 | 4},
        {"C:\\KIT\\..", "C:", "\\KIT\\..", "", "", 16 | 8},
        {"name.", "", "", "name", ".", 4 | 2},
        {"D:\\A.B\\C", "D:", "\\A.B\\", "C", "", 16 | 8 | 4},
        {"ABCDEFGHIJK.TEXT", "", "", "ABCDEFGH", ".TEX", 4 | 2},  // cut to the buffers
        {"", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        char drive[pc::MAXDRIVE], dir[pc::MAXDIR], name[pc::MAXFILE], ext[pc::MAXEXT];
        EXPECT_EQ(pc::fnsplit(c.path, drive, dir, name, ext), c.flags) << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char name[pc::MAXFILE];
    // A null pointer skips that part of the output, but the flags still describe the whole path.
    EXPECT_EQ(pc::fnsplit("C:\\X\\Y.Z", nullptr, nullptr, name, nullptr), 16 | 8 | 4 | 2);
    EXPECT_STREQ(name, "Y");
    // 200 backslashes are more than the directory buffer holds. The part is cut to MAXDIR - 1
    // characters, leaving room for the terminator, and the flags are set as usual.
    std::string deep = "C:" + std::string(200, '\\');
    char dir[pc::MAXDIR];
    EXPECT_EQ(pc::fnsplit(deep.c_str(), nullptr, dir, nullptr, nullptr), 16 | 8);
    EXPECT_EQ(std::strlen(dir), size_t(pc::MAXDIR - 1));
}

}  // namespace
