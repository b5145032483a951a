// ITEMED.EXE run headless on a copy of the starter kit, for the item editor's tests: its
// scripts, its screens held against the references in tests/screens/editors/itemed, and
// COMMON.DAT before and after.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/zke_run.h"

namespace itemed_test {

inline const std::filesystem::path kScreens = std::filesystem::path(KIT_SOURCE_DIR) / "tests/screens/editors/itemed";

inline std::string keys(std::initializer_list<const char*> names) { return testsupport::script_keys(names); }
inline std::string times(int n, const char* name) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string("key ") + name + "\n";
    return s;
}

// A script run on a file, and what it should make of it.
struct FileCase {
    const char* what;
    std::string script;
    void (*expect)(std::vector<uint8_t>& f);  // the starting file made into the expected one
};

class ItemEditor : public testsupport::KitProgramRun {
protected:
    void SetUp() override {
        KitProgramRun::SetUp();
        if (HasFatalFailure()) return;
        install("itemed", "ITEMED.EXE");
        common_ = testsupport::slurp(kit / "COMMON.DAT");
        ASSERT_GT(common_.size(), size_t(formats::HAND_GRAPHICS.end()));
    }
    int edit(const std::string& script, const std::vector<std::string>& settings = {}) {
        return run("ITEMED.EXE", script, settings);
    }
    void expect_shot(const std::string& name) {
        testsupport::expect_screen(shot_path(name), kScreens / (name + ".png"));
    }
    std::vector<uint8_t> now() const { return testsupport::slurp(kit / "COMMON.DAT"); }
    // The file against want, byte for byte: the first difference is named.
    void expect_file(const std::vector<uint8_t>& want) const {
        const std::vector<uint8_t> got = now();
        ASSERT_EQ(got.size(), want.size());
        size_t first = 0;
        while (first < got.size() && got[first] == want[first]) ++first;
        EXPECT_EQ(first, got.size()) << "first difference at byte " << first;
    }
    // Each case on a fresh copy of start.
    template <size_t N>
    void expect_cases(const std::vector<uint8_t>& start, const FileCase (&cases)[N]) {
        for (const FileCase& c : cases) {
            SCOPED_TRACE(c.what);
            testsupport::spit(kit / "COMMON.DAT", start);
            ASSERT_EQ(edit(c.script), 0) << output();
            std::vector<uint8_t> want = start;
            c.expect(want);
            expect_file(want);
        }
    }
    formats::ItemRecord record(const std::vector<uint8_t>& f, int slot) const {
        formats::ItemRecord r;
        formats::read_item_record(&f[formats::item_record_offset(slot)], r);
        return r;
    }
    // The file with the record of `slot` given a name (through the codec).
    void name_slot(int slot, const char* name) {
        formats::ItemRecord r = record(common_, slot);
        std::memset(r.name, 0, sizeof r.name);
        std::strcpy(r.name, name);
        formats::write_item_record(r, &common_[formats::item_record_offset(slot)]);
        testsupport::spit(kit / "COMMON.DAT", common_);
    }

    std::vector<uint8_t> common_;  // the file as the test started it
};

}  // namespace itemed_test
