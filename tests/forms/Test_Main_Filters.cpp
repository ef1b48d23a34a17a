#include "common/Common.h"
#include "common/Options.h"
#include "forms/Form_Main.h"
#include "model/ListFilter.h"
#include "platform/AutoStart.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// 13 May 2024 was a Monday; the clock stands at noon.
const double Monday = EncodeDate(2024, 5, 13);

// The deadline is at noon, dueIn days from Monday: -1 gives noon the day before, 0 exactly the
// time on the test clock. Several tests use 100 + dueIn as the ID, so 96 is four days overdue and
// 107 is due in a week.
TToDoItem* AddItem(int id, const char* title, int dueIn, int priority = 50) {
    return Item()
        .Id(id)
        .Title(title)
        .Priority(priority)
        .Deadline(Monday + dueIn + 0.5)
        .AddTo(*ToDoList);
}

// Reads from the top down, so a comparison checks the order as well as the choice of items.
std::vector<int> PanelIDs(const TFrmMain& form) {
    std::vector<int> ids;
    for (int i = 0; i < form.PnlItems->Count(); ++i)
        ids.push_back(form.PnlItems->ItemID(i));
    return ids;
}

std::vector<int> ListIDs(const TToDoList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.ItemAt(i)->ID);
    return ids;
}

// Looks for the exact caption, dots included, among the menu's own entries and not those of
// submenus. Returns nullptr when there is none, which Choose turns into a failed check.
QAction* Entry(QMenu* menu, const char* caption) {
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String(caption))
            return action;
    return nullptr;
}

} // namespace

// Qt Test runs init before and cleanup after each of the other slots. The form is a local of the
// test, so it is gone before cleanup destroys the data it works on.
class TestFormMainFilters : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Monday + 0.5};

    // The services must be set before the form is constructed. They are plain pointers to members
    // of this object, which outlive the form, and moving FClock later changes the time for a form
    // already made. EnsureMenus lets tests look up entries without opening a menu.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->EnsureMenus();
        return form;
    }

    // Chooses an entry of a menu, which must be enabled.
    static void Choose(QMenu* menu, const char* caption) {
        // A failed check marks the test as failed but returns only from this helper; the calling
        // test goes on.
        QAction* action = Entry(menu, caption);
        QVERIFY2(action, caption);
        QVERIFY2(action->isEnabled(), caption);
        action->trigger();
    }

