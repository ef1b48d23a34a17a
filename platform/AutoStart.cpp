/*
 * Writes and deletes the desktop entry that starts the program at log-in. Enable makes the folder,
 * then writes what EntryText builds from the program path and the stored options, each passed
 * through DesktopExecArgument. Disable removes the file at the same EntryPath. The path is worked
 * out from the environment on each call, so both must see the same XDG_CONFIG_HOME and HOME to
 * mean the same file.
 */
#include "platform/AutoStart.h"
#include "data/FileIO.h"
#include "platform/SystemInfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::string DesktopExecArgument(const std::string& path) {
    // Inside double quotes the launcher wants " ` $ \ escaped with a backslash.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The value is also a string of the key file: escape its backslashes and
    // control characters, and double the field-code marker.
    std::string value;
    // This second pass must run over the finished quoting, because the reader undoes the string
    // escapes first: a $ in the path becomes \$ above and \\$ here.
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string TXdgAutoStart::EntryPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty or relative value is passed over for the default under HOME.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/autostart/Tickwell.desktop";
}

std::string TXdgAutoStart::EntryText(const std::string& programPath,
                                     const std::vector<std::string>& arguments) {
    std::string exec = DesktopExecArgument(programPath);
    for (const std::string& argument : arguments)
        exec += " " + DesktopExecArgument(argument);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tickwell\n"
           "Comment=A to-do list that sits on the desktop like a note\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=tickwell\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n"
           "X-KDE-autostart-after=panel\n";
}

bool TXdgAutoStart::Enable(const std::string& programPath, std::string* error) {
    std::string path = EntryPath();
    if (!MakeFolders(path.substr(0, path.find_last_of('/')), error))
        return false;
    return WriteFileAtomic(path, EntryText(programPath, FArguments), error);
}

bool TXdgAutoStart::Disable(std::string* error) {
    // ENOTDIR means that a part of the path is no folder, so no entry can be there either.
    if (::unlink(EntryPath().c_str()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}
