#include "common/Common.h"
#include "common/Options.h"
#include "platform/HelpViewer.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef TICKWELL_INSTALL_BINDIR
#define TICKWELL_INSTALL_BINDIR ""
#endif
#ifndef TICKWELL_PACKAGE_BINDIR
#define TICKWELL_PACKAGE_BINDIR ""
#endif

std::string ProgramDir;
std::string DataDir;
TSettings* Settings = nullptr;
TToDoList* ToDoList = nullptr;
TCategoryList* CategoryList = nullptr;
TCustomColorTable CustomColorTable;

namespace {

std::function<void()> BeforeDataSave;
std::function<void()> InstanceNotifyHandler;

// What we know of one data file between its reading and its writing.
struct TDataFileState {
    bool Protected = false; // existed but could not be read: never overwrite
    bool HaveBaseline = false;
    std::size_t Baseline = 0; // hash of the content last read or written
    std::string LastError;    // the last write failure reported
    bool ReadOnlyReported = false;
    // A file read only in part: copied to KeepAs before it is first overwritten.
    std::string KeepAs;
    std::string KeepReason;
};

TDataFileState ListState, SettingsState, CategoriesState;
// The current list as the settings file named it: while the item file could not
// be read, the list in the window is empty and must not replace it.
std::vector<std::string> CurListIDsAsRead;

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return path;
    return std::string(buffer) + "/" + path;
}

void ReportUnreadable(const std::string& path, const std::string& why) {
    std::fprintf(stderr,
                 "Tickwell: cannot read %s: %s; the file is kept and will not be overwritten\n",
                 path.c_str(), why.c_str());
}

void GuardListFile(const TExList& list, TDataFileState& state) {
    if (list.LoadStatus() == TReadStatus::Unreadable) {
        state.Protected = true;
        ReportUnreadable(list.FileName(), list.LoadError());
    } else if (list.LoadCutAtNul()) {
        state.KeepAs = list.FileName() + ".bak";
        state.KeepReason = "holds a NUL byte, where reading stopped";
    }
}

// Copies a file that was read only in part to its KeepAs name, once, so that
// overwriting it loses nothing of the user's. False when the copy failed: the
// file must not be overwritten then.
bool KeepPartlyReadFile(const std::string& path, TDataFileState& state) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        state.KeepAs.clear(); // gone meanwhile: nothing left to keep
        return true;
    }
    std::string error;
    if (!CopyFileAtomic(path, state.KeepAs, &error)) {
        if (error != state.LastError)
            std::fprintf(stderr,
                         "Tickwell: cannot copy %s to %s: %s; the file is not overwritten\n",
                         path.c_str(), state.KeepAs.c_str(), error.c_str());
        state.LastError = error;
        return false;
    }
    std::fprintf(stderr, "Tickwell: %s %s; it was copied to %s before being overwritten\n",
                 path.c_str(), state.KeepReason.c_str(), state.KeepAs.c_str());
    state.KeepAs.clear();
    return true;
}

// Writes one file when its content differs from what was last read or written.
bool WriteIfChanged(const std::string& path, const std::string& content, TDataFileState& state,
                    bool force) {
    if (state.Protected)
        return true;
    std::size_t hash = std::hash<std::string>{}(content);
    if (!force && state.HaveBaseline && hash == state.Baseline)
        return true;
    // A file the user made read-only is never replaced (the writer refuses);
    // when it already holds this content, nothing is lost by keeping it.
    if (HasNoWritePermission(path) && ReadTextFile(path).Text == content) {
        if (!state.ReadOnlyReported)
            std::fprintf(stderr, "Tickwell: %s has no write permission; it is kept as it is\n",
                         path.c_str());
        state.ReadOnlyReported = true;
        state.HaveBaseline = true;
        state.Baseline = hash;
        return true;
    }
    if (!state.KeepAs.empty() && !KeepPartlyReadFile(path, state))
        return false;
    std::string error;
    if (!WriteFileAtomic(path, content, &error)) {
        if (force || error != state.LastError)
            std::fprintf(stderr, "Tickwell: cannot write %s: %s\n", path.c_str(), error.c_str());
        state.LastError = error;
        return false;
    }
    state.LastError.clear();
    state.HaveBaseline = true;
    state.Baseline = hash;
    return true;
}

