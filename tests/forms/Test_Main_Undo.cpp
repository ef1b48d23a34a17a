// The list's history on the real main window: every kind of change undone
// and redone against the whole state (items, categories, current list, column
// and the files a save writes), the entries, keys and strip that reach it.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DataText.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

// The time the fixed clock shows and the base of the items' dates. AddItem puts creation and
// editing before it and deadlines after it: item 3 is edited at Noon - 2 = 45998.5 and due at Noon
// + 5 = 46005.5.
constexpr double Noon = 46000.5;

void AddItem(int id, const char* title, int category, bool expanded, int progress) {
    Item()
        .Id(id)
        .Title(title)
        .Category(category)
        .Priority(50)
        .Progress(progress)
        .Created(Noon - 10)
        .Edited(Noon - 5 + id)
        .Deadline(Noon + 2 + id)
        .Expanded(expanded)
        .Uid("00000000-0000-4000-8000-00000000000" + std::to_string(id))
        .AddTo(*ToDoList);
}

// A file that cannot be opened gives "(none)" and not an empty text, so a missing file and an
// empty one show up as different states.
QByteArray FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Everything a step may touch, as one text: a difference shows in the failure.
QByteArray State(TFrmMain& form) {
    // Both lists are written out before the save further down, which may hand out uids. They are
    // therefore left out here and compared on their own at the end of the state.
    QByteArray state = "items:\n" + QByteArray::fromStdString(WithoutUids(ToDoList->FormatText()));
    state += "\ncategories:\n" + QByteArray::fromStdString(WithoutUids(CategoryList->FormatText()));
    state += "show uncategorised: " + QByteArray::number(Settings->ShowUncateged);
    // The order counts as well as the content: a sort or a reversal shows here as the same ids in
    // another sequence.
    state += "\ncurrent list:";
    for (int i = 0; i < form.CurList->Count(); ++i)
        state += " " + QByteArray::number(form.CurList->ItemAt(i)->ID);
    // What the panel shows is read apart from the data, row by row as id/progress/priority/height.
    // A step that restores the items but leaves an old row on screen is caught here.
    state += "\ncolumn:";
    for (int i = 0; i < form.PnlItems->Count(); ++i)
        state += " " + QByteArray::number(form.PnlItems->ItemID(i)) + "/" +
                 QByteArray::number(form.PnlItems->ItemProgress(i)) + "/" +
                 QByteArray::number(form.PnlItems->ItemPriority(i)) + "/h" +
                 QByteArray::number(form.PnlItems->ItemRect(i).height());
    // Has to run before the save, as settings.cfg is read back right after it. Taking a state is
    // therefore no pure reading: each call writes the changed data files.
    form.StoreWindowState();
    // A failed save becomes part of the text, because a function that returns a value cannot use
    // the QVERIFY macros.
    if (!SaveChangedDataFiles())
        state += "\nsave failed";
    for (const char* name : {"list.cfg", "categories.cfg", "settings.cfg"})
        state += QByteArray("\n") + name + ":\n" +
                 QByteArray::fromStdString(WithoutUids(FileBytes(DataDir + name).toStdString()));
    // The save gave the items read without a uid theirs: undo and redo keep
    // the very records, with them.
    state += "\nobjects and uids:";
    // The address of each item is compared too. An undo that built an equal copy of a deleted item
    // would match in every field and still fail here, so steps have to keep the object itself and
    // put it back.
    for (int i = 0; i < ToDoList->Count(); ++i)
        state += " " + QByteArray::number(reinterpret_cast<quintptr>(ToDoList->ItemAt(i)), 16) +
                 "=" + QByteArray::fromStdString(ToDoList->ItemAt(i)->Uid);
    return state;
}

// The first line where two states differ, for the failure message.
QByteArray FirstDifference(const QByteArray& actual, const QByteArray& expected) {
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : "(end)", y = i < e.size() ? e[i] : "(end)";
        if (x != y)
            return "line " + QByteArray::number(i + 1) + ": " + x + "\n  expected: " + y;
    }
    return {};
}

// A macro, so that a failure returns from the test function itself and is reported at the caller's
// line. Both arguments are evaluated once into locals, which matters because State() saves files
// on each call. The do/while makes it a single statement.
#define COMPARE_STATE(actual, expected)                                                            \
    do {                                                                                           \
        const QByteArray a = (actual), e = (expected);                                             \
        QVERIFY2(a == e, FirstDifference(a, e).constData());                                       \
    } while (false)

