// Devices: the pool and the chains, the finders, the weight on a cell, floor-device triggers and
// thresholds, the ON-only device, the party lock, the three switch kinds, the keyhole, and the
// devices drawn in the view with their picks.
#include "world_fixture.h"

#include "platform/memory.h"
#include "platform/ports.h"

namespace {

// Gives each test a world with a firm floor under layer 3 and the two events that the plates
// queue. Tests with a table call SetUp again for every case, so no item, device or queued event
// carries over into the next.
struct Devices : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        floor_under(3);  // layer 3 stands on rock
        new_event(10, EV_FLAG_ON, {40});
        new_event(11, EV_FLAG_OFF, {40});
    }
    // A floor device on (8, layer 3, 8) with ON event 10 and OFF event 11.
    int plate(int trigger, int low = 0, int off = 11) {
        // Devices, items and monsters are placed with a layer one less than the cell they appear
        // in: placed at 2, they are found through cell (8, 3, 8).
        const int n = new_device(DEVICE_FLOOR, 8, 2, 8, trigger);
        // Byte 0 is the low byte of the weight threshold or, for an item trigger, the wanted
        // definition. Byte 3 names the ON event and byte 4 the OFF event; byte 2 holds the state.
        device(n)[0] = uint8_t(low);
        device(n)[3] = 10;
        device(n)[4] = uint8_t(off);
        return n;
    }
};

TEST_F(Devices, AllocLinkAndRemove) {
    const int a = device_alloc();
    EXPECT_EQ(a, 0);
    // The link word tells the stages apart: -2 is allocated but in no chain yet, -1 is free. A new
    // device also starts with 255 in both event bytes.
    EXPECT_EQ(device_link_word(a), -2);
    EXPECT_EQ(device(a)[3], 255);
    EXPECT_EQ(device(a)[4], 255);
    const int item = put_item(1, 4, 2, 4, 7);
    const int m = place_monster(4, 2, 4, 1);
    device(a)[1] = DEVICE_TOGGLE;
    device_link(a, 4, 2, 4, 3);
    // The device was linked last and still stands between the item and the monster, so a chain is
    // ordered by kind and not by time of linking.
    EXPECT_EQ(chain(4, 3, 4), (std::vector<int>{item, OBJ_DEVICE + a, OBJ_MONSTER + m}));
    EXPECT_EQ(device(a)[9], 3);
    new_event(5, EV_OPEN_DOOR, {1, 1, 1});
    device(a)[3] = 5;
    device_remove(a, 1);
    EXPECT_EQ(chain(4, 3, 4), (std::vector<int>{item, OBJ_MONSTER + m}));
    EXPECT_EQ(device_link_word(a), -1);
    EXPECT_EQ(events[5 * 32], EV_FREE) << "its ON chain is freed with it";
}

TEST_F(Devices, PoolFull) {
    // The word at +10 is the link word. Anything but -1 counts as in use, so a 0 in all 128
    // entries leaves nothing to allocate, and the answer is -1 instead of a number.
    for (int n = 0; n < 128; ++n) le::put16(device(n) + 10, 0);
    EXPECT_EQ(device_alloc(), -1);
}

TEST_F(Devices, FindWallDeviceByFace) {
    cell(9, 3, 9) = 1;
    const int s = new_device(DEVICE_PUSH, 9, 2, 9, 2);
    const int w = new_device(DEVICE_WARP, 9, 2, 9, 0);
    (void)w;
    // Both devices share the cell and only the face tells them apart. The warp with facing 0 is no
    // wall device, so asking for that face gives 0, the finder's answer for nothing found.
    EXPECT_EQ(find_wall_device(9, 3, 9, 2), OBJ_DEVICE + s);
    EXPECT_EQ(find_wall_device(9, 3, 9, 0), 0);
}

