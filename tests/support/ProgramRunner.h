#pragma once
// Starts the built program as a user would, in a private data and runtime
// folder, and ends it the way a desktop session does (SIGTERM).

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

class TTempDir {
public:
    TTempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tickwell-test-XXXXXX").string();
        Path = mkdtemp(tmpl.data());
    }
    ~TTempDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

// For tests of what a start writes whose items' deadlines lie in the past:
// without it, the reminders given at the start are a change to the list.
inline void TurnRemindersOff(const fs::path& dataDir) {
    WriteFile(dataDir / "options.ini", "[Reminders]\nOn=false\n");
}

// What a start may change about the program's surroundings.
struct TProgramOptions {
    // Set after the defaults (a private runtime and configuration folder, the
    // offscreen platform), so they can override them.
    std::vector<std::pair<std::string, std::string>> Environment;
    // The largest file the program may write (RLIMIT_FSIZE): a full disk without root.
    rlim_t FileSizeLimit = RLIM_INFINITY;
};

class TProgram {
public:
    // `runtimeDir` is the private XDG_RUNTIME_DIR shared by instances of one test;
    // standard output and error both go to `outputFile`.
    TProgram(const fs::path& runtimeDir, std::vector<std::string> args, const fs::path& outputFile,
             const std::vector<std::pair<std::string, std::string>>& environment)
        : TProgram(runtimeDir, std::move(args), outputFile, TProgramOptions{environment}) {}
    TProgram(const fs::path& runtimeDir, std::vector<std::string> args, const fs::path& outputFile,
             const TProgramOptions& options = {}) {
        FPid = fork();
        if (FPid == 0) {
            setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
            // Keeps the autostart entry out of the user's own configuration.
            setenv("XDG_CONFIG_HOME", (runtimeDir / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (runtimeDir / "share").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            for (const auto& [name, value] : options.Environment)
                setenv(name.c_str(), value.c_str(), 1);
            const char* platform = getenv("QT_QPA_PLATFORM");
            if (platform && std::string(platform) == "xcb" && !getenv("LSAN_OPTIONS"))
                setenv("LSAN_OPTIONS",
                       "suppressions=" TICKWELL_SOURCE_DIR "/tests/support/lsan-display.supp", 1);
            if (options.FileSizeLimit != RLIM_INFINITY) {
                rlimit limit{options.FileSizeLimit, options.FileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            std::vector<char*> argv;
            std::string bin = TICKWELL_BIN;
            argv.push_back(bin.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
    }
    ~TProgram() {
        if (FPid > 0 && !FDone) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }
    void Terminate() { kill(FPid, SIGTERM); }
    void Kill() { kill(FPid, SIGKILL); }
    pid_t Pid() const { return FPid; }
    // The exit code, or -1 when the program has not ended within `timeout`.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t r = waitpid(FPid, &status, WNOHANG);
            if (r == FPid) {
                FDone = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool Running() {
        int status = 0;
        return !FDone && waitpid(FPid, &status, WNOHANG) == 0;
    }

private:
    pid_t FPid = -1;
    bool FDone = false;
};

// Waits until `predicate` holds or the time is up.
template <class F>
bool WaitFor(F predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return predicate();
}

// A running instance listens on its socket once it is up.
inline bool InstanceListening(const fs::path& runtimeDir) {
    return fs::exists(runtimeDir / "A85577AD-41CD-4254-9492-4CBF7329CF58");
}
