/*
 * Drives the main window's import and export entries from the menu action to the files, lists,
 * panel and undo stack they change. A test fills the global lists and the settings first and only
 * then calls Make(), because the window takes its shown list from the settings when it starts. It
 * then queues the file dialog's answer and triggers the entry, which runs to its end before
 * trigger() returns. Message boxes that open on the way are answered by a TBoxWatch, which has to
 * exist before the trigger. Afterwards the test compares the stored list, the shown list, the
 * panel and the bytes on disk, since an entry may change one of them and not another.
 */
#include "common/Common.h"
#include "data/Class_ICalendar.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "model/CalendarExchange.h"
#include "platform/AutoStart.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullFileDialogs.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DataText.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Msg.h"
#include "widgets/Class_ItemsPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>
#include <unistd.h>

namespace {

constexpr double Noon = 46000.5;

// Derives the fields from the ID so that items differ and a mixed-up field shows. ID 2 gives
// priority 20, progress 10, created 45998.5, edited 45998.75 and a deadline of 46002.5 that
// counts, as 2 is even; ID 3 has a deadline value but HasDeadline false. The list keeps this very
// object, so a test can go on changing it through the returned pointer.
TToDoItem* AddItem(int id, const char* title, int category = -1) {
    auto* item = new TToDoItem;
    item->ID = id;
    item->Title = title;
    item->CategoryID = category;
    item->Priority = 10 * id;
    item->Progress = 5 * id;
    item->Created = Noon - id;
    item->Edited = Noon - id + 0.25;
    item->Deadline = Noon + id;
    item->HasDeadline = id % 2 == 0;
    item->Expanded = id % 3 == 0;
    item->Highlight = id == 1;
    ToDoList->Add(item);
    return item;
}

// The window starts with every item shown.
void ShowEveryItem() {
    // Has to run after the items are added and before Make(): it lists the IDs that exist now, and
    // the window reads them when it starts.
    Settings->CurListIDs.clear();
    for (int i = 0; i < ToDoList->Count(); ++i)
        Settings->CurListIDs.push_back(std::to_string(ToDoList->ItemAt(i)->ID));
}

QList<int> IDs(const TToDoList& list) {
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.ItemAt(i)->ID;
    return ids;
}

QStringList Titles(const TToDoList& list) {
    QStringList titles;
    for (int i = 0; i < list.Count(); ++i)
        titles << QString::fromStdString(list.ItemAt(i)->Title);
    return titles;
}

// Reads what the panel holds rather than CurList. The tests compare both, since a list that is
// right can still be shown wrongly.
QList<int> PanelIDs(const TFrmMain& form) {
    QList<int> ids;
    for (int i = 0; i < form.PnlItems->Count(); ++i)
        ids << form.PnlItems->ItemID(i);
    return ids;
}

// A file that can't be opened gives a text no test expects, so it fails the comparison instead of
// passing for an empty file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failing QVERIFY marks the test as failed but returns only from this function. The file is
// closed, and so flushed, when it goes out of scope, so callers can read it back at once.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers every message box that opens while it lives: Yes when YesToAll,
// otherwise Enter (the default button). Records what they said.
class TBoxWatch : public QObject {
public:
    TBoxWatch() {
        // A message box runs its own event loop inside trigger(), so the test's next line isn't
        // reached until the box closes. The timer keeps firing in that inner loop and can answer
        // the box from there.
        FPoll.setInterval(5);
        connect(&FPoll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<TFrmMsg*>(QApplication::activeModalWidget());
            // Skips other dialogs, for which the cast gives null, boxes not yet on screen, and the
            // box answered last, which may still be the active one while it closes and would
            // otherwise be recorded twice.
            if (!box || box == FLast || !box->isVisible())
                return;
            FLast = box;
            Kinds << box->Kind();
            Texts << box->Controls().LblText->text();
            DefaultYes << box->DefaultYes();
            // YesFirst counts down on confirmations alone, as the tests are made left to right,
            // and YesToAll leaves it untouched. With YesFirst at 1 the first question finds 1 > 0
            // and gets Yes, the second finds 0 > 0 and gets Enter; error and information boxes use
            // nothing up.
            if (box->Kind() == mkConfirmation && (YesToAll || YesFirst-- > 0))
                QTest::mouseClick(box->Controls().Btn1, Qt::LeftButton);
            else
                PressKey(box, Qt::Key_Return);
        });
        FPoll.start();
    }
    bool YesToAll = false;
    int YesFirst = 0; // the first questions answered Yes
    // These three lists grow together, one entry for each box, so the same index means the same
    // box until a test clears one of them alone.
    QList<TMsgKind> Kinds;
    QStringList Texts;
    QList<bool> DefaultYes;

private:
    QTimer FPoll;
    // Becomes null when the box is deleted, so a later box that happens to get the same address is
    // not taken for the one already answered.
    QPointer<QWidget> FLast;
};

} // namespace

