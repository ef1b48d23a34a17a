#include "common/Common.h"
#include "forms/Form_Main.h"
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

TToDoItem* AddItem(int id, const char* title, int dueIn, int priority = 50) {
    return Item()
        .Id(id)
        .Title(title)
        .Priority(priority)
        .Deadline(Monday + dueIn + 0.5)
        .AddTo(*ToDoList);
}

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

QAction* Entry(QMenu* menu, const char* caption) {
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String(caption))
            return action;
    return nullptr;
}

} // namespace

class TestFormMainFilters : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Monday + 0.5};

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
        QAction* action = Entry(menu, caption);
        QVERIFY2(action, caption);
        QVERIFY2(action->isEnabled(), caption);
        action->trigger();
    }

private slots:
    void init() {
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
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
        QCOMPARE(captions, QStringList({"Show All Items", "Show Overdue Items",
                                        "Show Items with No Deadline", "Highlighted Items Only",
                                        "-", "Due by Today", "Due by Tomorrow", "Due by This Week",
                                        "Due by Next Week", "Due by ...", "-", "Find..."}));
        QCOMPARE(codes.mid(0, 6), QList<int>({10000, 10001, 10002, 10003, 0, 1}));
        for (QAction* action : form->PopFilter->actions())
            QVERIFY(action->isEnabled());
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
        for (int d : {-4, -1, 0, 1, 6, 7, 13, 14})
            AddItem(100 + d, "Due", d);
        AddItem(50, "In a hidden category", 0)->CategoryID = 1;
        TToDoItem* open = AddItem(60, "No deadline", 0);
        open->HasDeadline = false;
        open->Highlight = true;
        auto form = Make();
        QCOMPARE(form->PnlItems->Count(), 0);

        Choose(form->PopFilter, "Show All Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99, 100, 101, 106, 107, 113, 114, 60}));
        Choose(form->PopFilter, "Show Overdue Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({96, 99}));
        Choose(form->PopFilter, "Show Items with No Deadline");
        QCOMPARE(PanelIDs(*form), std::vector<int>({60}));
        Choose(form->PopFilter, "Highlighted Items Only");
        QCOMPARE(PanelIDs(*form), std::vector<int>({60}));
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
        Choose(form->PopFilter, "Due by This Week");
        QCOMPARE(form->PopDueByThisWeek->data().toInt(), 0);
        QCOMPARE(PanelIDs(*form), std::vector<int>({106}));
        Choose(form->PopFilter, "Due by Next Week");
        QCOMPARE(form->PopDueByNextWeek->data().toInt(), 7);
        QCOMPARE(PanelIDs(*form), std::vector<int>({106, 107, 113}));

        // A filter that nothing passes leaves the column empty, without a word.
        Settings->ShowUncateged = false;
        Choose(form->PopFilter, "Show All Items");
        QCOMPARE(PanelIDs(*form), std::vector<int>({}));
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
        answer = -1;
        form->PopFilterDueByClick();
        QCOMPARE(PanelIDs(*form), std::vector<int>({95, 97, 98, 99}));
        answer = -3;
        form->PopFilterDueByClick();
        QCOMPARE(PanelIDs(*form), std::vector<int>({95, 97}));
        QCOMPARE(form->PopFilterDueBy->data().toInt(), -3);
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