TEST_F(Devices, FindFloorDeviceNeedsAFirmFloorAndASetUpDevice) {
    struct Case { const char* what; int below; int state; bool party_below; bool found; };
    const Case cases[] = {
        {"rock below", 1, 0, false, true},
        {"text wall below", 20, 0, false, true},
        {"air below", 0, 0, false, false},
        {"air below, party there", 0, 0, true, true},
        {"not set up", 1, 255, false, false},
    };
    for (const auto& c : cases) {
        // The plate from the case before would otherwise still be in the chain, and the first one
        // in it is what the finder returns.
        SetUp();
        const int n = plate(250);
        device(n)[2] = uint8_t(c.state);
        cell(8, 4, 8) = uint8_t(c.below);
        // The party standing in the cell below makes an otherwise open floor count as firm.
        if (c.party_below) etc_data.x = 8, etc_data.y = 4, etc_data.z = 8;
        EXPECT_EQ(find_floor_device(8, 3, 8) != 0, c.found) << c.what;
    }
    // The last case left its plate on layer 3; layer 0 is asked for only to check the lower limit
    // of the layers.
    EXPECT_EQ(find_floor_device(8, 0, 8), 0) << "nothing on layer 0";
}

TEST_F(Devices, TheFirstDeviceOfTheChainWins) {
    // Both plates hang in the same cell with different triggers; the one linked first is returned.
    const int a = plate(250), b = plate(251);
    (void)b;
    EXPECT_EQ(find_floor_device(8, 3, 8), OBJ_DEVICE + a);
}

TEST_F(Devices, WeightOnCell) {
    struct Case { const char* what; int expected; };
    // -1 means that nothing presses and 0 that something without weight does; a threshold of 0
    // depends on that difference. The lower items give 500 + 15 = 515.
    const Case cases[] = {{"empty", -1}, {"upper item", -1}, {"lower items", 515}, {"weightless", 0},
                          {"party", 67}, {"pressing monster", 1000}, {"light monster", -1}};
    for (const auto& c : cases) {
        SetUp();
        define_item(2, "anvil", 500);
        const std::string w = c.what;
        // The last argument is the place within the cell: 3 is in the upper half and does not
        // press, while 7 to 10 lie on the floor.
        if (w == "upper item") put_item(2, 8, 2, 8, 3);
        if (w == "lower items") put_item(2, 8, 2, 8, 7), put_item(1, 8, 2, 8, 10);
        if (w == "weightless") define_item(3, "feather", 0), put_item(3, 8, 2, 8, 8);
        if (w == "party") {
            etc_data.x = 8, etc_data.y = 3, etc_data.z = 8;
            // The party's weight is the word at 2426 plus the load at 2594 of a character, here 60
            // + 7 = 67.
            le::put16(party.data() + 2426, 60);
            le::put32(party.data() + 2594, 7);
        }
        if (w == "pressing monster" || w == "light monster") {
            place_monster(8, 2, 8, 1, 2);
            // A monster counts as a fixed 1000 if this bit is set in its record, whatever else the
            // record holds; without the bit it is as if the cell were empty. Records are 1200
            // bytes long, and this is number 2.
            if (w == "pressing monster") monster_records[2 * 1200 + 1126] = 0x80;
        }
        EXPECT_EQ(weight_on_cell(8, 3, 8), c.expected) << c.what;
    }
}

TEST_F(Devices, AMonsterPressesByTheBlockOfItsMedium) {
    place_monster(8, 2, 8, 1, 1);
    cell(8, 3, 8) = 3;  // fire
    monster_records[1 * 1200 + 1126] = 0x80;  // air block only
    EXPECT_EQ(weight_on_cell(8, 3, 8), -1);
    // The block for fire lies 16 bytes after the one for air and uses the same bit. With only the
    // air bit set the monster did not press here.
    monster_records[1 * 1200 + 1126 + 16] = 0x80;
    EXPECT_EQ(weight_on_cell(8, 3, 8), 1000);
}

