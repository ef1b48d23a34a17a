#pragma once

#include <string>

// Starting the program when the user logs in.
class IAutoStart {
public:
    virtual ~IAutoStart() = default;
    // Makes the program start at log-in; rewritten every time.
    virtual bool Enable(const std::string& programPath, std::string* error = nullptr) = 0;
    // Removes that; nothing happens when it is not there.
    virtual bool Disable(std::string* error = nullptr) = 0;
};

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/Tickwell.desktop
// (default ~/.config/autostart).
class TXdgAutoStart : public IAutoStart {
public:
    bool Enable(const std::string& programPath, std::string* error = nullptr) override;
    bool Disable(std::string* error = nullptr) override;
    static std::string EntryPath();
    static std::string EntryText(const std::string& programPath);
};

// The program path as one argument of a Desktop Entry Exec key: quoted, with
// the quoting and the string escapes the format asks for, so the launcher runs
// exactly this file whatever characters its path holds.
std::string DesktopExecArgument(const std::string& path);

// For tests: remembers what it was asked to do.
class TNullAutoStart : public IAutoStart {
public:
    bool Enable(const std::string& programPath, std::string* = nullptr) override {
        Enabled = true;
        Path = programPath;
        return true;
    }
    bool Disable(std::string* = nullptr) override {
        Enabled = false;
        return true;
    }
    bool Enabled = false;
    std::string Path;
};
