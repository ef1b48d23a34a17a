#include "common/Common.h"
#include "forms/FindText.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Item.h"
#include "ui_Form_Msg.h"
#include "widgets/Class_ItemsPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

constexpr double Day = 46000;
constexpr double Noon = Day + 0.5;

// Priority 50 and Progress 40 are the starting values that the key tests count from.
TToDoItem* AddItem(int id, const std::string& title, int category = -1) {
    return Item()
        .Id(id)
        .Title(title)
        .Category(category)
        .Priority(50)
        .Progress(40)
        .Deadline(Day + 3)
        .Expanded()
        .AddTo(*ToDoList);
}

// Reads a list in its own order; PanelIDs below reads the rows on screen, which can be fewer while
// a find is on.
QList<int> ListIDs(const TToDoList& list) {
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.ItemAt(i)->ID;
    return ids;
}

QList<int> PanelIDs(const TFrmMain& form) {
    QList<int> ids;
    for (int i = 0; i < form.PnlItems->Count(); ++i)
        ids << form.PnlItems->ItemID(i);
    return ids;
}

} // namespace

class TestMainKeys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Services keeps plain pointers to these members until cleanup resets it, so they must outlive
    // the forms.
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Noon};
    TNullHelpViewer FHelp;

    // Must follow the setup of items and settings, which the form reads to build its list. The
    // services go in before the form is constructed.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->show();
        form->activateWindow();
        // Keyboard focus depends on the window being active. The result is not checked; when
        // activation fails, Key falls back to the column.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
        form->PnlItems->setFocus();
        return form;
    }

    static void Key(TFrmMain& form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        // With the find box focused the key goes there, as real typing would. Without a focus
        // widget, or with one in another window, it goes to the column.
        if (!target || target->window() != &form)
            target = form.PnlItems;
        QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    }

    // Ids run from 0 in list order, so row and id agree until a test moves or removes something.
    // Must run before Make.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            AddItem(i, "Item " + std::to_string(i));
            Settings->CurListIDs.push_back(std::to_string(i));
        }
    }

    // Both rectangles are in the column's coordinates; a panel cut off at an edge does not count
    // as in view.
    static bool WhollyInView(TFrmMain& form, int index) {
        return form.PnlItems->rect().contains(form.PnlItems->ItemRect(index));
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Settings->Left = 100;
        Settings->Top = 80;
        Services().Help = &FHelp;
    }

    void cleanup() {
        // A default TServices replaces the pointers to this object's members.
        Services() = TServices();
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void movingKeysMoveTheCurrentItemIntoView() {
        // Forty items are more than the window can show, so End has to scroll.
        Fill(40);
        auto form = Make();
        TItemsPanel& column = *form->PnlItems;
        QCOMPARE(column.Current(), 0);
        QVERIFY(column.hasFocus());
        Key(*form, Qt::Key_Up); // stays at the top
        QCOMPARE(column.Current(), 0);
        Key(*form, Qt::Key_Down);
        Key(*form, Qt::Key_Down);
        QCOMPARE(column.Current(), 2);
        Key(*form, Qt::Key_End);
        QCOMPARE(column.Current(), 39);
        QVERIFY(WhollyInView(*form, 39));
        // ScrollTop is 0 at the top and goes negative as the column scrolls down.
        QVERIFY(column.ScrollTop() < 0);
        Key(*form, Qt::Key_Down); // stays at the end
        QCOMPARE(column.Current(), 39);
        Key(*form, Qt::Key_PageUp);
        // The page step depends on panel and window heights, so it is measured instead of fixed:
        // with a step of 6, for example, pageUp would be 33.
        const int pageUp = column.Current();
        // Below 38 means that a page is more than one row.
        QVERIFY(pageUp < 38);
        QVERIFY(WhollyInView(*form, pageUp));
        Key(*form, Qt::Key_PageDown);
        QCOMPARE(column.Current(), 39);
        Key(*form, Qt::Key_Home);
        QCOMPARE(column.Current(), 0);
        QCOMPARE(column.ScrollTop(), 0);
        Key(*form, Qt::Key_PageDown);
        // From row 0 the same step leads down: 39 - 33 = 6 in that example.
        QCOMPARE(column.Current(), 39 - pageUp);
        QVERIFY(WhollyInView(*form, column.Current()));
    }

    void keysChangeTheCurrentItemThroughTheCommands() {
        Fill(3);
        auto form = Make();
        // The checks read this pointer again after undo and redo, so they rely on the commands
        // changing the item in place.
        TToDoItem* second = ToDoList->ItemAt(1);
        Key(*form, Qt::Key_Down);
        // The rows build on each other, because the final redo leaves the change in place:
        // progress goes 40, 50, 60, 50 and priority 50, 60, 50. Moving a row changes the values
        // the others expect.
        const struct {
            const char* what;
            int key;
            Qt::KeyboardModifiers mods;
            // Tells whether the change is in effect now; it is asked after the key, after undo and
            // after redo.
            std::function<bool()> changed;
        } cases[] = {
            {"Space folds", Qt::Key_Space, {}, [&] { return !second->Expanded; }},
            {"Ctrl+H highlights", Qt::Key_H, Qt::ControlModifier,
             [&] { return second->Highlight; }},
            {"+ adds 10 %", Qt::Key_Plus, {}, [&] { return second->Progress == 50; }},
            {"= is the unshifted +", Qt::Key_Equal, {}, [&] { return second->Progress == 60; }},
            {"Shift++ raises priority", Qt::Key_Plus, Qt::ShiftModifier,
             [&] { return second->Priority == 60; }},
            {"- takes 10 %", Qt::Key_Minus, {}, [&] { return second->Progress == 50; }},
            {"Shift+- lowers priority", Qt::Key_Minus, Qt::ShiftModifier,
             [&] { return second->Priority == 50; }},
        };
        for (const auto& c : cases) {
            Key(*form, c.key, c.mods);
            QVERIFY2(c.changed(), c.what);
            // Through the history, as the mouse's change is.
            form->UndoStack->undo();
            QVERIFY2(!c.changed(), c.what);
            form->UndoStack->redo();
            QVERIFY2(c.changed(), c.what);
        }
        QVERIFY(!form->PnlItems->PanelLines(1).empty());
        QCOMPARE(form->PnlItems->ItemProgress(1), 50);
        // Progress stops at 100.
        second->Progress = 100;
        // Progress was written directly and not by a command, so the panels have to be refreshed
        // by hand.
        form->RefreshList();
        const int before = form->UndoStack->count();
        Key(*form, Qt::Key_Plus);
        QCOMPARE(second->Progress, 100);
        // A key without effect must not leave an empty step in the history.
        QCOMPARE(form->UndoStack->count(), before);
    }

    void keysEditDeleteAndAdd() {
        Fill(3);
        auto form = Make();
        Key(*form, Qt::Key_Down);
        for (int key : {int(Qt::Key_Return), int(Qt::Key_F2)}) {
            QString caption;
            // Esc leaves the item as it is, so both keys start from the same state.
            OnModal([&](QWidget* dialog) {
                caption = dialog->windowTitle();
                PressKey(dialog, Qt::Key_Escape);
            });
            Key(*form, key);
            QCOMPARE(caption, QStringLiteral("Edit a to-do item"));
        }
        QString question;
        OnModal([&](QWidget* box) {
            question = qobject_cast<TFrmMsg*>(box)->Controls().LblText->text();
            // Btn1 confirms the deletion; Return would take the default answer, No.
            QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn1, Qt::LeftButton);
        });
        Key(*form, Qt::Key_Delete);
        QVERIFY(question.startsWith(QStringLiteral("Are you sure you want to delete this item?")));
        QVERIFY(question.contains(QStringLiteral("Item 1")));
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 2}));
        // The next item takes its place as the current one.
        QCOMPARE(form->PnlItems->Current(), 1);
        // The casts give both pairs the same type, which the braced list needs.
        for (auto [key, mods] :
             {std::pair{int(Qt::Key_Insert), Qt::KeyboardModifiers()},
              std::pair{int(Qt::Key_N), Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
            QString caption;
            OnModal([&](QWidget* dialog) {
                caption = dialog->windowTitle();
                // Return accepts the editor as it opens, and an item is added though no title was
                // typed.
                PressKey(dialog, Qt::Key_Return);
            });
            Key(*form, key, mods);
            QCOMPARE(caption, QStringLiteral("Add a to-do item"));
        }
        // Two left after the deletion, plus one for each of the two keys.
        QCOMPARE(form->CurList->Count(), 4);
    }

    void itemMenuOffersTheCommands() {
        Fill(3);
        auto form = Make();
        Key(*form, Qt::Key_Down);
        for (auto [key, mods] :
             {std::pair{int(Qt::Key_Menu), Qt::KeyboardModifiers()},
              std::pair{int(Qt::Key_F10), Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            Key(*form, key, mods);
            // The menu pops up without blocking, so Key returns and the test can inspect the menu
            // and hide it itself.
            QVERIFY(form->PopItem && form->PopItem->isVisible());
            QStringList captions;
            for (QAction* a : form->PopItem->actions())
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
            QCOMPARE(captions, QStringList({"Edit", "Delete", "Fold", "Highlight", "Progress", "-",
                                            "Move up", "Move down"}));
            form->PopItem->hide();
        }
        // Positions count from 0 and include the separator: 4 is Progress, 5 the separator, 6 Move
        // up.
        QMenu* progress = form->PopItem->actions()[4]->menu();
        QStringList values;
        for (QAction* a : progress->actions())
            values << a->text();
        QCOMPARE(values, QStringList({"0 %", "25 %", "50 %", "75 %", "100 %"}));
        const int steps = form->UndoStack->count();
        // Index 3 is 75 %. The menu is hidden by now, but an action can be triggered without it.
        progress->actions()[3]->trigger();
        QCOMPARE(ToDoList->ItemAt(1)->Progress, 75);
        // One choice in the menu makes exactly one undo step.
        QCOMPARE(form->UndoStack->count(), steps + 1);
        form->PopItem->actions()[6]->trigger(); // Move up
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{1, 0, 2}));
    }

    void ctrlUpDownKeepsTheOrderAcrossARestart() {
        Fill(4);
        auto form = Make();
        Key(*form, Qt::Key_Down);
        Key(*form, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 2, 1, 3}));
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 2, 1, 3}));
        // Row 2 is where item 1 went: the current row follows the item.
        QCOMPARE(form->PnlItems->Current(), 2);
        Key(*form, Qt::Key_Up, Qt::ControlModifier);
        Key(*form, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{1, 0, 2, 3}));
        Key(*form, Qt::Key_Up, Qt::ControlModifier); // the first stays first
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{1, 0, 2, 3}));
        // One undo leads from {1, 0, 2, 3} back to {0, 1, 2, 3}, so the blocked third Up has left
        // no step.
        form->UndoStack->undo();
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 1, 2, 3}));
        form->UndoStack->redo();
        // The stored list is the one the next start shows.
        form.reset();
        // The form wrote its order to Settings on its way out, with the ids as strings.
        QCOMPARE(Settings->CurListIDs, (std::vector<std::string>{"1", "0", "2", "3"}));
        // Built from the Settings object still in memory, since FData is kept.
        form = Make();
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 0, 2, 3}));
    }

    void draggingATitleMovesTheItem() {
        Fill(5);
        auto form = Make();
        TItemsPanel* column = form->PnlItems;
        // Beyond the distance at which Qt counts a press and a move as a drag.
        const int far = QApplication::startDragDistance() + 2;
        // A point near the top left of the panel: on its title and in its upper half, so a drop
        // there lands before the item.
        auto titleOf = [&](int index) { return column->ItemRect(index).topLeft() + QPoint(30, 4); };
        auto drag = [&](int from, QPoint to, bool escape) {
            const QPoint start = titleOf(from);
            QTest::mousePress(column, Qt::LeftButton, Qt::NoModifier, start);
            // This move passes the drag distance and starts the drag; the next one goes to the
            // target.
            QTest::mouseMove(column, start + QPoint(0, far));
            QTest::mouseMove(column, to);
            // Read while the button is still down, since the gap is back at -1 once a drop is
            // done.
            const int gap = column->DropGap();
            if (escape)
                QTest::keyClick(column, Qt::Key_Escape);
            // Released after Esc as well, so that the next drag starts with the button up.
            QTest::mouseRelease(column, Qt::LeftButton, Qt::NoModifier, to);
            return gap;
        };
        // Down into the lower half of item 3: it lands after it.
        const QRect third = column->ItemRect(3);
        // Gap n lies before row n, so gap 4 is the one below row 3. Item 0 ends at row 3, not 4,
        // because taking it out moves the others up by one.
        QCOMPARE(drag(0, QPoint(30, third.bottom() - 2), false), 4);
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{1, 2, 3, 0, 4}));
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 2, 3, 0, 4}));
        QCOMPARE(column->Current(), 3);
        QCOMPARE(form->UndoStack->undoText(), QStringLiteral("Move"));
        // Up into the upper half of the first item: it lands first.
        QCOMPARE(drag(2, titleOf(0), false), 0);
        // Row 2 held item 3, which is now in front.
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{3, 1, 2, 0, 4}));
        QCOMPARE(column->DropGap(), -1);
        // In the spacing between two items: the gap there.
        QVERIFY(column->ItemSpacing() > 0);
        // One pixel above row 3 is in the spacing, so the gap is 3. Esc then cancels the move, and
        // the order stays.
        QCOMPARE(drag(1, QPoint(30, column->ItemRect(3).top() - 1), true), 3);
        // Esc cancels; a click without movement moves nothing.
        drag(1, titleOf(3), true);
        QTest::mouseClick(column, Qt::LeftButton, Qt::NoModifier, titleOf(2));
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{3, 1, 2, 0, 4}));
        // The click moves nothing but still makes its row the current one.
        QCOMPARE(column->Current(), 2);
        // Two undos reach the starting order, so the cancelled drags and the click have added no
        // steps.
        form->UndoStack->undo();
        form->UndoStack->undo();
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 1, 2, 3, 4}));
        form->UndoStack->redo();
        form.reset();
        // The single redo brought back the first move, and that order is what the closing form
        // stores.
        QCOMPARE(Settings->CurListIDs, (std::vector<std::string>{"1", "2", "3", "0", "4"}));
    }

    void findShowsMatchesIgnoringCaseAndAccents() {
        Category().Id(1).Name("Küche").AddTo(*CategoryList);
        AddItem(0, "Café order");
        AddItem(1, "Call the plumber");
        AddItem(2, "Buy CAFE beans");
        AddItem(3, "Clean the oven", 1);
        AddItem(4, "Water the plants");
        // Runs opposite to the ids, so the results show that matches keep the list's order.
        Settings->CurListIDs = {"4", "3", "2", "1", "0"};
        auto form = Make();
        Key(*form, Qt::Key_Down);
        Key(*form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(form->PnlFind->isVisible());
        QVERIFY(form->EdtFind->hasFocus());
        // "kuche" finds item 3 by its category, since the title does not contain it. An empty text
        // matches all five items.
        const struct {
            const char* text;
            QList<int> shown;
        } cases[] = {
            {"cafe", {2, 0}},   {"CAFÉ", {2, 0}}, {"kuche", {3}},
            {"the", {4, 3, 1}}, {"zzz", {}},      {"", {4, 3, 2, 1, 0}},
        };
        for (const auto& c : cases) {
            // The cases are UTF-8 bytes, in which an accented letter takes two; fromUtf8 makes it
            // one character again.
            form->EdtFind->setText(QString::fromUtf8(c.text));
            QCOMPARE(PanelIDs(*form), c.shown);
            QCOMPARE(form->LblFindCount->text(), QStringLiteral("%1 of 5").arg(c.shown.size()));
        }
        form->EdtFind->clear();
        // Leaves a find with two matches on for the checks that follow.
        QTest::keyClicks(form->EdtFind, QStringLiteral("cafe"));
        // What is stored while finding is the whole list.
        form->StoreWindowState();
        QCOMPARE(Settings->CurListIDs, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
        QCOMPARE(ToDoList->Count(), 5);
        // Down goes to the found items; keys work on them.
        Key(*form, Qt::Key_Down);
        QVERIFY(form->PnlItems->hasFocus());
        // Goes to the column, which has the focus now; Esc ends the find from there too.
        Key(*form, Qt::Key_Escape);
        QVERIFY(!form->PnlFind->isVisible());
        QCOMPARE(PanelIDs(*form), (QList<int>{4, 3, 2, 1, 0}));
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{4, 3, 2, 1, 0}));
    }

    void endingFindRestoresThePlace() {
        Fill(40);
        auto form = Make();
        Key(*form, Qt::Key_End);
        // Taken at the end of the list, so that the place to restore differs from the top, where a
        // find starts.
        const int scrollTop = form->PnlItems->ScrollTop();
        form->StartFind();
        form->EdtFind->setText(QStringLiteral("item 1"));
        // "Item 1" and "Item 10" to "Item 19" match, which makes 11.
        QCOMPARE(form->PnlItems->Count(), 11);
        QCOMPARE(form->PnlItems->ScrollTop(), 0);
        // Closing the box is the same as Esc.
        form->PnlFind->findChild<QToolButton*>(QStringLiteral("BtnFindClose"))->click();
        QCOMPARE(form->PnlItems->Count(), 40);
        QCOMPARE(form->PnlItems->ScrollTop(), scrollTop);
        QCOMPARE(form->PnlItems->Current(), 39);
        // A delete while finding stays deleted when the find ends.
        form->StartFind();
        // Finds item 3 and items 30 to 39, so row 0 is item 3.
        form->EdtFind->setText(QStringLiteral("item 3"));
        OnModal([](QWidget* box) {
            QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn1, Qt::LeftButton);
        });
        // The first argument is the row in the filtered column, the second the item's id.
        form->DeleteItem(0, form->PnlItems->ItemID(0));
        form->EdtFind->setText(QStringLiteral("item"));
        // The wider text matches what is left, 40 - 1, so the deleted item does not come back with
        // a new search.
        QCOMPARE(form->PnlItems->Count(), 39);
        form->EndFind();
        QCOMPARE(form->CurList->Count(), 39);
    }

    void movingAndUndoWhileFindingWorkOnTheWholeList() {
        Fill(6);
        // "key" will match just these two, which stand apart in the list with items 2 and 3
        // between them.
        ToDoList->ItemAt(1)->Title = "Key 1";
        ToDoList->ItemAt(4)->Title = "Key 4";
        auto form = Make();
        auto find = [&](const char* text) {
            form->StartFind();
            form->EdtFind->setText(QString::fromLatin1(text));
            // The keys that follow are meant for the items; with the focus left in the box they
            // would go to the text.
            form->PnlItems->setFocus();
        };
        // Items 1 and 4 found: moving 4 up passes 1 in the whole list.
        find("key");
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 4}));
        form->PnlItems->SetCurrent(1);
        // While finding, up means past the previous match: item 4 passes 3, 2 and 1 in one step,
        // where a plain move would pass item 3 alone.
        Key(*form, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(!form->Finding());
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 4, 1, 2, 3, 5}));
        QCOMPARE(form->PnlItems->ItemID(form->PnlItems->Current()), 4);
        // A delete while finding, undone: back in its place in the whole list.
        find("key 1");
        OnModal([](QWidget* box) {
            QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn1, Qt::LeftButton);
        });
        form->DeleteItem(0, 1);
        // The delete keeps the find on, but its undo ends it, so the whole list is on screen
        // again.
        QVERIFY(form->Finding());
        form->UndoStack->undo();
        QVERIFY(!form->Finding());
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 4, 1, 2, 3, 5}));
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 4, 1, 2, 3, 5}));
        // An edit while finding, undone, leaves the item where it is.
        find("item 5");
        // Row 0 is item 5, the single match.
        form->PnlItems->SetCurrent(0);
        Key(*form, Qt::Key_Plus);
        form->UndoStack->undo();
        QCOMPARE(ListIDs(*form->CurList), (QList<int>{0, 4, 1, 2, 3, 5}));
        // Position 5 in the whole list is item 5, with its starting progress back.
        QCOMPARE(form->CurList->ItemAt(5)->Progress, 40);
    }

    void foldingDropsCaseAndAccents() {
        // The ligature in the last word is one character and folds to two letters, so a folded
        // text can be longer than its source.
        QCOMPARE(FoldForFind(QStringLiteral("Élan VITAL ﬁn")), QStringLiteral("elan vital fin"));
        QCOMPARE(FoldForFind(QStringLiteral("Crème BRÛLÉE")), QStringLiteral("creme brulee"));
        // The result holds the positions of the matching texts, not the texts: both contain "b",
        // hence 0 and 1.
        QCOMPARE(FindMatches({QStringLiteral("abc"), QStringLiteral("xbz")}, QStringLiteral("b")),
                 (std::vector<int>{0, 1}));
    }

    void tabMovesBetweenTheColumnAndTheToolButtons() {
        Fill(2);
        auto form = Make();
        QVERIFY(form->PnlItems->hasFocus());
        // Starts with the Add button because the focus is on the column; the last Tab wraps back
        // to it.
        const QList<QWidget*> order = {form->SpdBtnAdd,  form->SpdBtnCateg,  form->SpdBtnFilter,
                                       form->SpdBtnSort, form->SpdBtnExtras, form->SpdBtnSettings,
                                       form->PnlItems};
        for (QWidget* next : order) {
            Key(*form, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        Key(*form, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form->SpdBtnSettings);
        // Enter and Space open a button's menu.
        form->SpdBtnFilter->setFocus(Qt::TabFocusReason);
        Key(*form, Qt::Key_Return);
        QVERIFY(form->PopFilter->isVisible());
        // Closed again so that the next key reaches the button and not the open menu.
        form->PopFilter->hide();
        form->SpdBtnSort->setFocus(Qt::TabFocusReason);
        Key(*form, Qt::Key_Space);
        QVERIFY(form->PopSort->isVisible());
        form->PopSort->hide();
        QCOMPARE(form->SpdBtnAdd->accessibleName(), QStringLiteral("Add a to-do item"));
    }

    void keySheetShowsAndAnyKeyClosesIt() {
        Fill(2);
        auto form = Make();
        // On many keyboards ? is Shift and /, so the same press may arrive as either code.
        for (int key : {int(Qt::Key_Slash), int(Qt::Key_Question)}) {
            Key(*form, key, Qt::ControlModifier);
            // The pointer is tested first, so a sheet that was not created fails the check instead
            // of crashing the test.
            QVERIFY(form->LblKeySheet && form->LblKeySheet->isVisible());
            QVERIFY(form->LblKeySheet->text().contains(QStringLiteral("Ctrl+F")));
            Key(*form, Qt::Key_Down);
            QVERIFY(!form->LblKeySheet->isVisible());
            // The key only closed the sheet.
            QCOMPARE(form->PnlItems->Current(), 0);
        }
    }

    void filterMenuEntryOpensFind() {
        Fill(2);
        auto form = Make();
        // No menu has been opened yet, so the entries are made ready by hand before the test reads
        // them.
        form->EnsureMenus();
        QCOMPARE(form->PopFilter->actions().last(), form->PopFilterFind);
        QVERIFY(form->PopFilter->actions()[form->PopFilter->actions().size() - 2]->isSeparator());
        // Sets off the entry without opening the menu.
        form->PopFilterFind->trigger();
        QVERIFY(form->Finding());
        QVERIFY(form->PnlFind->isVisible());
    }
};

// QTEST_MAIN supplies main. The moc file is included after the class because Q_OBJECT is used in a
// .cpp file.
QTEST_MAIN(TestMainKeys)
#include "Test_Main_Keys.moc"