// Presses Btn1, the Yes button of a confirmation, in the next modal box. Call it before the action
// that opens the box, since that action does not return until the box is closed. Pass the dialog
// in `above` when the box opens on top of one.
void AnswerYes(QWidget* above = nullptr) {
    OnModal(
        [](QWidget* box) {
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Btn1")), Qt::LeftButton);
        },
        above);
}

} // namespace

// Each test builds its own window with Make() over the data from init(). The window is a local of
// the test, so it is gone before cleanup() releases the data it works on.
class TestMainUndo : public QObject {
    Q_OBJECT

private:
    // Made anew for each test and dropped in cleanup(), so no test sees the items, settings or
    // files of another.
    std::unique_ptr<TGlobalData> FData;
    // The services get the bare addresses of this and the next two members. They belong to the
    // test object and so outlive each window that uses them.
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    // Stands still at Noon, so times taken from it during a step are the same in each run.
    TFixedClock FClock{Noon};
    // Path of the two-item list file that init() writes for the load and append tests.
    QString FExchange;

    // The services are set before the window is constructed, so its constructor already finds the
    // test ones. The menus are built at once because tests read and trigger their entries without
    // opening them, and the window is shown so that its rows have real positions to click.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->EnsureMenus();
        form->show();
        return form;
    }

    // `share` is the part of the bar's width counted from its left edge, cut to whole pixels. On a
    // bar 100 wide, 0.9 gives left + 90 and 0.999 gives left + 99, the last pixel; 1.0 would
    // already lie one pixel outside.
    QPoint BarPoint(TFrmMain& form, int index, TPanelPart bar, double share) {
        const QRect r = form.PnlItems->PartRect(index, bar);
        return QPoint(r.left() + int(r.width() * share), r.center().y());
    }

    // Press and release fall on the same point, so this is a click without a drag. The point is in
    // the panel's own coordinates, as BarPoint() returns it.
    void Press(TFrmMain& form, const QPoint& at) {
        QTest::mousePress(form.PnlItems, Qt::LeftButton, {}, at);
        QTest::mouseRelease(form.PnlItems, Qt::LeftButton, {}, at);
    }

    // Compares the whole caption, case and ampersands included, and returns null when no entry has
    // it.
    QAction* Entry(QMenu* menu, const QString& caption) {
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }

