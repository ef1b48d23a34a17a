#include "common/Common.h"
#include "common/Options.h"
#include "data/DataFile.h"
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
std::function<TInstanceReply(const TInstanceRequest&)> InstanceHandler;

// The three data files' safety rules; made with the globals.
std::unique_ptr<TDataFile> ListFile, SettingsFile, CategoriesFile;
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

// The settings keep their defaults for whatever of the file could not be read
// or applied; the file itself must survive that.
void GuardSettingsFile(const TSettings& settings, TDataFile& file) {
    switch (settings.LoadResult()) {
    case TSettingsLoad::Unreadable:
        file.MarkUnreadable(settings.LoadError());
        break;
    case TSettingsLoad::NotWellFormed:
    case TSettingsLoad::Stopped:
        file.KeepBeforeOverwrite(std::string(settings.LoadResult() == TSettingsLoad::NotWellFormed
                                                 ? "is not well formed"
                                                 : "could not be applied whole") +
                                 " (" + settings.LoadError() + ")");
        break;
    case TSettingsLoad::Applied:
    case TSettingsLoad::Missing:
        break;
    }
}

std::string SettingsContent() {
    Settings->SetCustomColors(CustomColorTable);
    if (ListFile->Protected())
        Settings->CurListIDs = CurListIDsAsRead;
    return Settings->FormatText();
}

// Records read without a uid get one once their file is written anyway.
template <class TList> bool SaveWithUids(TDataFile& file, TList& list, TSaveWhen when) {
    return file.Save(list.FormatText(), when, [&list](std::string& content) {
        if (!GiveMissingUids(list))
            return false;
        content = list.FormatText();
        return true;
    });
}

// The item file that the current list in settings.cfg was stored with, by
// the hash of its content: the two files are written one after the other.
const QString CurListForKey = QStringLiteral("Data/CurListFor");

QString ItemFileStamp() {
    return QString::number(static_cast<qulonglong>(ListFile->Baseline()), 16);
}

// Saves the item file and then the settings, and notes the pair once both
// are on the disk, only when one of them was written: a save without a change
// writes nothing, options.ini included.
bool SaveListAndSettings(TSaveWhen when) {
    const unsigned writes = ListFile->Writes() + SettingsFile->Writes();
    const bool listSaved = SaveWithUids(*ListFile, *ToDoList, when);
    const bool settingsSaved = SettingsFile->Save(SettingsContent(), when);
    if (Options && listSaved && settingsSaved &&
        ListFile->Writes() + SettingsFile->Writes() != writes)
        Options->SetValue(CurListForKey, ItemFileStamp());
    return listSaved && settingsSaved;
}

std::unique_ptr<TLocalSocketInstance> Instance;

// The settings that settings.cfg has no place for.
const QString RepeatShowKey = QStringLiteral("Fields/RepeatShow");
const QString RepeatOrderKey = QStringLiteral("Fields/RepeatOrder");
const QString RemindersOnKey = QStringLiteral("Reminders/On");
const QString RemindLeadKey = QStringLiteral("Reminders/Lead");
const QString SnoozeKey = QStringLiteral("Reminders/Snooze");

// Off and last by default, so that existing layouts do not change.
constexpr bool DefaultRepeatShow = false;
constexpr int DefaultRepeatOrder = ItemFieldCount - 1;
// Anything longer is a hand-edited file: the defaults serve better.
constexpr int MaxRemindLead = 7 * 1440;
constexpr int MaxSnoozeMinutes = 1440;

void ReadOwnSettings() {
    Settings->RepeatShow = Options->Value(RepeatShowKey, DefaultRepeatShow).toBool();
    bool ok = false;
    const int order = Options->Value(RepeatOrderKey, DefaultRepeatOrder).toInt(&ok);
    Settings->RepeatOrder = ok && order >= 0 && order < ItemFieldCount ? order : DefaultRepeatOrder;
    const TSettings defaults;
    Settings->RemindersOn = Options->Value(RemindersOnKey, defaults.RemindersOn).toBool();
    const int lead = Options->Value(RemindLeadKey, defaults.RemindLead).toInt(&ok);
    Settings->RemindLead = ok && lead >= -1 && lead <= MaxRemindLead ? lead : defaults.RemindLead;
    const int snooze = Options->Value(SnoozeKey, defaults.SnoozeMinutes).toInt(&ok);
    Settings->SnoozeMinutes =
        ok && snooze >= 1 && snooze <= MaxSnoozeMinutes ? snooze : defaults.SnoozeMinutes;
}

// A value at its default is written only when the file already has it, so a
// start and an end with no change still make no options.ini.
void StoreOwnSetting(const QString& key, const QVariant& value, const QVariant& fallback) {
    if (value != fallback || Options->Contains(key))
        Options->SetValue(key, value);
}

void StoreOwnSettings() {
    if (!Options || !Settings)
        return;
    StoreOwnSetting(RepeatShowKey, Settings->RepeatShow, DefaultRepeatShow);
    StoreOwnSetting(RepeatOrderKey, Settings->RepeatOrder, DefaultRepeatOrder);
    const TSettings defaults;
    StoreOwnSetting(RemindersOnKey, Settings->RemindersOn, defaults.RemindersOn);
    StoreOwnSetting(RemindLeadKey, Settings->RemindLead, defaults.RemindLead);
    StoreOwnSetting(SnoozeKey, Settings->SnoozeMinutes, defaults.SnoozeMinutes);
}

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

