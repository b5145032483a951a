// The item editor as a user meets it: ITEMED.EXE runs headless on a copy of the starter kit.
// Its screens and messages are held against references, an edit read back from COMMON.DAT
// through the codecs changes exactly its bytes, and the list commands' edge cases move the
// order map and the records as they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/formats/common_dat.h"
#include "editors/formats/item_record.h"
#include "editors/formats/le.h"
#include "lib/johab.h"
#include "tests/editors/itemed_fixture.h"
#include "tests/support/files.h"
#include "tests/support/kit_program.h"
#include "tests/support/wav.h"
#include "tests/support/zke_run.h"

namespace {

namespace fs = std::filesystem;
using namespace formats;
using testsupport::slurp;
using testsupport::spit;
using namespace itemed_test;

TEST_F(ItemEditor, TheListTheEditScreenTheKindMenuAndTheTransformationDialog) {
    const std::string script =
        shot("list") + times(8, "Down") + keys({"Enter"}) + shot("edit") +   // row 9, the sword
        keys({"Right", "Right", "Down", "Enter"}) + shot("kind_menu") + keys({"Esc"}) +
        times(10, "Down") + keys({"Enter"}) + shot("rules") +                 // field 52
        keys({"Enter"}) + shot("rule_menu") + keys({"3"}) + shot("rule_target") +
        keys({"Esc", "Esc", "Esc"}) + shot("discard_question") + keys({"Y", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"list", "edit", "kind_menu", "rules", "rule_menu", "rule_target", "discard_question"})
        expect_shot(s);
    EXPECT_EQ(now(), common_);  // the changes were thrown away
}

// A target row looked for with J and with a search in the list the transformation dialog
// opens, then Esc: the rules menu stands over the edit screen again, and the edit screen comes
// back whole when the dialog ends (the boxes of J and the search keep their own rows).
TEST_F(ItemEditor, TheTargetChooserGivesTheEditScreenBack) {
    const std::string script = times(8, "Down") + keys({"Enter", "Right", "Right", "Down"}) + times(10, "Down") +
                               keys({"Enter", "Enter", "3", "J"}) + "text \"30\"\n" + keys({"Enter", "\\"}) +
                               "text \"zz\"\n" + keys({"Enter", "Enter", "Esc"}) + shot("rules_after_chooser") +
                               keys({"Esc"}) + shot("edit_after_rules") + keys({"Esc", "Y", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    expect_shot("rules_after_chooser");
    expect_shot("edit_after_rules");
    EXPECT_EQ(now(), common_);
}

// The sword's name typed anew in Hangul and three of its numbers changed, then E: COMMON.DAT
// read back through the codec holds them, and no other byte of the file changed.
TEST_F(ItemEditor, AnEditChangesExactlyItsBytes) {
    const std::string script = times(8, "Down") + keys({"Enter", "Right", "Enter"}) + "text \"gks rja\"\n" +
                               keys({"Enter", "Down", "1", "5", "0", "Enter", "Down", "9", "5", "Enter", "Down", "3",
                                     "3", "Enter"}) +
                               shot("edited") + keys({"E", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    expect_shot("edited");
    const std::vector<uint8_t> f = now();
    ASSERT_EQ(f.size(), common_.size());
    ItemRecord want = record(common_, 9), got = record(f, 9);
    std::memset(want.name, 0, sizeof want.name);
    std::strcpy(want.name, JOHAB("한 검"));
    want.sharpness = 150, want.hardness = 95, want.weight = 33;
    std::vector<uint8_t> want_bytes(ItemRecord::SIZE), got_bytes(ItemRecord::SIZE);
    write_item_record(want, want_bytes.data());
    write_item_record(got, got_bytes.data());
    EXPECT_EQ(got_bytes, want_bytes);
    EXPECT_STREQ(got.name, JOHAB("한 검"));
    std::vector<uint8_t> expected = common_;
    std::copy(want_bytes.begin(), want_bytes.end(), expected.begin() + item_record_offset(9));
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] != expected[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
}

// The collision-sound field takes letters as they are typed and plays each one's effect ("@"
// is none and plays nothing); an arrow ends the input without moving, the next one moves (E on
// the field would be a letter). The last letter is kept.
TEST_F(ItemEditor, TheCollisionSoundPlaysItsEffect) {
    const fs::path wav = root / "OUT.WAV";
    const std::string to_field = keys({"Enter", "Right", "Right", "Down"}) + times(9, "Down");  // field 51
    ASSERT_EQ(edit(to_field + keys({"@"}) + "wait 400\n" + keys({"X"}) + "wait 400\n" +
                   keys({"Up"}) + shot("sound") + keys({"Down", "E", "Q"}),
                   {"KIT_WAV=" + wav.string()}),
              0)
        << output();
    expect_shot("sound");
    EXPECT_EQ(now()[item_record_offset(1) + ItemRecord::SOUND], 'X' - 64);
    testsupport::Wav w;
    ASSERT_TRUE(testsupport::parse_wav(slurp(wav), w));
    double loudest = 0;
    for (double t = 0; t + 0.05 < double(w.samples.size()) / w.rate; t += 0.05)
        loudest = std::max(loudest, testsupport::rms(w, t, t + 0.05));
    EXPECT_GT(loudest, 500.0);
}

// The list and edit-screen commands at their edges, each on a fresh kit: what the order map
// and the records are afterwards.
TEST_F(ItemEditor, CommandsAtTheirEdges) {
    auto name_byte = [](std::vector<uint8_t>& f, int slot) -> uint8_t& { return f[item_record_offset(slot)]; };
    (void)name_byte;
    const FileCase cases[] = {
        {"inserting at row 199 moves nothing and clears its name",
         keys({"J"}) + "text \"199\"\n" + keys({"Enter", "I", "Y", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(199)] = 0; }},
        {"deleting a row moves the rows below up and puts its slot, emptied, on row 199",
         keys({"Down", "Y", "Y", "Q"}),
         [](std::vector<uint8_t>& f) {
             uint8_t* map = &f[ITEM_SLOT_MAP.offset];
             for (int r = 2; r < 199; ++r) map[r] = uint8_t(r + 1);
             map[199] = 2;
             f[item_record_offset(2)] = 0;
         }},
        {"copying the parameters takes all 112 record bytes and no picture",
         keys({"C", "P"}) + times(11, "Down") + keys({"Enter", "Q"}),
         [](std::vector<uint8_t>& f) {
             std::copy_n(f.begin() + item_record_offset(1), ItemRecord::SIZE, f.begin() + item_record_offset(12));
         }},
        {"copying the pictures takes both and no record byte",
         times(8, "Down") + keys({"C", "G"}) + times(3, "Down") + keys({"Enter", "Q"}),
         [](std::vector<uint8_t>& f) {
             std::copy_n(f.begin() + item_graphic_offset(9), ITEM_GRAPHIC_SIZE, f.begin() + item_graphic_offset(12));
             std::copy_n(f.begin() + hand_graphic_offset(9), HAND_GRAPHIC_SIZE, f.begin() + hand_graphic_offset(12));
         }},
        {"a copy onto its own row does nothing", keys({"C", "A", "Enter", "Q"}), [](std::vector<uint8_t>&) {}},
        {"swapping writes the map only", keys({"W", "Down", "Down", "Enter", "Q"}),
         [](std::vector<uint8_t>& f) { std::swap(f[ITEM_SLOT_MAP.offset + 1], f[ITEM_SLOT_MAP.offset + 3]); }},
        {"swapping onto the same row does nothing", keys({"W", "Enter", "Q"}), [](std::vector<uint8_t>&) {}},
        {"a search for the empty text goes to the next row",
         keys({"^", "Enter", "D", "Y", "Q"}), [](std::vector<uint8_t>& f) { f[item_record_offset(2)] = 0; }},
        {"a search backwards for the empty text goes to the row before",
         keys({"Down", "Down", "\\", "Enter", "D", "Y", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(2)] = 0; }},
        {"J 0 goes to row 1", keys({"Down", "Down", "J", "0", "Enter", "D", "Y", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(1)] = 0; }},
        {"a digit on the entropy field is the number's first digit, E saves",
         keys({"Enter"}) + times(6, "Down") + keys({"5", "Enter", "E", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(1) + ItemRecord::ENTROPY] = 5; }},
        {"a letter that is no command does nothing on a number field",
         keys({"Enter", "Down", "K", "Z", "Esc", "Q"}), [](std::vector<uint8_t>&) {}},
        {"Enter on field 0 leaves and saves without asking",
         keys({"Enter", "Down", "7", "Enter", "Up", "Enter", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(1) + ItemRecord::SHARPNESS] = 7; }},
        {"R on row 1 stays on the edit screen", keys({"Enter", "R", "Down", "3", "Enter", "E", "Q"}),
         [](std::vector<uint8_t>& f) { f[item_record_offset(1) + ItemRecord::SHARPNESS] = 3; }},
        // The empty bottle on row 4 is the one empty vessel; the stone is on row 2.
        {"the bottle made ordinary and thrown away stays the one vessel: the stone is refused",
         times(3, "Down") + keys({"Enter", "Right", "Right", "Down", "Enter", "A", "Esc", "Y", "Up", "Up", "Enter",
                                  "Right", "Right", "Down", "Enter", "C", "Space", "E", "Q"}),
         [](std::vector<uint8_t>&) {}},
        {"the bottle made ordinary, kept over the pixel editor's reload and saved: the stone may be the vessel",
         times(3, "Down") + keys({"Enter", "Right", "Right", "Down", "Enter", "A", "Up", "Enter", "E", "Space", "E",
                                  "Up", "Up", "Enter", "Right", "Right", "Down", "Enter", "C", "E", "Q"}),
         [](std::vector<uint8_t>& f) {
             f[item_record_offset(4) + ItemRecord::KIND] = 0;
             f[item_record_offset(2) + ItemRecord::KIND] = KIND_VESSEL;
         }},
        {"the key's parameters copied over the bottle take its vessel kind: the stone may be the vessel",
         keys({"C", "P", "Down", "Down", "Down", "Enter", "Y", "Up", "Up", "Enter", "Right", "Right", "Down",
               "Enter", "C", "E", "Q"}),
         [](std::vector<uint8_t>& f) {
             std::copy_n(f.begin() + item_record_offset(1), ItemRecord::SIZE, f.begin() + item_record_offset(4));
             f[item_record_offset(2) + ItemRecord::KIND] = KIND_VESSEL;
         }},
    };
    name_slot(199, JOHAB("마지막"));
    const std::vector<uint8_t> start = common_;
    expect_cases(start, cases);
}

// What each message of the editor looks like, and that none of them changes the file.
TEST_F(ItemEditor, Messages) {
    name_slot(199, JOHAB("마지막"));
    const std::string script =
        keys({"J"}) + "text \"250\"\n" + keys({"Enter"}) + shot("bad_row") + keys({"Enter"}) +
        keys({"^"}) + "text \"xyz\"\n" + keys({"Enter"}) + shot("not_found") + keys({"Enter"}) +
        keys({"Down", "Enter", "Right", "Right", "Down", "Enter", "C"}) + shot("second_vessel") +
        keys({"Enter"}) + times(10, "Down") + keys({"Enter", "Enter", "3", "Enter"}) + shot("self_transformation") +
        keys({"Enter", "Esc"}) + keys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}) +
        keys({"Up", "Enter", "E"}) + shot("no_pixpaint") + keys({"Enter", "Esc"}) + shot("discard") +
        keys({"N", "Esc", "Y"}) +
        keys({"C", "A", "Down", "Enter"}) + shot("copy_over") + keys({"N"}) +
        keys({"I"}) + shot("insert_over") + keys({"N"}) +
        keys({"Y"}) + shot("delete_used") + keys({"N"}) +
        keys({"D"}) + shot("clear") + keys({"N"}) +
        keys({"E"}) + shot("quit") + keys({"N", "Q"});
    ASSERT_EQ(edit(script), 0) << output();
    for (const char* s : {"bad_row", "not_found", "second_vessel", "self_transformation", "no_pixpaint",
                          "discard", "copy_over", "insert_over", "delete_used", "clear", "quit"})
        expect_shot(s);
    EXPECT_EQ(now(), common_);
}

// COMMON.DAT on a disk that is taken out of the drive: the editor asks until it can open the
// file again, then writes.
TEST_F(ItemEditor, AskingForCommonDatUntilItOpens) {
    const fs::path other = root / "OTHER";
    fs::create_directories(other);
    const std::string script = keys({"D"}) + "drive A " + other.string() + "\n" + keys({"Y"}) + shot("not_open") +
                               "drive A " + kit.string() + "\n" + keys({"Enter", "Q"});
    ASSERT_EQ(edit(script, {"KIT_DRIVE_A=" + kit.string()}), 0) << output();
    expect_shot("not_open");
    std::vector<uint8_t> want = common_;
    want[item_record_offset(1)] = 0;  // the key's name cleared
    EXPECT_EQ(now(), want);
}

// A write that the disk does not take is told and the edit stays in memory: here the disk in
// drive A is changed for one whose COMMON.DAT takes no byte. Pictures that cannot be read are
// told and not written back over the item's.
TEST_F(ItemEditor, FailedWritesAndReadsAreTold) {
    const fs::path other = root / "OTHER";
    fs::create_directories(other);
    fs::create_symlink("/dev/full", other / "COMMON.DAT");
    const std::string script = keys({"D"}) + "drive A " + other.string() + "\n" + keys({"Y"}) + shot("write_failed") +
                               "drive A " + kit.string() + "\n" + keys({"Enter", "Q"});
    ASSERT_EQ(edit(script, {"KIT_DRIVE_A=" + kit.string()}), 0) << output();
    expect_shot("write_failed");
    EXPECT_EQ(now(), common_);

    std::vector<uint8_t> short_file(common_.begin(), common_.begin() + ITEM_SLOT_MAP.end());
    spit(kit / "COMMON.DAT", short_file);
    // Nor is a new picture offered for them: it could not be written back either.
    ASSERT_EQ(edit(keys({"Enter"}) + shot("pictures_unread") + keys({"Enter", "Right", "Right", "Enter"}) +
                   shot("pictures_not_offered") + keys({"Enter", "E", "Q"})),
              0)
        << output();
    expect_shot("pictures_unread");
    expect_shot("pictures_not_offered");
    EXPECT_EQ(now(), short_file);
}

struct StartFailure {
    const char* name;
    const char* file;
    long keep;  // bytes kept of the file, -1 removed; else the map's first byte spoilt
    const char* message;
};

class ItemEditorStart : public ItemEditor, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(ItemEditorStart, EndsWithTheMessageAndCodeOne) {
    const StartFailure& c = GetParam();
    if (c.keep < 0) {
        fs::remove(kit / c.file);
    } else if (c.keep == 0) {
        common_[ITEM_SLOT_MAP.offset + 5] = 200;
        spit(kit / c.file, common_);
    } else {
        spit(kit / c.file, std::vector<uint8_t>(common_.begin(), common_.begin() + c.keep));
    }
    EXPECT_EQ(edit(keys({"Q"})), 1) << output();
    EXPECT_NE(output().find(c.message), std::string::npos) << output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ItemEditorStart,
    ::testing::Values(StartFailure{"NoSettings", "ZK.ENV", -1, "\aFile Not FOund : ZK.ENV"},
                      StartFailure{"NoPalette", "PALET.DAT", -1, "\aFIle Not Found : PALET.DAT"},
                      StartFailure{"ShortCatalogue", "COMMON.DAT", 700000, "COMMON.DAT is too short"},
                      StartFailure{"DamagedMap", "COMMON.DAT", 0, "the item order map is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
