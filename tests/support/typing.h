// Typing for in-process tests of code that waits for keys: script lines ("key Home Ins",
// "text \"gks\"") are typed one key at a time from the timer interrupt, each only once the program
// has taken the one before from the BIOS buffer, as a user types. So a program that throws its
// waiting keys away (a field that refuses input) loses only what it has been given, and more
// keys than the BIOS buffer holds can wait.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/memory.h"

namespace testsupport {

class Typist {
public:
    Typist() {
        old_ = pc::getvect(0x08);
        pc::setvect(0x08, tick);
    }
    ~Typist() {
        pc::setvect(0x08, old_);
        strokes().clear();
    }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // Queues the keys of script lines.
    void type(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            pc::detail::ScriptCommand cmd;
            std::string error;
            ASSERT_TRUE(pc::detail::parse_script_line(line, cmd, error)) << line << ": " << error;
            Stroke s;
            bool ended = false;
            for (const auto& k : cmd.keys) {
                if (ended && k.down) {
                    strokes().push_back(s);
                    s.clear();
                    ended = false;
                }
                s.push_back(k);
                if (!k.down && !modifier(k.scan)) ended = true;
            }
            if (!s.empty()) strokes().push_back(s);
        }
    }
    // Keys still waiting to be typed.
    size_t pending() const { return strokes().size(); }

private:
    using Stroke = std::vector<pc::detail::ScriptKey>;
    static std::deque<Stroke>& strokes() {
        static std::deque<Stroke> q;
        return q;
    }
    static bool modifier(uint8_t scan) {
        return scan == 0x2A || scan == 0x36 || scan == 0x1D || scan == 0x38;
    }
    static pc::InterruptHandler& old_handler() {
        static pc::InterruptHandler h = nullptr;
        return h;
    }
    static void tick() {
        old_handler()();
        if (strokes().empty() || pc::peek(0x40, 0x1A) != pc::peek(0x40, 0x1C)) return;
        for (const auto& k : strokes().front()) pc::detail::key_event(k.scan, k.extended, k.down);
        strokes().pop_front();
    }

    pc::InterruptHandler& old_ = old_handler();
};

}  // namespace testsupport
