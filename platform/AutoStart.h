#pragma once

#include <string>
#include <vector>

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
    // Options the program was started with that a login start needs too.
    void SetArguments(std::vector<std::string> arguments) { FArguments = std::move(arguments); }
    bool Enable(const std::string& programPath, std::string* error = nullptr) override;
    bool Disable(std::string* error = nullptr) override;
    static std::string EntryPath();
    static std::string EntryText(const std::string& programPath,
                                 const std::vector<std::string>& arguments = {});

private:
    std::vector<std::string> FArguments;
};

// One argument of a Desktop Entry Exec key (the program path or an option):
// quoted, with the quoting and the string escapes the format asks for, so the
// launcher passes exactly this text whatever characters it holds.
std::string DesktopExecArgument(const std::string& path);
