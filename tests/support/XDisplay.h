#pragma once
// A private X server (Xvfb) for tests that drive the built program with the
// mouse and keyboard through xdotool. Tests skip when either is missing.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline bool HasTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class TXDisplay {
public:
    // Takes a display number of its own, far from those that desktops and
    // other tools use, and waits until the server answers.
    TXDisplay() {
        // A new number for each display of a process: the server of the last
        // one may still be letting go of its number.
        static int displays = 0;
        ++displays;
        for (int attempt = 0; attempt < 8 && Name.empty(); ++attempt) {
            const int number =
                300 + static_cast<int>((getpid() * 31 + displays * 13 + attempt * 97) % 4000);
            const std::string name = ":" + std::to_string(number);
            FPid = fork();
            if (FPid == 0) {
                // It reports a number in use on its error output, and ends.
                int quiet = open("/dev/null", O_WRONLY);
                if (quiet >= 0)
                    dup2(quiet, 2);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                       "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            Name = name;
            for (int wait = 0; wait < 100; ++wait) {
                if (XDoTool("getdisplaygeometry 2>/dev/null"))
                    return;
                if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
                    FPid = -1;
                    break;
                }
                usleep(50000);
            }
            Stop();
            Name.clear();
        }
    }
    ~TXDisplay() { Stop(); }
    bool Ready() const { return !Name.empty(); }

    // Runs xdotool on this display; false when it failed or took over 10 s.
    bool XDoTool(const std::string& arguments, std::string* output = nullptr) const {
        std::string command = "DISPLAY=" + Name + " timeout 10 xdotool " + arguments;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return false;
        std::string text;
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        if (output)
            *output = text;
        return pclose(pipe) == 0;
    }

    // The first window whose name matches `pattern`, once it shows ("" when
    // none did).
    std::string Window(const std::string& pattern) const {
        std::string window;
        // Each search waits up to 10 s; a busy machine may need a second one.
        for (int attempt = 0; attempt < 3 && window.empty(); ++attempt)
            if (!XDoTool("search --sync --onlyvisible --name '" + pattern + "'", &window))
                window.clear();
        return window.substr(0, window.find('\n'));
    }

    std::string Name; // ":N"

private:
    void Stop() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
    }
    pid_t FPid = -1;
};
