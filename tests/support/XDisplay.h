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
    // Picks a free display number itself (-displayfd).
    TXDisplay() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            close(fds[0]);
            // It reports each display number in use while it looks for a free one.
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
                dup2(quiet, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0) {
            std::string number(buffer, static_cast<size_t>(n));
            Name = ":" + number.substr(0, number.find('\n'));
        }
    }
    ~TXDisplay() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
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

    std::string Name; // ":N"

private:
    pid_t FPid = -1;
};