private slots:
    void init() {
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        // A form made with this flag on opens the tour as a modal dialog, which these tests do not
        // expect.
        Settings->FirstTimeRun = false;
        Settings->AutoHighlight = false;
        FClock.Set(Monday + 0.5);
    }

    void cleanup() { FData.reset(); }

    void menusCarryTheirCodesAndKeys() {
        auto form = Make();
        QStringList captions;
        QList<int> codes;
        for (QAction* action : form->PopFilter->actions()) {
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->isSeparator())
                codes << action->data().toInt();
        }
        QCOMPARE(captions,
                 QStringList({"Show All Items", "Show Overdue Items", "Show Items with No Deadline",
                              "Highlighted Items Only", "-", "Due by Today", "Due by Tomorrow",
                              "Due by This Week", "Due by Next Week", "Due by ...", "-",
                              "Hide Completed Items", "-", "Find..."}));
        // Codes from 10000 up belong to the fixed filters, small ones are days from today: 0
        // today, 1 tomorrow. The comparison stops after six because the week codes depend on the
        // day of the click; the filter test checks them.
        QCOMPARE(codes.mid(0, 6), QList<int>({10000, 10001, 10002, 10003, 0, 1}));
        for (QAction* action : form->PopFilter->actions())
            QVERIFY(action->isEnabled());
        QVERIFY(form->PopHideCompleted->isCheckable());
        QCOMPARE(form->PopFilterDueBy->text(), QStringLiteral("Due by ..."));

        QStringList sortCaptions;
        for (QAction* action : form->PopSort->actions()) {
            sortCaptions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            QVERIFY(action->isEnabled());
        }
        QCOMPARE(sortCaptions,
                 QStringList({"Sort by Priority", "Sort by Deadline", "Sort by Progress",
                              "Sort by Item Title", "Sort by Category", "Sort by Date of Creation",
                              "Sort by Date of Edition", "-", "Reverse Order"}));
        for (int key = 0; key < 7; ++key)
            QCOMPARE(form->PopSort->actions()[key]->data().toInt(), key);
        QCOMPARE(form->PopSortReverse, form->PopSort->actions().last());
    }

    void filtersReplaceTheShownItems() {
        Category().Id(1).Name("Hidden").Shown(false).AddTo(*CategoryList);
        // The offsets lie on both sides of each limit: -1 and 0 for overdue, 6 and 7 for the end
        // of this week, 13 and 14 for the end of next week.
        for (int d : {-4, -1, 0, 1, 6, 7, 13, 14})
            AddItem(100 + d, "Due", d);
        AddItem(50, "In a hidden category", 0)->CategoryID = 1;
        TToDoItem* open = AddItem(60, "No deadline", 0);
        open->HasDeadline = false;
        open->Highlight = true;
        auto form = Make();
        // No stored list: every item of the shown categories.
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99, 100, 101, 106, 107, 113, 114, 60}));

        // Item 100 is due at exactly the time on the clock and does not count as overdue.
        Choose(form->PopFilter, "Show Overdue Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99}));
        Choose(form->PopFilter, "Show All Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99, 100, 101, 106, 107, 113, 114, 60}));
        Choose(form->PopFilter, "Show Overdue Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99}));
        Choose(form->PopFilter, "Show Items with No Deadline");
        QCOMPARE(PanelIDs(*form), std::vector<int>({60}));
        Choose(form->PopFilter, "Highlighted Items Only");
        QCOMPARE(PanelIDs(*form), std::vector<int>({60}));
        // The due filters have a lower limit too: the overdue 96 and 99 stay out.
        Choose(form->PopFilter, "Due by Today");
        QCOMPARE(PanelIDs(*form), std::vector<int>({100}));
        Choose(form->PopFilter, "Due by Tomorrow");
        QCOMPARE(PanelIDs(*form), std::vector<int>({100, 101}));
        Choose(form->PopFilter, "Due by This Week");
        QCOMPARE(form->PopDueByThisWeek->data().toInt(), 6);
        QCOMPARE(PanelIDs(*form), std::vector<int>({100, 101, 106}));
        Choose(form->PopFilter, "Due by Next Week");
        QCOMPARE(PanelIDs(*form), std::vector<int>({100, 101, 106, 107, 113}));
        QCOMPARE(ListIDs(*form->CurList), PanelIDs(*form));

        // A Sunday: the codes follow the day of the click.
        FClock.Set(Monday + 6.25);
        // It is six in the morning on the last day of the week, so the code is 0 and 106, due at
        // noon, is left; 100 and 101 are now overdue. Next week ends in 7 days, again with item
        // 113.
        Choose(form->PopFilter, "Due by This Week");
        QCOMPARE(form->PopDueByThisWeek->data().toInt(), 0);
        QCOMPARE(PanelIDs(*form), std::vector<int>({106}));
        Choose(form->PopFilter, "Due by Next Week");
        QCOMPARE(form->PopDueByNextWeek->data().toInt(), 7);
        QCOMPARE(PanelIDs(*form), std::vector<int>({106, 107, 113}));

        Settings->ShowUncateged = false;
        Choose(form->PopFilter, "Show All Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({}));
    }

    // A list file brought into a new data folder has no stored current list;
    // an empty one stored after a filter matched nothing stays empty.
    void startShowsEveryItemOnlyWhenNoListWasStored() {
        // An invalid storedFilter leaves the option unset, which is what tells the first two cases
        // apart: both have an empty list, but the first shows 1 and 3 and the second shows
        // nothing.
        struct Case {
            const char* what;
            QVariant storedFilter; // in options.ini; invalid for none
            std::vector<std::string> stored;
            std::vector<int> shown;
        } cases[] = {
            {"nothing stored", {}, {}, {1, 3}},
            {"an empty list after a filter", FilterOverdue, {}, {}},
            {"a list", FilterAllItems, {"3"}, {3}},
            {"a list without a filter", {}, {"1"}, {1}},
        };
        for (const Case& c : cases) {
            // Without this reset the new object would be constructed while the old one still
            // exists, and the old one destroyed after it.
            FData.reset();
            FData = std::make_unique<TGlobalData>();
            Settings->FirstTimeRun = false;
            Category().Id(2).Name("Hidden").Shown(false).AddTo(*CategoryList);
            AddItem(1, "One", 3);
            AddItem(2, "Hidden", 3)->CategoryID = 2;
            AddItem(3, "Three", 5);
            if (c.storedFilter.isValid())
                Options->SetValue(QStringLiteral("List/Filter"), c.storedFilter);
            Settings->CurListIDs = c.stored;
            auto form = Make();
            QVERIFY2(PanelIDs(*form) == c.shown, c.what);
        }
    }

    void hideCompletedLeavesOutFinishedItemsAndIsKept() {
        // Items 1 and 2 are overdue, 2 and 3 are finished. Filter and toggle together leave 1, the
        // filter alone 1 and 2.
        AddItem(1, "Open", -2);
        AddItem(2, "Done", -1)->Progress = 100;
        AddItem(3, "Done later", 4)->Progress = 100;
        auto form = Make();
        QCOMPARE(PanelIDs(*form), std::vector<int>({1, 2, 3}));
        Choose(form->PopFilter, "Hide Completed Items");
        QVERIFY(form->PopHideCompleted->isChecked());
        QCOMPARE(PanelIDs(*form), std::vector<int>({1}));
        // Every filter leaves them out while the toggle is on.
        Choose(form->PopFilter, "Show Overdue Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({1}));
        QCOMPARE(Options->Value(QStringLiteral("List/HideCompleted")).toBool(), true);
        QCOMPARE(Options->Value(QStringLiteral("List/Filter")).toInt(), FilterOverdue);

        // A new start keeps the toggle.
        form.reset();
        FData->Restart();
        Settings->FirstTimeRun = false;
        form = Make();
        QVERIFY(form->PopHideCompleted->isChecked());
        QCOMPARE(form->FilterCode(), FilterOverdue);
        QCOMPARE(PanelIDs(*form), std::vector<int>({1}));
        // Brings back 2 but not 3, because the restored overdue filter still applies.
        Choose(form->PopFilter, "Hide Completed Items");
        QVERIFY(!form->HideCompleted());
        QCOMPARE(PanelIDs(*form), std::vector<int>({1, 2}));
    }

    void anEmptyColumnSaysWhyAndItsLinkShowsEveryItem() {
        AddItem(1, "Later", 5);
        AddItem(2, "Much later", 9);
        auto form = Make();
        form->show();
        QVERIFY(form->LblEmpty->isHidden());
        QVERIFY(form->LblCount->isHidden()); // all items, nothing left out

        form->AskDueByDays = [](int& days) {
            days = -1000; // what letters in the box give
            return true;
        };
        // Negative days ask for items overdue by at least that many. Both items are due later, so
        // -1000 matches none, and the texts give the number without its sign.
        form->PopFilterDueByClick();
        QCOMPARE(form->PnlItems->Count(), 0);
        QVERIFY(form->LblEmpty->isVisible());
        QVERIFY(form->LblEmpty->text().startsWith("No items are overdue by 1000 days or more"));
        QCOMPARE(form->LblCount->text(), QString::fromUtf8("0 of 2 \u00b7 Overdue by 1000 days"));
        QVERIFY(form->LblEmpty->geometry().intersects(form->PnlItems->geometry()));

        emit form->LblEmpty->linkActivated(QStringLiteral("all"));
        QCOMPARE(PanelIDs(*form), std::vector<int>({1, 2}));
        QCOMPARE(form->FilterCode(), FilterAllItems);
        QVERIFY(form->LblEmpty->isHidden());

        Choose(form->PopFilter, "Due by Today");
        QCOMPARE(form->LblCount->text(), QString::fromUtf8("0 of 2 \u00b7 Due by today"));
        // Items of hidden categories: the count says how many are left out.
        Category().Id(4).Name("Away").Shown(false).AddTo(*CategoryList);
        ToDoList->ItemAt(0)->CategoryID = 4;
        Choose(form->PopFilter, "Show All Items");
        QVERIFY(form->LblCount->isVisible());
        QCOMPARE(form->LblCount->text(), QStringLiteral("1 of 2"));
        // The count line takes its room above the column.
        QVERIFY(form->LblCount->geometry().bottom() < form->PnlItems->y());
        ToDoList->ItemAt(1)->CategoryID = 4;
        Choose(form->PopFilter, "Show All Items");
        QVERIFY(form->LblEmpty->text().startsWith("All items are in hidden categories"));
    }

    void dueByTakesTheDialogsDaysAndCancelChangesNothing() {
        for (int d : {-5, -3, -2, -1, 0, 2, 4})
            AddItem(100 + d, "Due", d);
        auto form = Make();
        int answer = 0;
        bool confirm = true;
        int asked = 0;
        form->AskDueByDays = [&](int& days) {
            ++asked;
            days = answer;
            return confirm;
        };
        form->PopFilterDueByClick();
        QCOMPARE(PanelIDs(*form), std::vector<int>({100}));
        // From here the days are negative: -1 takes in all four overdue items, -3 drops 98 and 99.
        // The 0 before gave today's item alone, without the overdue ones.
        answer = -1;
        form->PopFilterDueByClick();
        QCOMPARE(PanelIDs(*form), std::vector<int>({95, 97, 98, 99}));
        answer = -3;
        form->PopFilterDueByClick();
        QCOMPARE(PanelIDs(*form), std::vector<int>({95, 97}));
        QCOMPARE(form->PopFilterDueBy->data().toInt(), -3);
        // The days are filled in although the question is cancelled, so the unchanged list and
        // code show that the returned false decides, not the number.
        answer = 1000;
        confirm = false;
        form->PopFilterDueByClick();
        QCOMPARE(asked, 4);
        QCOMPARE(PanelIDs(*form), std::vector<int>({95, 97}));
        QCOMPARE(form->PopFilterDueBy->data().toInt(), -3);
    }

    void dueByAsksWithItsDialog() {
        for (int d : {-2, 0, 1, 5})
            AddItem(100 + d, "Due", d);
        auto form = Make();
        form->EnsureMenus();
        // Must be registered first, since trigger returns only after the modal dialog has closed.
        OnModal([](QWidget* dialog) {
            QLineEdit* edit =
                dialog->findChild<QSpinBox*>(QStringLiteral("SpinDue"))->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("1"));
            PressKey(dialog, Qt::Key_Return);
        });
        form->PopFilterDueBy->trigger();
        QCOMPARE(PanelIDs(*form), std::vector<int>({100, 101}));
        QCOMPARE(ForcedCloses, 0);
    }

    void sortingReordersTheColumnAndTheWholeList() {
        const int priorities[] = {20, 80, 50, 80, 10};
        for (int i = 0; i < 5; ++i)
            AddItem(i, "Item", i, priorities[i]);
        AddItem(5, "Not shown", 9, 100);
        Settings->CurListIDs = {"0", "1", "3", "4"};
        auto form = Make();
        QCOMPARE(PanelIDs(*form), std::vector<int>({0, 1, 3, 4}));

        Choose(form->PopSort, "Sort by Priority");
        QCOMPARE(PanelIDs(*form), std::vector<int>({1, 3, 0, 4}));
        // The tie between 1 and 3 is turned around as well. The shown items hold places 0, 1, 3
        // and 4 of the whole list and fill them as 4, 0, 3, 1, while 2 and 5 stay where they are.
        Choose(form->PopSort, "Reverse Order");
        QCOMPARE(PanelIDs(*form), std::vector<int>({4, 0, 3, 1}));
        // The shown items moved among their own places of the whole list.
        QCOMPARE(ListIDs(*ToDoList), std::vector<int>({4, 0, 2, 3, 1, 5}));
        Choose(form->PopFilter, "Show All Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({4, 0, 2, 3, 1, 5}));
        Choose(form->PopSort, "Sort by Deadline");
        QCOMPARE(PanelIDs(*form), std::vector<int>({0, 1, 2, 3, 4, 5}));

        // The column is rebuilt even when the order stays: it starts at the top.
        for (int i = 6; i < 30; ++i)
            AddItem(i, "Filler", 20);
        Choose(form->PopFilter, "Show All Items");
        QVERIFY(form->PnlItems->Scroll(false));
        Choose(form->PopSort, "Sort by Deadline");
        QCOMPARE(form->PnlItems->ScrollTop(), 0);
        QCOMPARE(form->PnlItems->Count(), 30);
    }
};

QTEST_MAIN(TestFormMainFilters)
#include "Test_Main_Filters.moc"
