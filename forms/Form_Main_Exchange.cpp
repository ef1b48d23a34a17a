// The "Import / Export" commands of the main window: exchange files, the
// text export and calendar files. The rules live in data/ExchangeFile,
// model/ListExchange and model/CalendarExchange; the file choosers come from
// platform/FileDialogs.

#include "common/Common.h"
#include "common/Options.h"
#include "data/ExchangeFile.h"
#include "data/FileIO.h"
#include "data/Uid.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/ListSteps.h"
#include "model/CalendarExchange.h"
#include "model/CategoryRules.h"
#include "model/ListExchange.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QUndoStack>

namespace {

// Plain char literals, turned into QString with fromLatin1 where a request is built. The order in
// which a request lists them carries meaning, since a dialog reports the chosen filter by its
// position.
const char* const ListFilter = "To-do list files (*.sav)";
const char* const TextFilter = "Text files (*.txt)";
const char* const MarkdownFilter = "Markdown files (*.md)";
const char* const CalendarFilter = "iCalendar files (*.ics)";
const char* const TodoTxtFilter = "todo.txt files (*.txt)";
const char* const AllFilesFilter = "All files (*)";

// The folder last used for a kind of file, kept in options.ini; at first the
// user's documents, never the program's own folder.
const QString ListFolderKey = QStringLiteral("Folders/Lists");
const QString ExportFolderKey = QStringLiteral("Folders/Exports");

// A remembered folder is used only while it still exists. Options may be null, which counts the
// same as nothing remembered.
QString StartFolder(const QString& key) {
    const QString last = Options ? Options->Value(key).toString() : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // writableLocation can give an empty path or a folder that was not created yet. Both fail
    // isDir, and the home folder is taken.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Callers run this once a dialog was accepted, before the file is read or written, so the folder
// is kept even when that then fails. Only the first name counts: "/data/lists/a.sav" stores
// "/data/lists".
void RememberFolder(const QString& key, const TFileNames& names) {
    if (Options && !names.isEmpty())
        Options->SetValue(key, QFileInfo(names.first()).absolutePath());
}

// Shared by saving and loading lists, so both start in the same folder. The text export and the
// calendar import build their own requests, with ExportFolderKey.
TFileDialogRequest ExchangeRequest(QWidget* owner, const char* title, const char* fileName) {
    TFileDialogRequest request;
    request.Owner = owner;
    request.InitialFolder = StartFolder(ListFolderKey);
    request.Title = QString::fromLatin1(title);
    request.Filters << QString::fromLatin1(ListFilter);
    request.FileName = QString::fromLatin1(fileName);
    request.DefaultExtension = QStringLiteral(".sav");
    // Filter positions count from 1, not 0.
    request.FilterIndex = 1;
    return request;
}

// The one path a dialog chose, as the file system spells it.
std::string ChosenPath(const TFileNames& names) {
    return names.isEmpty() ? std::string() : QFile::encodeName(names.first()).toStdString();
}

// Tells of the failure and nothing more. The two values fill the two %s in order, path first.
void ReportWriteFailure(const std::string& path, const std::string& error) {
    MsgError("The file %s could not be written:\r\n%s", {path, error});
}

} // namespace

// The lambdas read PopSaveCur and its siblings when an entry is triggered, not when it is made, so
// the member is already set by then. SaveList and LoadList compare that pointer to tell which of
// their two entries was chosen.
void TFrmMain::CreateExchangeMenu(QMenu* menu) {
    PopSaveCur = menu->addAction(QStringLiteral("Save the Current List as ..."), this,
                                 [this] { SaveList(PopSaveCur); });
    PopSaveAll = menu->addAction(QStringLiteral("Save All Items as ..."), this,
                                 [this] { SaveList(PopSaveAll); });
    menu->addSeparator();
    PopLoadList = menu->addAction(QStringLiteral("Load List from ..."), this,
                                  [this] { LoadList(PopLoadList); });
    PopAppendList = menu->addAction(QStringLiteral("Append List from ..."), this,
                                    [this] { LoadList(PopAppendList); });
    menu->addSeparator();
    Exportastextfile1 =
        menu->addAction(QStringLiteral("Export as Text File"), this, &TFrmMain::ExportTextFile);
    menu->addSeparator();
    PopImportCalendar = menu->addAction(QStringLiteral("Import Calendar File ..."), this,
                                        &TFrmMain::ImportCalendar);
}

// A chooser set in Services() goes before the desktop one. The fallback is a function static, so
// the returned reference stays valid after the call.
IFileDialogs& TFrmMain::FileDialogs() const {
    static TQtFileDialogs desktop;
    return Services().FileDialogs ? *Services().FileDialogs : desktop;
}

// Any sender other than PopSaveCur saves the whole stored list.
void TFrmMain::SaveList(QAction* sender) {
    const bool current = sender == PopSaveCur;
    const TToDoList& list = current ? *CurList : *ToDoList;
    TFileNames names;
    if (!FileDialogs().SaveFileDialog(
            ExchangeRequest(this,
                            current ? "Save the current list as ..." : "Save all items as ...",
                            "my list.sav"),
            names))
        return;
    RememberFolder(ListFolderKey, names);
    const std::string path = ChosenPath(names);
    std::string error;
    if (!list.SaveTo(path, &error))
        ReportWriteFailure(path, error);
}

// The question comes before the file chooser, and only when a load would replace items: appending,
// or loading into an empty list, asks nothing here.
void TFrmMain::LoadList(QAction* sender) {
    const bool append = sender == PopAppendList;
    if (!append && ToDoList->Count() > 0 &&
        !MsgConfirm("Are you sure you want to purge all items and load from a saved list?", {},
                    false))
        return;
    TFileNames names;
    if (!FileDialogs().OpenFileDialog(
            ExchangeRequest(this, append ? "Append list from ..." : "Load list from ...", ""),
            names))
        return;
    RememberFolder(ListFolderKey, names);
    // The result can be dropped because LoadListFile shows its own messages.
    LoadListFile(ChosenPath(names), append);
}

// The order matters: read, ask, back up, note the old shape, and only then change the lists. Every
// return of false comes before the first change, so a refused or failed load leaves both lists as
// they were.
bool TFrmMain::LoadListFile(const std::string& path, bool append) {
    // The whole file is read before any item changes.
    TToDoList loaded;
    const TExchangeReadResult read = ReadExchangeFile(path, loaded);
    if (read.Status == TExchangeRead::Unreadable) {
        MsgError("The file %s could not be read:\r\n%s", {path, read.Error});
        return false;
    }
    if (read.Status == TExchangeRead::NotAList) {
        MsgError("%s is not a Tickwell list file", {path});
        return false;
    }
    // Appending nothing ends here. Loading nothing goes on, after a question if there are items to
    // lose, and is then a normal step with a count of 0.
    if (read.Status == TExchangeRead::Empty) {
        if (append) {
            MsgInfo("The file holds no items", {});
            return false;
        }
        // Loading it empties the list: asked once more, as the file gives no
        // item to show for it.
        if (ToDoList->Count() > 0 &&
            !MsgConfirm("The file %s holds no items. Remove every item from the list?", {path},
                        false))
            return false;
    }
    // A file cut short still gives the items before the bad byte. The user sees how many there are
    // and decides, as a load would replace the full list with this part.
    if (read.CutAtNul &&
        !MsgConfirm("The file %s ends early at an unreadable byte: only %d items could be read "
                    "from it.\r\n\r\n%s these items anyway?",
                    {path, loaded.Count(), append ? "Append" : "Load"}, false))
        return false;
    if (!append && ToDoList->Count() > 0) {
        // The items about to go, kept so that a mistaken load can be undone by
        // hand. No items, no backup: an earlier one stays.
        const std::string backup = ToDoList->FileName() + ".bak";
        std::string error;
        if (!ToDoList->SaveTo(backup, &error)) {
            MsgError("Your items could not be kept in %s:\r\n%s\r\nThe list was not loaded.",
                     {backup, error});
            return false;
        }
    }
    // Must be taken while the old items are still in the list, since it is what undo goes back to.
    TListShape before = ShapeNow(TListShape::Stored);
    if (!append) {
        // Handed to the step rather than freed, so the load can be undone.
        ToDoList->ReleaseAll();
        // The current list points at items that have just left the stored list, so it has to be
        // emptied with it.
        CurList->Clear();
    }
    // Counted before the items are handed on, so the number in the strip does not depend on what
    // `loaded` holds afterwards.
    const int count = loaded.Count();
    TakeLoadedItems(loaded, true, *ToDoList, *CurList, *Settings, *CategoryList);
    RefreshList();
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // The step's text can appear as an action's text, where a single & marks a shortcut letter:
    // "R&D.sav" is written "R&&D.sav" to read right. The replacement works on a copy because the
    // strip below shows the plain name. Both arguments go in with one arg call, so a "%2" within
    // the file name is left alone.
    PushShapeStep(QStringLiteral("%1 \"%2\"")
                      .arg(append ? QStringLiteral("Append List") : QStringLiteral("Load List"),
                           QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"))),
                  std::move(before));
    // Comes after the push, so the step that the strip's link undoes is already on the stack.
    ShowUndoStrip(QStringLiteral("%1 %2 items from \"%3\"")
                      .arg(append ? QStringLiteral("Appended") : QStringLiteral("Loaded"))
                      .arg(count)
                      .arg(name));
    return true;
}

void TFrmMain::ExportTextFile() {
    TFileDialogRequest request;
    request.Owner = this;
    request.Title = QStringLiteral("Export as text file ...");
    // This order must match that of Chosen below; a new format needs an entry in both and a wider
    // range check.
    request.Filters << QString::fromLatin1(TextFilter) << QString::fromLatin1(MarkdownFilter)
                    << QString::fromLatin1(CalendarFilter) << QString::fromLatin1(TodoTxtFilter);
    // No extension: the one of the file type chosen is added.
    request.FileName = QStringLiteral("my list");
    request.DefaultExtension = QStringLiteral(".txt");
    request.FilterIndex = 1;
    request.InitialFolder = StartFolder(ExportFolderKey);
    TFileNames names;
    // Stays 1, plain text, if the chooser does not set it.
    int filter = 1;
    if (!FileDialogs().SaveFileDialog(request, names, &filter))
        return;
    RememberFolder(ExportFolderKey, names);
    const std::string path = ChosenPath(names);
    static const TExportFormat Chosen[] = {TExportFormat::Text, TExportFormat::Markdown,
                                           TExportFormat::Calendar, TExportFormat::TodoTxt};
    // Position 3 gives Chosen[2], Calendar. A value outside 1 to 4 falls back to Text instead of
    // reading past the array.
    const TExportFormat format =
        ExportFormatFor(path, Chosen[filter >= 1 && filter <= 4 ? filter - 1 : 0]);
    // Text and Markdown export the current list without a question.
    const TToDoList* list = CurList;
    // Answering No does not cancel the export, it only keeps the current list. Missing uids are
    // given throughout the stored list whichever list is exported, and DataChanged gets them
    // saved.
    if (format == TExportFormat::Calendar || format == TExportFormat::TodoTxt) {
        // Files for other programs: they may want the whole list, as Save does.
        if (MsgConfirm("Export all items, those of hidden categories too?\r\n\r\n"
                       "No exports the shown list only.",
                       {}, false))
            list = ToDoList;
        // Their uids let a later import find these items again, so they are kept.
        if (GiveMissingUids(*ToDoList))
            emit DataChanged();
    }
    const TItemTextContext context = TextContext();
    // The whole text is made before the file is written.
    const std::string text = ExportItems(*list, format, context);
    std::string error;
    if (!WriteFileAtomic(path, text, &error))
        ReportWriteFailure(path, error);
}

// Shares its start folder with the export, not with the list files.
void TFrmMain::ImportCalendar() {
    TFileDialogRequest request;
    request.Owner = this;
    request.Title = QStringLiteral("Import calendar file ...");
    request.Filters << QString::fromLatin1(CalendarFilter) << QString::fromLatin1(AllFilesFilter);
    request.DefaultExtension = QStringLiteral(".ics");
    request.FilterIndex = 1;
    request.InitialFolder = StartFolder(ExportFolderKey);
    TFileNames names;
    if (!FileDialogs().OpenFileDialog(request, names))
        return;
    RememberFolder(ExportFolderKey, names);
    // Kept apart from the dialog because RunCommand also imports, with a path it was given.
    ImportCalendarFile(ChosenPath(names));
}

// Runs in a fixed order: read, parse, ask about categories, note the old shape, add categories,
// merge, change items, push one step. It returns false for an unreadable or invalid file and when
// nothing was added, updated or created.
bool TFrmMain::ImportCalendarFile(const std::string& path) {
    // The whole file is read and checked before anything changes.
    const TReadResult file = ReadTextFile(path);
    if (file.Status != TReadStatus::Read) {
        // A missing file gets its own wording; otherwise the reader's error text is shown.
        MsgError("The file %s could not be read:\r\n%s",
                 {path, file.Status == TReadStatus::Missing ? "it does not exist" : file.Error});
        return false;
    }
    TCalendarReadResult read = ReadICalendar(file.Text, Clock().Now());
    if (read.Status == TCalendarRead::NotCalendar) {
        MsgError("%s is not an iCalendar file", {path});
        return false;
    }
    if (read.Status == TCalendarRead::Broken) {
        MsgError("%s is not a valid iCalendar file:\r\n%s\r\nNothing was imported.",
                 {path, read.Error});
        return false;
    }
    // Worked out before anything is added, so the question can name the categories. When there are
    // none, `create` stays false and nothing is asked.
    const std::vector<std::string> unknown = UnknownCalendarCategories(read.Todos, *CategoryList);
    bool create = false;
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& name : unknown)
            names += "\r\n    " + name;
        // No goes on with the import; it only leaves these categories out.
        create = MsgConfirm("The file names categories that are not in your list:\r\n%s\r\n\r\n"
                            "Create them? With No, their items come without a category.",
                            {names}, false);
    }
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const QString text = QStringLiteral("Import Calendar File \"%1\"")
                             .arg(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Taken before the new categories are added, so that undo removes them too. LoadListFile needs
    // only the Stored part, as it notes no category change.
    TListShape before = ShapeNow(TListShape::Stored | TListShape::Categories);
    // Has to come before the merge, which is given CategoryList and can then find the new names.
    if (create)
        for (const std::string& category : unknown) {
            auto* record = new TCategoryItem;
            record->Name = category;
            record->ParentID = -1;
            // Asked for inside the loop, when the records before this one are already in
            // CategoryList, so that several new categories are taken into account one after
            // another.
            record->ID = NewCategoryID(*CategoryList, *ToDoList);
            record->Shown = true;
            record->Uid = NewUid();
            CategoryList->Add(record);
        }
    // For an updated item the merge gives the stored item and its new fields; the fields are put
    // in further down, once the old state has been noted.
    TCalendarMerge merge = MergeCalendarTodos(read.Todos, *ToDoList, *CategoryList);
    const int added = static_cast<int>(merge.Added.size());
    const int updated = static_cast<int>(merge.Updated.size());
    // Adds what the reader passed over to what the merge did: 2 and 1 are told as 3.
    const int skipped = merge.Skipped + read.Skipped;
    // With `create` set the import goes on even without items, because the categories are already
    // in the list and need a step to undo them.
    if (added == 0 && updated == 0 && !create) {
        MsgInfo("Nothing was imported from %s: %d items added, %d updated, %d skipped.",
                {path, added, updated, skipped});
        return false;
    }
    // One step: the updated items each as an item step, the new items and
    // categories as the list's shape.
    auto step = std::make_unique<QUndoCommand>(text);
    std::vector<std::pair<TToDoItem*, TItemPlace>> changed;
    for (auto& [item, fields] : merge.Updated) {
        // PlaceOf must run before the assignment, which overwrites the fields that undo has to
        // bring back.
        changed.emplace_back(item, PlaceOf(item));
        *item = std::move(fields);
    }
    // Holds the new items only. release() hands them from their unique_ptr to the list, so they
    // have one owner at a time.
    TToDoList loaded;
    for (std::unique_ptr<TToDoItem>& item : merge.Added)
        loaded.Add(item.release());
    // CurList is not cleared first as it is for a load: the new items join what is there.
    TakeLoadedItems(loaded, true, *ToDoList, *CurList, *Settings, *CategoryList);
    RefreshList();
    // The second PlaceOf runs after all changes, so it gives the state that redo should restore.
    // Passing step.get() as parent makes the step own its children, which is why the result of
    // `new` is not kept.
    for (const auto& [item, place] : changed)
        new TItemStep(*this, text, item, place, PlaceOf(item), step.get());
    // Added last: a QUndoCommand undoes its children in reverse, so the list's shape goes back
    // before the single items do, and redo runs the other way round.
    new TShapeStep(*this, text, std::move(before), step.get());
    // The stack takes ownership, and push calls redo at once although the changes are already
    // made, so the child steps must cope with that first call.
    UndoStack->push(step.release());
    ShowUndoStrip(QStringLiteral("Imported from \"%1\": %2 added, %3 updated, %4 skipped")
                      .arg(name)
                      .arg(added)
                      .arg(updated)
                      .arg(skipped));
    return true;
}
