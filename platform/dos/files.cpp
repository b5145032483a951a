// File handles and the run-time library's streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/dos/dos_internal.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace pc {
namespace dos {
namespace {

// DOS gives a program 20 handles, the first five being the standard devices.
constexpr int kHandles = 20;
constexpr int kFirstFile = 5;

struct Handle {
    int fd = -1;
    int drive = 0;
    int access = 0;
};
Handle g_handles[kHandles];
int g_errno = 0;

int error_of_errno(int e) {
    switch (e) {
    case ENOENT: return DOSERR_NO_FILE;
    case ENOTDIR: return DOSERR_NO_PATH;
    case EMFILE: case ENFILE: return DOSERR_TOO_MANY;
    case EBADF: return DOSERR_BAD_HANDLE;
    default: return DOSERR_ACCESS;
    }
}

Handle* handle(int h) {
    if (h < kFirstFile || h >= kHandles || g_handles[h].fd < 0) {
        set_error(DOSERR_BAD_HANDLE);
        return nullptr;
    }
    return &g_handles[h];
}

int new_handle(int fd, int drive, int access) {
    for (int h = kFirstFile; h < kHandles; ++h) {
        if (g_handles[h].fd < 0) {
            g_handles[h] = {fd, drive, access};
            return h;
        }
    }
    ::close(fd);
    set_error(DOSERR_TOO_MANY);
    return -1;
}

// The standard devices: output goes to the screen through the BIOS, as CON does, and to the host.
int console_write(int h, const void* buf, unsigned count) {
    check_break();
    const char* p = static_cast<const char*>(buf);
    for (unsigned i = 0; i < count; ++i) int10_teletype(p[i], 7);
    // The host terminal gets its own line ends: the CR of a CR LF pair is left out.
    FILE* out = h == 2 ? stderr : stdout;
    for (unsigned i = 0; i < count; ++i)
        if (p[i] != '\r' || i + 1 == count || p[i + 1] != '\n') std::fputc(p[i], out);
    std::fflush(out);
    return int(count);
}

// Standard input is the keyboard, read a line at a time with echo as CON does; what the
// caller does not take waits for the next read.
int console_read(void* buf, unsigned count) {
    static std::string pending;
    check_break();
    if (pending.empty()) {
        std::string line;
        for (;;) {
            char c = char(int16_read_key() & 0xFF);
            check_break();
            if (c == '\r') break;
            if (c == '\b') {
                if (!line.empty()) {
                    line.pop_back();
                    int10_teletype('\b', 7);
                    int10_teletype(' ', 7);
                    int10_teletype('\b', 7);
                }
                continue;
            }
            if (c == 0 || line.size() >= 127) continue;
            line += c;
            int10_teletype(c, 7);
        }
        int10_teletype('\r', 7);
        int10_teletype('\n', 7);
        pending = line + "\r\n";
    }
    unsigned n = std::min<unsigned>(count, unsigned(pending.size()));
    std::memcpy(buf, pending.data(), n);
    pending.erase(0, n);
    return int(n);
}


// Opens an existing file or creates one (named in upper case when new). -1 with the error set.
int open_host(const char* path, int flags, int* drive_out) {
    DosPath p;
    if (!parse(path, p)) return -1;
    if (p.parts.empty()) {
        set_error(DOSERR_ACCESS);
        return -1;
    }
    if (!access_drive(p.drive, (flags & O_ACCMODE) != O_RDONLY)) return -1;
    size_t missing = 0;
    std::string host = host_path(p, &missing);
    if (missing + 1 < p.parts.size()) {
        set_error(DOSERR_NO_PATH);
        return -1;
    }
    if (missing == p.parts.size()) {
        // A directory is no file; a read-only file is not written, whatever the host allows.
        struct stat st;
        bool writing = (flags & O_ACCMODE) != O_RDONLY;
        if (stat(host.c_str(), &st) == 0 &&
            (S_ISDIR(st.st_mode) || (writing && !(st.st_mode & S_IWUSR)))) {
            set_error(DOSERR_ACCESS);
            return -1;
        }
    } else if (!(flags & O_CREAT)) {
        set_error(DOSERR_NO_FILE);
        return -1;
    } else if (!directory_writable(host)) {
        set_error(DOSERR_ACCESS);
        return -1;
    }
    // DOS starts a file by its extension: a program copied onto a disk must stay startable.
    const std::string& name = p.parts.back();
    const size_t dot = name.rfind('.');
    const bool program = dot != std::string::npos && (name.substr(dot) == ".EXE" || name.substr(dot) == ".COM");
    int fd = ::open(host.c_str(), flags | O_CLOEXEC, program ? 0755 : 0644);
    if (fd < 0) {
        set_error(error_of_errno(errno));
        return -1;
    }
    *drive_out = p.drive;
    return fd;
}

}  // namespace

// Whether the host directory holding `host_file` takes new names and loses old ones. The host's
// mark is taken whoever runs the program (a superuser's run included), as for read-only files.
bool directory_writable(const std::string& host_file) {
    const size_t slash = host_file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host_file.substr(0, slash);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

void set_error(int code) { g_errno = code; }

}  // namespace dos

int dos_errno() { return dos::g_errno; }

int dos_open(const char* path, int access) {
    detail::machine_init();
    static const int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access < 0 || access > 2) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    int drive = 0;
    int fd = dos::open_host(path, kFlags[access], &drive);
    return fd < 0 ? -1 : dos::new_handle(fd, drive, access);
}

