// Another writer's changes to the data files (a sync tool bringing another
// computer's copy): watching the data folder, and taking the merged lists
// into the window with its filter, order and place kept where the items
// still exist.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "model/ListFilter.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUndoStack>

#include <cstdio>
#include <unordered_map>

namespace {

// Sync tools write a temporary file and rename it over ours, often in bursts.
constexpr int QuietMs = 300;
// Some delete the file before they bring the new one.
constexpr int MissingGraceMs = 5000;

} // namespace

void TFrmMain::WatchDataFolder() {
    if (FWatcher)
        return;
    FWatcher = new QFileSystemWatcher(this);
    FOutsideQuiet.setSingleShot(true);
    FOutsideQuiet.setInterval(QuietMs);
    FItemFileGone.setSingleShot(true);
    FItemFileGone.setInterval(MissingGraceMs);
    connect(&FOutsideQuiet, &QTimer::timeout, this, &TFrmMain::TakeOutsideChangesNow);
    connect(&FItemFileGone, &QTimer::timeout, this, [] { WriteBackMissingItemFile(); });
    auto event = [this] { FOutsideQuiet.start(); };
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, event);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, event);
    RearmDataWatch();
    // What changed or was left while the program was not running.
    FOutsideQuiet.start();
}

void TFrmMain::RearmDataWatch() {
    // A file renamed over ours is a new file: the watch on the old one ended.
    const std::vector<std::string> files = WatchedDataFiles();
    if (files.empty())
        return;
    QStringList paths;
    paths << QFileInfo(QString::fromStdString(files.front())).absolutePath();
    for (const std::string& file : files)
        if (QFileInfo::exists(QString::fromStdString(file)))
            paths << QString::fromStdString(file);
    const QStringList watched = FWatcher->files() + FWatcher->directories();
    for (const QString& path : paths)
        if (!watched.contains(path))
            FWatcher->addPath(path);
}

void TFrmMain::TakeOutsideChangesNow() {
    RearmDataWatch();
    if (ItemFileMissing()) {
        if (!FItemFileGone.isActive())
            FItemFileGone.start();
    } else {
        FItemFileGone.stop();
    }
    // A dialog is open: look again once it may have closed.
    if (TakeOutsideChanges() == TOutsideCheck::Deferred) {
        FOutsideQuiet.start();
        return;
    }
    OfferConflictCopies();
}

void TFrmMain::OfferConflictCopies() {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    for (const std::string& path : ConflictCopies()) {
        // Each is offered once; No leaves it where the sync tool put it.
        if (!FToldCopies.insert(path).second)
            continue;
        const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
        if (!MsgConfirm("A sync tool left %s in your data folder: another computer's version "
                        "that it could not bring together with yours.\r\n\r\nMerge it into "
                        "your list? It is then moved to the folder \"merged\".",
                        {name}, false))
            continue;
        std::string error;
        if (!MergeConflictCopy(path, &error))
            MsgError("The file %s could not be read:\r\n%s", {path, error});
    }
}

bool TFrmMain::BeforeOutsideChange() {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // The find holds the list as it was, with the items about to go.
    if (Finding())
        EndFind();
    FOutsideCurrent.clear();
    FOutsideKnown.clear();
    FOutsideCurrent.reserve(static_cast<size_t>(CurList->Count()));
    for (int i = 0; i < CurList->Count(); ++i) {
        const TToDoItem* item = CurList->ItemAt(i);
        FOutsideCurrent.emplace_back(item->Uid, item->ID);
    }
    FOutsideKnown.reserve(static_cast<size_t>(ToDoList->Count()));
    for (int i = 0; i < ToDoList->Count(); ++i) {
        const TToDoItem* item = ToDoList->ItemAt(i);
        FOutsideKnown.insert(item->Uid.empty() ? "#" + std::to_string(item->ID) : item->Uid);
    }
    FOutsideScrollTop = PnlItems->ScrollTop();
    // The history's steps hold the items that are about to go.
    HideUndoStrip();
    UndoStack->clear();
    CurList->Clear();
    PnlItems->Clear();
    return true;
}