TEST_F(Devices, FloorDeviceTriggersAndThresholds) {
    struct Case { const char* what; int trigger, low; bool fires; };
    // Trigger 250 asks for the party and 251 for an item, 255 in the low byte accepting any.
    // Smaller triggers are the high byte of a threshold in whole kilograms, while weights count in
    // tenths: the anvil's 500 reaches 50 but not 51, and trigger 1 with low byte 0 asks for 256.
    // An empty cell weighs -1 and so stays below even a threshold of 0.
    const Case cases[] = {
        {"threshold 0, empty", 0, 0, false},
        {"threshold 0, anything", 0, 0, true},
        {"threshold 50 kg, anvil", 0, 50, true},
        {"threshold 51 kg, anvil", 0, 51, false},
        {"threshold 256 kg high byte", 1, 0, false},
        {"item trigger, right item", 251, 3, true},
        {"item trigger, wrong item", 251, 2, false},
        {"item trigger, any item", 251, 255, true},
        {"party trigger, party away", 250, 0, false},
        {"party trigger, party there", 250, 0, true},
    };
    for (const auto& c : cases) {
        SetUp();
        define_item(2, "anvil", 500);
        define_item(3, "key", 1);
        const std::string w = c.what;
        plate(c.trigger, c.low);
        // The text of a case decides what is put on the plate, so rewording a case can change what
        // it tests.
        if (w.find("anvil") != std::string::npos || w == "threshold 256 kg high byte") put_item(2, 8, 2, 8, 7);
        if (w == "threshold 0, anything") put_item(3, 8, 2, 8, 9);
        // rfind with position 0 only asks whether the text begins with these words.
        if (w.rfind("item trigger", 0) == 0) put_item(3, 8, 2, 8, 8);
        if (w == "party trigger, party there") etc_data.x = 8, etc_data.y = 3, etc_data.z = 8;
        // Set beforehand so that the change can be seen: a plate that fires clears movef, one that
        // does not leaves it at 1.
        etc_data.movef = 1;
        devices_tick();
        EXPECT_EQ(waiting(10), c.fires ? 1 : 0) << c.what;
        // The plate is the first device allocated after SetUp and therefore number 0.
        EXPECT_EQ(device(0)[2], c.fires ? 1 : 0) << c.what;
        EXPECT_EQ(etc_data.movef, c.fires ? 0 : 1) << c.what;
        if (c.fires) EXPECT_EQ(countdown_of(10), 1) << "queued with an extra delay of 1";
    }
}

TEST_F(Devices, AFloorDeviceGoesOffWhenTheWeightLeaves) {
    const int n = plate(0, 0);
    const int i = put_item(1, 8, 2, 8, 7);
    devices_tick();
    EXPECT_EQ(device(n)[2], 1);
    // Takes the item out of the cell's chain. The weight falls to -1, below the threshold of 0,
    // and the next tick sees the change.
    unlink_item(i, -2);
    devices_tick();
    EXPECT_EQ(device(n)[2], 0);
    EXPECT_EQ(waiting(11), 1);
}

TEST_F(Devices, AnOnOnlyDeviceStaysOn) {
    const int n = plate(0, 0, OFF_NEVER);
    const int i = put_item(1, 8, 2, 8, 7);
    devices_tick();
    unlink_item(i, -2);
    // Several ticks, so that a switch-off that merely came late would be caught too.
    for (int k = 0; k < 3; ++k) devices_tick();
    EXPECT_EQ(device(n)[2], 1);
    EXPECT_EQ(waiting(11), 0);
}

TEST_F(Devices, APartyTriggerPlacedUnderThePartyWaitsUntilItComesBack) {
    const int n = plate(250);
    etc_data.x = 8, etc_data.y = 3, etc_data.z = 8;
    // While klock is 1 the plate stays off even with the party standing on it.
    etc_data.klock = 1;  // the editor placed it under the party
    devices_tick();
    EXPECT_EQ(device(n)[2], 0);
    // Lock and party go in the same step, so no tick sees the party on the plate unlocked before
    // it has left once. Its return is then an arrival like any other.
    etc_data.x = 9, etc_data.klock = 0;  // the party steps off
    devices_tick();
    etc_data.x = 8;  // and back
    devices_tick();
    EXPECT_EQ(device(n)[2], 1);
}

