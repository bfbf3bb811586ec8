// quit-timer WINDOW PID: asks an X11 window to close as a window manager's close button does
// (a WM_DELETE_WINDOW message) and prints the seconds from that request until process PID has
// ended (gone, or a zombie waiting for its parent). Exits 1 when it has not ended within 10 s.
// Built and run by the desktop part of ./dominoes bench.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool Ended(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quit-timer WINDOW PID\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const long pid = std::strtol(argv[2], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quit-timer: cannot open the display\n");
        return 2;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(display, window, False, NoEventMask, &ev);
    XFlush(display);
    while (!Ended(pid)) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            std::fprintf(stderr, "quit-timer: process %ld still runs after 10 s\n", pid);
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.4f\n", took.count());
    XCloseDisplay(display);
    return 0;
}