int dos_creat(const char* path) {
    detail::machine_init();
    int drive = 0;
    int fd = dos::open_host(path, O_RDWR | O_CREAT | O_TRUNC, &drive);
    return fd < 0 ? -1 : dos::new_handle(fd, drive, 2);
}

namespace {

// The file behind handle h, opened for the transfer and its drive ready; null (the DOS error
// set) when not.
dos::Handle* transfer_handle(int h, bool write) {
    dos::Handle* f = dos::handle(h);
    if (!f) return nullptr;
    if (f->access == (write ? 0 : 1)) {  // opened for the other direction only
        dos::set_error(DOSERR_ACCESS);
        return nullptr;
    }
    return dos::access_drive(f->drive, write) ? f : nullptr;
}

}  // namespace

int dos_read(int h, void* buf, unsigned count) {
    detail::machine_init();
    if (h == 0) return dos::console_read(buf, count);
    dos::Handle* f = transfer_handle(h, false);
    if (!f) return -1;
    if (count > 0xFFFF) count = 0xFFFF;
    unsigned done = 0;
    char* p = static_cast<char*>(buf);
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            dos::set_error(DOSERR_ACCESS);
            return -1;
        }
        if (n == 0) break;
        done += unsigned(n);
    }
    return int(done);
}

int dos_write(int h, const void* buf, unsigned count) {
    detail::machine_init();
    if (h >= 1 && h <= 4) return dos::console_write(h, buf, count);
    dos::Handle* f = transfer_handle(h, true);
    if (!f) return -1;
    if (count > 0xFFFF) count = 0xFFFF;
    unsigned done = 0;
    const char* p = static_cast<const char*>(buf);
    while (done < count) {
        ssize_t n = ::write(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A full disk writes what fits; the caller sees the short count, as from DOS.
        if (n <= 0) break;
        done += unsigned(n);
    }
    return int(done);
}

long dos_lseek(int h, long offset, int whence) {
    detail::machine_init();
    dos::Handle* f = dos::handle(h);
    if (!f) return -1;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < 0 || whence > 2) {
        dos::set_error(DOSERR_INVALID);
        return -1;
    }
    // DOS positions are 32-bit.
    int32_t off = int32_t(offset);
    off_t r = ::lseek(f->fd, off, kWhence[whence]);
    if (r < 0 || r > 0x7FFFFFFF) {
        dos::set_error(DOSERR_INVALID);
        return -1;
    }
    return long(r);
}