TEST_F(Devices, WarpModeStopsFloorDevicesAndAFloorOverAirIsNotTested) {
    plate(0, 0);
    // The item stays on the plate through both ticks, so the weight alone would fire it each time;
    // what holds it back is first the mode and then the missing floor.
    put_item(1, 8, 2, 8, 7);
    etc_data.wpmode = 1;
    devices_tick();
    EXPECT_EQ(device(0)[2], 0);
    etc_data.wpmode = 0;
    // The floor has to go before the next tick, since with the mode cleared and rock below the
    // plate would fire.
    cell(8, 4, 8) = 0;
    devices_tick();
    EXPECT_EQ(device(0)[2], 0);
}

TEST_F(Devices, SwitchKinds) {
    // states is the device's state after each push; the two queue columns are running totals. For
    // the toggle, pushes 1 and 3 queue ON and pushes 2 and 4 queue OFF, which gives 1, 1, 2, 2 and
    // 0, 1, 1, 2.
    struct Case { int type; std::vector<int> states; std::vector<int> on_queued, off_queued; };
    // Four pushes each; a push switch is set back to 0 by the renderer between the pushes.
    const Case cases[] = {
        {DEVICE_TOGGLE, {1, 0, 1, 0}, {1, 1, 2, 2}, {0, 1, 1, 2}},
        {DEVICE_STAY_ON, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {DEVICE_PUSH, {1, 1, 1, 1}, {1, 2, 3, 4}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SetUp();
        cell(9, 3, 9) = 1;
        const int n = new_device(c.type, 9, 2, 9, 2);
        device(n)[3] = 10;
        // Every kind gets an OFF event, so the zeros for the stay-on and push switches show that
        // they ignore it and not that it was missing.
        device(n)[4] = 11;
        int ons = 0, offs = 0;
        for (size_t k = 0; k < c.states.size(); ++k) {
            // Only the growth during this push is added, because the queue is emptied after every
            // one.
            const int before_on = waiting(10), before_off = waiting(11);
            operate_wall_device(n);
            ons += waiting(10) - before_on;
            offs += waiting(11) - before_off;
            EXPECT_EQ(device(n)[2], c.states[k]) << c.type << " push " << k;
            EXPECT_EQ(ons, c.on_queued[k]) << c.type << " push " << k;
            EXPECT_EQ(offs, c.off_queued[k]) << c.type << " push " << k;
            event_queue_clear();  // each chain runs before the next push
            if (c.type == DEVICE_PUSH) device(n)[2] = 0;
        }
    }
}

TEST_F(Devices, ANotSetUpSwitchDoesNothing) {
    const int n = new_device(DEVICE_TOGGLE, 9, 2, 9, 2);
    device(n)[2] = 255;
    // With an ON event in place, a push that was wrongly accepted would leave it waiting in the
    // queue.
    device(n)[3] = 10;
    EXPECT_FALSE(operate_wall_device(n));
    EXPECT_EQ(waiting(10), 0);
}

TEST_F(Devices, AKeyholeTakesOnlyItsKey) {
    define_item(3, "key", 2);
    const int n = new_device(DEVICE_KEYHOLE, 9, 2, 9, 2);
    device(n)[3] = 10;
    // In a keyhole byte 4 is the definition of the key that fits, not an OFF event.
    device(n)[4] = 3;
    const int wrong = create_item_instance(1);
    // The new instance is taken out of any chain before it goes into the hand.
    unlink_item(wrong, -2);
    held_item = int16_t(wrong);
    EXPECT_FALSE(operate_wall_device(n));
    EXPECT_EQ(device(n)[2], 0);
    const int key = create_item_instance(3);
    unlink_item(key, -2);
    held_item = int16_t(key);
    // The key weighs 2, so using it up must bring the load from 12 down to 10. The wrong item was
    // refused before this load was set.
    le::put32(party.data() + 2594, 12);
    EXPECT_TRUE(operate_wall_device(n));
    EXPECT_EQ(device(n)[2], 1);
    EXPECT_EQ(waiting(10), 1);
    EXPECT_EQ(held_item, 0);
    EXPECT_EQ(item_get16(key, ITEM_DEFINITION), 0) << "the key is used up";
    EXPECT_EQ(le::get32(party.data() + 2594), 10u);
    // A fitting key again, so the refusal comes from the state, which is already 1, and not from
    // the key.
    held_item = int16_t(create_item_instance(3));
    EXPECT_FALSE(operate_wall_device(n)) << "an open keyhole stays open";
}

}  // namespace

// ---- Devices in the view -------------------------------------------------------------------


namespace {

// Checks drawing by comparison: a view is drawn without the device, kept, drawn again with it, and
// the pixels that differ are examined. Every change of the world needs a new look() before the
// colours are read.
struct DeviceView : ViewFixture {
    // Pixels that differ between two views, with their colour in the second.
    struct Change { int x, y, colour; };
    std::vector<uint8_t> snapshot() {
        std::vector<uint8_t> v(VIEW_W * VIEW_H);
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x) v[y * VIEW_W + x] = uint8_t(colour(x, y));
        return v;
    }
    // before must be a snapshot of the whole view, since it is indexed with the same row length.
    // The pixels come back row by row from the top.
    std::vector<Change> changes(const std::vector<uint8_t>& before) {
        std::vector<Change> out;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x)
                if (colour(x, y) != before[y * VIEW_W + x]) out.push_back({x, y, colour(x, y)});
        return out;
    }
    // Wall-device picture k in state s: row `row` of plane 0 set (colour 1 there).
    void device_picture_row(int k, int s, int row) {
        // Port 0x3C4 takes the register number in the low byte and its value in the high byte:
        // register 2, the plane mask, with value 1 lets writes reach plane 0 only.
        pc::outport(0x3C4, 0x0102);
        // A picture takes 1024 bytes in a plane, 8 to a row, so 64 pixels by 128 rows. State s
        // starts at s * 8192: picture 5 in state 1 lies at 8192 + 5120 = 13312, and its row 5 at
        // 13352.
        for (int i = 0; i < 1024; ++i) pc::pokeb(0xA800, uint16_t(s * 8192 + k * 1024 + i), 0);
        for (int b = 0; b < 8; ++b) pc::pokeb(0xA800, uint16_t(s * 8192 + k * 1024 + row * 8 + b), 0xFF);
        // Opens all four planes again; otherwise whatever is drawn next would reach plane 0 alone.
        pc::outport(0x3C4, 0x0F02);
    }
};

}  // namespace

