#include "common/Common.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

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
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Selects entry `row` with the mouse.
void ClickEntry(QListWidget* box, int row) {
    const QRect rect = box->visualItemRect(box->item(row));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
}

QStringList Entries(const TFrmCategory* dialog) {
    QStringList texts;
    for (int i = 0; i < dialog->Controls().BoxCateg->count(); ++i)
        texts << dialog->Controls().BoxCateg->item(i)->text();
    return texts;
}

// Types `text` into the input dialog that `button` opens over `dialog` and
// presses OK. With `refusal`, a refusing message box is expected: it is
// answered with OK, its text kept in `refusal`, and the input dialog cancelled.
void InputThroughButton(QWidget* dialog, QPushButton* button, const QString& text,
                        QString* refusal = nullptr) {
    OnModal(
        [=](QWidget* input) {
            qobject_cast<TFrmInput*>(input)->Controls().EdtInput->setText(text);
            if (refusal)
                OnModal(
                    [=](QWidget* box) {
                        if (auto* msg = qobject_cast<TFrmMsg*>(box))
                            *refusal = msg->Controls().LblText->text();
                        PressKey(box, Qt::Key_Return);
                    },
                    input);
            QPointer<QWidget> open(input);
            PressKey(input, Qt::Key_Return);
            if (open && open->isVisible())
                PressKey(input, Qt::Key_Escape);
        },
        dialog);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the confirmation that `button` opens over `dialog`.
void ConfirmThroughButton(QWidget* dialog, QPushButton* button, bool yes, QString* question) {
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
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{46000.5};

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
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void buttonsFollowTheEntriesAndTheSelection() {
        struct TState {
            bool Ren, Del, ShowAll, HideAll;
            bool operator==(const TState& o) const {
                return Ren == o.Ren && Del == o.Del && ShowAll == o.ShowAll && HideAll == o.HideAll;
            }
        };
        auto state = [](TFrmCategory* d) {
            Settle();
            return TState{d->Controls().BtnRen->isEnabled(), d->Controls().BtnDel->isEnabled(),
                          d->Controls().BtnShowAll->isEnabled(),
                          d->Controls().BtnHideAll->isEnabled()};
        };
        TState empty{}, listed{}, selected{}, deselected{};
        TCategoryIdSet shownAgain;
        OnModal([&](QWidget* d) {
            empty = state(Manager(d));
            PressKey(d, Qt::Key_Return);
        });
        ShowCategoryDialog(shownAgain);
        QVERIFY((empty == TState{false, false, false, false}));

        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(1).Name("Home").Shown(false).AddTo(*CategoryList);
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            listed = state(m);
            ClickEntry(m->Controls().BoxCateg, 1);
            selected = state(m);
            QTest::mouseClick(
                m->Controls().BoxCateg->viewport(), Qt::LeftButton, Qt::ControlModifier,
                m->Controls().BoxCateg->visualItemRect(m->Controls().BoxCateg->item(1)).center());
            deselected = state(m);
            QTest::mouseClick(m->Controls().BitBtn1, Qt::LeftButton);
        });
        ShowCategoryDialog(shownAgain);
        QVERIFY((listed == TState{false, false, true, true}));
        QVERIFY((selected == TState{true, true, true, true}));
        QVERIFY((deselected == TState{false, false, true, true}));
    }

    void entriesShowTheNestingInListOrder() {
        Category().Id(2).Name("Roses").Parent(1).AddTo(*CategoryList);
        Category().Id(0).Name("Home").Shown(false).AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        Category().Id(3).Name("Lost").Parent(9).AddTo(*CategoryList);
        QStringList texts;
        QList<bool> checks;
        OnModal([&](QWidget* d) {
            texts = Entries(Manager(d));
            for (int i = 0; i < Manager(d)->Controls().BoxCateg->count(); ++i)
                checks << (Manager(d)->Controls().BoxCateg->item(i)->checkState() == Qt::Checked);
            PressKey(d, Qt::Key_Escape);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(texts, (QStringList{"Home > Garden > Roses", "Home", "Home > Garden", "Lost"}));
        QCOMPARE(checks, (QList<bool>{true, false, true, true}));
    }

    void addRefusesDuplicatesInOtherCaseAndAppendsAShownCategory() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(1).Name("École").AddTo(*CategoryList);
        QString refusedCase, refusedFold, refusedEmpty;
        QStringList after;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("wORK"), &refusedCase);
            InputThroughButton(d, m->Controls().BtnAdd, QStringLiteral("éCOLE"), &refusedFold);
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
        QCOMPARE(shownAgain, (TCategoryIdSet{2}));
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
            ClickEntry(m->Controls().BoxCateg, 1);
            Settle();
            InputThroughButton(d, m->Controls().BtnRen, QStringLiteral("home"), &refused);
            InputThroughButton(d, m->Controls().BtnRen, QStringLiteral("WORK"));
            after = Entries(m);
            stillSelected = m->Controls().BoxCateg->item(1)->isSelected();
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
        TToDoItem* inGarden = AddItem(0, 1);
        TToDoItem* inHome = AddItem(1, 0);
        TToDoItem* alsoGarden = AddItem(2, 1); // hidden, not in any current list
        QString question, declined;
        QStringList afterNo, afterGarden, afterHome;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            ClickEntry(m->Controls().BoxCateg, 1);
            Settle();
            ConfirmThroughButton(d, m->Controls().BtnDel, false, &declined);
            afterNo = Entries(m);
            ConfirmThroughButton(d, m->Controls().BtnDel, true, &question);
            afterGarden = Entries(m);
            ClickEntry(m->Controls().BoxCateg, 0);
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
        QCOMPARE(afterGarden, (QStringList{"Home", "Roses"}));
        QCOMPARE(afterHome, (QStringList{"Roses"}));
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(inGarden->CategoryID, -1); // Garden went to Home, then Home went
        QCOMPARE(inHome->CategoryID, -1);
        QCOMPARE(alsoGarden->CategoryID, -1);
        QCOMPARE(CategoryList->Count(), 1);
        QCOMPARE(CategoryList->CategoryAt(0)->ParentID, 1); // left as it was
    }

    void deletingASubCategoryMovesItsItemsUp() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).AddTo(*CategoryList);
        TToDoItem* item = AddItem(0, 1);
        QString question;
        OnModal([&](QWidget* d) {
            ClickEntry(Manager(d)->Controls().BoxCateg, 1);
            Settle();
            ConfirmThroughButton(d, Manager(d)->Controls().BtnDel, true, &question);
            PressKey(d, Qt::Key_Return);
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QCOMPARE(item->CategoryID, 0);
    }

    void shownStatesAreTakenHoweverTheDialogCloses() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(1).Name("Home").Shown(false).AddTo(*CategoryList);
        Category().Id(300).Name("Big").Shown(false).AddTo(*CategoryList);
        Settings->ShowUncateged = false;
        OnModal([&](QWidget* d) {
            TFrmCategory* m = Manager(d);
            m->Controls().BoxCateg->item(0)->setCheckState(Qt::Unchecked);
            m->Controls().BoxCateg->item(2)->setCheckState(Qt::Checked);
            m->Controls().ChkShowUncateged->setChecked(true);
            d->close(); // the close box
        });
        TCategoryIdSet shownAgain;
        ShowCategoryDialog(shownAgain);
        QVERIFY(!CategoryList->CategoryAt(0)->Shown);
        QVERIFY(!CategoryList->CategoryAt(1)->Shown);
        QVERIFY(CategoryList->CategoryAt(2)->Shown);
        QVERIFY(Settings->ShowUncateged);
        QCOMPARE(shownAgain, (TCategoryIdSet{300}));

        OnModal([&](QWidget* d) {
            QTest::mouseClick(Manager(d)->Controls().BtnShowAll, Qt::LeftButton);
            PressKey(d, Qt::Key_Escape);
        });
        ShowCategoryDialog(shownAgain);
        QCOMPARE(shownAgain, (TCategoryIdSet{0, 1}));
        OnModal([&](QWidget* d) {
            QTest::mouseClick(Manager(d)->Controls().BtnHideAll, Qt::LeftButton);
            Manager(d)->Controls().ChkShowUncateged->setChecked(false);
            PressKey(d, Qt::Key_Return);
        });
        ShowCategoryDialog(shownAgain);
        QVERIFY(shownAgain.empty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!CategoryList->CategoryAt(i)->Shown);
        QVERIFY(!Settings->ShowUncateged);
    }

    void categoryButtonAppendsItemsOfCategoriesShownAgain() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        Category().Id(300).Name("Big").Shown(false).AddTo(*CategoryList);
        for (auto [id, category] : {std::pair{0, 300}, {1, 0}, {2, 300}, {3, 0}})
            AddItem(id, category);
        Settings->CurListIDs = {"3", "1"};
        auto window = MakeMain();
        QVERIFY(window->SpdBtnCateg->isEnabled());
        OnModal([&](QWidget* d) {
            Manager(d)->Controls().BoxCateg->item(0)->setCheckState(Qt::Unchecked);
            Manager(d)->Controls().BoxCateg->item(1)->setCheckState(Qt::Checked);
            d->close();
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QCOMPARE(CurIDs(*window), (std::vector<int>{0, 2}));
        QCOMPARE(window->PnlItems->Count(), 2);
        QCOMPARE(window->PnlItems->ItemID(0), 0);
        QCOMPARE(window->PnlItems->ItemID(1), 2);
    }

    void closingWithoutAChangeKeepsTheViewAndRenamesShowAtOnce() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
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
        QVERIFY(scrolled < 0);
        const TItemPanel* first = window->PnlItems->Panel(0);
        OnModal([&](QWidget* d) {
            ClickEntry(Manager(d)->Controls().BoxCateg, 0);
            Settle();
            InputThroughButton(d, Manager(d)->Controls().BtnRen, QStringLiteral("Office"));
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QCOMPARE(window->PnlItems->ScrollTop(), scrolled);
        QCOMPARE(window->PnlItems->Panel(0), first);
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
        QCOMPARE(CurIDs(*window), (std::vector<int>{1}));

        Settings->ShowUncateged = true;
        Settings->CurListIDs.clear();
        window.reset();
        Settings->CurListIDs = {"2", "1", "0"};
        window = MakeMain();
        OnModal([&](QWidget* d) {
            Manager(d)->Controls().ChkShowUncateged->setChecked(false);
            PressKey(d, Qt::Key_Return);
        });
        QTest::mouseClick(window->SpdBtnCateg, Qt::LeftButton);
        QCOMPARE(CurIDs(*window), (std::vector<int>{1}));
        QCOMPARE(window->PnlItems->Count(), 1);
    }

    void noTextIsClipped() {
        Category().Id(0).Name("Home").AddTo(*CategoryList);
        Category().Id(1).Name("Garden").Parent(0).Shown(false).AddTo(*CategoryList);
        ForEachFontScale([&] {
            TFrmCategory dialog;
            dialog.LoadCategories();
            dialog.show();
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            QVERIFY(dialog.width() >= 344 && dialog.height() >= 359);
            QVERIFY(dialog.Controls().BoxCateg->width() >= 185 &&
                    dialog.Controls().BoxCateg->height() >= 193);
            QVERIFY(dialog.Controls()
                        .BoxCateg->visualItemRect(dialog.Controls().BoxCateg->item(0))
                        .height() >= 18);
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        });
    }
};

QTEST_MAIN(TestCategory)
#include "Test_Category.moc"
