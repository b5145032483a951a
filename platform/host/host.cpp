// The host front end: window or headless, and the window process that shows the shared screen
// and turns the host's keyboard and mouse into the machine's input.
#include "platform/host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <linux/futex.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/vga.h"

namespace pc::detail {

void script_start();  // script.cpp: records the start directory and checks the script

namespace {

enum : uint8_t { kUndecided = 0, kHeadless = 1, kWindow = 2 };
enum : uint32_t { kVerdictPending = 0, kWindowUp = 1, kWindowFailed = 2 };
enum : uint8_t { kKey = 1, kPointer = 2, kButtons = 3 };

// One input event from the window process. Pointer positions are absolute in the displayed
// frame's pixels (640 x 400 in the kit's mode), so no motion is lost or drifts.
struct HostEvent {
    uint8_t kind;
    uint8_t scan;
    uint8_t extended;
    uint8_t down;
    int16_t x, y;
    uint16_t buttons;
};

constexpr uint32_t kRingSize = 512;  // a power of two: indices run freely and wrap by mask

// Lives in the machine's shared mapping, zero-filled at creation. The ring has one producer (the
// window process) and one consumer (whichever program of the machine runs safe points: a parent
// waiting for its spawned child runs none).
struct HostState {
    uint8_t mode;
    std::atomic<uint32_t> verdict;
    std::atomic<uint32_t> quit;
    std::atomic<uint32_t> wake;  // futex word, bumped for every event and for quit
    std::atomic<uint32_t> head;  // written by the window process
    std::atomic<uint32_t> tail;  // written by the program
    HostEvent ring[kRingSize];
    std::atomic<uint32_t> title_seq;
    int32_t title_pid;
    char title[64];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);

HostState& state() { return shared<HostState>("host"); }

// Cached per process; reset after the fork in host_start, fresh after an exec.
pid_t g_pid = 0;
bool g_announced = false;  // an exec keeps the pid but names another program
pid_t my_pid() {
    if (g_pid == 0) g_pid = getpid();
    return g_pid;
}

uint32_t* futex_word(std::atomic<uint32_t>& a) { return reinterpret_cast<uint32_t*>(&a); }

// Shared (not private) futexes: the two processes map the same memory at different addresses.
void futex_wait(std::atomic<uint32_t>& word, uint32_t expected, uint64_t timeout_us) {
    timespec ts{time_t(timeout_us / 1000000), long(timeout_us % 1000000) * 1000};
    syscall(SYS_futex, futex_word(word), FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void futex_wake(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, futex_word(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void wake_program(HostState& h) {
    h.wake.fetch_add(1, std::memory_order_release);
    futex_wake(h.wake);
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

bool window_demanded() { return env_set("KIT_WINDOW"); }

bool want_window() {
    if (window_demanded()) return true;
    bool display = env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
    return display && !env_set("KIT_HEADLESS") && !env_set("KIT_SCRIPT");
}

// The program tells the window whose screen it shows.
void announce_program(HostState& h) {
    if (g_announced && h.title_pid == my_pid()) return;
    g_announced = true;
    const char* name = program_invocation_short_name;
    std::snprintf(h.title, sizeof h.title, "%s", name && *name ? name : "kit");
    h.title_pid = my_pid();
    h.title_seq.fetch_add(1, std::memory_order_release);
}

int64_t host_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---------------------------------------------------------------------------------------------
// The window process.

struct SetOneKey {
    uint8_t scan;
    bool extended;
};

// SDL's scan codes (USB usage ids) to the PC keyboard's set-1 make codes.
SetOneKey set_one(SDL_Scancode sc) {
    static const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {letters[sc - SDL_SCANCODE_A], false};
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return {uint8_t(0x02 + (sc - SDL_SCANCODE_1)), false};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return {uint8_t(0x3B + (sc - SDL_SCANCODE_F1)), false};
    switch (sc) {
    case SDL_SCANCODE_RETURN: return {0x1C, false};
    case SDL_SCANCODE_ESCAPE: return {0x01, false};
    case SDL_SCANCODE_BACKSPACE: return {0x0E, false};
    case SDL_SCANCODE_TAB: return {0x0F, false};
    case SDL_SCANCODE_SPACE: return {0x39, false};
    case SDL_SCANCODE_MINUS: return {0x0C, false};
    case SDL_SCANCODE_EQUALS: return {0x0D, false};
    case SDL_SCANCODE_LEFTBRACKET: return {0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET: return {0x1B, false};
    case SDL_SCANCODE_BACKSLASH: return {0x2B, false};
    case SDL_SCANCODE_NONUSHASH: return {0x2B, false};
    case SDL_SCANCODE_SEMICOLON: return {0x27, false};
    case SDL_SCANCODE_APOSTROPHE: return {0x28, false};
    case SDL_SCANCODE_GRAVE: return {0x29, false};
    case SDL_SCANCODE_COMMA: return {0x33, false};
    case SDL_SCANCODE_PERIOD: return {0x34, false};
    case SDL_SCANCODE_SLASH: return {0x35, false};
    case SDL_SCANCODE_NONUSBACKSLASH: return {0x56, false};
    case SDL_SCANCODE_CAPSLOCK: return {0x3A, false};
    case SDL_SCANCODE_F11: return {0x57, false};
    case SDL_SCANCODE_F12: return {0x58, false};
    case SDL_SCANCODE_SCROLLLOCK: return {0x46, false};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0x45, false};
    case SDL_SCANCODE_INSERT: return {0x52, true};
    case SDL_SCANCODE_HOME: return {0x47, true};
    case SDL_SCANCODE_PAGEUP: return {0x49, true};
    case SDL_SCANCODE_DELETE: return {0x53, true};
    case SDL_SCANCODE_END: return {0x4F, true};
    case SDL_SCANCODE_PAGEDOWN: return {0x51, true};
    case SDL_SCANCODE_RIGHT: return {0x4D, true};
    case SDL_SCANCODE_LEFT: return {0x4B, true};
    case SDL_SCANCODE_DOWN: return {0x50, true};
    case SDL_SCANCODE_UP: return {0x48, true};
    case SDL_SCANCODE_KP_DIVIDE: return {0x35, true};
    case SDL_SCANCODE_KP_MULTIPLY: return {0x37, false};
    case SDL_SCANCODE_KP_MINUS: return {0x4A, false};
    case SDL_SCANCODE_KP_PLUS: return {0x4E, false};
    case SDL_SCANCODE_KP_ENTER: return {0x1C, true};
    case SDL_SCANCODE_KP_1: return {0x4F, false};
    case SDL_SCANCODE_KP_2: return {0x50, false};
    case SDL_SCANCODE_KP_3: return {0x51, false};
    case SDL_SCANCODE_KP_4: return {0x4B, false};
    case SDL_SCANCODE_KP_5: return {0x4C, false};
    case SDL_SCANCODE_KP_6: return {0x4D, false};
    case SDL_SCANCODE_KP_7: return {0x47, false};
    case SDL_SCANCODE_KP_8: return {0x48, false};
    case SDL_SCANCODE_KP_9: return {0x49, false};
    case SDL_SCANCODE_KP_0: return {0x52, false};
    case SDL_SCANCODE_KP_PERIOD: return {0x53, false};
    case SDL_SCANCODE_LCTRL: return {0x1D, false};
    case SDL_SCANCODE_LSHIFT: return {0x2A, false};
    case SDL_SCANCODE_LALT: return {0x38, false};
    case SDL_SCANCODE_RCTRL: return {0x1D, true};
    case SDL_SCANCODE_RSHIFT: return {0x36, false};
    case SDL_SCANCODE_RALT: return {0x38, true};
    default: return {0, false};
    }
}

void push(HostState& h, const HostEvent& e) {
    uint32_t head = h.head.load(std::memory_order_relaxed);
    if (head - h.tail.load(std::memory_order_acquire) >= kRingSize) return;  // full: drop
    h.ring[head % kRingSize] = e;
    h.head.store(head + 1, std::memory_order_release);
    wake_program(h);
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int tex_w = 0, tex_h = 0;
    std::vector<uint32_t> frame;
    uint32_t shown_change = 0;
    int64_t last_present_ms = 0;
    uint32_t title_seq = 0;
    uint16_t buttons = 0;
    bool held[SDL_NUM_SCANCODES] = {};
    int x_fd = -1;  // the X connection, when the window is on one
};

// The X connection's descriptor, or -1. On X the window's events are waited for on it directly:
// SDL's own wait wakes itself with an event that a second connection sends to the window, and
// one still on its way when the window is destroyed at the end comes back as a BadWindow error,
// which Xlib answers by ending the window process with exit code 1 instead of the program's.
int x_connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    using Number = int (*)(::Display*);
    Number number = x11 ? reinterpret_cast<Number>(dlsym(x11, "XConnectionNumber")) : nullptr;
    return number ? number(info.info.x11.display) : -1;
}

// The next event, waiting up to timeout_ms for one.
bool next_event(const Window& w, SDL_Event& e, int timeout_ms) {
    if (w.x_fd < 0) return SDL_WaitEventTimeout(&e, timeout_ms) != 0;
    if (SDL_PollEvent(&e)) return true;
    pollfd p{w.x_fd, POLLIN, 0};
    while (poll(&p, 1, timeout_ms) < 0 && errno == EINTR) {
    }
    return SDL_PollEvent(&e) != 0;
}

// A window of 640 x 400 times the largest integer factor the desktop has room for.
bool open_window(Window& w) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The display the environment names; SDL would otherwise try the others in turn and settle
    // for an off-screen one that nobody sees.
    if (!env_set("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, env_set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no display to show a window on");
        return false;
    }
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Room for the title bar and the frame around the window.
        int fit = std::min(usable.w / 640, (usable.h * 9 / 10) / 400);
        if (fit > scale) scale = fit;
    }
    w.window = SDL_CreateWindow("kit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                640 * scale, 400 * scale, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return false;
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return false;
    // Whatever size the window gets (maximised, high-DPI), pixels stay whole and square.
    SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
    // From the start, before the first frame: the pointer's first event, sent when the window
    // opens under it, came in window pixels and put the program's pointer off the screen.
    SDL_RenderSetLogicalSize(w.renderer, 640, 400);
    SDL_ShowCursor(SDL_DISABLE);  // the programs draw their own pointer
    w.x_fd = x_connection(w.window);
    return true;
}

void present(Window& w) {
    int fw = 0, fh = 0;
    pc::vga_render(w.frame, fw, fh);
    if (fw <= 0 || fh <= 0 || w.frame.size() < size_t(fw) * size_t(fh)) return;
    if (!w.texture || fw != w.tex_w || fh != w.tex_h) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, fw, fh);
        if (!w.texture) return;
        w.tex_w = fw;
        w.tex_h = fh;
        // Aspect kept; the pointer's coordinates come back in frame pixels.
        SDL_RenderSetLogicalSize(w.renderer, fw, fh);
    }
    SDL_UpdateTexture(w.texture, nullptr, w.frame.data(), fw * 4);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);
}

void send_key(HostState& h, Window& w, SDL_Scancode sc, bool down) {
    SetOneKey k = set_one(sc);
    if (k.scan == 0) return;
    if (!down && !w.held[sc]) return;
    w.held[sc] = down;
    push(h, HostEvent{kKey, k.scan, uint8_t(k.extended), uint8_t(down), 0, 0, 0});
}

void send_pointer(HostState& h, Window& w, int x, int y) {
    int fw = w.tex_w > 0 ? w.tex_w : 640, fh = w.tex_h > 0 ? w.tex_h : 400;
    x = std::clamp(x, 0, fw - 1);
    y = std::clamp(y, 0, fh - 1);
    push(h, HostEvent{kPointer, 0, 0, 0, int16_t(x), int16_t(y), 0});
}

void handle(HostState& h, Window& w, const SDL_Event& e, int64_t& quit_since) {
    switch (e.type) {
    case SDL_QUIT:
        if (quit_since == 0) {
            quit_since = host_ms();
            h.quit.store(1);
            wake_program(h);
            SDL_HideWindow(w.window);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        send_key(h, w, e.key.keysym.scancode, e.type == SDL_KEYDOWN);  // repeats are typematic
        break;
    case SDL_MOUSEMOTION:
        send_pointer(h, w, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                       : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                             : 0;
        if (!bit) break;
        send_pointer(h, w, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            w.buttons |= bit;
        else
            w.buttons &= uint16_t(~bit);
        push(h, HostEvent{kButtons, 0, 0, 0, 0, 0, w.buttons});
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released elsewhere would stay down in the machine.
            for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
                if (w.held[sc]) send_key(h, w, SDL_Scancode(sc), false);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            w.shown_change = pc::vga_change_count() - 1;  // draw again
        }
        break;
    default:
        break;
    }
}

int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

[[noreturn]] void window_main(pid_t program) {
    HostState& h = state();
    Window w;
    if (!open_window(w)) {
        // Asked for a window: that is an error. Otherwise the display is not usable and the
        // program runs headless; this process only passes its exit code on.
        if (window_demanded())
            std::fprintf(stderr, "host: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        h.verdict.store(kWindowFailed);
        futex_wake(h.verdict);
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(exit_status(status));
    }
    h.verdict.store(kWindowUp);
    futex_wake(h.verdict);
    w.shown_change = pc::vga_change_count() - 1;
    int64_t quit_since = 0;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(program, &status, WNOHANG);
        if (r == program || (r < 0 && errno == ECHILD)) break;
        SDL_Event e;
        if (next_event(w, e, 16)) {
            handle(h, w, e, quit_since);
            while (SDL_PollEvent(&e)) handle(h, w, e, quit_since);
        }
        uint32_t seq = h.title_seq.load(std::memory_order_acquire);
        if (seq != w.title_seq) {
            w.title_seq = seq;
            char title[sizeof h.title];
            std::memcpy(title, h.title, sizeof title);
            title[sizeof title - 1] = 0;
            SDL_SetWindowTitle(w.window, title);
        }
        int64_t now = host_ms();
        uint32_t change = pc::vga_change_count();
        if (quit_since == 0 && change != w.shown_change && now - w.last_present_ms >= 16) {
            w.shown_change = change;
            w.last_present_ms = now;
            present(w);
        }
        // A program that does not reach a safe point soon after the window closed is stuck.
        if (quit_since && now - quit_since > 5000) kill(program, SIGKILL);
    }
    SDL_Quit();
    _exit(exit_status(status));
}

}  // namespace

void host_start() {
    HostState& h = state();
    if (h.mode != kUndecided) return;
    script_start();
    if (!want_window()) {
        h.mode = kHeadless;
        return;
    }
    h.mode = kWindow;
    std::fflush(nullptr);  // nothing buffered may be written twice
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "host: cannot start the window process\n");
        std::exit(1);
    }
    if (child > 0) window_main(child);
    // The program: it ends when the window process is killed.
    g_pid = 0;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    while (h.verdict.load() == kVerdictPending) futex_wait(h.verdict, kVerdictPending, 100000);
    if (h.verdict.load() != kWindowUp) {
        if (window_demanded()) _exit(1);
        h.mode = kHeadless;
        return;
    }
    announce_program(h);
}

void host_drain() {
    HostState& h = state();
    if (h.mode != kWindow) return;
    announce_program(h);
    uint32_t tail = h.tail.load(std::memory_order_relaxed);
    while (tail != h.head.load(std::memory_order_acquire)) {
        HostEvent e = h.ring[tail % kRingSize];
        h.tail.store(++tail, std::memory_order_release);
        switch (e.kind) {
        case kKey:
            key_event(e.scan, e.extended != 0, e.down != 0);
            break;
        case kPointer:
            // The window's pointer is absolute: the running program's own pointer is taken to
            // it, whatever that program's place and sensitivity. Summed as motion, a pointer
            // that started apart from it (or moved slower, at a low cursor speed) stayed apart
            // and left the window before reaching the far side of the screen.
            mouse_move_to(e.x, e.y / 2);
            break;
        case kButtons:
            mouse_buttons(e.buttons);
            break;
        default:
            break;
        }
    }
}

void host_wait(uint64_t timeout_us) {
    HostState& h = state();
    if (h.mode != kWindow || timeout_us == 0) return;
    uint32_t seen = h.wake.load(std::memory_order_acquire);
    if (h.quit.load() || h.tail.load() != h.head.load()) return;
    futex_wait(h.wake, seen, timeout_us);
}

bool quit_requested() { return state().quit.load(std::memory_order_relaxed) != 0; }

void host_request_quit() {
    HostState& h = state();
    h.quit.store(1);
    wake_program(h);
}

}  // namespace pc::detail

namespace pc {

bool headless() { return detail::state().mode != detail::kWindow; }

}  // namespace pc
