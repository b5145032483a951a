// The environment as DOS programs see it, and the program's own path.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {
namespace dos {

// The host path of the running program, with links resolved.
std::string program_host_path() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    return buf;
}

std::string program_host_dir() {
    std::string p = program_host_path();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash ? slash : 1);
}

// A value given as a DOS path ("C:\KIT", "\KIT") stays; a host path becomes the DOS path of
// the same directory. False when the host path has no DOS path.
bool env_path_to_dos(const std::string& value, std::string& out) {
    bool dos_form = (value.size() >= 2 && value[1] == ':') || value.find('\\') != std::string::npos;
    if (dos_form) {
        out = upper(value);
        return true;
    }
    bool ok = false;
    out = host_to_dos(value, &ok);
    return ok;
}

}  // namespace dos

const char* dos_getenv(const char* name) {
    detail::machine_init();
    if (!name) return nullptr;
    const char* v = std::getenv(name);
    if (!v || std::strcmp(name, "ZORVIKDIR") != 0) return v;
    // Read afresh on every call; the converted text lives as long as the program.
    static std::map<std::string, std::string> converted;
    auto it = converted.find(v);
    if (it != converted.end()) return it->second.c_str();
    std::string dos_value;
    if (!dos::env_path_to_dos(v, dos_value)) {
        static bool told = false;
        if (!told) {
            std::fprintf(stderr,
                         "ZORVIKDIR=%s has no DOS path (8.3 names, at most %d characters below "
                         "a drive set with KIT_DRIVE_<letter>); it is ignored\n",
                         v, dos::kMaxDosPath);
            told = true;
        }
        return nullptr;
    }
    return converted.emplace(v, dos_value).first->second.c_str();
}

const char* dos_program_path() {
    detail::machine_init();
    static std::string path = [] {
        std::string host = dos::program_host_path();
        bool ok = false;
        std::string p = host_to_dos(host, &ok);
        if (!ok) return std::string();
        // The deliverable's DOS name: "zke" is ZKE.EXE.
        if (p.find('.', p.rfind('\\')) == std::string::npos) p += ".EXE";
        return p;
    }();
    return path.c_str();
}

}  // namespace pc