private slots:
    // Sets up four items, two categories and a file to load. Tests rely on these ids, titles and
    // positions, so a change here has to be followed through the expected values below.
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>(QStringLiteral("data"));
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Settings->Left = 100;
        Settings->Top = 80;
        // Shop lies under Home, and Home has no parent. Deleting Home therefore affects a
        // sub-category as well as an item.
        Category().Id(1).Name("Home").AddTo(*CategoryList);
        Category().Id(2).Name("Shop").Parent(1).AddTo(*CategoryList);
        AddItem(0, "Buy milk", 2, true, 20);
        AddItem(1, "Call Bob", -1, false, 0);
        AddItem(2, "Water the plants", 1, true, 60);
        AddItem(3, "Answer letters", -1, true, 100);
        // The rows are not in id order: row 0 is item 3, row 1 item 0, row 2 item 1 and row 3 item
        // 2. BarPoint() and PartRect() take the row, while FindItem() takes the id.
        Settings->CurListIDs = {"3", "0", "1", "2"};
        FExchange = FData->Path(QStringLiteral("other.sav"));
        // The file object is local, so it is closed and its text written out when init() ends,
        // before a test loads it.
        QFile file(FExchange);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<id>4</id><Ttl>Loaded one</Ttl><categ>-1</categ><prio>10</prio>\r\n"
                   "<id>9</id><Ttl>Loaded two</Ttl><categ>2</categ><prio>90</prio>\r\n");
    }

    // The data is released first because a failing QCOMPARE returns at once. The counter must
    // still be the zero set in init(); otherwise the test fails here even when its own checks
    // passed.
    void cleanup() {
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void everyChangeIsOneStepThatUndoesAndRedoesExactly_data() {
        QTest::addColumn<QString>("name");
        // Each name is also the key of an entry in the test's action map. Names beginning with
        // "repeating" and the hidden category one get extra preparation there, so renaming a row
        // means changing both places.
        const char* names[] = {"add",
                               "edit",
                               "delete",
                               "progress clicks",
                               "priority",
                               "fold",
                               "highlight",
                               "fold all",
                               "sort",
                               "reverse",
                               "categories",
                               "load",
                               "append",
                               "edit to hidden category",
                               "repeating item done by a click",
                               "repeating item done in the editor"};
        for (const char* name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Takes the state before and after one action, then expects undo to give back the first and
    // redo the second, byte for byte. A new kind of change needs only a row name and an action
    // here.
    void everyChangeIsOneStepThatUndoesAndRedoesExactly() {
        QFETCH(QString, name);
        auto form = Make();
        TFrmMain& f = *form;
        // All actions are built for every row, but only the one named by the row is run. They
        // capture the window by reference and may not outlive this function.
        const std::map<QString, std::function<void()>> actions = {
            {"add",
             [&] {
                 OnModal([](QWidget* dialog) {
                     auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("LblEdtTitle"));
                     // Selecting all first makes the typed text replace the title instead of being
                     // added to it.
                     title->selectAll();
                     QTest::keyClicks(title, QStringLiteral("Post the parcel"));
                     PressKey(dialog, Qt::Key_Return);
                 });
                 f.SpdBtnAddClick();
             }},
            {"edit",
             [&] {
                 OnModal([](QWidget* dialog) {
                     auto* title = dialog->findChild<QLineEdit*>(QStringLiteral("LblEdtTitle"));
                     title->selectAll();
                     QTest::keyClicks(title, QStringLiteral("Buy oat milk"));
                     PressKey(dialog, Qt::Key_Return);
                 });
                 // The second argument is the item's id: 0 is "Buy milk".
                 f.EditItem(1, 0);
             }},
            {"edit to hidden category",
             [&] {
                 OnModal([](QWidget* dialog) {
                     auto* category = dialog->findChild<QComboBox*>(QStringLiteral("CmbCateg"));
                     category->setCurrentIndex(1); // Home, hidden
                     PressKey(dialog, Qt::Key_Return);
                 });
                 f.EditItem(2, 1);
             }},
            {"delete",
             [&] {
                 AnswerYes();
                 f.DeleteItem(1, 0);
             }},
            {"progress clicks",
             [&] {
                 // Two clicks on one bar within two seconds are one step.
                 Press(f, BarPoint(f, 2, TPanelPart::ProgressBar, 0.9));
                 // Row 2 is "Call Bob" at progress 0. As both clicks must form one step, a single
                 // undo has to return to 0 and not to the value left by the first click.
                 Press(f, BarPoint(f, 2, TPanelPart::ProgressBar, 0.45));
             }},
            {"priority", [&] { Press(f, BarPoint(f, 0, TPanelPart::PriorityBar, 0.1)); }},
            {"fold",
             [&] {
                 // Row 1 is "Buy milk", which starts expanded, so this click folds it.
                 QTest::mouseClick(f.PnlItems, Qt::LeftButton, {},
                                   f.PnlItems->PartRect(1, TPanelPart::ExpandFoldGlyph).center());
             }},
            {"highlight",
             [&] {
                 QTest::mouseClick(f.PnlItems, Qt::LeftButton, {},
                                   f.PnlItems->PartRect(3, TPanelPart::HighlightGlyph).center());
             }},
            {"fold all", [&] { f.PopExtrasFold->trigger(); }},
            {"sort", [&] { Entry(f.PopSort, QStringLiteral("Sort by Progress"))->trigger(); }},
            {"reverse", [&] { f.PopSortReverse->trigger(); }},
            {"categories",
             [&] {
                 // Delete "Home" (its items and sub-category move up) and hide
                 // the items without a category.
                 OnModal([](QWidget* dialog) {
                     auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("BoxCateg"));
                     const QList<QTreeWidgetItem*> home = tree->findItems(
                         QStringLiteral("Home"), Qt::MatchExactly | Qt::MatchRecursive);
                     // Guards the home.first() below. A check that fails inside a lambda leaves
                     // only that lambda, not the whole test.
                     QCOMPARE(home.size(), 1);
                     // visualItemRect() is in viewport coordinates, so the click goes to the
                     // viewport and not to the tree itself.
                     QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                       tree->visualItemRect(home.first()).center());
                     for (int i = 0; i < 3; ++i)
                         QCoreApplication::processEvents(); // the buttons follow the selection
                     // Armed before BtnDel is clicked, because the question opens over this dialog
                     // and the click returns only when it is answered.
                     AnswerYes(dialog);
                     QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnDel")),
                                       Qt::LeftButton);
                     dialog->findChild<QCheckBox*>(QStringLiteral("ChkShowUncateged"))
                         ->setChecked(false);
                     QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                                       Qt::LeftButton);
                 });
                 f.SpdBtnCategClick();
                 QVERIFY(!CategoryList->FindCategory(1));
                 // Item 2 was in Home, which had no parent, so moving up leaves it without a
                 // category: -1.
                 QCOMPARE(ToDoList->FindItem(2)->CategoryID, -1);
             }},
            {"repeating item done by a click",
             [&] {
                 // Row 3 is item 2, which stands at 60 and has been given a repeat rule below.
                 // Setting it to done must add one item to the four, hence 5.
                 Press(f, BarPoint(f, 3, TPanelPart::ProgressBar, 0.999));
                 QCOMPARE(ToDoList->Count(), 5);
             }},
            {"repeating item done in the editor",
             [&] {
                 OnModal([](QWidget* dialog) {
                     dialog->findChild<QSlider*>(QStringLiteral("TrackProgress"))->setValue(100);
                     PressKey(dialog, Qt::Key_Return);
                 });
                 f.EditItem(3, 2);
                 QCOMPARE(ToDoList->Count(), 5);
             }},
            {"load", [&] { QVERIFY(f.LoadListFile(FExchange.toStdString(), false)); }},
            {"append", [&] { QVERIFY(f.LoadListFile(FExchange.toStdString(), true)); }},
        };
        // Set before the first state is taken, so the rule belongs to what undo has to restore and
        // is no step of its own.
        if (name.startsWith(QStringLiteral("repeating")))
            ToDoList->FindItem(2)->Rec = "FREQ=WEEKLY;BYDAY=MO,TH";
        if (name == QStringLiteral("edit to hidden category")) {
            // Item 1 will be moved into this hidden category. The setting below is switched off
            // because the action has a handler for the editor only, none for a notice after it.
            CategoryList->FindCategory(1)->Shown = false;
            Settings->EditToHiddenCategInfo = false;
        }
        const QByteArray before = State(f);
        actions.at(name)();
        const QByteArray after = State(f);
        // Without this check an action that did nothing would pass, since undo and redo would then
        // match trivially.
        QVERIFY2(after != before, "the action changed nothing");
        // However many fields, items or categories an action touches, the user must need just one
        // undo for it.
        QCOMPARE(f.UndoStack->count(), 1);
        QVERIFY(f.PopExtrasUndo->isEnabled());
        QVERIFY(!f.PopExtrasRedo->isEnabled());
        // The second round starts from what a redo left behind, so it catches a step that can be
        // undone once but loses something on the way.
        for (int round = 0; round < 2; ++round) {
            f.UndoStack->undo();
            COMPARE_STATE(State(f), before);
            f.UndoStack->redo();
            COMPARE_STATE(State(f), after);
        }
    }

    void theEntriesAndKeysNameAndReachTheLastStep() {
        auto form = Make();
        TFrmMain& f = *form;
        // With an empty history the entry carries no step name and is disabled.
        QCOMPARE(f.PopExtrasUndo->text(), QStringLiteral("Undo"));
        QVERIFY(!f.PopExtrasUndo->isEnabled());
        AnswerYes();
        f.DeleteItem(1, 0);
        QCOMPARE(f.PopExtrasUndo->text(), QStringLiteral("Undo Delete \"Buy milk\""));
        // Shortcuts reach only the active window, so the key presses have to wait for activation.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y both redo. The item with id 0 coming and going
        // shows which of them took effect.
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ToDoList->FindItem(0)->Title, std::string("Buy milk"));
        QCOMPARE(f.PopExtrasRedo->text(), QStringLiteral("Redo Delete \"Buy milk\""));
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!ToDoList->FindItem(0));
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ToDoList->FindItem(0));
        QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!ToDoList->FindItem(0));
        f.PopExtrasUndo->trigger();
        QVERIFY(ToDoList->FindItem(0));
        // A new change made after an undo drops the step that could still be redone, so the entry
        // now names this one. Row 0 is item 3, "Answer letters".
        Press(f, BarPoint(f, 0, TPanelPart::PriorityBar, 0.9));
        QCOMPARE(f.PopExtrasUndo->text(),
                 QStringLiteral("Undo Set Priority of \"Answer letters\""));
        f.PopSortReverse->trigger();
        QCOMPARE(f.PopExtrasUndo->text(), QStringLiteral("Undo Reverse Order"));
        // A name with an ampersand is no mnemonic.
        ToDoList->FindItem(1)->Title = "Salt & pepper";
        AnswerYes();
        f.DeleteItem(2, 1);
        // In a menu text a single "&" marks the next letter as a shortcut and is not shown, so the
        // step name has to double it.
        QCOMPARE(f.PopExtrasUndo->text(), QStringLiteral("Undo Delete \"Salt && pepper\""));
    }

    void theStripOffersUndoAndTheColumnMakesRoomForIt() {
        auto form = Make();
        TFrmMain& f = *form;
        // Measured while the strip is still hidden, as the height the column must return to later.
        const int fullHeight = f.PnlItems->height();
        QVERIFY(f.LblUndoStrip->isHidden());
        AnswerYes();
        f.DeleteItem(1, 0);
        QVERIFY(!f.LblUndoStrip->isHidden());
        // The label shows rich text, so quotes in the title arrive escaped as &quot;.
        QVERIFY(f.LblUndoStrip->text().startsWith(QStringLiteral("Deleted &quot;Buy milk&quot;")));
        QVERIFY(f.PnlItems->geometry().bottom() < f.LblUndoStrip->geometry().top());
        QVERIFY(f.PnlItems->height() < fullHeight);
        // A change before the strip's time is up leaves it; its link undoes
        // back to before the delete.
        Press(f, BarPoint(f, 0, TPanelPart::ProgressBar, 0.5));
        QVERIFY(!f.LblUndoStrip->isHidden());
        // Emitting the signal does what a click on the link would do, without having to find the
        // link's place in the text.
        emit f.LblUndoStrip->linkActivated(QStringLiteral("undo"));
        QVERIFY(f.LblUndoStrip->isHidden());
        QCOMPARE(f.PnlItems->height(), fullHeight);
        QVERIFY(ToDoList->FindItem(0));
        // The delete and the progress change are two steps, and the one link has taken back both.
        QCOMPARE(f.UndoStack->index(), 0);

        // A load says how many items came.
        QVERIFY(f.LoadListFile(FExchange.toStdString(), false));
        // Only the part before the first &nbsp; is compared, which leaves out whatever follows the
        // message. The 2 is the number of lines init() wrote to the file.
        QCOMPARE(f.LblUndoStrip->text().section(QStringLiteral("&nbsp;"), 0, 0),
                 QStringLiteral("Loaded 2 items from &quot;other.sav&quot;"));
    }

    void everyChangeArmsTheAutosave() {
        auto form = Make();
        TFrmMain& f = *form;
        // Connected after the window is up, so signals sent while it starts are not counted. From
        // here each change, undo or filter must add exactly one.
        QSignalSpy changed(&f, &TFrmMain::DataChanged);
        Press(f, BarPoint(f, 0, TPanelPart::ProgressBar, 0.3));
        QCOMPARE(changed.count(), 1);
        f.UndoStack->undo();
        QCOMPARE(changed.count(), 2);
        f.PopSortReverse->trigger();
        QCOMPARE(changed.count(), 3);
        f.PopDueByThisWeek->trigger(); // a filter is no step, but a change of the settings
        QCOMPARE(changed.count(), 4);
    }

    // Reversing twice restores the order, yet each reversal stays a step of its own. After 205 of
    // them the oldest five are gone and 200 remain.
    void theHistoryKeepsTwoHundredSteps() {
        auto form = Make();
        TFrmMain& f = *form;
        for (int i = 0; i < 205; ++i)
            f.PopSortReverse->trigger();
        QCOMPARE(f.UndoStack->count(), 200);
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainUndo)
#include "Test_Main_Undo.moc"
