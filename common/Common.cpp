#include "common/Common.h"
#include "common/Options.h"
#include "data/DataFile.h"
#include "data/ListMerge.h"
#include "platform/HelpViewer.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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
TOutsideHooks OutsideHooks;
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

// Hands the records of `from` over to `to`, which frees its own first.
void TakeRecords(TExList& to, TExList& from) {
    to.ClearAll();
    std::vector<TRecord*> records = from.ReleaseAll();
    to.Reserve(static_cast<int>(records.size()));
    for (TRecord* record : records)
        to.Add(record);
}

template <class TRec> void TakeRecords(TExList& to, const std::vector<TRec*>& records) {
    to.ClearAll();
    to.Reserve(static_cast<int>(records.size()));
    for (TRec* record : records)
        to.Add(record);
}

// The losing side of a change made on both computers, kept where the user can
// find it, in the list's own format (so Append List can bring it back).
void KeepConflicts(const std::vector<TToDoItem*>& items, TOutsideSummary& summary) {
    if (items.empty())
        return;
    TToDoList kept;
    TakeRecords(kept, items);
    for (int i = 0; i < kept.Count(); ++i)
        summary.ConflictTitles.push_back(kept.ItemAt(i)->Title);
    const std::string path = DataDir + "list.conflicts.cfg";
    TReadResult before = ReadTextFile(path);
    std::string text = before.Status == TReadStatus::Read ? before.Text : std::string();
    if (!text.empty() && text.back() != '\n')
        text += "\r\n";
    text += kept.FormatText();
    std::string error;
    if (!WriteFileAtomic(path, text, &error))
        std::fprintf(stderr, "Tickwell: cannot write %s: %s\n", path.c_str(), error.c_str());
}

// Our versions of a file newer than the merge's base, read (see MergeItems).
template <class TList> struct TOurVersions {
    std::vector<std::unique_ptr<TList>> Lists;
    std::vector<const TList*> Views;
    TOurVersions(const TDataFile& file, const std::string& base) {
        for (std::string_view text : file.NewerVersions(base)) {
            Lists.push_back(std::make_unique<TList>());
            Lists.back()->ParseText(text);
            Views.push_back(Lists.back().get());
        }
    }
};

void TakeOutsideCategories(const std::string& text, TOutsideSummary& summary,
                           std::map<int, int>& remoteIDs) {
    TCategoryList remote, base;
    remote.ParseText(text);
    summary.Categories = true;
    const std::string& baseText = CategoriesFile->BaseTextFor(CategoriesFile->OutsideMTime());
    const TOurVersions<TCategoryList> ours(*CategoriesFile, baseText);
    // Unchanged here since the version the other side started from, and no
    // newer version of ours it could bring back: theirs as it is.
    if (ours.Views.empty() && CategoryList->FormatText() == baseText) {
        TakeRecords(*CategoryList, remote);
    } else {
        base.ParseText(baseText);
        TCategoryMerge merge = MergeCategories(base, *CategoryList, remote, ours.Views);
        remoteIDs = merge.RemoteIDs;
        TakeRecords(*CategoryList, merge.Categories);
    }
    CategoriesFile->TakeOutside(text);
}

void TakeOutsideItems(const std::string& text, TOutsideSummary& summary,
                      const std::map<int, int>& remoteCategoryIDs) {
    TToDoList remote, base;
    remote.ParseText(text);
    RenameCategories(remote, remoteCategoryIDs);
    const std::string& baseText = ListFile->BaseTextFor(ListFile->OutsideMTime());
    const TOurVersions<TToDoList> ours(*ListFile, baseText);
    summary.Items = true;
    base.ParseText(baseText);
    const TItemMerge merge = MergeItems(base, *ToDoList, remote, ours.Views);
    for (const TToDoItem* kept : merge.KeptDeleted)
        summary.KeptTitles.push_back(kept->Title);
    summary.Added += merge.Added;
    summary.Changed += merge.Changed;
    summary.Removed += merge.Removed;
    if (ours.Views.empty() && ToDoList->FormatText() == baseText) {
        // Nothing changed here since the version the other side started
        // from, and no newer version of ours it could bring back: theirs as
        // it is, in its order.
        TakeRecords(*ToDoList, remote);
    } else {
        KeepConflicts(TakeItemMerge(*ToDoList, remote, merge), summary);
    }
    ListFile->TakeOutside(text);
}

// The window's place is this computer's own (another computer's screen
// differs): it is no change of either side's settings.
struct TPlace {
    int Left, Top, Width, Height;
};

