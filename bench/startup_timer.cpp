// Times whole processes from exec until their first top-level window is
// mapped on the X display, and until the first drawing lands in it; reports
// their peak memory. Run it under a bare X server (no window manager) that has
// the DAMAGE extension, e.g. Xvfb:
//   startup_timer RUNS -- PROGRAM ARGS... [-- PROGRAM ARGS...]...
// The programs take turns, run after run, so a machine that slows down or
// speeds up meanwhile affects them alike. Each run: fork, exec, wait for the
// MapNotify of a new child of the root window and for the first damage to it,
// SIGTERM, reap. Prints the median and range of each program and its ratio to
// the first one, its memory when mapped (resident) and its peak.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct TCommand {
    std::vector<char*> Argv;
    std::vector<double> Mapped, Painted, MemoryMB, MappedMemoryMB;
};

struct TDisplay {
    xcb_connection_t* C = nullptr;
    xcb_window_t Root = 0;
    uint8_t DamageEvent = 0;
};

// The resident memory of `pid` now, in MB (0 when unknown).
double ResidentMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// One start of `command`: false when the program died or never showed a window.
bool RunOnce(TDisplay& d, TCommand& command) {
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execv(command.Argv[0], command.Argv.data());
        _exit(127);
    }
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    xcb_window_t mapped = 0;
    double mapMs = 0, paintMs = 0, mapMB = 0;
    // A program that ends without a window, or never draws, ends the run
    // rather than the whole measurement.
    const auto giveUp = start + std::chrono::seconds(10);
    bool ended = false;
    while (!paintMs) {
        xcb_generic_event_t* event = xcb_poll_for_event(d.C);
        if (!event) {
            if (xcb_connection_has_error(d.C) || Clock::now() > giveUp) {
                std::fprintf(stderr, "startup_timer: %s\n",
                             xcb_connection_has_error(d.C)
                                 ? "the X connection broke"
                                 : "no drawing within 10 s; trying again");
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                ended = true;
                break;
            }
            pollfd fd{xcb_get_file_descriptor(d.C), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from creation on: the first drawing can follow the map closely.
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_damage_t damage = xcb_generate_id(d.C);
            xcb_damage_create(d.C, damage, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(d.C);
            damages[e->window] = damage;
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            // Only a window of this run: one the last program mapped as it
            // ended may still be queued, and never draws.
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (damages.count(window)) {
                mapped = window;
                mapMs = Ms(start, Clock::now());
                mapMB = ResidentMB(pid);
            }
        } else if (type == d.DamageEvent + XCB_DAMAGE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (mapped && e->drawable == mapped)
                paintMs = Ms(start, Clock::now());
            else
                xcb_damage_subtract(d.C, e->damage, XCB_NONE, XCB_NONE);
        }
        std::free(event);
    }
    int status = 0;
    rusage usage{};
    if (ended) {
        std::fprintf(stderr, "startup_timer: %s ended without drawing a window\n", command.Argv[0]);
    } else {
        kill(pid, SIGTERM);
        wait4(pid, &status, 0, &usage);
    }
    for (const auto& [window, damage] : damages)
        xcb_damage_destroy(d.C, damage);
    xcb_flush(d.C);
    if (!paintMs)
        return false;
    command.Mapped.push_back(mapMs);
    command.Painted.push_back(paintMs);
    command.MemoryMB.push_back(usage.ru_maxrss / 1024.0);
    command.MappedMemoryMB.push_back(mapMB);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<TCommand> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            commands.emplace_back();
        else if (!commands.empty())
            commands.back().Argv.push_back(argv[i]);
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    bool usable = runs > 0 && !commands.empty();
    for (TCommand& command : commands) {
        usable = usable && !command.Argv.empty();
        command.Argv.push_back(nullptr);
    }
    if (!usable) {
        std::fprintf(stderr, "usage: startup_timer RUNS -- PROGRAM [ARGS...] [-- PROGRAM...]\n");
        return 2;
    }
    TDisplay d;
    d.C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.C)) {
        std::fprintf(stderr, "startup_timer: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(d.C, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "startup_timer: the X server has no DAMAGE extension\n");
        return 1;
    }
    d.DamageEvent = damage->first_event;
    xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
        d.C, xcb_damage_query_version(d.C, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr);
    std::free(version);
    d.Root = xcb_setup_roots_iterator(xcb_get_setup(d.C)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.C, d.Root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d.C);

    // A run is tried once more: a program that draws within moments of
    // creating its window can, rarely, draw before the damage watch is set.
    for (int run = 0; run < runs; ++run)
        for (TCommand& command : commands)
            if (!RunOnce(d, command) && !RunOnce(d, command)) {
                std::fprintf(stderr, "startup_timer: %s showed no window\n", command.Argv[0]);
                return 1;
            }

    const double baseMap = Median(commands[0].Mapped);
    const double basePaint = Median(commands[0].Painted);
    for (const TCommand& command : commands) {
        std::string name;
        for (char* const* a = command.Argv.data(); *a; ++a)
            name += (name.empty() ? "" : " ") + std::string(*a);
        const double map = Median(command.Mapped);
        const double paint = Median(command.Painted);
        std::printf("%s\n  mapped  median %6.1f ms (%.2fx)  min %6.1f  max %6.1f\n"
                    "  painted median %6.1f ms (%.2fx)  min %6.1f  max %6.1f\n"
                    "  memory when mapped %5.1f MB, peak %5.1f MB\n",
                    name.c_str(), map, map / baseMap,
                    *std::min_element(command.Mapped.begin(), command.Mapped.end()),
                    *std::max_element(command.Mapped.begin(), command.Mapped.end()), paint,
                    paint / basePaint,
                    *std::min_element(command.Painted.begin(), command.Painted.end()),
                    *std::max_element(command.Painted.begin(), command.Painted.end()),
                    Median(command.MappedMemoryMB), Median(command.MemoryMB));
    }
    xcb_disconnect(d.C);
    return 0;
}
