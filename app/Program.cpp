#include "app/Program.h"
#include "app/AutoSaver.h"
#include "common/Common.h"
#include "data/Class_ICalendar.h"
#include "data/FileIO.h"
#include "data/FormatSettings.h"
#include "forms/Form_Main.h"
#include "forms/Resources.h"
#include "model/CalendarExchange.h"
#include "model/ListExchange.h"
#include "model/ListFilter.h"
#include "model/ScriptList.h"
#include "platform/AutoStart.h"
#include "platform/LocaleData.h"
#include "platform/Notifications.h"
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
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

const char* UsageText() {
    return "Usage: tickwell [--data-dir DIR] [COMMAND]\n"
           "A to-do list that sits on the desktop like a note.\n"
           "\n"
           "  --data-dir DIR  keep list.cfg, settings.cfg and categories.cfg in DIR\n"
           "                  (created if missing) instead of the usual data folder\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Commands to the running Tickwell (started first when none runs):\n"
           "  --add TITLE     add an item at the top of the list, with\n"
           "    --due WHEN         deadline: YYYY-MM-DD[ HH:MM], today, tomorrow, a weekday,\n"
           "                       +Nd, +Nh or the date format of the settings\n"
           "    --category PATH    category as the item editor shows it: \"Home > Garden\"\n"
           "    --priority 0-100   priority (default 50)\n"
           "    --highlight        always highlight the item\n"
           "  --new           show the note and open the editor for a new item\n"
           "  --show          show the note (from the tray, rolled down)\n"
           "  --toggle        show the note, or send it to the tray when it is shown\n"
           "  --quit          end the running Tickwell; everything is saved\n"
           "  --import FILE   import the to-dos of an iCalendar (.ics) file\n"
           "Exit status: 0 done, 2 refused (the reason on standard error), 1 no answer.\n"
           "\n"
           "The list, without a window (the files are only read):\n"
           "  --list          print the list as the note shows it\n"
           "  --count         print only the number of items\n"
           "    --all              every item, hidden categories included, in file order\n"
           "    --filter F         overdue, today, tomorrow, week, next-week,\n"
           "                       no-deadline, highlighted or due-by=N\n"
           "    --format F         text (default), markdown or json\n"
           "  --export FILE   write the list to FILE in the format its name asks for:\n"
           "                  .ics (iCalendar), .md, .txt, or todo.txt for a file of\n"
           "                  that name; with --all every item\n"
           "\n"
           "See 'man tickwell' for examples and for binding keys to these commands.\n";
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

// Prints the list --list asks for. Reads the three files and writes none,
// so it is safe beside a running program; no window, no display.
int PrintList(const TCommandLine& cl) {
    const std::string folder = FindDataDir(cl.DataDir);
    // A count reads the items one at a time, a count of the current list
    // while the settings are read; a list needs them all.
    std::unique_ptr<TTextFileView> itemFile;
    std::unique_ptr<TToDoList> items;
    const bool currentListCount = cl.ListCount && cl.ListFilter.empty() && !cl.ListAll;
    TItemTally tally;
    std::thread tallying;
    if (cl.ListCount) {
        itemFile = std::make_unique<TTextFileView>(folder + "list.cfg");
        if (currentListCount)
            tallying = std::thread([&] { tally = TallyItems(itemFile->Text()); });
    } else {
        items = std::make_unique<TToDoList>(folder + "list.cfg", TOwnership::Owns,
                                            TLoadedText::Dropped);
    }
    TSettings settings(folder + "settings.cfg");
    TCategoryList categories(folder + "categories.cfg", TOwnership::Owns, TLoadedText::Dropped);
    if (tallying.joinable())
        tallying.join();
    for (const auto& [status, name, error] :
         {std::tuple{items ? items->LoadStatus() : itemFile->Status(), folder + "list.cfg",
                     items ? items->LoadError() : itemFile->Error()},
          std::tuple{categories.LoadStatus(), categories.FileName(), categories.LoadError()}})
        if (status == TReadStatus::Unreadable) {
            std::fprintf(stderr, "tickwell: cannot read %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
    if (currentListCount) {
        std::printf("%d\n", CountCurrentList(tally, settings, categories));
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    TakeRegionalFormats();
    const TSystemClock clock;
    const TItemTextContext context{settings, categories, clock, [&settings](double value) {
                                       return FormatDateTime(settings.DateTimeFormat, value,
                                                             SystemDateLocaleData());
                                   }};
    TListChoice choice;
    choice.EveryItem = cl.ListAll;
    if (!cl.ListFilter.empty()) {
        std::string error;
        choice.Filtered = ListFilterCode(cl.ListFilter, clock.Today(), choice.FilterCode, error);
    }
    std::string out;
    if (cl.ListCount) {
        out = std::to_string(CountListedItems(itemFile->Text(), choice, context)) + "\n";
    } else {
        TToDoList listed(std::string(), TOwnership::Refers);
        ChooseListedItems(*items, choice, context, listed);
        if (cl.ListFormat == TListFormat::Json)
            out = ListAsJson(listed, categories);
        else
            out = ExportListText(listed,
                                 cl.ListFormat == TListFormat::Markdown ? TExportFormat::Markdown
                                                                        : TExportFormat::Text,
                                 context);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Writes the list --export asks for. Reads the three files and writes only
// the file asked for.
int ExportList(const TCommandLine& cl) {
    const std::string folder = FindDataDir(cl.DataDir);
    TToDoList items(folder + "list.cfg", TOwnership::Owns, TLoadedText::Dropped);
    TSettings settings(folder + "settings.cfg");
    TCategoryList categories(folder + "categories.cfg", TOwnership::Owns, TLoadedText::Dropped);
    for (const TExList* list :
         {static_cast<const TExList*>(&items), static_cast<const TExList*>(&categories)})
        if (list->LoadStatus() == TReadStatus::Unreadable) {
            std::fprintf(stderr, "tickwell: cannot read %s: %s\n", list->FileName().c_str(),
                         list->LoadError().c_str());
            return 1;
        }
    TakeRegionalFormats();
    const TSystemClock clock;
    const TItemTextContext context{settings, categories, clock, [&settings](double value) {
                                       return FormatDateTime(settings.DateTimeFormat, value,
                                                             SystemDateLocaleData());
                                   }};
    TListChoice choice;
    choice.EveryItem = cl.ListAll;
    TToDoList listed(std::string(), TOwnership::Refers);
    ChooseListedItems(items, choice, context, listed);
    TExportFormat format = TExportFormat::Text;
    ExportFormatOfPath(cl.ExportPath, format);
    std::string error;
    if (!WriteFileAtomic(cl.ExportPath, ExportItems(listed, format, context), &error)) {
        std::fprintf(stderr, "tickwell: cannot write %s: %s\n", cl.ExportPath.c_str(),
                     error.c_str());
        return 2;
    }
    return 0;
}

// Starts the program for a command when none runs: detached, so that the
// caller ends with the command's answer. Its output goes to the terminal, if
// the caller has one, and never into the caller's pipes.
pid_t StartDetached(const TCommandLine& cl) {
    const std::string program = ProgramFilePath();
    std::vector<std::string> args{program};
    if (!cl.DataDir.empty()) {
        args.push_back("--data-dir");
        args.push_back(FindDataDir(cl.DataDir));
    }
    const bool terminal = isatty(2);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setsid();
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (quiet >= 0) {
        dup2(quiet, 0);
        dup2(quiet, 1);
        if (!terminal)
            dup2(quiet, 2);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Carries out a command through the running program, starting one first
// when none runs (but not to end it).
int SendCommand(const TCommandLine& cl) {
    TInstanceReply reply;
    TReach reach = SendToRunningInstance(cl.Request, reply);
    if (reach == TReach::NoInstance && cl.Command != TProgramCommand::Quit) {
        // A fresh start shows the note: "toggle" must not hide it again.
        TInstanceRequest request = cl.Request;
        if (request.Command == TInstanceCommand::Toggle)
            request.Command = TInstanceCommand::Show;
        const pid_t child = StartDetached(cl);
        if (child < 0) {
            std::fprintf(stderr, "tickwell: cannot start Tickwell: %s\n", std::strerror(errno));
            return 1;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool childEnded = false;
        while (reach == TReach::NoInstance && std::chrono::steady_clock::now() < deadline) {
            // A start-up may take a while: the answer is waited for longer.
            reach = SendToRunningInstance(request, reply, 20000);
            if (reach != TReach::NoInstance || childEnded)
                break;
            // Ended: it found another start faster than itself; one more try.
            childEnded = waitpid(child, nullptr, WNOHANG) == child;
            if (!childEnded)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (reach == TReach::NoInstance) {
            std::fprintf(stderr, "tickwell: Tickwell could not be started\n");
            return 1;
        }
    }
    switch (reach) {
    case TReach::NoInstance:
        return 0; // --quit with nothing to end
    case TReach::NoAnswer:
        std::fprintf(stderr, "tickwell: the running Tickwell did not answer\n");
        return 1;
    case TReach::Answered:
        break;
    }
    if (reply.Status == TInstanceStatus::Accepted)
        return 0;
    std::fprintf(stderr, "tickwell: %s\n", reply.Reason.c_str());
    return 2;
}

// Checks the file here, where the error can be told, then hands its
// absolute path to the running program (started when none runs).
int ImportFile(const TCommandLine& cl) {
    const std::string& path = cl.Request.Title;
    const TReadResult file = ReadTextFile(path);
    if (file.Status != TReadStatus::Read) {
        std::fprintf(stderr, "tickwell: cannot read %s: %s\n", path.c_str(),
                     file.Status == TReadStatus::Missing ? "no such file" : file.Error.c_str());
        return 2;
    }
    const TCalendarReadResult read = ReadICalendar(file.Text, 0);
    if (read.Status == TCalendarRead::NotCalendar) {
        std::fprintf(stderr, "tickwell: %s is not an iCalendar file\n", path.c_str());
        return 2;
    }
    if (read.Status == TCalendarRead::Broken) {
        std::fprintf(stderr, "tickwell: %s is not a valid iCalendar file: %s\n", path.c_str(),
                     read.Error.c_str());
        return 2;
    }
    TCommandLine absolute = cl;
    std::error_code error;
    absolute.Request.Title = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error) {
        std::fprintf(stderr, "tickwell: cannot find %s: %s\n", path.c_str(),
                     error.message().c_str());
        return 2;
    }
    return SendCommand(absolute);
}

} // namespace

int RunProgram(int argc, char** argv) {
    const TCommandLine cl = ParseCommandLine(argc, argv);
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
    if (cl.Command == TProgramCommand::List)
        return PrintList(cl);
    if (cl.Command == TProgramCommand::Export)
        return ExportList(cl);
    if (cl.Command == TProgramCommand::Import)
        return ImportFile(cl);
    if (cl.Command != TProgramCommand::Start)
        return SendCommand(cl);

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

    TInstanceReply reply;
    bool secondStart = WakeRunningInstance(TInstanceRequest{}, reply) != TReach::NoInstance;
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
        // The name and icon of the installed desktop entry.
        TDBusNotifications notifications(QString::fromLatin1(ProductName),
                                         QStringLiteral("tickwell"));
        Services().Notifications = &notifications;
        Services().ProgramPath = ProgramFilePath();
        TAutoSaver autoSaver;
        auto* main = new TFrmMain;
        // Every change arms the autosave, also one confirmed by a key whose
        // release reaches no window.
        QObject::connect(main, &TFrmMain::DataChanged, &autoSaver, &TAutoSaver::Schedule);
        SetBeforeDataSave([main] { main->StoreWindowState(); });
        SetInstanceHandler([main](const TInstanceRequest& r) { return main->RunCommand(r); });
        // The autosave's starting point, taken once the window is on the screen.
        main->OnFirstPaint = [main] {
            if (!TakeDataBaselines())
                main->ShowEveryItem();
        };
        main->show();
        result = app.exec();
        // The window stores its state into the settings before they are written.
        SetInstanceHandler(nullptr);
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