TEST_F(DeviceView, AWallDeviceStraightAheadFillsItsPlaceShowsItsPictureAndIsPicked) {
    etc_data.z = 14;  // the corridor's north end: the wall straight ahead
    struct Case {
        const char* what;
        int shown, lkmode, state;
        int inside;    // colour at (200, 48)
        int picture;   // colour at (170, 37): row 5 of the picture
        int corner;    // colour at (168, 32): the light bevel
        int code;      // pick at (200, 48)
    };
    // -1 in a colour column means that the pixel must look as it did without the device.
    const Case cases[] = {
        {"shown, off", 1, 0, 0, 2, 2, 3, PICK_FRONT_DEVICE},
        {"shown, on: the state's picture", 1, 0, 1, 2, 1, 3, PICK_FRONT_DEVICE},
        {"not set up counts as off", 1, 0, 255, 2, 2, 3, PICK_FRONT_DEVICE},
        {"hidden", 0, 0, 0, -1, -1, -1, PICK_WALL},
        {"hidden, shown by lkmode as an outline", 0, 1, 0, -1, -1, 3, PICK_FRONT_DEVICE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // SetUp has put the party back to its starting place, so the position is set again for
        // every case.
        etc_data.z = 14;
        // The two states are marked in different rows, 5 and 31. The picture starts at y 32, so y
        // 37 is row 5 and has colour 1 only if the picture of state 1 was drawn.
        device_picture_row(5, 1, 5);
        device_picture_row(5, 0, 31);
        look();
        // Taken before the device exists, but with the pictures already changed, so the device is
        // the only difference.
        const std::vector<uint8_t> bare = snapshot();
        const int n = new_device(DEVICE_TOGGLE, 20, 2, 14, 0);
        device(n)[0] = 5;
        device(n)[2] = uint8_t(c.state);
        device(n)[5] = uint8_t(c.shown);
        // lkmode is set after the bare view was taken, so an outline it brings out counts as a
        // difference.
        etc_data.lkmode = int8_t(c.lkmode);
        const PickResult& p = look(200, 48);
        EXPECT_EQ(p.code, c.code);
        if (c.code == PICK_FRONT_DEVICE) EXPECT_EQ(p.id, OBJ_DEVICE + n);
        auto want = [&](int expected, int x, int y) {
            if (expected >= 0)
                EXPECT_EQ(colour(x, y), expected) << x << "," << y;
            else
                EXPECT_EQ(colour(x, y), bare[y * VIEW_W + x]) << x << "," << y;
        };
        want(c.inside, 200, 48);
        want(c.picture, 170, 37);
        want(c.corner, 168, 32);
        EXPECT_EQ(look(100, 48).code, PICK_WALL) << "beside the device";
    }
}

TEST_F(DeviceView, ADeviceShowsOnlyOnTheFaceItWasPutOn) {
    struct Case {
        const char* what;
        int party_z, x, z, facing;
        bool seen;
        int code;
    };
    // Facing north: the corridor's left wall is the east face of x 19; its end wall (z 13)
    // three cells ahead from z 16. A device belongs to the cell before the face it hangs on.
    const Case cases[] = {
        {"left wall, facing west", 20, 20, 18, 3, true, PICK_WALL_DEVICE},
        {"in the wall, facing east: the face of the corridor", 20, 19, 18, 1, false, 0},
        {"right wall, facing east", 20, 20, 18, 1, true, PICK_WALL_DEVICE},
        {"right wall beside the party", 20, 20, 20, 1, true, PICK_WALL_DEVICE},
        {"far end wall, facing north", 16, 20, 14, 0, true, PICK_FRONT_DEVICE},
        {"in the end wall, facing south", 16, 20, 13, 2, false, 0},
        {"far end wall's cell, facing south", 16, 20, 14, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        etc_data.z = c.party_z;
        look();
        const std::vector<uint8_t> bare = snapshot();
        const int n = new_device(DEVICE_STAY_ON, c.x, 2, c.z, c.facing);
        look();
        const std::vector<Change> diff = changes(bare);
        // The device is in the pool and linked, yet not one pixel may differ when it hangs on a
        // face turned away from the view.
        if (!c.seen) {
            EXPECT_TRUE(diff.empty());
            continue;
        }
        // Has to stop the test here: with no changed pixel the averages below would divide by
        // zero.
        ASSERT_FALSE(diff.empty());
        long sx = 0, sy = 0;
        for (const Change& d : diff) {
            EXPECT_TRUE(d.colour == 1 || d.colour == 2 || d.colour == 3) << d.x << "," << d.y;
            sx += d.x, sy += d.y;
        }
        // The pick is made at the average position of the changed pixels, so the table needs no
        // screen coordinates. The size is cast to long to keep the division signed.
        const PickResult& p = look(int(sx / long(diff.size())), int(sy / long(diff.size())));
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.id, OBJ_DEVICE + n);
    }
}

TEST_F(DeviceView, APushSwitchShowsPressedForTheOneFrameItIsDrawnIn) {
    etc_data.z = 14;
    const int push = new_device(DEVICE_PUSH, 20, 2, 14, 0);
    // The state a push leaves behind. Drawing the switch once sets it back to 0, which makes it
    // ready for the next push.
    device(push)[2] = 1;
    look();
    EXPECT_EQ(device(push)[2], 0);
    // A fresh world, so that the toggle hangs alone on the same face. Its state must outlast the
    // drawing.
    SetUp();
    etc_data.z = 14;
    const int toggle = new_device(DEVICE_TOGGLE, 20, 2, 14, 0);
    device(toggle)[2] = 1;
    look();
    EXPECT_EQ(device(toggle)[2], 1);
}

TEST_F(DeviceView, FloorPlatesAndWarps) {
    struct Case {
        const char* what;
        int type, z, byte5, lkmode, count;
        int fill;  // the colour the changed pixels take mostly; -1 nothing changes
        int code;  // pick at the middle of the change
    };
    const Case cases[] = {
        {"plate under the party", DEVICE_FLOOR, 20, 1, 0, 0, 2, PICK_FLOOR_DEVICE},
        {"plate ahead", DEVICE_FLOOR, 19, 1, 0, 0, 2, PICK_FLOOR_DEVICE},
        {"hidden plate", DEVICE_FLOOR, 19, 0, 0, 0, -1, 0},
        {"hidden plate, lkmode: its outline", DEVICE_FLOOR, 19, 0, 1, 0, 1, 0},
        {"warp, frame 0", DEVICE_WARP, 19, 1, 0, 0, 4, PICK_WARP},
        {"warp, frame 1", DEVICE_WARP, 19, 1, 0, 1, 5, PICK_WARP},
        {"warp, frame 5", DEVICE_WARP, 19, 1, 0, 5, 6, PICK_WARP},
        {"warp drawn as an outline", DEVICE_WARP, 19, 255, 0, 0, 4, 0},
        {"invisible warp", DEVICE_WARP, 19, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The count selects the warp's colour; the three cases agree with 4 + count % 3, so 5
        // gives 6. It is set before the bare view too, which keeps anything else that depends on
        // it out of the difference.
        etc_data.count = uint16_t(c.count);
        look();
        const std::vector<uint8_t> bare = snapshot();
        const int n = new_device(c.type, 20, 2, c.z, c.type == DEVICE_FLOOR ? TRIGGER_PARTY : 0);
        device(n)[5] = uint8_t(c.byte5);
        // A warp uses bytes 2 to 4 for a place and not for a state and two events, so they are
        // filled in only for that type.
        if (c.type == DEVICE_WARP) device(n)[2] = 20, device(n)[3] = 2, device(n)[4] = 15;
        etc_data.lkmode = int8_t(c.lkmode);
        look();
        const std::vector<Change> diff = changes(bare);
        if (c.fill < 0) {
            EXPECT_TRUE(diff.empty());
            continue;
        }
        ASSERT_FALSE(diff.empty());
        int most = 0;
        long sx = 0, sy = 0;
        for (const Change& d : diff) {
            // Adds 1 for each pixel of the expected colour. More than half is enough, because
            // edges may be drawn in other colours.
            most += d.colour == c.fill;
            sx += d.x, sy += d.y;
        }
        EXPECT_GT(most * 2, int(diff.size())) << "changed pixels mostly colour " << c.fill;
        // A code of 0 leaves the pick untested: for an outline, the middle of the change need not
        // lie on a drawn pixel.
        if (c.code) {
            const PickResult& p = look(int(sx / long(diff.size())), int(sy / long(diff.size())));
            EXPECT_EQ(p.code, c.code);
            EXPECT_EQ(p.id, OBJ_DEVICE + n);
        }
    }
}
