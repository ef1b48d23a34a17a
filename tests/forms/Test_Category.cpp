/*
 * Works the category dialog with clicks, keys and nested dialogs, and checks the tree, the stored
 * categories and the items in the main window. A test fills the global lists, gives OnModal a
 * callback and then opens the dialog, through ShowCategoryDialog or the main window's button. That
 * call blocks, and the callback runs meanwhile and has to close the dialog. Results are mostly
 * kept in locals and compared afterwards. Categories are addressed in two ways: by row, their
 * place in CategoryList, and by ID, which parents and items refer to.
 */
#include "common/Common.h"
#include "data/Uid.h"
#include "forms/Form_Category.h"
#include "forms/Form_Input.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "platform/AutoStart.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Category.h"
#include "ui_Form_Input.h"
#include "ui_Form_Msg.h"
#include "widgets/Class_ItemsPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

TFrmCategory* Manager(QWidget* dialog) {
    return qobject_cast<TFrmCategory*>(dialog);
}

TToDoItem* AddItem(int id, int category) {
    return Item()
        .Id(id)
        .Title("Item " + std::to_string(id))
        .Category(category)
        .Priority(50)
        .Expanded()
        .AddTo(*ToDoList);
}

// Lets the dialog's idle hook run.
void Settle() {
    // The buttons are enabled and disabled in that hook, so this has to run between a change of
    // the selection and a look at a button or a click on it: a disabled button ignores the click.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Selects the entry of category `row` with the mouse.
void ClickEntry(TFrmCategory* dialog, int row) {
    QTreeWidget* box = dialog->Controls().BoxCateg;
    // The row is not the ID: where the third category has ID 300, row 2 finds it.
    const QRect rect = box->visualItemRect(dialog->EntryOf(row));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
}

// Each entry as its path in the tree, from the top down, as the tree shows them.
QStringList Entries(const TFrmCategory* dialog) {
    QStringList texts;
    // The iterator visits a parent before its children. Each path grows from its end: Roses
    // becomes Garden > Roses and then Home > Garden > Roses.
    for (QTreeWidgetItemIterator it(dialog->Controls().BoxCateg); *it; ++it) {
        QString path = (*it)->text(0);
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            path = up->text(0) + QStringLiteral(" > ") + path;
        texts << path;
    }
    return texts;
}

// The check marks as the tree shows them, in its order: 1 checked, ~ partly, 0 not.
QString Marks(const TFrmCategory* dialog) {
    QString marks;
    // One character for each entry, so a string such as ~0111 can be compared in one go. Its
    // places follow the tree, which can differ from the rows of CategoryList.
    for (QTreeWidgetItemIterator it(dialog->Controls().BoxCateg); *it; ++it)
        marks += (*it)->checkState(0) == Qt::Checked            ? QChar('1')
                 : (*it)->checkState(0) == Qt::PartiallyChecked ? QChar('~')
                                                                : QChar('0');
    return marks;
}

// Types `text` into the input dialog that `button` opens over `dialog` and
// presses OK. With `refusal`, a refusing message box is expected: it is
// answered with OK, its text kept in `refusal`, and the input dialog cancelled.
void InputThroughButton(QWidget* dialog, QPushButton* button, const QString& text,
                        QString* refusal = nullptr) {
    // Set up before the click at the end, since that click opens the input dialog and returns only
    // when it has closed. The callback copies its pointers and the text, and writes the result
    // through the caller's pointer.
    OnModal(
        [=](QWidget* input) {
            qobject_cast<TFrmInput*>(input)->Controls().EdtInput->setText(text);
            // The second callback must be in place before Return is pressed below, because that
            // key opens the message box and waits for it.
            if (refusal)
                OnModal(
                    [=](QWidget* box) {
                        if (auto* msg = qobject_cast<TFrmMsg*>(box))
                            *refusal = msg->Controls().LblText->text();
                        PressKey(box, Qt::Key_Return);
                    },
                    input);
            // Return may close and destroy the dialog. The guarded pointer then turns null, so the
            // check below never touches a dead widget.
            QPointer<QWidget> open(input);
            PressKey(input, Qt::Key_Return);
            // After a refusal the input dialog is still open and has to be cancelled, or the click
            // that opened it would never return.
            if (open && open->isVisible())
                PressKey(input, Qt::Key_Escape);
        },
        dialog);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the confirmation that `button` opens over `dialog`.
void ConfirmThroughButton(QWidget* dialog, QPushButton* button, bool yes, QString* question) {
    // Btn1 answers yes and Btn2 no. The question is copied before the answer, as the box closes
    // with it.
    OnModal(
        [=](QWidget* box) {
            auto* msg = qobject_cast<TFrmMsg*>(box);
            *question = msg->Controls().LblText->text();
            QTest::mouseClick(yes ? msg->Controls().Btn1 : msg->Controls().Btn2, Qt::LeftButton);
        },
        dialog);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestCategory : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Services() is given plain pointers to these three, so they are members and outlive each
    // window that a test makes.
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{46000.5};

    // Builds and shows the main window over the present global data. Callers fill the lists and
    // CurListIDs first, as the window takes its items from them, and hold the window in a local so
    // that it is gone before cleanup drops the data.
    std::unique_ptr<TFrmMain> MakeMain() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        services.ProgramPath = "/opt/tickwell/tickwell";
        auto window = std::make_unique<TFrmMain>();
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get()); // each test checks what it sees
        return window;
    }

    // Keeps the order of the list, because the tests check where items are appended as well as
    // which are there.
    static std::vector<int> CurIDs(const TFrmMain& window) {
        std::vector<int> ids;
        for (int i = 0; i < window.CurList->Count(); ++i)
            ids.push_back(window.CurList->ItemAt(i)->ID);
        return ids;
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
    }

    void cleanup() {
        // Dropped before the check, since a failing QCOMPARE leaves the function at once.
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void buttonsFollowTheEntriesAndTheSelection() {
        struct TState {
            bool Sub, Ren, Del, Move, ShowAll, HideAll;
            bool operator==(const TState& o) const {
                return Sub == o.Sub && Ren == o.Ren && Del == o.Del && Move == o.Move &&
                       ShowAll == o.ShowAll && HideAll == o.HideAll;
            }
        };
        // Lets the idle hook run before it reads the buttons; without that it would see the state
        // from before the last click.
        auto state = [](TFrmCategory* d) {
            Settle();
            return TState{
                d->Controls().BtnAddSub->isEnabled(),  d->Controls().BtnRen->isEnabled(),
                d->Controls().BtnDel->isEnabled(),     d->Controls().BtnMove->isEnabled(),
                d->Controls().BtnShowAll->isEnabled(), d->Controls().BtnHideAll->isEnabled()};
        };
        TState empty{}, listed{}, selected{}, deselected{};
        TCategoryIdSet shownAgain;
        OnModal([&](QWidget* d) {
            empty = state(Manager(d));
            PressKey(d, Qt::Key_Return);
        });
        ShowCategoryDialog(shownAgain);
        // With no category there is nothing to show or hide either, so all six are off. The outer
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QVERIFY((empty == TState{false, false, false, false, false, false}));

        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(1).Name("Home").Shown(false).AddTo(*CategoryList);
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            listed = state(m);
            ClickEntry(m, 1);
            selected = state(m);
            // A click with Ctrl held takes the selection off again, which a plain click would not
            // do.
            QTest::mouseClick(m->Controls().BoxCateg->viewport(), Qt::LeftButton,
                              Qt::ControlModifier,
                              m->Controls().BoxCateg->visualItemRect(m->EntryOf(1)).center());
            deselected = state(m);
            QTest::mouseClick(m->Controls().BitBtn1, Qt::LeftButton);
        });
        ShowCategoryDialog(shownAgain);
        // Show all and Hide all need only a category in the list, while the other four need a
        // selected one.
        QVERIFY((listed == TState{false, false, false, false, true, true}));
        QVERIFY((selected == TState{true, true, true, true, true, true}));
        QVERIFY((deselected == TState{false, false, false, false, true, true}));
    }

    void entriesShowTheNestingInListOrder() {
        // The child is stored before its parent, so the tree can't be built in one pass that
        // expects parents first. Lost names parent 9, which does not exist, and has to appear at
        // the top level.
        Category().Id(2).Name("Roses").Parent(1).AddTo(*CategoryList);
        Category().Id(0).Name("Home").Shown(false).AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        Category().Id(3).Name("Lost").Parent(9).AddTo(*CategoryList);
        QStringList texts;
        QString marks;
        QList<bool> checks;
        OnModal([&](QWidget* d) {
            texts = Entries(Manager(d));
            marks = Marks(Manager(d));
            for (bool checked : Manager(d)->CheckedEntries())
                checks << checked;
            PressKey(d, Qt::Key_Escape);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(texts, (QStringList{"Home", "Home > Garden", "Home > Garden > Roses", "Lost"}));
        QCOMPARE(marks, QStringLiteral("0111")); // Garden and Roses keep their own marks
        // These follow the list and not the tree: Roses, Home, Garden, Lost. That puts the
        // unchecked Home second here but first in the marks.
        QCOMPARE(checks, (QList<bool>{true, false, true, true}));
    }

    void addRefusesDuplicatesInOtherCaseAndAppendsAShownCategory() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        // Needs a comparison that folds case beyond ASCII, as É and é differ there too.
        Category().Id(1).Name("École").AddTo(*CategoryList);
        QString refusedCase, refusedFold, refusedEmpty;
        QStringList after;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("wORK"), &refusedCase);
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("éCOLE"), &refusedFold);
            // Blanks are trimmed before the name is judged, so three of them count as an empty
            // name, and the next input is stored as Garden without its blanks.
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("   "), &refusedEmpty);
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("  Garden "));
            after = Entries(m);
            d->close();
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(refusedCase, QStringLiteral("A category with the name \"wORK\" already exists."));
        QCOMPARE(refusedFold, QStringLiteral("A category with the name \"éCOLE\" already exists."));
        QVERIFY(refusedEmpty.startsWith(QStringLiteral("Please enter a category name.")));
        QCOMPARE(after, (QStringList{"Work", "École", "Garden"}));
        QCOMPARE(CategoryList->Count(), 3);
        const TCategoryItem* added = CategoryList->CategoryAt(2);
        QCOMPARE(added->Name, std::string("Garden"));
        QCOMPARE(added->ParentID, -1);
        QCOMPARE(added->ID, 2);
        QVERIFY(added->Shown);
        // Its own uid at once: a merge never takes another computer's new
        // category with ID 2 for it.
        QVERIFY(IsUid(added->Uid));
        // The set holds IDs of categories that can be seen now and could not before. A new one
        // counts, while Work and École were shown all along.
        QCOMPARE(shownAgain, (TCategoryIdSet{2}));
    }

    // With no category yet, the tree is empty before the add as at the start.
    void theFirstCategoryIsAddedShownToo() {
        OnModal([&](QWidget* d) {
            InputThroughButton(d, Manager(d)->Controls().BtnAdd, QStringLiteral("Garden"));
            d->close();
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(CategoryList->Count(), 1);
        QVERIFY(CategoryList->CategoryAt(0)->Shown);
    }

    void renameKeepsItsOwnNameInOtherCaseAndRefusesAnother() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Work").Shown(false).AddTo(*CategoryList);
        Category().Id(2).Name("Calls").Parent(1).AddTo(*CategoryList);
        QString refused;
        QStringList after;
        bool stillSelected = false;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            ClickEntry(m, 1);
            Settle();
            // Row 0 already has this name in another case, so it is refused. WORK on the next line
            // matches only the category being renamed, which is left out of the comparison.
            InputThroughButton(d, m->Controls().BtnRen, QStringLiteral("home"), &refused);
            InputThroughButton(d, m->Controls().BtnRen, QStringLiteral("WORK"));
            after = Entries(m);
            // A rename must leave the selection on the same entry, so that the next button acts on
            // the category the user chose.
            stillSelected = m->EntryOf(1)->isSelected();
            d->close();
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(refused, QStringLiteral("A category with the name \"home\" already exists."));
        QCOMPARE(CategoryList->CategoryAt(1)->Name, std::string("WORK"));
        QCOMPARE(after, (QStringList{"Home", "WORK", "WORK > Calls"}));
        QVERIFY(stillSelected);
        QVERIFY(!CategoryList->CategoryAt(1)->Shown);
    }

    void deletingMovesEveryItemToTheParentOrToNone() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).Shown(false).AddTo(*CategoryList);
        Category().Id(2).Name("Roses").Parent(1).AddTo(*CategoryList);
        // The pointers are kept because the items must survive the deletions, with only their
        // CategoryID changed.
        TToDoItem* inGarden = AddItem(0, 1);
        TToDoItem* inHome = AddItem(1, 0);
        TToDoItem* alsoGarden = AddItem(2, 1); // hidden, not in any current list
        QString question, declined;
        QStringList afterNo, afterGarden, afterHome;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            ClickEntry(m, 1);
            Settle();
            // Declined first: the tree has to be unchanged, and Garden stays selected for the
            // second try, which needs no new click.
            ConfirmThroughButton(d, m->Controls().BtnDel, false, &declined);
            afterNo = Entries(m);
            m->EntryOf(2)->setCheckState(0, Qt::Unchecked); // Roses keeps it as it moves up
            ConfirmThroughButton(d, m->Controls().BtnDel, true, &question);
            afterGarden = Entries(m);
            // With Garden gone, Roses has moved from row 2 to row 1 and Home is still row 0.
            ClickEntry(m, 0);
            Settle();
            ConfirmThroughButton(d, m->Controls().BtnDel, true, &question);
            afterHome = Entries(m);
            PressKey(d, Qt::Key_Return);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(declined, QStringLiteral("Are you sure you want to delete the category "
                                          "\"Garden\"?\n\nDeleting a category will not "
                                          "delete the items in that category."));
        QCOMPARE(afterNo, (QStringList{"Home", "Home > Garden", "Home > Garden > Roses"}));
        QCOMPARE(afterGarden, (QStringList{"Home", "Home > Roses"})); // Roses went to Home
        QCOMPARE(afterHome, (QStringList{"Roses"}));
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(inGarden->CategoryID, -1); // Garden went to Home, then Home went
        QCOMPARE(inHome->CategoryID, -1);
        QCOMPARE(alsoGarden->CategoryID, -1);
        QCOMPARE(CategoryList->Count(), 1);
        QCOMPARE(CategoryList->CategoryAt(0)->ParentID, -1);
        // The mark taken off in the dialog follows Roses through both moves and is stored for the
        // right category, though its row changed from 2 to 0.
        QVERIFY(!CategoryList->CategoryAt(0)->Shown);
    }

    void deletingASubCategoryMovesItsItemsUp() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        TToDoItem* item = AddItem(0, 1);
        QString question;
        OnModal([&](QWidget* d) {
            ClickEntry(Manager(d), 1);
            Settle();
            ConfirmThroughButton(d, Manager(d)->Controls().BtnDel, true, &question);
            PressKey(d, Qt::Key_Return);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        // 0 is the ID of Home, the parent. Only the deletion of a top-level category sends its
        // items to -1.
        QCOMPARE(item->CategoryID, 0);
    }

    void shownStatesAreTakenHoweverTheDialogCloses() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(1).Name("Home").Shown(false).AddTo(*CategoryList);
        // The ID is far from the row, so a mix-up of the two shows: this entry is row 2 in the
        // dialog but 300 in the returned set.
        Category().Id(300).Name("Big").Shown(false).AddTo(*CategoryList);
        Settings->ShowUncateged = false;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            m->EntryOf(0)->setCheckState(0, Qt::Unchecked);
            m->EntryOf(2)->setCheckState(0, Qt::Checked);
            m->Controls().ChkShowUncateged->setChecked(true);
            d->close(); // the close box
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QVERIFY(!CategoryList->CategoryAt(0)->Shown);
        QVERIFY(!CategoryList->CategoryAt(1)->Shown);
        QVERIFY(CategoryList->CategoryAt(2)->Shown);
        QVERIFY(Settings->ShowUncateged);
        // Work was hidden and Home stayed hidden, so only the category that went from hidden to
        // shown is in the set.
        QCOMPARE(shownAgain, (TCategoryIdSet{300}));

        OnModal([&](QWidget* d) {
            QTest::mouseClick(Manager(d)->Controls().BtnShowAll, Qt::LeftButton);
            PressKey(d, Qt::Key_Escape);
        });
        ShowCategoryDialog(shownAgain);
        // Work and Home were hidden after the first round. Big was shown already and so is not
        // reported again.
        QCOMPARE(shownAgain, (TCategoryIdSet{0, 1}));
        OnModal([&](QWidget* d) {
            QTest::mouseClick(Manager(d)->Controls().BtnHideAll, Qt::LeftButton);
            Manager(d)->Controls().ChkShowUncateged->setChecked(false);
            PressKey(d, Qt::Key_Return);
        });
        ShowCategoryDialog(shownAgain);
        // The set is the one used above, so it must be emptied on each call: 0 and 1 from the
        // round before may not stay in it.
        QVERIFY(shownAgain.empty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!CategoryList->CategoryAt(i)->Shown);
        QVERIFY(!Settings->ShowUncateged);
    }

    void categoryButtonAppendsItemsOfCategoriesShownAgain() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(300).Name("Big").Shown(false).AddTo(*CategoryList);
        // Items 0 and 2 belong to the hidden Big, items 1 and 3 to Work.
        for (auto [id, category] : {std::pair{0, 300}, {1, 0}, {2, 300}, {3, 0}})
            AddItem(id, category);
        Settings->CurListIDs = {"3", "1"};
        auto window = MakeMain();
        QVERIFY(window->SpdBtnCateg->isEnabled());
        OnModal([&](QWidget* d) {
            Manager(d)->EntryOf(0)->setCheckState(0, Qt::Unchecked);
            Manager(d)->EntryOf(1)->setCheckState(0, Qt::Checked);
            d->close();
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        // Hiding Work removes 3 and 1 from the current list, and showing Big appends 0 and 2,
        // which were not in it when the window opened.
        QCOMPARE(CurIDs(*window), (std::vector<int>{0, 2}));
        QCOMPARE(window->PnlItems->Count(), 2);
        QCOMPARE(window->PnlItems->ItemID(0), 0);
        QCOMPARE(window->PnlItems->ItemID(1), 2);
    }

    void closingWithoutAChangeKeepsTheViewAndRenamesShowAtOnce() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        // With both lines switched off, the category is the only line left on a panel, which the
        // last check relies on.
        Settings->DeadlineShow = false;
        Settings->DueDaysShow = false;
        for (int id = 0; id < 30; ++id)
            AddItem(id, 0);
        for (int id = 0; id < 30; ++id)
            Settings->CurListIDs.push_back(std::to_string(id));
        auto window = MakeMain();
        for (int i = 0; i < 5; ++i)
            window->PnlItems->Scroll(false);
        const int scrolled = window->PnlItems->ScrollTop();
        // The top is negative once the list is scrolled down. This makes sure the 30 items really
        // overflow, since an unscrolled view would pass the later check for nothing.
        QVERIFY(scrolled < 0);
        // Kept to compare the address later: the same object means that the panels were not
        // rebuilt.
        const TItemPanel* first = window->PnlItems->Panel(0);
        OnModal([&](QWidget* d) {
            ClickEntry(Manager(d), 0);
            Settle();
            InputThroughButton(d, Manager(d)->Controls().BtnRen, QStringLiteral("Office"));
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QCOMPARE(window->PnlItems->ScrollTop(), scrolled);
        QCOMPARE(window->PnlItems->Panel(0), first);
        // The kept panel shows the new name, so a rename has to refresh the text in place without
        // a rebuild.
        QCOMPARE(window->PnlItems->PanelLines(0), (std::vector<std::string>{"Category: Office"}));
    }

    void uncategedItemsAreRemovedButNeverBroughtIn() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        AddItem(0, -1);
        AddItem(1, 0);
        AddItem(2, 77); // names no category: counts as none
        Settings->ShowUncateged = false;
        Settings->CurListIDs = {"1"};
        auto window = MakeMain();
        OnModal([&](QWidget* d) {
            Manager(d)->Controls().ChkShowUncateged->setChecked(true);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QVERIFY(Settings->ShowUncateged);
        // Items 0 and 2 have no category and would now be allowed, but switching the setting on
        // does not add them. Only categories shown again bring items in.
        QCOMPARE(CurIDs(*window), (std::vector<int>{1}));

        Settings->ShowUncateged = true;
        Settings->CurListIDs.clear();
        // Destroyed before CurListIDs is filled again. Assigning alone would build the second
        // window while the first is still alive.
        window.reset();
        Settings->CurListIDs = {"2", "1", "0"};
        window = MakeMain();
        OnModal([&](QWidget* d) {
            Manager(d)->Controls().ChkShowUncateged->setChecked(false);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        // Both kinds go: item 0 with category -1 and item 2, whose category 77 does not exist.
        QCOMPARE(CurIDs(*window), (std::vector<int>{1}));
        QCOMPARE(window->PnlItems->Count(), 1);
    }

    void aHiddenParentHidesWhatIsBelowAndMarksShowWhatIsHiddenBelow() {
        // Home > Garden > Roses, Home > Kitchen, Work; an item in each.
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        Category().Id(2).Name("Roses").Parent(1).AddTo(*CategoryList);
        Category().Id(3).Name("Kitchen").Parent(0).AddTo(*CategoryList);
        Category().Id(4).Name("Work").AddTo(*CategoryList);
        // Item and category share their number, so an ID in the current list also names the
        // category it came from.
        for (int id = 0; id < 5; ++id) {
            AddItem(id, id);
            Settings->CurListIDs.push_back(std::to_string(id));
        }
        auto window = MakeMain();
        QCOMPARE(CurIDs(*window), (std::vector<int>{0, 1, 2, 3, 4}));
        struct TStep {
            int Category;
            Qt::CheckState Set;
            const char* Marks; // Home, Garden, Roses, Kitchen, Work
        };
        // The steps build on each other in one open dialog, so each string shows the marks after
        // all steps so far. A parent that is shown turns partly checked when something below it is
        // hidden; a hidden parent is plainly unchecked.
        const TStep steps[] = {
            {2, Qt::Unchecked, "~~011"}, // Roses hidden: its parents partly checked
            {2, Qt::Checked, "11111"},
            {1, Qt::Unchecked, "~0111"}, // Garden hidden; Roses keeps its own mark
            {0, Qt::Unchecked, "00111"}, // partly checked Home unticked: all below hidden
        };
        QStringList marks;
        bool greyedBelowHidden = false;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            for (const TStep& step : steps) {
                // The click selects the entry and may already toggle it, depending on where its
                // centre lies. The key is therefore pressed only if the mark is not yet the wanted
                // one, as a second toggle would undo the first.
                QTest::mouseClick(
                    m->Controls().BoxCateg->viewport(), Qt::LeftButton, {},
                    m->Controls().BoxCateg->visualItemRect(m->EntryOf(step.Category)).center());
                // Space on the selected entry toggles it as a click on its box does.
                if (m->EntryOf(step.Category)->checkState(0) != step.Set)
                    QTest::keyClick(m->Controls().BoxCateg, Qt::Key_Space);
                marks << Marks(m);
            }
            // Kitchen and Work are both checked, but Kitchen lies below the hidden Home, so it is
            // drawn in another colour to tell that its own mark has no effect now.
            greyedBelowHidden = m->EntryOf(3)->foreground(0) != m->EntryOf(4)->foreground(0);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QStringList expected;
        for (const TStep& step : steps)
            expected << QString::fromLatin1(step.Marks);
        QCOMPARE(marks, expected);
        QVERIFY(greyedBelowHidden);
        // Own marks are stored; Home hides Garden, Roses and Kitchen's items too.
        QVERIFY(!CategoryList->CategoryAt(0)->Shown && CategoryList->CategoryAt(3)->Shown);
        // Kitchen and Roses are checked themselves, yet their items are gone, because a category
        // counts as shown only if all its parents are too.
        QCOMPARE(CurIDs(*window), (std::vector<int>{4}));

        // Shown again, Home brings back its own items and those of what is shown below it.
        OnModal([&](QWidget* d) {
            Manager(d)->EntryOf(0)->setCheckState(0, Qt::Checked);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QCOMPARE(CurIDs(*window), (std::vector<int>{4, 0, 3})); // Roses stays hidden by Garden

        // Moved out from under hidden Garden, Roses shows its items.
        OnModal([&](QWidget* d) {
            ClickEntry(Manager(d), 2);
            // -1 stands for the top level. The move changes no mark, but Roses can be seen from
            // now on, so its item comes in.
            Manager(d)->MoveSelectedTo(-1);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        // What is brought back goes to the end, so the order tells the story: 4 was never away, 0
        // and 3 came with Home, and 2 came last.
        QCOMPARE(CurIDs(*window), (std::vector<int>{4, 0, 3, 2}));
    }

    void aSubCategoryIsAddedUnderTheSelectedOne() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).Shown(false).AddTo(*CategoryList);
        Category().Id(2).Name("Work").AddTo(*CategoryList);
        QStringList afterSub, afterTop;
        QString refused;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            ClickEntry(m, 1);
            Settle();
            // Work is at the top level and not beside the new entry, so a name has to be unique in
            // the whole tree and not just among its siblings.
            InputThroughButton(d, m->Controls().BtnAddSub, QStringLiteral("work"), &refused);
            InputThroughButton(d, m->Controls().BtnAddSub, QStringLiteral("Roses"));
            afterSub = Entries(m);
            QVERIFY(m->EntryOf(3)->isSelected());
            // Roses is selected at this point, and the plain Add button still puts the new
            // category at the top level.
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("Calls"));
            afterTop = Entries(m);
            PressKey(d, Qt::Key_Return);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(refused, QStringLiteral("A category with the name \"work\" already exists."));
        QCOMPARE(afterSub, (QStringList{"Home", "Home > Garden", "Home > Garden > Roses", "Work"}));
        QCOMPARE(afterTop,
                 (QStringList{"Home", "Home > Garden", "Home > Garden > Roses", "Work", "Calls"}));
        QCOMPARE(CategoryList->CategoryAt(3)->ParentID, 1);
        QCOMPARE(CategoryList->CategoryAt(4)->ParentID, -1);
        // Shown by its own mark, though hidden Garden hides it still.
        QVERIFY(CategoryList->CategoryAt(3)->Shown);
        // Roses, with ID 3, is missing because Garden hides it. Only Calls became visible.
        QCOMPARE(shownAgain, TCategoryIdSet{4});
    }

    void categoriesMoveByTheMenuAndByDragAndDrop() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        Category().Id(2).Name("Work").AddTo(*CategoryList);
        QStringList targetsOfWork, targetsOfHome, afterMenu, afterDropOn, afterDropBeside,
            afterRefused;
        // Fills the menu for the current selection and lists its targets without the separators.
        // Disabled ones are kept and marked, as the tests tell an offered target from one that is
        // there but can't be chosen.
        const auto targets = [](TFrmCategory* m) {
            m->FillMoveMenu();
            QStringList texts;
            for (QAction* action : m->Controls().BtnMove->menu()->actions())
                if (!action->isSeparator())
                    texts << action->text() + (action->isEnabled() ? "" : " (off)");
            return texts;
        };
        // Works on the actions of the last fill, so targets has to be called first for the same
        // selection.
        const auto trigger = [](TFrmCategory* m, const QString& text) {
            for (QAction* action : m->Controls().BtnMove->menu()->actions())
                if (action->text() == text)
                    action->trigger();
        };
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            QTreeWidget* tree = m->Controls().BoxCateg;
            ClickEntry(m, 2);
            targetsOfWork = targets(m);
            trigger(m, QStringLiteral("Home > Garden"));
            afterMenu = Entries(m);
            ClickEntry(m, 0);
            targetsOfHome = targets(m);
            // Work dragged into the middle of Home goes under it...
            ClickEntry(m, 2);
            m->Controls().BoxCateg->DropAt(tree->visualItemRect(m->EntryOf(0)).center());
            afterDropOn = Entries(m);
            // ...onto the top edge of Home, beside it, at the top level.
            m->Controls().BoxCateg->DropAt(tree->visualItemRect(m->EntryOf(0)).topLeft() +
                                           QPoint(30, 1));
            // Rows 0, 1 and 2 stay Home, Garden and Work through all the moves, since a move only
            // changes the parent. That is why the same numbers can be used after each drop.
            afterDropBeside = Entries(m);
            // Home dropped on its own sub-category stays where it is.
            ClickEntry(m, 0);
            m->Controls().BoxCateg->DropAt(tree->visualItemRect(m->EntryOf(1)).center());
            afterRefused = Entries(m);
            PressKey(d, Qt::Key_Return);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(targetsOfWork, (QStringList{"Top level (off)", "Home", "Home > Garden"}));
        QCOMPARE(afterMenu, (QStringList{"Home", "Home > Garden", "Home > Garden > Work"}));
        // Work lies below Garden by now, so every other category is below Home and none can take
        // it without a circle. The top level is off because Home is there already.
        QCOMPARE(targetsOfHome, (QStringList{"Top level (off)"}));
        QCOMPARE(afterDropOn, (QStringList{"Home", "Home > Garden", "Home > Work"}));
        // Work was dropped at the upper edge of Home but is listed after it: the drop sets the
        // level, and the order within it still comes from the list.
        QCOMPARE(afterDropBeside, (QStringList{"Home", "Home > Garden", "Work"}));
        QCOMPARE(afterRefused, afterDropBeside);
        QCOMPARE(CategoryList->CategoryAt(2)->ParentID, -1);
        QCOMPARE(CategoryList->CategoryAt(0)->ParentID, -1);
    }

    void noTextIsClipped() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).Shown(false).AddTo(*CategoryList);
        ForEachFontScale([&] {
            TFrmCategory dialog;
            // The dialog is made directly here, so its tree has to be filled by hand before it is
            // shown and measured.
            dialog.LoadCategories();
            dialog.show();
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            QVERIFY(dialog.width() >= 344 && dialog.height() >= 359);
            // Lower limits that hold at each font scale: larger text may make the tree and the
            // dialog grow but never shrink below these sizes.
            QVERIFY(dialog.Controls().BoxCateg->width() >= 185 &&
                    dialog.Controls().BoxCateg->height() >= 193);
            QVERIFY(dialog.Controls().BoxCateg->visualItemRect(dialog.EntryOf(1)).height() >= 18);
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        });
    }
};

QTEST_MAIN(TestCategory)
#include "Test_Category.moc"