long dos_filelength(int h) {
    detail::machine_init();
    dos::Handle* f = dos::handle(h);
    if (!f) return -1;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFFL : long(st.st_size);
}

int dos_close(int h) {
    detail::machine_init();
    dos::Handle* f = dos::handle(h);
    if (!f) return -1;
    ::close(f->fd);
    *f = dos::Handle{};
    return 0;
}

int dos_unlink(const char* path) {
    detail::machine_init();
    dos::DosPath p;
    if (!dos::parse(path, p)) return -1;
    if (!dos::access_drive(p.drive, true)) return -1;
    size_t missing = 0;
    std::string host = dos::host_path(p, &missing);
    if (p.parts.empty() || missing < p.parts.size()) {
        dos::set_error(missing + 1 < p.parts.size() ? DOSERR_NO_PATH : DOSERR_NO_FILE);
        return -1;
    }
    struct stat st;
    // A read-only file is not deleted by DOS, whatever the host allows.
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR) ||
        !dos::directory_writable(host)) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    if (::unlink(host.c_str()) != 0) {
        dos::set_error(dos::error_of_errno(errno));
        return -1;
    }
    return 0;
}

int dos_rename(const char* from, const char* to) {
    detail::machine_init();
    dos::DosPath a, b;
    if (!dos::parse(from, a) || !dos::parse(to, b)) return -1;
    if (a.drive != b.drive || a.parts.empty() || b.parts.empty()) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    if (!dos::access_drive(a.drive, true)) return -1;
    size_t ma = 0, mb = 0;
    std::string ha = dos::host_path(a, &ma);
    std::string hb = dos::host_path(b, &mb);
    if (ma < a.parts.size()) {
        dos::set_error(ma + 1 < a.parts.size() ? DOSERR_NO_PATH : DOSERR_NO_FILE);
        return -1;
    }
    if (mb + 1 < b.parts.size()) {
        dos::set_error(DOSERR_NO_PATH);
        return -1;
    }
    // DOS does not replace an existing file; only a change of case of the same file goes on.
    if (mb == b.parts.size() && ha != hb) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    if (mb == b.parts.size()) {
        // Same host file under another spelling: give it the DOS name's upper case.
        size_t slash = hb.rfind('/');
        hb = hb.substr(0, slash + 1) + b.parts.back();
    }
    if (!dos::directory_writable(ha) || !dos::directory_writable(hb)) {
        dos::set_error(DOSERR_ACCESS);
        return -1;
    }
    if (::rename(ha.c_str(), hb.c_str()) != 0) {
        dos::set_error(dos::error_of_errno(errno));
        return -1;
    }
    return 0;
}

bool dos_exists(const char* path) {
    detail::machine_init();
    dos::DosPath p;
    if (!dos::parse(path, p)) return false;
    if (!dos::access_drive(p.drive, false)) return false;
    size_t missing = 0;
    dos::host_path(p, &missing);
    return missing == p.parts.size();
}

// ---------------------------------------------------------------------------------------------
// Streams. Text mode: CR LF reads as LF, Ctrl-Z ends the file; LF is written as CR LF.

