// Requests of another start on the real main window: answered at once, and
// what they change goes the add button's way, undo included.

#include "common/Common.h"
#include "data/FileIO.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

constexpr double Noon = 46000.5;

// Leaves HasCategory unset when no category is given, so a request that names no category stays
// distinct from one that names an unknown category, which is refused.
TInstanceRequest AddRequest(const char* title, const char* category = nullptr) {
    TInstanceRequest r;
    r.Command = TInstanceCommand::Add;
    r.Title = title;
    if (category) {
        r.HasCategory = true;
        r.Category = category;
    }
    return r;
}

TInstanceRequest Request(TInstanceCommand command) {
    TInstanceRequest r;
    r.Command = command;
    return r;
}

} // namespace

class TestMainCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Noon};

    // Services() keeps plain addresses of the fixture's members, so they are set before the window
    // is built and must outlive it. They do: the returned pointer is a local of the test and is
    // gone before cleanup() runs.
    std::unique_ptr<TFrmMain> Make() {
        Services().Tray = &FTray;
        Services().AutoStart = &FAutoStart;
        Services().Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->show();
        return form;
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>(QStringLiteral("data"));
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Category().Id(1).Name("Home").AddTo(*CategoryList);
        Category().Id(2).Name("Attic").Shown(false).AddTo(*CategoryList);
        // ID 0 is taken here, so the first item a test adds is expected to get ID 1.
        Item().Id(0).Title("Old item").Priority(50).AddTo(*ToDoList);
        Settings->CurListIDs = {"0"};
    }

    // The check stands last because a failing QCOMPARE returns at once; by then the services and
    // the global data are already reset for the next test.
    void cleanup() {
        Services() = TServices();
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void anAddGoesOnTopAsOneUndoableStep() {
        auto form = Make();
        TFrmMain& f = *form;
        QSignalSpy changed(&f, &TFrmMain::DataChanged);
        const TInstanceReply reply = f.RunCommand(AddRequest("From a shortcut", "Home"));
        QCOMPARE(int(reply.Status), int(TInstanceStatus::Accepted));
        // The answer may come before the item exists, so this keeps the event loop running until
        // the count reaches 2.
        QTRY_COMPARE(ToDoList->Count(), 2);
        TToDoItem* added = ToDoList->ItemAt(1);
        QCOMPARE(added->ID, 1);
        QCOMPARE(added->Title, std::string("From a shortcut"));
        QCOMPARE(added->CategoryID, 1);
        QCOMPARE(added->Created, Noon);
        QCOMPARE(f.CurList->ItemAt(0), added);
        QCOMPARE(f.PnlItems->ItemID(0), 1);
        QVERIFY(changed.count() > 0);
        QCOMPARE(f.UndoStack->count(), 1);
        QCOMPARE(f.UndoStack->undoText(), QStringLiteral("Add \"From a shortcut\""));
        f.UndoStack->undo();
        QCOMPARE(ToDoList->Count(), 1);
        QCOMPARE(f.PnlItems->Count(), 1);
        f.UndoStack->redo();
        QCOMPARE(f.PnlItems->ItemID(0), 1);

        // Refused: nothing changes.
        const TInstanceReply refused = f.RunCommand(AddRequest("Lost", "Garage"));
        QCOMPARE(int(refused.Status), int(TInstanceStatus::Refused));
        QVERIFY(refused.Reason.find("there is no category \"Garage\"") != std::string::npos);
        // An add may land after its answer, so one made in spite of the refusal could too; the
        // wait gives it time to show up before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(ToDoList->Count(), 2);
        QCOMPARE(f.UndoStack->count(), 1);
    }

    // Another computer added an item with the same next free ID before this
    // one's add reached the disk: two items, not one changed on both sides.
    void anAddAndAnItemAddedElsewhereWithItsIDAreBothKept() {
        auto form = Make();
        TFrmMain& f = *form;
        // Writes the starting list to disk, so the text read below holds just the old item and can
        // serve as the other computer's starting point.
        QVERIFY(SaveChangedDataFiles());
        const std::string path = DataDir + "list.cfg";
        TReadResult before = ReadTextFile(path);
        QVERIFY(before.Status == TReadStatus::Read);
        f.RunCommand(AddRequest("Added here"));
        QTRY_COMPARE(ToDoList->Count(), 2);
        // The old text plus one line: the same ID 1 as the item just added here, but with a uid of
        // its own.
        const std::string theirs =
            before.Text + "<id>1</id><Ttl>Added there</Ttl><categ>-1</categ><prio>50</prio>"
                          "<prog>0</prog><crt>46000.25</crt><edt>46000.25</edt><hl>0</hl>"
                          "<deadl>0</deadl><hasdead>0</hasdead><expa>1</expa>"
                          "<uid>00000000-0000-4000-8000-000000000001</uid>\r\n";
        std::string error;
        QVERIFY(WriteFileAtomic(path, theirs, &error));
        // The add made here is still only in memory when the file is taken in, so the result must
        // join both sides: one old item, one from here and one from there make 3.
        QCOMPARE(TakeOutsideChanges(), TOutsideCheck::Taken);
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(ToDoList->ItemAt(0)->Title, std::string("Old item"));
        QCOMPARE(ToDoList->ItemAt(1)->Title, std::string("Added here"));
        QCOMPARE(ToDoList->ItemAt(2)->Title, std::string("Added there"));
        QVERIFY(ToDoList->ItemAt(1)->ID != ToDoList->ItemAt(2)->ID);
        QVERIFY(!QFile::exists(QString::fromStdString(DataDir + "list.conflicts.cfg")));
    }

    void theHiddenCategoryNoticeComesAfterTheAnswer() {
        auto form = Make();
        TFrmMain& f = *form;
        // Once the window is up, an add is made while the request is answered.
        f.RunCommand(AddRequest("Shown first"));
        QTRY_COMPARE(ToDoList->Count(), 2);
        bool noticed = false;
        // The handler only records that a box came up and closes it, so the check right after
        // RunCommand can prove that the answer did not wait for the notice.
        OnModal([&](QWidget* box) {
            noticed = true;
            box->close();
        });
        f.RunCommand(AddRequest("Into the attic", "Attic"));
        QCOMPARE(ToDoList->Count(), 3);
        QVERIFY(!noticed);
        QCOMPARE(f.CurList->Count(), 2); // not shown
        QTRY_VERIFY(noticed);
    }

    void newOpensTheEditorAndAnotherRequestWaitsForIt() {
        auto form = Make();
        TFrmMain& f = *form;
        // Starts rolled up, since New also has to unroll the window.
        Settings->RolledUp = true;
        f.ApplyRollState();
        // The call returns before the editor is dealt with: the handler that fills the editor in
        // is set only afterwards.
        QCOMPARE(int(f.RunCommand(Request(TInstanceCommand::New)).Status),
                 int(TInstanceStatus::Accepted));
        QVERIFY(!Settings->RolledUp);
        TInstanceReply second;
        // Runs while the editor is open, so the second request arrives in the middle of the first
        // and must be refused.
        OnModal([&](QWidget* dialog) {
            second = f.RunCommand(Request(TInstanceCommand::New));
            auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("LblEdtTitle"));
            // Selecting everything makes the typed text replace whatever the field starts with.
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Typed in the editor"));
            PressKey(dialog, Qt::Key_Return);
        });
        QTRY_COMPARE(ToDoList->Count(), 2);
        QCOMPARE(ToDoList->ItemAt(1)->Title, std::string("Typed in the editor"));
        QCOMPARE(int(second.Status), int(TInstanceStatus::Refused));
        QCOMPARE(second.Reason, std::string("Tickwell has a window open; close it and try again"));
    }

    void toggleHidesTheNoteAndShowsItAgain() {
        // With a tray icon Toggle hides the window entirely; without one it minimizes it instead.
        for (bool tray : {true, false}) {
            FTray.IsAvailable = tray;
            auto form = Make();
            TFrmMain& f = *form;
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.RunCommand(Request(TInstanceCommand::Toggle));
            QVERIFY(tray ? !f.isVisible() : f.isMinimized());
            f.RunCommand(Request(TInstanceCommand::Toggle));
            QVERIFY(f.isVisible() && !f.isMinimized());
            // Puts the window away once more, to prove that Show brings it back as Toggle does.
            f.RunCommand(Request(TInstanceCommand::Toggle));
            f.RunCommand(Request(TInstanceCommand::Show));
            QVERIFY(f.isVisible() && !f.isMinimized());
        }
    }
};

QTEST_MAIN(TestMainCommands)
#include "Test_Main_Commands.moc"
