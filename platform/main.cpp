// The programs' entry: the machine first, then the program with argv[0] as DOS gives it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/rtl.h"

int main(int argc, char** argv) {
    pc::detail::machine_init();
    const char* self = pc::dos_program_path();
    if (!self || !*self) {
        char host[4096];
        ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
        host[n > 0 ? n : 0] = 0;
        std::fprintf(stderr,
                     "%s has no DOS path (8.3 names, at most 64 characters below a drive); "
                     "set KIT_DRIVE_C to a directory above it\n",
                     host);
        return 1;
    }
    std::vector<char*> args(argv, argv + argc);
    if (args.empty()) args.push_back(nullptr);
    args[0] = const_cast<char*>(self);
    args.push_back(nullptr);
    int code = dos_main(int(args.size()) - 1, args.data());
    // DOS keeps the low byte of the exit code.
    std::fflush(nullptr);
    std::exit(code & 0xFF);
}