class TestMainExchange : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Noon};
    // Stands in for the system's file dialogs: Answers is the queue of paths to return, Asked the
    // record of what each dialog was opened with.
    TNullFileDialogs FFiles;

    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        services.FileDialogs = &FFiles;
        auto form = std::make_unique<TFrmMain>();
        // The tests trigger entries without ever opening a menu, so the menus are made here.
        form->EnsureMenus();
        form->show();
        return form;
    }

    QString Path(const QString& name) const { return FData->Path(name); }

    // Saves `entry`'s list to `name` in the temporary folder.
    void Save(QAction* entry, const QString& name) {
        // The answer must be queued before the trigger, because the dialog is asked for during
        // trigger() and not after it.
        FFiles.Answers << Path(name);
        entry->trigger();
    }

    // Writes an exchange file of `titles`, the first in category `category`.
    QString ExchangeFile(const QString& name, const QStringList& titles, int category = -1) {
        QByteArray bytes;
        // Starts at 7 so that the file's IDs differ from those the items get when loaded. Four
        // titles are written as 7, 8, 9 and 10.
        int id = 7;
        for (const QString& title : titles) {
            bytes += "<id>" + QByteArray::number(id++) + "</id><Ttl>" + title.toUtf8() +
                     "</Ttl><categ>" + QByteArray::number(category) +
                     "</categ><prio>60</prio><prog>20</prog><crt>45000.5</crt><edt>45001.5</edt>"
                     "<hl>0</hl><deadl>46003.5</deadl><hasdead>1</hasdead><expa>1</expa>\r\n";
            // Only the first item gets the given category; -1 puts the others in none.
            category = -1;
        }
        WriteAll(Path(name), bytes);
        return Path(name);
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>("data");
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Settings->RemindersOn = false; // the fixtures' deadlines are past
        // A fresh object drops the answers left unused and the requests recorded by the test
        // before, so Asked[0] is this test's first dialog.
        FFiles = TNullFileDialogs();
    }

    // The data is reset before the check, since a failing QCOMPARE returns at once and would
    // otherwise leave it in place.
    void cleanup() {
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void theEntriesAreThereAndEnabled() {
        auto form = Make();
        QMenu* exchange = nullptr;
        // Finds the submenu by its caption; without a match the pointer stays null and the check
        // after the loop stops the test before it is used.
        for (QAction* action : form->PopExtras->actions())
            if (action->text() == QStringLiteral("Import / Export"))
                exchange = action->menu();
        QVERIFY(exchange);
        QStringList captions;
        for (QAction* action : exchange->actions()) {
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            QVERIFY(action->isEnabled());
        }
        QCOMPARE(captions, QStringList({"Save the Current List as ...", "Save All Items as ...",
                                        "-", "Load List from ...", "Append List from ...", "-",
                                        "Export as Text File", "-", "Import Calendar File ..."}));
        // The index counts separators too: entries 2, 5 and 7 are separators, which puts the text
        // export at 6 and the calendar import at 8.
        QCOMPARE(exchange->actions()[6], form->Exportastextfile1);
        QCOMPARE(exchange->actions()[8], form->PopImportCalendar);
    }

    void savingWritesTheShownListInDisplayOrderOrEveryItemInStoredOrder() {
        Category().Id(1).Name("Hidden").Shown(false).AddTo(*CategoryList);
        // Item 2 is the one in the hidden category. Items 2 and 4 are both missing from the shown
        // list below, for different reasons, and both must still be in the file of all items.
        for (int id = 0; id < 5; ++id)
            AddItem(id, qPrintable(QStringLiteral("Item %1").arg(id)), id == 2 ? 1 : -1);
        // A filter left item 4 out, then the list was reversed.
        Settings->CurListIDs = {"3", "1", "0"};
        auto form = Make();
        QCOMPARE(IDs(*form->CurList), (QList<int>{3, 1, 0}));

        Save(form->PopSaveCur, "current.sav");
        QCOMPARE(FFiles.Asked.size(), size_t(1));
        const TFileDialogRequest& asked = FFiles.Asked[0].Request;
        QVERIFY(FFiles.Asked[0].Save);
        QCOMPARE(asked.Title, QStringLiteral("Save the current list as ..."));
        QCOMPARE(asked.Filters, QStringList({"To-do list files (*.sav)"}));
        QCOMPARE(asked.FileName, QStringLiteral("my list.sav"));
        QCOMPARE(asked.DefaultExtension, QStringLiteral(".sav"));
        QCOMPARE(asked.FilterIndex, 1);
        QCOMPARE(asked.Owner, form.get());
        QCOMPARE(ReadAll(Path("current.sav")),
                 QByteArray::fromStdString(form->CurList->FormatText()));
        // Reads the file back through the list's own parser, so the check covers the order and
        // also that the program can read what it wrote.
        QCOMPARE(Titles(TToDoList(Path("current.sav").toStdString())),
                 QStringList({"Item 3", "Item 1", "Item 0"}));

        Save(form->PopSaveAll, "all.sav");
        QCOMPARE(FFiles.Asked[1].Request.Title, QStringLiteral("Save all items as ..."));
        QCOMPARE(ReadAll(Path("all.sav")), QByteArray::fromStdString(ToDoList->FormatText()));
        QCOMPARE(IDs(TToDoList(Path("all.sav").toStdString())), (QList<int>{0, 1, 2, 3, 4}));

        // A cancelled dialog writes nothing.
        form->PopSaveAll->trigger();
        // The two files are current.sav and all.sav. The data folder beside them isn't counted, as
        // QDir::Files leaves folders out.
        QCOMPARE(QDir(FData->Path()).entryList(QDir::Files).size(), 2);
    }

    void aSaveThatFailsIsReportedAndLeavesTheOldFile() {
        AddItem(0, "Keep me");
        auto form = Make();
        // Two targets that can't be written whoever runs the test: a path that goes through a
        // plain file, and a path that is itself a folder with something in it, which no file can
        // replace.
        WriteAll(Path("plain"), "a file, not a folder");
        QVERIFY(QDir().mkpath(Path("folder.sav")));
        WriteAll(Path("folder.sav/inside"), "old");
        TBoxWatch boxes;
        Save(form->PopSaveAll, "plain/list.sav");
        Save(form->PopSaveAll, "folder.sav");
        QCOMPARE(boxes.Kinds, (QList<TMsgKind>{mkError, mkError}));
        // The box wraps long lines.
        QCOMPARE(boxes.Texts[0].simplified(),
                 "The file " + Path("plain/list.sav") + " could not be written: Not a directory");
        QVERIFY2(boxes.Texts[1].contains(Path("folder.sav")), qPrintable(boxes.Texts[1]));
        QCOMPARE(ReadAll(Path("plain")), QByteArray("a file, not a folder"));
        QCOMPARE(ReadAll(Path("folder.sav/inside")), QByteArray("old"));

        if (geteuid() == 0)
            return; // root writes into any folder
        QVERIFY(QDir().mkpath(Path("locked")));
        WriteAll(Path("locked/old.sav"), "old list");
        // Takes away the right to create files in the folder, while old.sav itself stays writable.
        // The save is still expected to fail, so it must not fall back to writing over the old
        // file directly.
        QVERIFY(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
        Save(form->PopSaveAll, "locked/old.sav");
        // Gives the right back before the checks, because a failing one returns at once and would
        // leave a folder whose contents can't be removed.
        QFile::setPermissions(Path("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(boxes.Kinds.size(), 3);
        QVERIFY(boxes.Texts[2].contains(Path("locked/old.sav")));
        QCOMPARE(ReadAll(Path("locked/old.sav")), QByteArray("old list"));
    }

    void loadingAsksFirstWithNoAsTheDefault() {
        AddItem(0, "Old");
        ShowEveryItem();
        auto form = Make();
        TBoxWatch boxes;
        const QString file = ExchangeFile("new.sav", {"New"});
        FFiles.Answers << file;
        form->PopLoadList->trigger(); // Enter answers No
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkConfirmation});
        QCOMPARE(boxes.Texts[0],
                 QStringLiteral("Are you sure you want to purge all items and load from a saved "
                                "list?"));
        QCOMPARE(boxes.DefaultYes, QList<bool>{false});
        // After No the file dialog must not open at all, so nothing has been asked for yet.
        QVERIFY(FFiles.Asked.empty());
        QCOMPARE(Titles(*ToDoList), QStringList{"Old"});

        // Yes, then a cancelled file dialog: every item stays.
        boxes.YesToAll = true;
        // Replaces the queue instead of adding to it: the path queued for the first try was never
        // used and would otherwise be taken now.
        FFiles.Answers = QStringList{QString()};
        form->PopLoadList->trigger();
        QCOMPARE(boxes.Kinds.size(), 2);
        QCOMPARE(FFiles.Asked.size(), size_t(1));
        QCOMPARE(FFiles.Asked[0].Request.Title, QStringLiteral("Load list from ..."));
        QCOMPARE(FFiles.Asked[0].Request.FileName, QString());
        QVERIFY(!FFiles.Asked[0].Save);
        QCOMPARE(Titles(*ToDoList), QStringList{"Old"});
        QCOMPARE(PanelIDs(*form), QList<int>{0});
        // The backup belongs to a load that really replaces the items, so neither the No nor the
        // cancelled dialog may leave one.
        QVERIFY(!QFile::exists(Path("data/list.cfg.bak")));
    }

    void loadingReplacesTheItemsAndKeepsTheOldOnesInABackup() {
        Category().Id(1).Name("Hidden").Shown(false).AddTo(*CategoryList);
        AddItem(4, "Old four");
        AddItem(9, "Old nine");
        auto form = Make();
        // Taken before the load, to compare the backup byte for byte with the list as it was.
        const QByteArray before = QByteArray::fromStdString(ToDoList->FormatText());
        TBoxWatch boxes;
        boxes.YesToAll = true;
        FFiles.Answers << ExchangeFile("new.sav", {"Hidden new", "New b", "New c"}, 1);
        form->PopLoadList->trigger();
        QCOMPARE(boxes.Kinds.size(), 1);
        // The file's IDs 7, 8 and 9 are replaced by 0, 1 and 2. The first item is in the hidden
        // category, so it is stored but missing from the shown list and the panel.
        QCOMPARE(IDs(*ToDoList), (QList<int>{0, 1, 2}));
        QCOMPARE(Titles(*ToDoList), QStringList({"Hidden new", "New b", "New c"}));
        QCOMPARE(IDs(*form->CurList), (QList<int>{1, 2}));
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 2}));
        QCOMPARE(ReadAll(Path("data/list.cfg.bak")), before);
        // Nothing else of the data folder changed.
        QCOMPARE(CategoryList->Count(), 1);

        // Into an empty list nothing is asked and no backup replaces the last one.
        ToDoList->ClearAll();
        form->CurList->Clear();
        FFiles.Answers << ExchangeFile("more.sav", {"More"});
        form->PopLoadList->trigger();
        QCOMPARE(boxes.Kinds.size(), 1);
        QCOMPARE(Titles(*ToDoList), QStringList{"More"});
        QCOMPARE(ReadAll(Path("data/list.cfg.bak")), before);
    }

    void appendingTakesFreeIdentifiersAndShowsOnlyShownCategories() {
        Category().Id(1).Name("Hidden").Shown(false).AddTo(*CategoryList);
        // Leaves ID 2 free between the others, to show that gaps are filled first.
        for (int id : {0, 1, 3})
            AddItem(id, qPrintable(QStringLiteral("Old %1").arg(id)));
        ShowEveryItem();
        auto form = Make();
        TBoxWatch boxes;
        FFiles.Answers << ExchangeFile("add.sav", {"New hidden", "New b", "New c"}, 1);
        form->PopAppendList->trigger();
        QVERIFY(boxes.Kinds.isEmpty());
        QCOMPARE(FFiles.Asked[0].Request.Title, QStringLiteral("Append list from ..."));
        // The new items take the lowest free IDs in file order: 2 from the gap, then 4 and 5. They
        // are still stored at the end, so the list isn't sorted by ID. Item 2 is the hidden one
        // and so is left out of the shown list below.
        QCOMPARE(IDs(*ToDoList), (QList<int>{0, 1, 3, 2, 4, 5}));
        QCOMPARE(ToDoList->ItemAt(3)->CategoryID, 1);
        QCOMPARE(IDs(*form->CurList), (QList<int>{0, 1, 3, 4, 5}));
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 1, 3, 4, 5}));
        QVERIFY(!QFile::exists(Path("data/list.cfg.bak")));
        // The hidden one reaches the item file, at its end.
        QVERIFY(SaveChangedDataFiles());
        const TToDoList written(Path("data/list.cfg").toStdString());
        QCOMPARE(Titles(written),
                 QStringList({"Old 0", "Old 1", "Old 3", "New hidden", "New b", "New c"}));
    }

    void aFileCutShortByANulByteIsToldAndLoadsOnlyWhenConfirmed() {
        AddItem(0, "Old");
        ShowEveryItem();
        auto form = Make();
        QByteArray bytes = ReadAll(ExchangeFile("nul.sav", {"One", "Two", "Three", "Four"}));
        // The IDs start at 7, so 10 belongs to the fourth title. The cut falls exactly between two
        // lines, which leaves three whole items to be read.
        bytes.insert(bytes.indexOf("<id>10</id>"), '\0'); // before the fourth line
        WriteAll(Path("nul.sav"), bytes);
        // Builds the expected question for either entry. Both sides are simplified before they are
        // compared, as the box breaks long lines and the text has blank lines of its own.
        const auto question = [this](const char* verb) {
            return "The file " + Path("nul.sav") +
                   " ends early at an unreadable byte: only 3 items could be read from it.\n\n" +
                   verb + " these items anyway?";
        };
        // Enter keeps the default answer, No: nothing changes.
        TBoxWatch boxes;
        FFiles.Answers << Path("nul.sav");
        form->PopAppendList->trigger();
        QCOMPARE(boxes.Texts.size(), 1);
        QCOMPARE(boxes.Texts[0].simplified(), question("Append").simplified());
        QCOMPARE(boxes.DefaultYes, QList<bool>{false});
        QCOMPARE(Titles(*ToDoList), QStringList{"Old"});
        // Yes to the purge and to the short file.
        boxes.YesToAll = true;
        FFiles.Answers << Path("nul.sav");
        form->PopLoadList->trigger();
        // One question from the append, then two from the load: whether to purge the items, and
        // whether to take the short file.
        QCOMPARE(boxes.Texts.size(), 3);
        QCOMPARE(boxes.Texts.last().simplified(), question("Load").simplified());
        QCOMPARE(Titles(*ToDoList), QStringList({"One", "Two", "Three"}));
    }

    void whatIsNoListIsReportedAndChangesNothing() {
        AddItem(0, "Old");
        ShowEveryItem();
        auto form = Make();
        // The length is given because the data contains zero bytes; without it QByteArray would
        // stop at the first one.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        WriteAll(Path("picture.sav"), png);
        QVERIFY(QDir().mkpath(Path("folder.sav")));
        TBoxWatch boxes;
        boxes.YesToAll = true;
        for (QAction* entry : {form->PopLoadList, form->PopAppendList}) {
            for (const char* name : {"picture.sav", "folder.sav", "gone.sav"}) {
                // Emptied for each file so that the check below proves a box from this very run.
                // Loading asks its question before it reads the file, so the report is the last
                // text and not always the first.
                boxes.Texts.clear();
                FFiles.Answers << Path(name);
                entry->trigger();
                QVERIFY2(!boxes.Texts.isEmpty(), name);
                const QString report = boxes.Texts.last().simplified();
                if (QByteArray(name) == "folder.sav" || QByteArray(name) == "gone.sav")
                    QVERIFY2(report.startsWith("The file " + Path(name) + " could not be read: "),
                             qPrintable(report));
                else
                    QCOMPARE(report, Path(name) + " is not a Tickwell list file");
                QCOMPARE(boxes.Kinds.last(), mkError);
                QCOMPARE(Titles(*ToDoList), QStringList{"Old"});
                QCOMPARE(PanelIDs(*form), QList<int>{0});
            }
        }
        QVERIFY(!QFile::exists(Path("data/list.cfg.bak")));
    }

    // Never the program's folder: the last one of the same kind of file, at
    // first the user's documents.
    void choosersOpenInTheFolderLastUsedForTheirKind() {
        AddItem(0, "Old");
        ShowEveryItem();
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Works out the folder expected at first: the documents folder where there is one, else
        // the home folder. Machines that run the tests may have no documents folder.
        if (!QFileInfo(documents).isDir())
            documents = QDir::homePath();
        auto form = Make();
        QVERIFY(QDir().mkpath(Path("lists")));
        QVERIFY(QDir().mkpath(Path("notes")));
        Save(form->PopSaveAll, "lists/all.sav");
        Save(form->PopSaveAll, "again.sav");
        FFiles.Answers << Path("notes/out.txt");
        form->Exportastextfile1->trigger();
        FFiles.Answers << Path("lists/all.sav");
        form->PopAppendList->trigger();
        FFiles.Answers << QString(); // cancelled: the folder stays
        form->PopAppendList->trigger();
        QStringList folders;
        for (const auto& asked : FFiles.Asked)
            folders << asked.Request.InitialFolder;
        // Lists and exports remember their folders apart. The first save starts in documents and
        // ends in lists, so the second starts there and ends in the temporary folder. The export
        // still starts in documents, being its own kind. The append starts where the second save
        // ended, as saving and appending share a folder, and the last one starts in lists again.
        QCOMPARE(folders,
                 QStringList({documents, Path("lists"), documents, FData->Path(), Path("lists")}));
        // The next start keeps them.
        form.reset();
        FData->Restart();
        Settings->FirstTimeRun = false;
        Settings->RemindersOn = false; // the fixtures' deadlines are past
        FFiles = TNullFileDialogs();
        form = Make();
        FFiles.Answers << QString();
        form->Exportastextfile1->trigger();
        // The export before the restart ended in notes, and that is where the new window must
        // begin.
        QCOMPARE(FFiles.Asked[0].Request.InitialFolder, Path("notes"));
    }

    // What saving a list that showed nothing writes.
    void anEmptyListFileAppendsNothingAndLoadsOnlyOnASecondYes() {
        AddItem(0, "Old");
        ShowEveryItem();
        auto form = Make();
        WriteAll(Path("empty.sav"), "");
        TBoxWatch boxes;
        FFiles.Answers << Path("empty.sav");
        form->PopAppendList->trigger();
        QCOMPARE(boxes.Texts, QStringList{"The file holds no items"});
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkInformation});
        QCOMPARE(Titles(*ToDoList), QStringList{"Old"});
        // An append that brings nothing must not leave an empty step to undo.
        QCOMPARE(form->UndoStack->count(), 0);

        const QString again =
            "The file " + Path("empty.sav") + " holds no items. Remove every item from the list?";
        // With one Yes the purge is agreed to, but the second question gets Enter, which means No,
        // and the old item stays. With two, both are agreed to and the list ends up empty. The
        // order matters, since the second round needs the item that the first one kept.
        for (int yes : {1, 2}) {
            boxes.Texts.clear();
            boxes.DefaultYes.clear();
            boxes.YesFirst = yes;
            FFiles.Answers << Path("empty.sav");
            form->PopLoadList->trigger();
            QCOMPARE(boxes.Texts.size(), 2);
            QCOMPARE(boxes.Texts[1].simplified(), again);
            QCOMPARE(boxes.DefaultYes, QList<bool>({false, false}));
            QCOMPARE(Titles(*ToDoList), yes == 1 ? QStringList{"Old"} : QStringList{});
        }
        QCOMPARE(PanelIDs(*form), QList<int>{});
    }

    void savedItemsComeBackRenumberedAndTheItemFileIsAnExchangeFile() {
        for (int id : {3, 8, 5})
            AddItem(id, qPrintable(QStringLiteral("Item %1").arg(id)));
        // A title that holds a tag of the file format and a line break, the two things most likely
        // to upset a format of tagged lines.
        ToDoList->ItemAt(0)->Title = "Tricky <Ttl> title\r\nover two lines";
        auto form = Make();
        Save(form->PopSaveAll, "all.sav");
        QVERIFY(SaveChangedDataFiles());
        QVERIFY(QFile::copy(Path("data/list.cfg"), Path("copy of list.cfg")));
        // Built by a trip through the text form, so whatever that form does to the tricky title
        // happens to the expected items too. The IDs are then set to 0, 1 and 2, as a load numbers
        // them, in stored order and not by their old IDs 3, 8 and 5.
        TToDoList expected;
        expected.ParseText(ToDoList->FormatText());
        for (int i = 0; i < expected.Count(); ++i)
            expected.ItemAt(i)->ID = i;

        // With nothing left to purge the load asks no question, which the empty record of boxes
        // confirms.
        ToDoList->ClearAll();
        form->CurList->Clear();
        TBoxWatch boxes;
        FFiles.Answers << Path("all.sav");
        form->PopLoadList->trigger();
        QVERIFY(boxes.Kinds.isEmpty());
        // The uids are left out of the comparison, which is about the other fields and their
        // order.
        QCOMPARE(WithoutUids(ToDoList->FormatText()), WithoutUids(expected.FormatText()));

        FFiles.Answers << Path("copy of list.cfg");
        form->PopAppendList->trigger();
        QCOMPARE(IDs(*ToDoList), (QList<int>{0, 1, 2, 3, 4, 5}));
        // The append put the copy's three items after the three loaded ones, so the titles from
        // index 3 on must match again.
        QCOMPARE(Titles(*ToDoList).mid(3), Titles(expected));
    }

    void exportWritesTheShownListAsTextOrMarkdown() {
        for (int id = 0; id < 3; ++id)
            AddItem(id, qPrintable(QStringLiteral("Task %1").arg(id)));
        // Makes this the finished item, which gets the ticked box in the Markdown text below.
        ToDoList->ItemAt(2)->Progress = 100;
        Settings->CurListIDs = {"2", "0"};
        Settings->DeadlineShow = false;
        Settings->CategoryShow = false;
        auto form = Make();
        const QByteArray listBefore = QByteArray::fromStdString(ToDoList->FormatText());

        FFiles.Answers << Path("out.txt");
        form->Exportastextfile1->trigger();
        const TFileDialogRequest& asked = FFiles.Asked[0].Request;
        QVERIFY(FFiles.Asked[0].Save);
        QCOMPARE(asked.Filters.mid(0, 2),
                 QStringList({"Text files (*.txt)", "Markdown files (*.md)"}));
        QCOMPARE(asked.FilterIndex, 1);
        // Item 2 comes first because the shown list has it first. Its deadline is the fixed
        // clock's time plus 2, hence "In 2 days", and that of item 0 is the clock's time itself,
        // hence "Today". Item 1 isn't shown and must not appear.
        QCOMPARE(ReadAll(Path("out.txt")),
                 QByteArray("Task 2\nDue by: In 2 days\nProgress: 100 % done\nPriority: very low\n"
                            "Highlighted: yes\n\nTask 0\nDue by: Today\nProgress: 0 % done\n"
                            "Priority: very low\nHighlighted: yes\n"));

        // The file type chosen in the dialog decides.
        FFiles.Answers << Path("out");
        // Counts from 1, so 2 is the Markdown type. The name has no extension, which leaves the
        // type as the only thing to go by.
        FFiles.AnswerFilter = 2;
        form->Exportastextfile1->trigger();
        QCOMPARE(ReadAll(Path("out")),
                 QByteArray("- [x] Task 2\n  - Due by: In 2 days\n  - Progress: 100 % done\n"
                            "  - Priority: very low\n  - Highlighted: yes\n- [ ] Task 0\n"
                            "  - Due by: Today\n  - Progress: 0 % done\n  - Priority: very low\n"
                            "  - Highlighted: yes\n"));
        // Exporting only reads the list: its text must be the same as before both exports.
        QCOMPARE(QByteArray::fromStdString(ToDoList->FormatText()), listBefore);

        TBoxWatch boxes;
        WriteAll(Path("plain"), "x");
        FFiles.Answers << Path("plain/out.md");
        form->Exportastextfile1->trigger();
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkError});
        QVERIFY(boxes.Texts[0].contains(Path("plain/out.md")));
    }

    void exportAsCalendarOrTodoTxtAsksForAllItemsAndKeepsTheUids() {
        Category().Id(1).Name("Hidden").Shown(false).AddTo(*CategoryList);
        AddItem(0, "Shown");
        AddItem(1, "In a hidden category", 1);
        ShowEveryItem();
        // Overrides the line above, so the item in the hidden category is stored but not shown.
        // That difference is what makes the question about all items matter.
        Settings->CurListIDs = {"0"};
        auto form = Make();
        TBoxWatch boxes;
        boxes.YesToAll = true;
        // No file type is set here, so the .ics ending is what makes this a calendar file.
        FFiles.Answers << Path("all.ics");
        form->Exportastextfile1->trigger();
        QCOMPARE(FFiles.Asked[0].Request.Filters.mid(2),
                 QStringList({"iCalendar files (*.ics)", "todo.txt files (*.txt)"}));
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkConfirmation});
        QVERIFY(boxes.Texts[0].startsWith("Export all items"));
        QVERIFY(!boxes.DefaultYes[0]);
        const TCalendarReadResult read = ReadICalendar(ReadAll(Path("all.ics")).toStdString(), 0);
        QCOMPARE(read.Todos.size(), size_t{2});
        // The uids in the file are the items' own, which the next save keeps.
        QVERIFY(!ToDoList->ItemAt(1)->Uid.empty());
        // The uid in the file must also be kept in the item, or a later import of the same file
        // could not match the two and would add the item a second time.
        QCOMPARE(read.Todos[1].Item.Uid, ToDoList->ItemAt(1)->Uid);
        QCOMPARE(read.Todos[1].Categories, std::vector<std::string>{"Hidden"});

        // No: the shown list only; the todo.txt type keeps a .txt name.
        boxes.YesToAll = false;
        FFiles.Answers << Path("work.txt");
        FFiles.AnswerFilter = 4;
        form->Exportastextfile1->trigger();
        // Item 0 was created at the clock's time and is due at that same time, so both dates are
        // the same day. The hidden item is missing, as the answer was No.
        QCOMPARE(ReadAll(Path("work.txt")),
                 QByteArray("(E) 2025-12-09 Shown due:2025-12-09 uid:") +
                     QByteArray::fromStdString(ToDoList->ItemAt(0)->Uid) + "\n");
    }

    // A calendar file of a to-do already in the list (newer), a new one in an
    // unknown category and an event.
    QString CalendarFile(const std::string& uid) {
        // The stamps of 2026-01-01 are later than the edit times AddItem gives, so the to-do with
        // the given uid counts as newer than the item in the list. The three entries lead to one
        // update, one addition and one skip.
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                "BEGIN:VTODO\r\nUID:" +
                                QByteArray::fromStdString(uid) +
                                "\r\nDTSTAMP:20260101T120000Z\r\nLAST-MODIFIED:20260101T120000Z\r\n"
                                "SUMMARY:Renamed elsewhere\r\nPERCENT-COMPLETE:60\r\nEND:VTODO\r\n"
                                "BEGIN:VTODO\r\nUID:new@example.com\r\nDTSTAMP:20260101T120000Z\r\n"
                                "SUMMARY:From the phone\r\nCATEGORIES:Errands\r\nEND:VTODO\r\n"
                                "BEGIN:VEVENT\r\nUID:e@example.com\r\nDTSTAMP:20260101T120000Z\r\n"
                                "DTSTART:20260101T120000Z\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
        WriteAll(Path("tasks.ics"), text);
        return Path("tasks.ics");
    }

    void importAddsUpdatesAndCreatesCategoriesAsOneStep() {
        TToDoItem* known = AddItem(0, "Known");
        // The uid must be set before the import, since it is what ties the calendar's first to-do
        // to this item.
        known->Uid = "aaaaaaaa-0000-4000-8000-000000000001";
        AddItem(1, "Other");
        ShowEveryItem();
        auto form = Make();
        const QByteArray listBefore = QByteArray::fromStdString(ToDoList->FormatText());
        TBoxWatch boxes;
        boxes.YesToAll = true;
        FFiles.Answers << CalendarFile(known->Uid);
        form->PopImportCalendar->trigger();
        QCOMPARE(FFiles.Asked[0].Request.Title, QStringLiteral("Import calendar file ..."));
        QVERIFY(!FFiles.Asked[0].Save);
        // One question only, for the category the list doesn't have; adding and updating items
        // needs no confirmation.
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkConfirmation});
        QVERIFY(boxes.Texts[0].contains("Errands"));
        QCOMPARE(Titles(*ToDoList), QStringList({"Renamed elsewhere", "Other", "From the phone"}));
        // The update changes the item in place: the same object is still at index 0, with its ID
        // kept, and only the new to-do takes a free ID, 2.
        QCOMPARE(ToDoList->ItemAt(0), known);
        QCOMPARE(known->Progress, 60);
        QCOMPARE(IDs(*ToDoList), (QList<int>{0, 1, 2}));
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 1, 2}));
        QCOMPARE(CategoryList->Count(), 1);
        QCOMPARE(CategoryList->CategoryAt(0)->Name, std::string("Errands"));
        QVERIFY(CategoryList->CategoryAt(0)->Shown);
        QCOMPARE(ToDoList->ItemAt(2)->CategoryID, CategoryList->CategoryAt(0)->ID);
        QCOMPARE(form->LblUndoStrip->text().contains("1 added, 1 updated, 1 skipped"), true);

        // One undo takes all of it back, one redo brings it again.
        QCOMPARE(form->UndoStack->undoText(), QStringLiteral("Import Calendar File \"tasks.ics\""));
        form->UndoStack->undo();
        // Compares the whole text, so the undo has to restore each written field of the updated
        // item and not just its title.
        QCOMPARE(QByteArray::fromStdString(ToDoList->FormatText()), listBefore);
        QCOMPARE(CategoryList->Count(), 0);
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 1}));
        form->UndoStack->redo();
        QCOMPARE(Titles(*ToDoList), QStringList({"Renamed elsewhere", "Other", "From the phone"}));
        QCOMPARE(CategoryList->Count(), 1);

        // The same file again: nothing is newer, nothing new.
        FFiles.Answers << Path("tasks.ics");
        form->PopImportCalendar->trigger();
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(boxes.Kinds.last(), mkInformation);
        // Drops the part before the first colon and blank. All three entries are skipped now: both
        // to-dos are already in the list and no newer, and the event is never taken.
        QCOMPARE(boxes.Texts.last().simplified().section(": ", 1),
                 QStringLiteral("0 items added, 0 updated, 3 skipped."));
    }

    void declinedCategoriesLeaveTheirItemsWithoutOne() {
        auto form = Make();
        TBoxWatch boxes;
        // The list is empty, so this uid matches nothing and both to-dos come in as new items. The
        // box is answered with Enter, which declines the category but not the import itself.
        FFiles.Answers << CalendarFile("bbbbbbbb-0000-4000-8000-000000000002");
        form->PopImportCalendar->trigger();
        QCOMPARE(boxes.Kinds, QList<TMsgKind>{mkConfirmation});
        QCOMPARE(CategoryList->Count(), 0);
        QCOMPARE(ToDoList->Count(), 2);
        QCOMPARE(ToDoList->ItemAt(1)->CategoryID, -1);
    }

    void whatIsNoCalendarOrBrokenIsReportedAndChangesNothing() {
        AddItem(0, "Old");
        ShowEveryItem();
        auto form = Make();
        const QByteArray listBefore = QByteArray::fromStdString(ToDoList->FormatText());
        TBoxWatch boxes;
        const QString fixtures = QStringLiteral(TICKWELL_SOURCE_DIR "/tests/data/calendars/");
        // One file for each way to fail, in the order of the reports checked below: no calendar at
        // all, a calendar with a broken structure, one with a bad value, and a path with no file.
        FFiles.Answers << fixtures + "notcalendar.ics" << fixtures + "broken.ics"
                       << fixtures + "badvalue.ics" << Path("missing.ics");
        // Each trigger uses up one answer, so four rounds go through the queue.
        for (int i = 0; i < 4; ++i)
            form->PopImportCalendar->trigger();
        QCOMPARE(boxes.Kinds, (QList<TMsgKind>{mkError, mkError, mkError, mkError}));
        QVERIFY(boxes.Texts[0].contains("is not an iCalendar file"));
        QVERIFY(boxes.Texts[1].contains("is not a valid iCalendar file"));
        // The report has to name the property with the bad value, so that the user can find it in
        // the file.
        QVERIFY(boxes.Texts[2].contains("DUE"));
        QVERIFY(boxes.Texts[3].contains("could not be read"));
        QCOMPARE(QByteArray::fromStdString(ToDoList->FormatText()), listBefore);
        // A failed import must not leave a step on the undo stack, even an empty one.
        QVERIFY(!form->UndoStack->canUndo());
    }
};

QTEST_MAIN(TestMainExchange)
#include "Test_Main_Exchange.moc"