void TFrmMain::AfterOutsideChange(const TOutsideSummary& summary) {
    if (summary.Settings && !summary.SettingsKeptHere) {
        Settings->LoadCurList(*CurList, *ToDoList);
        ApplySettings();
    } else {
        std::unordered_map<std::string_view, TToDoItem*> byUid;
        std::unordered_map<int, TToDoItem*> byID;
        byUid.reserve(static_cast<size_t>(ToDoList->Count()));
        byID.reserve(static_cast<size_t>(ToDoList->Count()));
        for (int i = 0; i < ToDoList->Count(); ++i) {
            TToDoItem* item = ToDoList->ItemAt(i);
            if (!item->Uid.empty())
                byUid.emplace(item->Uid, item);
            byID.emplace(item->ID, item);
        }
        std::unordered_set<const TToDoItem*> listed;
        for (const auto& [uid, id] : FOutsideCurrent) {
            TToDoItem* item = nullptr;
            if (auto it = byUid.find(uid); !uid.empty() && it != byUid.end())
                item = it->second;
            else if (auto byId = byID.find(id); uid.empty() && byId != byID.end())
                item = byId->second;
            if (item && listed.insert(item).second)
                CurList->Add(item);
        }
        // What came in from elsewhere shows as an appended list would.
        for (int i = 0; i < ToDoList->Count(); ++i) {
            TToDoItem* item = ToDoList->ItemAt(i);
            const std::string key = item->Uid.empty() ? "#" + std::to_string(item->ID) : item->Uid;
            if (!FOutsideKnown.count(key) && !listed.count(item) &&
                IsItemCategoryShown(*item, *Settings, *CategoryList))
                CurList->Add(item);
        }
    }
    RefreshList();
    while (PnlItems->ScrollTop() < FOutsideScrollTop && PnlItems->Scroll(false)) {
    }
    FOutsideCurrent.clear();
    FOutsideKnown.clear();
    // Deadlines and progress may have changed elsewhere.
    ArmReminders();
    // "%1" is the first title; the second form counts the others in %2.
    const auto titled = [](const std::vector<std::string>& titles, const QString& one,
                           const QString& more) {
        const QString first = QString::fromStdString(titles.front());
        // One pass: a title holding "%2" stays as it is.
        return titles.size() == 1 ? one.arg(first)
                                  : more.arg(first, QString::number(titles.size() - 1));
    };
    if (!summary.ConflictTitles.empty()) {
        ShowNoticeStrip(titled(summary.ConflictTitles,
                               QStringLiteral("\"%1\" was changed here and elsewhere: the other "
                                              "version is in list.conflicts.cfg"),
                               QStringLiteral("\"%1\" and %2 more were changed here and "
                                              "elsewhere: the other versions are in "
                                              "list.conflicts.cfg")));
    } else if (!summary.KeptTitles.empty()) {
        ShowNoticeStrip(titled(summary.KeptTitles,
                               QStringLiteral("\"%1\" was deleted elsewhere and is kept with the "
                                              "change made here"),
                               QStringLiteral("\"%1\" and %2 more were deleted elsewhere and "
                                              "are kept with the changes made here")));
    } else if (summary.Items || summary.Categories) {
        ShowNoticeStrip(QStringLiteral("Changed elsewhere: %1 added, %2 changed, %3 removed")
                            .arg(summary.Added)
                            .arg(summary.Changed)
                            .arg(summary.Removed));
    }
    if (summary.SettingsKeptHere)
        std::fprintf(stderr,
                     "Tickwell: settings.cfg was changed here and elsewhere; this computer's "
                     "settings are kept, the other version is in settings.cfg.bak\n");
    // The merge may hold what the disk does not yet.
    emit DataChanged();
}
