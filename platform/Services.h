#pragma once

#include <string>

class IAutoStart;
class IColorChooser;
class IDesktopNotifications;
class IFileDialogs;
class IFontChooser;
class IHelpViewer;
class ITrayIcon;
class TClock;

// Every desktop service the program reaches, in one place and one way: the
// program puts the real ones here at its start; a test puts its doubles here
// and clears them after (`Services() = TServices()`). A service left null is
// the standard one (Qt's choosers, the manual window, the desktop's file
// dialogs, the system clock) or, for the tray, autostart and desktop
// notifications, none.
struct TServices {
    ITrayIcon* Tray = nullptr;
    IAutoStart* AutoStart = nullptr;
    const TClock* Clock = nullptr;
    IFileDialogs* FileDialogs = nullptr;
    IHelpViewer* Help = nullptr;
    IColorChooser* Colors = nullptr;
    IFontChooser* Fonts = nullptr;
    IDesktopNotifications* Notifications = nullptr; // null: reminders go to the tray
    std::string ProgramPath;                        // for the autostart entry
};

TServices& Services();
