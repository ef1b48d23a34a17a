/*
 * Looks up the user, the program file and private folders through direct POSIX calls.
 * UserRuntimeDir settles on a folder owned by the effective user, or an empty string if there is
 * none, and HoldInstanceMutex puts its lock file there. ProgramFileDir is cut from the path that
 * ProgramFilePath reads, and falls back to "./" when that path is empty.
 */
#include "platform/SystemInfo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string CurrentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_name)
        return {};
    return result->pw_name;
}

std::string ProgramFilePath() {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length comes from n.
    return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string ProgramFileDir() {
    std::string path = ProgramFilePath();
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

std::string UserRuntimeDir() {
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        struct stat st {};
        if (stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return dir;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    std::string dir = base + "/tickwell-" + std::to_string(geteuid());
    // The result is ignored because the folder may already exist; the check below decides. It uses
    // lstat, so a symbolic link under this name is refused rather than followed.
    mkdir(dir.c_str(), 0700);
    struct stat st {};
    // Only a folder that is ours and closed to others will do.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return {};
    if ((st.st_mode & 077) != 0)
        chmod(dir.c_str(), 0700);
    return dir;
}

void HoldInstanceMutex(const std::string& name) {
    std::string dir = UserRuntimeDir();
    if (dir.empty())
        return;
    int fd = open((dir + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        flock(fd, LOCK_SH | LOCK_NB); // held by the open descriptor until exit
}

bool MakeFolders(const std::string& path, std::string* error) {
    std::string partial;
    size_t pos = 0;
    // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            if (error)
                *error = std::strerror(errno);
            return false;
        }
        pos = next + 1;
    }
    // mkdir also gives EEXIST for a plain file of that name, so this check is what proves a
    // folder; an empty path fails here too.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = "not a folder";
        return false;
    }
    return true;
}

bool IsWritableFolder(const std::string& path) {
    return access(path.c_str(), W_OK | X_OK) == 0;
}