// The settings keep their defaults for whatever of the file could not be read
// or applied; the file itself must survive that.
void GuardSettingsFile(const TSettings& settings, TDataFileState& state) {
    switch (settings.LoadResult()) {
    case TSettingsLoad::Unreadable:
        state.Protected = true;
        ReportUnreadable(settings.FileName(), settings.LoadError());
        break;
    case TSettingsLoad::NotWellFormed:
    case TSettingsLoad::Stopped:
        state.KeepAs = settings.FileName() + ".bak";
        state.KeepReason = std::string(settings.LoadResult() == TSettingsLoad::NotWellFormed
                                           ? "is not well formed"
                                           : "could not be applied whole") +
                           " (" + settings.LoadError() + ")";
        break;
    case TSettingsLoad::Applied:
    case TSettingsLoad::Missing:
        break;
    }
}

std::string SettingsContent() {
    Settings->SetCustomColors(CustomColorTable);
    if (ListState.Protected)
        Settings->CurListIDs = CurListIDsAsRead;
    return Settings->FormatText();
}

std::unique_ptr<TLocalSocketInstance> Instance;

bool SaveOptions() {
    std::string error;
    if (!Options || Options->Save(&error))
        return true;
    std::fprintf(stderr, "Tickwell: cannot write %s: %s\n", Options->FileName().c_str(),
                 error.c_str());
    return false;
}

} // namespace

std::string UserFolderName() {
    std::string user = CurrentUserName();
    return (user.empty() ? std::string("All Users") : user) + "/";
}

std::vector<std::string> InstalledBinDirs() {
    return {TICKWELL_INSTALL_BINDIR, TICKWELL_PACKAGE_BINDIR};
}

bool IsInstalledProgramDir(const std::string& programDir,
                           const std::vector<std::string>& installedBinDirs) {
    // Symbolic links resolved (/bin is /usr/bin on many systems), no trailing '/'.
    auto canonical = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        std::error_code error;
        std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::path(path).lexically_normal() : result;
    };
    const std::filesystem::path here = canonical(programDir);
    for (const std::string& dir : installedBinDirs)
        if (!dir.empty() && canonical(dir) == here)
            return true;
    // Installed under another prefix (cmake --install --prefix, a package built
    // for elsewhere): the manual sits in the installed place, not beside us.
    std::vector<std::string> places = ManualPlaces(programDir);
    return FindManual(programDir) != places.front();
}

std::string ChooseDataDir(const std::string& programDir, const std::string& dataDirOverride,
                          const std::vector<std::string>& installedBinDirs) {
    if (!dataDirOverride.empty())
        return WithSlash(dataDirOverride);
    if (IsWritableFolder(programDir) && !IsInstalledProgramDir(programDir, installedBinDirs))
        return WithSlash(programDir) + UserFolderName();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base =
        (xdg && *xdg == '/') ? std::string(xdg) : std::string(home ? home : "") + "/.local/share";
    return base + "/Tickwell/" + UserFolderName();
}

void ResolveFolders(const std::string& dataDirOverride) {
    std::string absoluteOverride = dataDirOverride.empty() ? "" : Absolute(dataDirOverride);
    ProgramDir = ProgramFileDir();
    if (chdir(ProgramDir.c_str()) != 0) {
        // The working folder only matters for relative paths we never use.
    }
    DataDir = ChooseDataDir(ProgramDir, absoluteOverride, InstalledBinDirs());
    std::string error;
    if (!MakeFolders(DataDir.substr(0, DataDir.size() - 1), &error))
        std::fprintf(stderr, "Tickwell: cannot create the data folder %s: %s\n", DataDir.c_str(),
                     error.c_str());
}

