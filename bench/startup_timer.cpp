// Times whole processes from exec until their first top-level window is
// mapped on the X display, and reports their peak memory. Run it under a bare
// X server (no window manager), e.g. Xvfb:
//   startup_timer RUNS -- PROGRAM ARGS...
// Each run: fork, exec, wait for the MapNotify of a new child of the root
// window, SIGTERM, reap. Prints minimum, median and maximum milliseconds and
// the median peak resident memory in MB.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: startup_timer RUNS -- PROGRAM [ARGS...]\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_timer: no X display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<double> times, memory;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            execv(argv[3], argv + 3);
            _exit(127);
        }
        bool mapped = false;
        while (!mapped) {
            xcb_generic_event_t* event = xcb_wait_for_event(c);
            if (!event)
                break;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped = true;
            std::free(event);
        }
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        times.push_back(ms);
        memory.push_back(usage.ru_maxrss / 1024.0);
    }
    std::printf("%-40s min %7.1f ms  median %7.1f ms  max %7.1f ms  peak memory %5.1f MB\n",
                argv[3], *std::min_element(times.begin(), times.end()), Median(times),
                *std::max_element(times.begin(), times.end()), Median(memory));
    xcb_disconnect(c);
    return 0;
}