namespace {

struct Stream {
    int handle;
    bool text;
    bool eof;          // a Ctrl-Z was read
    bool held_cr;      // a CR read at the end of a chunk, waiting for its LF
    char raw[4096];
};

ssize_t stream_read(void* cookie, char* buf, size_t size) {
    Stream* s = static_cast<Stream*>(cookie);
    if (!s->text) {
        int n = dos_read(s->handle, buf, unsigned(size > 0xFFFF ? 0xFFFF : size));
        return n < 0 ? -1 : n;
    }
    size_t out = 0;
    while (out == 0 && !s->eof) {
        int n = dos_read(s->handle, s->raw, unsigned(std::min(size, sizeof s->raw)));
        if (n < 0) return -1;
        if (n == 0) {
            if (s->held_cr) {
                buf[out++] = '\r';
                s->held_cr = false;
            }
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Bytes that do not fit are left in the file for the next read.
            if (out >= size) {
                dos_lseek(s->handle, long(i - n), 1);
                return ssize_t(out);
            }
            char c = s->raw[i];
            if (s->held_cr) {
                s->held_cr = false;
                if (c == '\n') {
                    buf[out++] = '\n';
                    continue;
                }
                buf[out++] = '\r';
                if (out >= size) {
                    dos_lseek(s->handle, long(i - n), 1);
                    return ssize_t(out);
                }
            }
            if (c == 0x1A) {
                s->eof = true;
                dos_lseek(s->handle, long(i - n), 1);
                break;
            }
            if (c == '\r') {
                s->held_cr = true;
                continue;
            }
            buf[out++] = c;
        }
    }
    return ssize_t(out);
}

ssize_t stream_write(void* cookie, const char* buf, size_t size) {
    Stream* s = static_cast<Stream*>(cookie);
    if (!s->text) {
        size_t done = 0;
        while (done < size) {
            unsigned chunk = unsigned(std::min<size_t>(size - done, 0xFFFF));
            int n = dos_write(s->handle, buf + done, chunk);
            if (n <= 0) return done ? ssize_t(done) : -1;
            done += size_t(n);
            if (unsigned(n) < chunk) break;
        }
        return ssize_t(done);
    }
    size_t done = 0;
    while (done < size) {
        size_t len = 0;
        while (done < size && len + 2 <= sizeof s->raw) {
            char c = buf[done++];
            if (c == '\n') s->raw[len++] = '\r';
            s->raw[len++] = c;
        }
        int n = dos_write(s->handle, s->raw, unsigned(len));
        if (n < int(len)) return -1;
    }
    return ssize_t(size);
}

int stream_seek(void* cookie, off64_t* pos, int whence) {
    Stream* s = static_cast<Stream*>(cookie);
    int w = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    long r = dos_lseek(s->handle, long(*pos), w);
    if (r < 0) return -1;
    s->eof = false;
    s->held_cr = false;
    *pos = r;
    return 0;
}

int stream_close(void* cookie) {
    Stream* s = static_cast<Stream*>(cookie);
    int r = dos_close(s->handle);
    delete s;
    return r;
}

}  // namespace

FILE* dos_fopen(const char* path, const char* mode) {
    detail::machine_init();
    if (!mode || !*mode) {
        dos::set_error(DOSERR_INVALID);
        return nullptr;
    }
    char kind = mode[0];
    bool plus = std::strchr(mode, '+') != nullptr;
    bool text = std::strchr(mode, 'b') == nullptr;
    int h = -1;
    switch (kind) {
    case 'r':
        h = dos_open(path, plus ? 2 : 0);
        break;
    case 'w':
        h = dos_creat(path);
        break;
    case 'a':
        h = dos_open(path, 2);
        if (h < 0 && dos_errno() == DOSERR_NO_FILE) h = dos_creat(path);
        if (h >= 0) dos_lseek(h, 0, 2);
        break;
    default:
        dos::set_error(DOSERR_INVALID);
        return nullptr;
    }
    if (h < 0) return nullptr;
    Stream* s = new Stream{h, text, false, false, {}};
    cookie_io_functions_t io{stream_read, stream_write, stream_seek, stream_close};
    char host_mode[4] = {kind, char(plus ? '+' : 0), 0, 0};
    FILE* f = fopencookie(s, host_mode, io);
    if (!f) {
        dos_close(h);
        delete s;
        dos::set_error(DOSERR_TOO_MANY);
    }
    return f;
}

FILE* dos_stdout() {
    // A device stream: unbuffered, so its text and the program's direct screen output keep the
    // order they were written in. It is never closed.
    static Stream console{1, true, false, false, {}};
    static FILE* const out = [] {
        cookie_io_functions_t io{nullptr, stream_write, nullptr, nullptr};
        FILE* f = fopencookie(&console, "w", io);
        if (f) std::setvbuf(f, nullptr, _IONBF, 0);
        return f;
    }();
    return out;
}

int dos_fclose(FILE* f) { return f ? std::fclose(f) : -1; }

}  // namespace pc