TPlace PlaceOf(const TSettings& settings) {
    return {settings.Left, settings.Top, settings.Width, settings.Height};
}

void SetPlace(TSettings& settings, const TPlace& place) {
    settings.Left = place.Left;
    settings.Top = place.Top;
    settings.Width = place.Width;
    settings.Height = place.Height;
}

void TakeOutsideSettings(const std::string& text, TOutsideSummary& summary) {
    summary.Settings = true;
    TSettings outside, base;
    const bool readable = outside.ReadText(text) == TSettingsLoad::Applied;
    // Unchanged here since the last read or write, the place aside.
    const TPlace here = PlaceOf(*Settings);
    base.ReadText(SettingsFile->BaseText());
    SetPlace(*Settings, PlaceOf(base));
    const bool unchangedHere = SettingsContent() == SettingsFile->BaseText();
    SetPlace(*Settings, here);
    if (readable && unchangedHere) {
        Settings->ReadText(text);
        SetPlace(*Settings, here);
        Settings->GetCustomColors(CustomColorTable);
        if (ListFile->Protected())
            CurListIDsAsRead = Settings->CurListIDs;
        // Nothing to write back: writing this place would bring the other
        // computer's back, and so on without end.
        SettingsFile->TakeOutside(text, SettingsContent());
        return;
    }
    summary.SettingsKeptHere = true;
    const std::string keepAs = Settings->FileName() + ".bak";
    std::string error;
    if (!WriteFileAtomic(keepAs, text, &error))
        std::fprintf(stderr, "Tickwell: cannot write %s: %s\n", keepAs.c_str(), error.c_str());
    SettingsFile->TakeOutside(text);
}

} // namespace

void SetOutsideHooks(TOutsideHooks hooks) {
    OutsideHooks = std::move(hooks);
}

TOutsideCheck TakeOutsideChanges() {
    if (!Settings || !ToDoList || !CategoryList)
        return TOutsideCheck::None;
    std::string itemsText, categoriesText, settingsText;
    using TDisk = TDataFile::TDisk;
    const bool items = ListFile->CheckDisk(&itemsText) == TDisk::Changed;
    const bool categories = CategoriesFile->CheckDisk(&categoriesText) == TDisk::Changed;
    const bool settings = SettingsFile->CheckDisk(&settingsText) == TDisk::Changed;
    if (!items && !categories && !settings)
        return TOutsideCheck::None;
    // The window's state goes into the settings before they are compared.
    if (BeforeDataSave)
        BeforeDataSave();
    if (OutsideHooks.Before && !OutsideHooks.Before())
        return TOutsideCheck::Deferred;
    TOutsideSummary summary;
    std::map<int, int> remoteCategoryIDs;
    // Categories first: items added elsewhere may name a category that had to
    // move to a free ID here.
    if (categories)
        TakeOutsideCategories(categoriesText, summary, remoteCategoryIDs);
    if (settings)
        TakeOutsideSettings(settingsText, summary);
    if (items)
        TakeOutsideItems(itemsText, summary, remoteCategoryIDs);
    if (OutsideHooks.After)
        OutsideHooks.After(summary);
    return TOutsideCheck::Taken;
}

bool ItemFileMissing() {
    struct stat st {};
    return ListFile && ::stat(ListFile->Path().c_str(), &st) != 0 && errno == ENOENT;
}

bool WriteBackMissingItemFile() {
    if (!ToDoList || !ItemFileMissing())
        return true;
    std::fprintf(stderr,
                 "Tickwell: %s was removed and did not come back; the items are written back\n",
                 ListFile->Path().c_str());
    return SaveWithUids(*ListFile, *ToDoList, TSaveWhen::ChangedOrMissing);
}

