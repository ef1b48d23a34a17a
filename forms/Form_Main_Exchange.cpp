// The "Import / Export" commands of the main window: exchange files and the
// text export. The rules live in data/ExchangeFile and model/ListExchange;
// the file choosers come from platform/FileDialogs.

#include "common/Common.h"
#include "common/Options.h"
#include "data/ExchangeFile.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/ListSteps.h"
#include "model/ListExchange.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

namespace {

const char* const ListFilter = "To-do list files (*.sav)";
const char* const TextFilter = "Text files (*.txt)";
const char* const MarkdownFilter = "Markdown files (*.md)";

// The folder last used for a kind of file, kept in options.ini; at first the
// user's documents, never the program's own folder.
const QString ListFolderKey = QStringLiteral("Folders/Lists");
const QString ExportFolderKey = QStringLiteral("Folders/Exports");

QString StartFolder(const QString& key) {
    const QString last = Options ? Options->Value(key).toString() : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberFolder(const QString& key, const TFileNames& names) {
    if (Options && !names.isEmpty())
        Options->SetValue(key, QFileInfo(names.first()).absolutePath());
}

TFileDialogRequest ExchangeRequest(QWidget* owner, const char* title, const char* fileName) {
    TFileDialogRequest request;
    request.Owner = owner;
    request.InitialFolder = StartFolder(ListFolderKey);
    request.Title = QString::fromLatin1(title);
    request.Filters << QString::fromLatin1(ListFilter);
    request.FileName = QString::fromLatin1(fileName);
    request.DefaultExtension = QStringLiteral(".sav");
    request.FilterIndex = 1;
    return request;
}

// The one path a dialog chose, as the file system spells it.
std::string ChosenPath(const TFileNames& names) {
    return names.isEmpty() ? std::string() : QFile::encodeName(names.first()).toStdString();
}

void ReportWriteFailure(const std::string& path, const std::string& error) {
    MsgError("The file %s could not be written:\r\n%s", {path, error});
}

} // namespace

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
}

IFileDialogs& TFrmMain::FileDialogs() const {
    static TQtFileDialogs desktop;
    return Services().FileDialogs ? *Services().FileDialogs : desktop;
}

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
    LoadListFile(ChosenPath(names), append);
}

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
    TListShape before = ShapeNow(TListShape::Stored);
    if (!append) {
        // Handed to the step rather than freed, so the load can be undone.
        ToDoList->ReleaseAll();
        CurList->Clear();
    }
    const int count = loaded.Count();
    TakeLoadedItems(loaded, true, *ToDoList, *CurList, *Settings, *CategoryList);
    RefreshList();
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    PushShapeStep(QStringLiteral("%1 \"%2\"")
                      .arg(append ? QStringLiteral("Append List") : QStringLiteral("Load List"),
                           QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"))),
                  std::move(before));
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
    request.Filters << QString::fromLatin1(TextFilter) << QString::fromLatin1(MarkdownFilter);
    // No extension: the one of the file type chosen is added.
    request.FileName = QStringLiteral("my list");
    request.DefaultExtension = QStringLiteral(".txt");
    request.FilterIndex = 1;
    request.InitialFolder = StartFolder(ExportFolderKey);
    TFileNames names;
    int filter = 1;
    if (!FileDialogs().SaveFileDialog(request, names, &filter))
        return;
    RememberFolder(ExportFolderKey, names);
    const std::string path = ChosenPath(names);
    const TExportFormat chosen = filter == 2 ? TExportFormat::Markdown : TExportFormat::Text;
    const TItemTextContext context = TextContext();
    const std::string text = ExportListText(*CurList, ExportFormatFor(path, chosen), context);
    std::string error;
    if (!WriteFileAtomic(path, text, &error))
        ReportWriteFailure(path, error);
}