std::string FindDataDir(const std::string& dataDirOverride) {
    std::string absoluteOverride = dataDirOverride.empty() ? "" : Absolute(dataDirOverride);
    return ChooseDataDir(ProgramFileDir(), absoluteOverride, InstalledBinDirs());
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
    SettingsFile = std::make_unique<TDataFile>(Settings->FileName());
    GuardSettingsFile(*Settings, *SettingsFile);
    Settings->GetCustomColors(CustomColorTable);
    CurListIDsAsRead = Settings->CurListIDs;
    ToDoList = new TToDoList(DataDir + "list.cfg");
    ListFile = std::make_unique<TDataFile>(ToDoList->FileName());
    GuardListFile(*ToDoList, *ListFile);
    CategoryList = new TCategoryList(DataDir + "categories.cfg");
    CategoriesFile = std::make_unique<TDataFile>(CategoryList->FileName());
    GuardListFile(*CategoryList, *CategoriesFile);
    // The settings as read: what the start changes in them (the first start,
    // a current list naming items that are gone) is a change to write.
    if (Settings->LoadResult() == TSettingsLoad::Applied)
        SettingsFile->TakeBaseline(SettingsContent());
    Options = new TOptions(DataDir + "options.ini");
    ReadOwnSettings();
}

bool TakeDataBaselines() {
    // A missing file is as good as an empty one until the end, which makes
    // it. One read only in part differs from what the program holds: the
    // first save writes it, after keeping it.
    if (!ListFile->WillKeep())
        ListFile->TakeBaseline(ToDoList->FormatText());
    if (!CategoriesFile->WillKeep())
        CategoriesFile->TakeBaseline(CategoryList->FormatText());
    const QVariant storedFor = Options ? Options->Value(CurListForKey) : QVariant();
    return !storedFor.isValid() || !ListFile->HasBaseline() ||
           storedFor.toString() == ItemFileStamp();
}

void SetBeforeDataSave(std::function<void()> hook) {
    BeforeDataSave = std::move(hook);
}

bool SaveChangedDataFiles() {
    if (!Settings || !ToDoList || !CategoryList)
        return true;
    if (BeforeDataSave)
        BeforeDataSave();
    StoreOwnSettings();
    const bool listAndSettingsSaved = SaveListAndSettings(TSaveWhen::Changed);
    const bool categoriesSaved = SaveWithUids(*CategoriesFile, *CategoryList, TSaveWhen::Changed);
    return SaveOptions() && listAndSettingsSaved && categoriesSaved;
}

bool SaveAndFreeGlobals(bool write) {
    bool ok = true;
    if (write) {
        StoreOwnSettings();
        ok = SaveListAndSettings(TSaveWhen::ChangedOrMissing);
    }
    delete ToDoList;
    ToDoList = nullptr;
    delete Settings;
    Settings = nullptr;
    if (write)
        ok = SaveWithUids(*CategoriesFile, *CategoryList, TSaveWhen::ChangedOrMissing) && ok;
    delete CategoryList;
    CategoryList = nullptr;
    if (write)
        ok = SaveOptions() && ok;
    delete Options;
    Options = nullptr;
    ListFile.reset();
    SettingsFile.reset();
    CategoriesFile.reset();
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

namespace {

TReach ReachOf(ISingleInstance::TSent sent) {
    switch (sent) {
    case ISingleInstance::TSent::Answered:
        return TReach::Answered;
    case ISingleInstance::TSent::NoAnswer:
        return TReach::NoAnswer;
    case ISingleInstance::TSent::NoInstance:
        break;
    }
    return TReach::NoInstance;
}

} // namespace

TReach SendToRunningInstance(const TInstanceRequest& request, TInstanceReply& reply,
                             int replyTimeoutMs) {
    TLocalSocketInstance probe(QString::fromLatin1(InstanceCaption));
    probe.SetReplyTimeout(replyTimeoutMs);
    return ReachOf(probe.Send(request, reply));
}

TReach WakeRunningInstance(const TInstanceRequest& request, TInstanceReply& reply) {
    Instance = std::make_unique<TLocalSocketInstance>(QString::fromLatin1(InstanceCaption));
    return ReachOf(Instance->WakeOrListen(request, reply, [](const TInstanceRequest& r) {
        if (r.Command == TInstanceCommand::Notify)
            // Also on stderr, for whoever started the first instance from a terminal.
            std::fprintf(stderr, "%s %s is already loaded.\n", ProductName, ProductVersion);
        if (InstanceHandler)
            return InstanceHandler(r);
        return r.Command == TInstanceCommand::Notify
                   ? TInstanceReply{}
                   : TInstanceReply{TInstanceStatus::Refused, "Tickwell is ending"};
    }));
}

void SetInstanceHandler(std::function<TInstanceReply(const TInstanceRequest&)> handler) {
    InstanceHandler = std::move(handler);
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
