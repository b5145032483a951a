// The expanded-memory manager: status, the page frame at D000h, allocation, mapping with true
// aliasing, release, and the error codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ems.h"
#include "platform/memory.h"

extern char** environ;

namespace {

constexpr uint16_t kFrame = 0xD000;

// The test program started again as a fresh machine with other settings: it prints what the
// manager answers and ends before the tests run.
void probe_and_exit(const char* what) {
    std::string out;
    char b[64];
    auto add = [&](const char* name, unsigned v) {
        std::snprintf(b, sizeof b, "%s%s=%02X", out.empty() ? "" : " ", name, v);
        out += b;
    };
    uint16_t seg = 0, free_pages = 0, total = 0, handle = 0;
    add("status", pc::int67_status());
    add("frame", pc::int67_page_frame(&seg));
    add("count", pc::int67_unallocated(&free_pages, &total));
    if (std::strcmp(what, "calls") == 0) {
        // Bank switches as the dungeon program makes them, first with no pointer into the frame
        // held, then with one: the mapping system calls each part costs.
        pc::int67_allocate(12, &handle);
        auto banks = [&] {
            for (int n = 0; n < 10; ++n)
                for (int bank : {1, 0, 2, 0, 0})
                    for (int ph = 0; ph < 4; ++ph)
                        pc::int67_map(handle, uint8_t(ph), uint16_t(bank * 4 + ph));
        };
        const uint64_t c0 = pc::detail::ems_mapping_calls();
        banks();
        pc::pokeb(kFrame, 0x10, 0x5A);
        *pc::ems_view(0x20) = pc::peekb(kFrame, 0x10);
        const uint64_t c1 = pc::detail::ems_mapping_calls();
        pc::real_ptr(kFrame, 0);
        const uint64_t c2 = pc::detail::ems_mapping_calls();
        banks();
        const uint64_t c3 = pc::detail::ems_mapping_calls();
        std::snprintf(b, sizeof b, " unheld=%u taken=%u held=%u", unsigned(c1 - c0),
                      unsigned(c2 - c1), unsigned(c3 - c2));
        out += b;
    } else if (std::strcmp(what, "handles") == 0) {
        unsigned got = 0;
        uint8_t r = 0;
        while ((r = pc::int67_allocate(1, &handle)) == 0 && got < 1000) ++got;
        std::snprintf(b, sizeof b, " handles=%u then=%02X", got, r);
        out += b;
    } else {
        add("all", pc::int67_allocate(uint16_t(total + 1), &handle));
        add("zero", pc::int67_allocate(0, &handle));
        if (total > 0) add("whole", pc::int67_allocate(total, &handle));
        add("one", pc::int67_allocate(1, &handle));
        add("map", pc::int67_map(1, 0, 0));
        add("free", pc::int67_free(1));
        std::snprintf(b, sizeof b, " pages=%u/%u", free_pages, total);
        out += b;
    }
    uint16_t vseg = pc::peek(0, 0x67 * 4 + 2);
    char name[9] = {};
    for (int i = 0; i < 8; ++i) name[i] = char(pc::peekb(vseg, uint16_t(10 + i)));
    std::snprintf(b, sizeof b, " name=%s", vseg && name[0] ? name : "none");
    out += b;
    std::printf("%s\n", out.c_str());
    std::fflush(stdout);
    _exit(0);
}

const bool g_probe = [] {
    if (const char* what = std::getenv("EMS_TEST_PROBE")) probe_and_exit(what);
    return true;
}();

struct ProbeRun {
    int code = -1;
    std::string out, err;
};

ProbeRun run_probe(const char* what, const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "KIT_MACHINE_FD=", 15) == 0 || std::strncmp(*e, "KIT_EMS", 7) == 0)
            continue;
        env.push_back(*e);
    }
    env.push_back(std::string("EMS_TEST_PROBE=") + what);
    env.push_back("KIT_HEADLESS=1");
    for (const std::string& s : settings) env.push_back(s);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    ProbeRun r;
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        execve(self, argv, envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    auto drain = [](int fd) {
        std::string s;
        char buf[512];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
        close(fd);
        return s;
    };
    r.out = drain(out_pipe[0]);
    r.err = drain(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

uint16_t free_now() {
    uint16_t f = 0, t = 0;
    EXPECT_EQ(pc::int67_unallocated(&f, &t), 0);
    return f;
}

// A handle of n pages, released at the end of the test.
struct Handle {
    uint16_t h = 0;
    explicit Handle(uint16_t pages) { EXPECT_EQ(pc::int67_allocate(pages, &h), 0); }
    ~Handle() {
        if (h) pc::int67_free(h);
    }
};

uint8_t frame_byte(int physical, uint16_t off) {
    return pc::peekb(kFrame, uint16_t(physical * 0x4000 + off));
}
void set_frame_byte(int physical, uint16_t off, uint8_t v) {
    pc::pokeb(kFrame, uint16_t(physical * 0x4000 + off), v);
}

TEST(Ems, ManagerIsThereWithItsFrameAtD000) {
    EXPECT_EQ(pc::int67_status(), 0);
    uint16_t seg = 0;
    EXPECT_EQ(pc::int67_page_frame(&seg), 0);
    EXPECT_EQ(seg, 0xD000);
    // Programs look for the manager by the device name in the int 67h handler's segment.
    uint16_t vseg = pc::peek(0, 0x67 * 4 + 2);
    ASSERT_NE(vseg, 0);
    char name[9] = {};
    for (int i = 0; i < 8; ++i) name[i] = char(pc::peekb(vseg, uint16_t(10 + i)));
    EXPECT_STREQ(name, "EMMXXXX0");
    // The frame is 64 KB of plain memory: a host pointer reaches every byte.
    ASSERT_NE(pc::real_ptr(kFrame, 0), nullptr);
    EXPECT_EQ(pc::real_ptr(kFrame, 0xFFFF), pc::real_ptr(kFrame, 0) + 0xFFFF);
    EXPECT_EQ(pc::real_ptr(0xD400, 0), pc::real_ptr(kFrame, 0x4000));
}

TEST(Ems, AllocationTakesPagesAndFreeGivesThemBack) {
    uint16_t before = free_now();
    uint16_t total = 0, f = 0;
    pc::int67_unallocated(&f, &total);
    ASSERT_GE(before, 16);
    {
        Handle a(12), b(4);
        EXPECT_NE(a.h, b.h);
        EXPECT_GE(a.h, 1);
        EXPECT_EQ(free_now(), before - 16);
        EXPECT_EQ(pc::int67_free(b.h), 0);
        b.h = 0;
        EXPECT_EQ(free_now(), before - 12);
    }
    EXPECT_EQ(free_now(), before);

    struct Case {
        uint16_t pages;
        uint8_t status;
    } cases[] = {
        {0, 0x89},
        {uint16_t(total + 1), 0x87},
        {0xFFFF, 0x87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        uint16_t h = 0xBEEF;
        EXPECT_EQ(pc::int67_allocate(c.pages, &h), c.status);
        EXPECT_EQ(h, 0xBEEF);
        EXPECT_EQ(free_now(), before);
    }
    // More than is free, though not more than there is.
    Handle most(uint16_t(before - 2));
    uint16_t h = 0xBEEF;
    EXPECT_EQ(pc::int67_allocate(3, &h), 0x88);
    EXPECT_EQ(h, 0xBEEF);
    Handle rest(2);
    EXPECT_EQ(free_now(), 0);
    EXPECT_EQ(pc::int67_allocate(1, &h), 0x88);
}

TEST(Ems, OneLogicalPageInTwoPhysicalPagesIsTheSameMemory) {
    Handle a(4);
    ASSERT_EQ(pc::int67_map(a.h, 0, 2), 0);
    ASSERT_EQ(pc::int67_map(a.h, 3, 2), 0);
    struct Case {
        int write_phys;
        uint16_t off;
        uint8_t value;
    } cases[] = {{0, 0x0000, 0x11}, {3, 0x0001, 0x22}, {0, 0x3FFF, 0x33}, {3, 0x2000, 0x44}};
    for (const Case& c : cases) {
        set_frame_byte(c.write_phys, c.off, c.value);
        EXPECT_EQ(frame_byte(0, c.off), c.value);
        EXPECT_EQ(frame_byte(3, c.off), c.value);
    }
    // Through host pointers too, and seen through another segment:offset of the same byte.
    uint8_t* p0 = pc::real_ptr(kFrame, 0x0000);
    uint8_t* p3 = pc::real_ptr(kFrame, 0xC000);
    p3[0x100] = 0x5A;
    EXPECT_EQ(p0[0x100], 0x5A);
    EXPECT_EQ(pc::peekb(0xD008, 0x0080), 0x5A);
    EXPECT_EQ(pc::peek(kFrame, 0x0000), 0x2211);
    pc::poke(kFrame, 0xC010, 0xA55A);
    EXPECT_EQ(p0[0x10], 0x5A);
    EXPECT_EQ(p0[0x11], 0xA5);
}

TEST(Ems, PointerIntoTheFrameSeesTheNewlyMappedPage) {
    Handle a(12);
    uint8_t* p = pc::real_ptr(kFrame, 0);
    // Mark every logical page through physical page 0, then map each one back and look.
    for (uint16_t l = 0; l < 12; ++l) {
        ASSERT_EQ(pc::int67_map(a.h, 0, l), 0);
        p[0] = uint8_t(0xA0 + l);
        p[0x3FFF] = uint8_t(l);
    }
    for (uint16_t l : {5, 0, 11, 5}) {
        ASSERT_EQ(pc::int67_map(a.h, 0, l), 0);
        EXPECT_EQ(p[0], 0xA0 + l);
        EXPECT_EQ(p[0x3FFF], l);
    }
    // A bank of four pages at once, as the dungeon program maps them.
    for (int ph = 0; ph < 4; ++ph) ASSERT_EQ(pc::int67_map(a.h, uint8_t(ph), uint16_t(8 + ph)), 0);
    for (int ph = 0; ph < 4; ++ph) {
        EXPECT_EQ(p[ph * 0x4000], 0xA8 + ph);
        EXPECT_EQ(frame_byte(ph, 0x3FFF), 8 + ph);
    }
}

// A view stays on the logical page the frame showed when it was taken, with the handle's next
// pages behind it in order, also when its pages lie scattered in the manager's store.
TEST(Ems, ViewsStayOnTheirPagesInLogicalOrder) {
    Handle a(2), b(2), c(uint16_t(free_now() - 3));
    ASSERT_EQ(pc::int67_free(b.h), 0);
    b.h = 0;
    Handle d(5);  // two pages where b's were, three at the end of the store
    for (const Handle* h : {&a, &d}) {
        SCOPED_TRACE(h == &a ? "pages in a row" : "scattered pages");
        const uint16_t pages = h == &a ? 2 : 5;
        ASSERT_EQ(pc::int67_map(h->h, 1, 0), 0);
        uint32_t bytes = 0;
        uint8_t* v = pc::ems_view(0x4010, &bytes);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(bytes, pages * 0x4000u - 0x10);
        for (uint16_t l = 0; l < pages; ++l) v[l * 0x4000 + 7] = uint8_t(0x30 + l + pages);
        ASSERT_EQ(pc::int67_map(c.h, 1, 1), 0);  // the frame moves on; the view does not
        EXPECT_EQ(v[7], 0x30 + pages);
        for (uint16_t l = 0; l < pages; ++l) {
            ASSERT_EQ(pc::int67_map(h->h, 2, l), 0);
            EXPECT_EQ(frame_byte(2, 0x17), 0x30 + l + pages) << "logical page " << l;
        }
    }
    // An unmapped physical page gives a view of its own page.
    ASSERT_EQ(pc::int67_map(a.h, 3, 0xFFFF), 0);
    uint32_t bytes = 0;
    uint8_t* own = pc::ems_view(0xC100, &bytes);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(bytes, 0x3F00u);
    own[0] = 0x6D;
    EXPECT_EQ(frame_byte(3, 0x100), 0x6D);
}

TEST(Ems, HandlesHaveTheirOwnPages) {
    Handle a(2), b(2);
    ASSERT_EQ(pc::int67_map(a.h, 0, 0), 0);
    ASSERT_EQ(pc::int67_map(b.h, 1, 0), 0);
    set_frame_byte(0, 0, 0x61);
    set_frame_byte(1, 0, 0x62);
    EXPECT_EQ(frame_byte(0, 0), 0x61);
    ASSERT_EQ(pc::int67_map(b.h, 0, 0), 0);
    EXPECT_EQ(frame_byte(0, 0), 0x62);
    ASSERT_EQ(pc::int67_map(a.h, 1, 0), 0);
    EXPECT_EQ(frame_byte(1, 0), 0x61);
}

TEST(Ems, UnmappedPageShowsNoLogicalPage) {
    Handle a(1);
    ASSERT_EQ(pc::int67_map(a.h, 0, 0), 0);
    ASSERT_EQ(pc::int67_map(a.h, 1, 0), 0);
    set_frame_byte(0, 4, 0x77);
    ASSERT_EQ(pc::int67_map(a.h, 1, 0xFFFF), 0);
    EXPECT_NE(frame_byte(1, 4), 0x77);
    set_frame_byte(1, 4, 0x99);  // lands nowhere that matters
    EXPECT_EQ(frame_byte(0, 4), 0x77);
    ASSERT_EQ(pc::int67_map(a.h, 1, 0), 0);
    EXPECT_EQ(frame_byte(1, 4), 0x77);
}

TEST(Ems, FreedPagesLeaveTheFrameAndComeBackEmpty) {
    uint16_t h = 0;
    ASSERT_EQ(pc::int67_allocate(4, &h), 0);
    for (int ph = 0; ph < 4; ++ph) ASSERT_EQ(pc::int67_map(h, uint8_t(ph), uint16_t(ph)), 0);
    std::memset(pc::real_ptr(kFrame, 0), 0xC3, 0x10000);
    ASSERT_EQ(pc::int67_free(h), 0);
    // The frame no longer shows the freed pages.
    for (int ph = 0; ph < 4; ++ph) EXPECT_NE(frame_byte(ph, 0x1234), 0xC3);
    EXPECT_EQ(pc::int67_free(h), 0x83);
    EXPECT_EQ(pc::int67_map(h, 0, 0), 0x83);

    // Whoever gets the pages next finds zeros, not the old contents.
    uint16_t n = free_now();
    Handle again(n);
    for (uint16_t l = 0; l < n; ++l) {
        ASSERT_EQ(pc::int67_map(again.h, 1, l), 0);
        const uint8_t* p = pc::real_ptr(kFrame, 0x4000);
        bool zero = true;
        for (int i = 0; i < 0x4000; ++i) zero = zero && p[i] == 0;
        EXPECT_TRUE(zero) << "logical page " << l;
    }
    // Nor does the frame still show them once they belong to someone else: a write to any of
    // the new owner's pages through physical page 1 leaves physical pages 0, 2 and 3 alone.
    for (uint16_t l = 0; l < n; ++l) {
        ASSERT_EQ(pc::int67_map(again.h, 1, l), 0);
        set_frame_byte(1, 0x1234, 0x5C);
    }
    for (int ph : {0, 2, 3}) EXPECT_NE(frame_byte(ph, 0x1234), 0x5C) << "physical page " << ph;
}

TEST(Ems, MapRefusesBadHandlesAndPages) {
    Handle a(3);
    uint16_t freed = 0;
    ASSERT_EQ(pc::int67_allocate(1, &freed), 0);
    ASSERT_EQ(pc::int67_free(freed), 0);
    ASSERT_EQ(pc::int67_map(a.h, 0, 1), 0);
    set_frame_byte(0, 0, 0x5E);
    struct Case {
        const char* what;
        uint16_t handle;
        uint8_t physical;
        uint16_t logical;
        uint8_t status;
    } cases[] = {
        {"handle 0", 0, 0, 0, 0x83},
        {"unknown handle", 200, 0, 0, 0x83},
        {"handle above 255", 0x1234, 0, 0, 0x83},
        {"freed handle", freed, 0, 0, 0x83},
        {"physical page 4", a.h, 4, 0, 0x8B},
        {"physical page 255", a.h, 255, 0, 0x8B},
        {"logical page past the end", a.h, 0, 3, 0x8A},
        {"logical page far past", a.h, 0, 0x7FFF, 0x8A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::int67_map(c.handle, c.physical, c.logical), c.status);
        EXPECT_EQ(frame_byte(0, 0), 0x5E);  // a refused map leaves the frame as it was
    }
    EXPECT_EQ(pc::int67_free(0), 0x83);
    EXPECT_EQ(pc::int67_free(0x1234), 0x83);
}

struct ProbeCase {
    const char* what;
    std::vector<std::string> settings;
    int code;
    const char* out;
};

TEST(Ems, SettingsOfTheManager) {
    const ProbeCase cases[] = {
        {"basic", {"KIT_EMS=off"}, 0,
         "status=80 frame=80 count=80 all=80 zero=80 one=80 map=80 free=80 pages=0/0 name=none"},
        {"basic", {"KIT_EMS_PAGES=4"}, 0,
         "status=00 frame=00 count=00 all=87 zero=89 whole=00 one=88 map=00 free=00 pages=4/4 "
         "name=EMMXXXX0"},
        {"basic", {"KIT_EMS_PAGES=0"}, 0,
         "status=00 frame=00 count=00 all=87 zero=89 one=87 map=83 free=83 pages=0/0 "
         "name=EMMXXXX0"},
        {"handles", {"KIT_EMS_PAGES=300"}, 0,
         "status=00 frame=00 count=00 handles=255 then=85 name=EMMXXXX0"},
        // 50 bank switches of four map calls each, 40 of them changes: free until a pointer
        // into the frame is taken, one call a changed physical page after.
        {"calls", {}, 0,
         "status=00 frame=00 count=00 unheld=0 taken=4 held=160 name=EMMXXXX0"},
        {"basic", {"KIT_EMS_PAGES=2049"}, 1, nullptr},
        {"basic", {"KIT_EMS_PAGES=-1"}, 1, nullptr},
        {"basic", {"KIT_EMS_PAGES=12abc"}, 1, nullptr},
        {"basic", {"KIT_EMS_PAGES=99999999999999999999"}, 1, nullptr},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? c.what : c.settings[0]);
        ProbeRun r = run_probe(c.what, c.settings);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.out) {
            EXPECT_EQ(r.out, std::string(c.out) + "\n");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("KIT_EMS_PAGES"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
