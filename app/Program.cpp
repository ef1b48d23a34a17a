#include "app/Program.h"
#include "app/AutoSaver.h"
#include "common/Common.h"
#include "data/FormatSettings.h"
#include "forms/Form_Main.h"
#include "forms/Resources.h"
#include "platform/AutoStart.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "platform/TrayIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TCommandLine ParseCommandLine(int argc, char** argv) {
    TCommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            cl.Help = true;
        } else if (arg == "--version") {
            cl.Version = true;
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                cl.Error = "option --data-dir needs a folder";
                return cl;
            }
            cl.DataDir = argv[++i];
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            cl.DataDir = arg.substr(std::strlen("--data-dir="));
            if (cl.DataDir.empty()) {
                cl.Error = "option --data-dir needs a folder";
                return cl;
            }
        } else {
            cl.Error = "unknown option '" + arg + "'";
            return cl;
        }
    }
    return cl;
}

const char* UsageText() {
    return "Usage: tickwell [--data-dir DIR]\n"
           "A to-do list that sits on the desktop like a note.\n"
           "\n"
           "  --data-dir DIR  keep list.cfg, settings.cfg and categories.cfg in DIR\n"
           "                  (created if missing) instead of the usual data folder\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n";
}

namespace {

// Our own number formats follow the user's locale; everything else stays "C".
void TakeRegionalFormats() {
    if (std::setlocale(LC_NUMERIC, "")) {
        if (const lconv* conv = std::localeconv();
            conv && conv->decimal_point && std::strlen(conv->decimal_point) == 1)
            FormatSettings().DecimalSeparator = conv->decimal_point[0];
        std::setlocale(LC_NUMERIC, "C");
    }
}

// DataDir as an option value: absolute, without the trailing separator.
std::string DataFolderOption() {
    std::string folder = DataDir;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void PreferXcbOnWayland() {
    // Positioning, stacking, opacity and taskbar hints need X11 (XWayland).
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace

int RunProgram(int argc, char** argv) {
    TCommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "tickwell: %s\nTry 'tickwell --help' for more information.\n",
                     cl.Error.c_str());
        return 2;
    }
    if (cl.Help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.Version) {
        std::printf("%s\n", ApplicationTitle);
        return 0;
    }

    // A file size limit must fail the write (and be reported), not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    HoldInstanceMutex(InstanceMutexName);
    ResolveFolders(cl.DataDir);
    CreateGlobals();

    PreferXcbOnWayland();
    QApplication::setApplicationName(QString::fromLatin1(ProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(ProductVersion));
    QApplication::setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("tickwell"));
    QApplication app(argc, argv);
    // After Qt has taken the user's locale: reading does not depend on it.
    TakeRegionalFormats();
    InitResources();
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anyone can find us: a SIGTERM from then on ends the orderly way.
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Received, &app,
                     [] { QCoreApplication::exit(0); });

    bool secondStart = WakeRunningInstance();
    int result = 0;
    if (!secondStart) {
        // The end of the desktop session ends the program as "Exit" does.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager&) {
            SaveChangedDataFiles();
            QCoreApplication::exit(0);
        });
        RemoveLeftoverSaves();
        TQtTrayIcon tray;
        TXdgAutoStart autoStart;
        // A login start must find the same data as this one.
        if (!cl.DataDir.empty())
            autoStart.SetArguments({"--data-dir", DataFolderOption()});
        Services().Tray = &tray;
        Services().AutoStart = &autoStart;
        Services().ProgramPath = ProgramFilePath();
        TAutoSaver autoSaver;
        auto* main = new TFrmMain;
        // Every change arms the autosave, also one confirmed by a key whose
        // release reaches no window.
        QObject::connect(main, &TFrmMain::DataChanged, &autoSaver, &TAutoSaver::Schedule);
        SetBeforeDataSave([main] { main->StoreWindowState(); });
        SetInstanceNotifyHandler([main] { main->InstanceNotify(); });
        // The autosave's starting point, taken once the window is on the screen.
        main->OnFirstPaint = [main] {
            if (!TakeDataBaselines())
                main->ShowEveryItem();
        };
        main->show();
        result = app.exec();
        // The window stores its state into the settings before they are written.
        SetInstanceNotifyHandler(nullptr);
        SetBeforeDataSave(nullptr);
        delete main;
        Services() = TServices(); // the tray and autostart end here
    }
    // A second start changed nothing, and writing back what it read could
    // overwrite what the running instance saved since.
    if (!SaveAndFreeGlobals(!secondStart) && result == 0)
        result = 1;
    return result;
}
