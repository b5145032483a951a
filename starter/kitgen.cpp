// Writes the starter kit into the directory given as the only argument.
#include <cstdio>
#include <filesystem>
#include <string>

#include "starter/fonts.h"
#include "starter/kit.h"
#include "starter/sound_files.h"

// Creates the target directory, then runs the three writers in order until one fails; exits with 2
// on wrong usage, 1 on failure, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kitgen DIR\n");
        return 2;
    }
    std::error_code ec;
    // Passing ec makes failure a value to test, not an exception; an existing directory is no
    // error.
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "kitgen: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::string error;
    // Short-circuiting keeps later writers from running after a failure; nothing here removes
    // earlier output.
    if (!starter::write_fonts(argv[1], error) || !starter::write_kit(argv[1], error) ||
        !starter::write_sound_files(argv[1], error)) {
        std::fprintf(stderr, "kitgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