void CreateGlobals() {
    CustomColorTable.fill(0xFFFFFF);
    Settings = new TSettings(DataDir + "settings.cfg");
    GuardSettingsFile(*Settings, SettingsState);
    Settings->GetCustomColors(CustomColorTable);
    CurListIDsAsRead = Settings->CurListIDs;
    ToDoList = new TToDoList(DataDir + "list.cfg");
    GuardListFile(*ToDoList, ListState);
    CategoryList = new TCategoryList(DataDir + "categories.cfg");
    GuardListFile(*CategoryList, CategoriesState);
    Options = new TOptions(DataDir + "options.ini");
}

void TakeDataBaselines() {
    if (BeforeDataSave)
        BeforeDataSave();
    ListState.Baseline = std::hash<std::string>{}(ToDoList->FormatText());
    ListState.HaveBaseline = true;
    SettingsState.Baseline = std::hash<std::string>{}(SettingsContent());
    SettingsState.HaveBaseline = true;
    CategoriesState.Baseline = std::hash<std::string>{}(CategoryList->FormatText());
    CategoriesState.HaveBaseline = true;
}

void SetBeforeDataSave(std::function<void()> hook) {
    BeforeDataSave = std::move(hook);
}

bool SaveChangedDataFiles() {
    if (!Settings || !ToDoList || !CategoryList)
        return true;
    if (BeforeDataSave)
        BeforeDataSave();
    bool ok = WriteIfChanged(ToDoList->FileName(), ToDoList->FormatText(), ListState, false);
    ok = WriteIfChanged(Settings->FileName(), SettingsContent(), SettingsState, false) && ok;
    ok = WriteIfChanged(CategoryList->FileName(), CategoryList->FormatText(), CategoriesState,
                        false) &&
         ok;
    return SaveOptions() && ok;
}

bool SaveAndFreeGlobals(bool write) {
    bool ok = true;
    if (write)
        ok = WriteIfChanged(ToDoList->FileName(), ToDoList->FormatText(), ListState, true) && ok;
    delete ToDoList;
    ToDoList = nullptr;
    if (write)
        ok = WriteIfChanged(Settings->FileName(), SettingsContent(), SettingsState, true) && ok;
    delete Settings;
    Settings = nullptr;
    if (write)
        ok = WriteIfChanged(CategoryList->FileName(), CategoryList->FormatText(), CategoriesState,
                            true) &&
             ok;
    delete CategoryList;
    CategoryList = nullptr;
    if (write)
        ok = SaveOptions() && ok;
    delete Options;
    Options = nullptr;
    ProgramDir.clear();
    DataDir.clear();
    return ok;
}

void RemoveLeftoverSaves() {
    if (int removed = RemoveLeftoverTempFiles(DataDir.substr(0, DataDir.size() - 1)))
        std::fprintf(stderr,
                     "Tickwell: removed %d temporary file(s) of an interrupted save in %s\n",
                     removed, DataDir.c_str());
}

bool WakeRunningInstance() {
    Instance = std::make_unique<TLocalSocketInstance>(QString::fromLatin1(InstanceCaption));
    TInstanceMessage message{WM_INSTANCE_NOTIFY, 0, 0};
    return Instance->WakeOrListen(message, [](const TInstanceMessage& m) {
        if (m.Msg != WM_INSTANCE_NOTIFY)
            return;
        // Also on stderr, for whoever started the first instance from a terminal.
        std::fprintf(stderr, "%s %s is already loaded.\n", ProductName, ProductVersion);
        if (InstanceNotifyHandler)
            InstanceNotifyHandler();
    });
}

void SetInstanceNotifyHandler(std::function<void()> handler) {
    InstanceNotifyHandler = std::move(handler);
}

void OpenLink(const std::string& link) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(link)));
}

void OpenHelpTopic(const std::string& topic) {
    HelpViewer().ShowTopic(FindManual(ProgramDir) + topic);
}

bool FormAlreadyOpen(const QMetaObject& formClass) {
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->metaObject()->inherits(&formClass)) {
            found = window;
            break;
        }
    }
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = found;
    if (!front) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isWindow() && !window->isMinimized() &&
                !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)) {
                front = window;
                break;
            }
    }
    if (front && front->isVisible()) {
        front->raise();
        front->activateWindow();
    }
    return found != nullptr;
}