std::vector<std::string> ConflictCopies() {
    std::vector<std::string> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir, error)) {
        const std::string name = entry.path().filename().string();
        const std::string of = ConflictCopyOf(name);
        if ((of == "list.cfg" || of == "categories.cfg") && entry.is_regular_file(error))
            copies.push_back(entry.path().string());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

bool MergeConflictCopy(const std::string& path, std::string* error) {
    const std::filesystem::path file(path);
    const std::string of = ConflictCopyOf(file.filename().string());
    TReadResult read = ReadTextFile(path);
    if (read.Status != TReadStatus::Read || of.empty()) {
        *error = read.Status == TReadStatus::Missing ? "the file is gone" : read.Error;
        return false;
    }
    if (OutsideHooks.Before && !OutsideHooks.Before()) {
        *error = "a dialog is open";
        return false;
    }
    TOutsideSummary summary;
    if (of == "list.cfg") {
        TToDoList copy, none;
        copy.ParseText(read.Text);
        const TItemMerge merge = MergeItems(none, *ToDoList, copy);
        KeepConflicts(TakeItemMerge(*ToDoList, copy, merge), summary);
        summary.Items = true;
        summary.Added = merge.Added;
        summary.Changed = merge.Changed;
    } else {
        TCategoryList copy, none;
        copy.ParseText(read.Text);
        TCategoryMerge merge = MergeCategories(none, *CategoryList, copy);
        TakeRecords(*CategoryList, merge.Categories);
        summary.Categories = true;
        summary.Added = merge.Added;
        summary.Changed = merge.Changed;
    }
    if (OutsideHooks.After)
        OutsideHooks.After(summary);
    const std::filesystem::path merged = file.parent_path() / "merged";
    std::error_code failed;
    std::filesystem::create_directories(merged, failed);
    std::filesystem::rename(file, merged / file.filename(), failed);
    if (failed)
        std::fprintf(stderr, "Tickwell: cannot move %s to %s: %s\n", path.c_str(), merged.c_str(),
                     failed.message().c_str());
    return true;
}

std::vector<std::string> WatchedDataFiles() {
    if (!ListFile)
        return {};
    return {ListFile->Path(), CategoriesFile->Path(), SettingsFile->Path()};
}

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
    ToDoList = new TToDoList(DataDir + "list.cfg");
    ListFile = std::make_unique<TDataFile>(ToDoList->FileName());
    GuardListFile(*ToDoList, *ListFile);
    // Kept only for an item file that is never written.
    CurListIDsAsRead.clear();
    if (ListFile->Protected())
        CurListIDsAsRead = Settings->CurListIDs;
    CategoryList = new TCategoryList(DataDir + "categories.cfg");
    CategoriesFile = std::make_unique<TDataFile>(CategoryList->FileName());
    GuardListFile(*CategoryList, *CategoriesFile);
    SettingsFile->NoteDisk();
    ListFile->NoteDisk();
    CategoriesFile->NoteDisk();
    // The settings as read: what the start changes in them (the first start,
    // a current list naming items that are gone) is a change to write.
    if (Settings->LoadResult() == TSettingsLoad::Applied)
        SettingsFile->TakeBaseline(SettingsContent());
    Options = new TOptions(DataDir + "options.ini");
    ReadOwnSettings();
}

namespace {

void TakeListBaseline(TDataFile& file, TExList& list, TDataFile::TCanonical canonical) {
    if (file.WillKeep()) {
        list.TakePackedText(); // its first save writes it anyway
        return;
    }
    if (list.HasLoadedText())
        file.TakeReadText(list.TakePackedText(), std::move(canonical));
    else
        file.TakeBaseline(list.FormatText());
}

} // namespace

bool TakeDataBaselines() {
    // A missing file is as good as an empty one until the end, which makes
    // it. One read only in part differs from what the program holds: the
    // first save writes it, after keeping it.
    // The bytes as read: formatting every record again only to know them
    // would hold up the window for a long list.
    TakeListBaseline(*ListFile, *ToDoList, [](std::string_view read) {
        TToDoList list;
        list.ParseText(read);
        return list.FormatText();
    });
    TakeListBaseline(*CategoriesFile, *CategoryList, [](std::string_view read) {
        TCategoryList list;
        list.ParseText(read);
        return list.FormatText();
    });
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
    bool listAndSettingsSaved = true, categoriesSaved = true;
    // A writer that comes in between the look and the write is caught by the
    // write itself; a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        if (TakeOutsideChanges() == TOutsideCheck::Deferred)
            return SaveOptions();
        listAndSettingsSaved = SaveListAndSettings(TSaveWhen::Changed);
        categoriesSaved = SaveWithUids(*CategoriesFile, *CategoryList, TSaveWhen::Changed);
        if (!ListFile->ChangedOutside() && !SettingsFile->ChangedOutside() &&
            !CategoriesFile->ChangedOutside())
            break;
    }
    return SaveOptions() && listAndSettingsSaved && categoriesSaved;
}

bool SaveAndFreeGlobals(bool write) {
    bool ok = true;
    if (write) {
        StoreOwnSettings();
        for (int round = 0; round < 3; ++round) {
            TakeOutsideChanges();
            ok = SaveListAndSettings(TSaveWhen::ChangedOrMissing);
            if (!ListFile->ChangedOutside() && !SettingsFile->ChangedOutside())
                break;
        }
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
