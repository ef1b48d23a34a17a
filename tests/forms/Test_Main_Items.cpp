#include "common/Common.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "platform/AutoStart.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Item.h"
#include "ui_Form_Msg.h"
#include "widgets/Class_ItemsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Dates are day counts whose fraction is the time of day: Noon is 46000.5, and Day + 0.7 falls
// later on the same day.
constexpr double Day = 46000;
constexpr double Noon = Day + 0.5;

TToDoItem* AddItem(int id, const char* title, double deadline, int category = -1) {
    return Item()
        .Id(id)
        .Title(title)
        .Category(category)
        .Priority(50)
        .Deadline(deadline)
        .Expanded()
        .AddTo(*ToDoList);
}

TFrmItem* Editor(QWidget* dialog) {
    return qobject_cast<TFrmItem*>(dialog);
}

TFrmMsg* Box(QWidget* dialog) {
    return qobject_cast<TFrmMsg*>(dialog);
}

// Types `title` into the editor (when given), picks category row `category`
// (when not -2) and confirms.
void ConfirmEditor(const QString& title, int category = -2) {
    // Captured by value: the handler runs when the dialog opens, after ConfirmEditor has returned
    // and its parameters are gone.
    OnModal([=](QWidget* dialog) {
        TFrmItem* e = Editor(dialog);
        if (!title.isEmpty()) {
            // Typing replaces the selected text. Without the selection, editing "Two" would mix
            // the new title with the old one.
            e->Controls().LblEdtTitle->selectAll();
            QTest::keyClicks(e->Controls().LblEdtTitle, title);
        }
        // -2 leaves the row as the editor chose it; -1 could not serve for that, since a combo box
        // takes it as no selection.
        if (category != -2)
            e->Controls().CmbCateg->setCurrentIndex(category);
        PressKey(dialog, Qt::Key_Return);
    });
}

// Answers every message box that opens while it lives, ticking its check box
// when Tick is set, and counts them.
class TNoticeWatch : public QObject {
public:
    TNoticeWatch() {
        // The box opens inside the call under test and runs its own event loop, so the timer still
        // fires while that call is blocked.
        FPoll.setInterval(5);
        connect(&FPoll, &QTimer::timeout, this, [this] {
            // An open editor is no TFrmMsg, so the cast gives null and the editor is left to
            // ConfirmEditor's handler.
            auto* box = qobject_cast<TFrmMsg*>(QApplication::activeModalWidget());
            // FLast keeps a box that is still closing from being answered and counted a second
            // time at the next tick.
            if (!box || box == FLast || !box->isVisible())
                return;
            FLast = box;
            ++Shown;
            Text = box->Controls().LblText->text();
            if (Tick)
                QTest::keyClick(box->Controls().ChkBx, Qt::Key_Space);
            PressKey(box, Qt::Key_Return);
        });
        FPoll.start();
    }
    int Shown = 0;
    QString Text;
    bool Tick = false;

private:
    QTimer FPoll;
    // Turns null when the box is destroyed, so a later box that gets the same address still counts
    // as new.
    QPointer<QWidget> FLast;
};

} // namespace

class TestMainItems : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Services holds plain pointers to these objects, so they are members and outlive the forms
    // the tests make.
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Noon};
    TNullHelpViewer FHelp;

    // Installs the services before the form is built. Settings and items must be in place by then
    // too.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->show();
        return form;
    }

    // Sends a press without a release, which is enough to start the glyph's command. index is the
    // row in the column, not an item id, and the rectangle is read at the time of the call, so it
    // fits the layout after earlier removals.
    void PressGlyph(TFrmMain& form, int index, TPanelPart part) {
        QTest::mousePress(form.PnlItems, Qt::LeftButton, {},
                          form.PnlItems->PartRect(index, part).center());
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
        Services().Help = nullptr;
        FData.reset();
        // Comes last because a failing QCOMPARE returns at once and would skip the release above.
        QCOMPARE(ForcedCloses, 0);
    }

    void addPutsTheNewItemFirstWhateverTheFilter() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        // "Due by Today" left two of the three items in the list.
        AddItem(0, "Call the plumber", Day + 0.7);
        AddItem(2, "Water the plants", Day + 0.9);
        AddItem(3, "Book the flights", Day + 20);
        Settings->CurListIDs = {"2", "0"};
        auto form = Make();
        QVERIFY(form->SpdBtnAdd->isEnabled());
        QString caption;
        // Two handlers wait for the same dialog: this one reads the caption and leaves it open,
        // ConfirmEditor's then closes it.
        OnModal([&](QWidget* dialog) { caption = dialog->windowTitle(); });
        ConfirmEditor(QStringLiteral("Pay the rent"));
        QTest::mouseClick(form->SpdBtnAdd, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Add a to-do item"));
        QCOMPARE(ToDoList->Count(), 4);
        TToDoItem* added = ToDoList->ItemAt(3);
        QCOMPARE(added->ID, 1); // the smallest free identifier
        QCOMPARE(added->Title, std::string("Pay the rent"));
        QCOMPARE(added->CategoryID, 0);
        QCOMPARE(added->Priority, 50);
        QCOMPARE(added->Progress, 0);
        QCOMPARE(added->Created, Noon);
        QCOMPARE(added->Edited, Noon);
        QVERIFY(added->HasDeadline && added->Expanded && !added->Highlight);
        // The offered deadline is five days from the clock, 46005.5, compared with a tolerance of
        // 1e-7 day, about 9 milliseconds.
        QVERIFY(std::fabs(added->Deadline - (Noon + 5)) < 1e-7);
        QCOMPARE(CurList(*form), (QList<int>{1, 2, 0}));
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 2, 0}));
        QCOMPARE(form->PnlItems->Panel(0)->Title(), std::string("Pay the rent"));
        QCOMPARE(form->PnlItems->PanelLines(0)[1], std::string("Due by: In 5 days"));

        // Cancel adds nothing.
        OnModal([](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
        form->SpdBtnAddClick();
        QCOMPARE(ToDoList->Count(), 4);
        QCOMPARE(form->PnlItems->Count(), 3);
    }

    void addingToAHiddenCategoryTellsUntilTheBoxIsTicked() {
        Category().Id(0).Name("Work").Shown(false).AddTo(*CategoryList);
        auto form = Make();
        TNoticeWatch notice;
        ConfirmEditor(QStringLiteral("Hidden one"));
        form->SpdBtnAddClick();
        QCOMPARE(notice.Shown, 1);
        QCOMPARE(notice.Text,
                 QStringLiteral("The item is added to a hidden category \"Work\", therefore it's "
                                "not shown now.\n\nTo show the item, do not hide the category."));
        // Closing the notice without the tick leaves it switched on.
        QVERIFY(Settings->AddToHiddenCategInfo);
        notice.Tick = true;
        ConfirmEditor(QStringLiteral("Hidden two"));
        form->SpdBtnAddClick();
        QCOMPARE(notice.Shown, 2);
        QVERIFY(!Settings->AddToHiddenCategInfo);
        ConfirmEditor(QStringLiteral("Hidden three"));
        form->SpdBtnAddClick();
        QCOMPARE(notice.Shown, 2);
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(form->CurList->Count(), 0);
        QCOMPARE(form->PnlItems->Count(), 0);

        // The choice is kept across a restart.
        form.reset();
        FData->Restart();
        QVERIFY(!Settings->AddToHiddenCategInfo);
        // Edits have a notice flag of their own, which the tick above did not touch.
        QVERIFY(Settings->EditToHiddenCategInfo);
        QCOMPARE(ToDoList->Count(), 3);
    }

    void anItemWithoutCategoryHiddenByShowUncategedNamesNoCategory() {
        // Hides items whose CategoryID is -1, the value the new item gets here.
        Settings->ShowUncateged = false;
        auto form = Make();
        TNoticeWatch notice;
        ConfirmEditor(QStringLiteral("No category"));
        form->SpdBtnAddClick();
        QCOMPARE(ToDoList->Count(), 1);
        QCOMPARE(ToDoList->ItemAt(0)->CategoryID, -1); // no category 0 to preselect
        QCOMPARE(notice.Shown, 1);
        QVERIFY(notice.Text.startsWith(
            QStringLiteral("The item is added to a hidden category \"\", therefore")));
    }

    void editUpdatesThePanelInPlaceOrRemovesItWhenHidden() {
        Category().Id(0).Name("Work").Shown(false).AddTo(*CategoryList);
        Category().Id(1).Name("Home").AddTo(*CategoryList);
        AddItem(0, "One", Day + 1, 1);
        AddItem(1, "Two", Day + 2, 1);
        AddItem(2, "Three", Day + 3, 1);
        Settings->CurListIDs = {"0", "1", "2"};
        auto form = Make();

        // A new title: same place, even though the list was built otherwise.
        QString caption;
        OnModal([&](QWidget* dialog) { caption = dialog->windowTitle(); });
        ConfirmEditor(QStringLiteral("Two, renamed"));
        PressGlyph(*form, 1, TPanelPart::EditGlyph);
        QCOMPARE(caption, QStringLiteral("Edit a to-do item"));
        QCOMPARE(form->PnlItems->Panel(1)->Title(), std::string("Two, renamed"));
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 1, 2}));
        QCOMPARE(ToDoList->ItemAt(1)->Edited, Noon);

        // Into the hidden category: the panel goes, the one below moves up.
        const int topOfSecond = form->PnlItems->ItemRect(1).top();
        TNoticeWatch notice;
        notice.Tick = true;
        // No title keeps the old one; row 0 is "Work", the hidden category.
        ConfirmEditor(QString(), 0);
        PressGlyph(*form, 1, TPanelPart::EditGlyph);
        QCOMPARE(notice.Shown, 1);
        QVERIFY(notice.Text.startsWith(
            QStringLiteral("The item is now assigned to a hidden category \"Work\", therefore it "
                           "will be hidden.")));
        QVERIFY(!Settings->EditToHiddenCategInfo);
        QCOMPARE(PanelIDs(*form), (QList<int>{0, 2}));
        QCOMPARE(CurList(*form), (QList<int>{0, 2}));
        // Item 2 now stands exactly where item 1 stood, so no gap is left.
        QCOMPARE(form->PnlItems->ItemRect(1).top(), topOfSecond);
        QCOMPARE(ToDoList->Count(), 3);
        QCOMPARE(ToDoList->ItemAt(1)->CategoryID, 0);

        // With the notice switched off the panel still goes.
        ConfirmEditor(QString(), 0);
        PressGlyph(*form, 0, TPanelPart::EditGlyph);
        QCOMPARE(notice.Shown, 1);
        QCOMPARE(PanelIDs(*form), (QList<int>{2}));

        // Cancel changes nothing.
        OnModal([](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
        PressGlyph(*form, 0, TPanelPart::EditGlyph);
        QCOMPARE(PanelIDs(*form), (QList<int>{2}));
        // A cancelled edit must not stamp the time.
        QCOMPARE(ToDoList->ItemAt(2)->Edited, 0.0);
    }

    void deleteAsksWithNoAsDefaultAndFreesIdentifiers() {
        Category().Id(0).Name("Work").AddTo(*CategoryList);
        AddItem(0, "First", Day + 3, 0);
        TToDoItem* second = AddItem(1, "Second", Day + 4);
        // The Deadline number stays set; the flag alone makes the question say that there is no
        // deadline.
        second->HasDeadline = false;
        Settings->CurListIDs = {"0", "1"};
        auto form = Make();

        QString question;
        OnModal([&](QWidget* box) {
            question = Box(box)->Controls().LblText->text();
            PressKey(box, Qt::Key_Return); // No is the default
        });
        PressGlyph(*form, 1, TPanelPart::DeleteGlyph);
        QVERIFY(question.startsWith(
            QStringLiteral("Are you sure you want to delete this item?\n\nItem title: "
                           "Second\nDeadline: No specific deadline\nDue by: ")));
        QVERIFY(question.endsWith(QStringLiteral("\nCategory: None")));
        QCOMPARE(ToDoList->Count(), 2);
        QCOMPARE(form->PnlItems->Count(), 2);

        // Both rounds delete row 0: first item 0, then item 1, which has moved up. left is the
        // count expected afterwards.
        for (int left = 1; left >= 0; --left) {
            OnModal(
                [](QWidget* box) { QTest::mouseClick(Box(box)->Controls().Btn1, Qt::LeftButton); });
            PressGlyph(*form, 0, TPanelPart::DeleteGlyph);
            QCOMPARE(ToDoList->Count(), left);
            QCOMPARE(form->CurList->Count(), left);
            QCOMPARE(form->PnlItems->Count(), left);
        }

        // The freed identifiers come back, smallest first.
        ConfirmEditor(QStringLiteral("Again"));
        form->SpdBtnAddClick();
        QCOMPARE(ToDoList->ItemAt(0)->ID, 0);
        ConfirmEditor(QStringLiteral("And again"));
        form->SpdBtnAddClick();
        // Id 0 was given first, then 1, and each new item goes to the front.
        QCOMPARE(PanelIDs(*form), (QList<int>{1, 0}));
    }

private:
    // Reads the rows on screen, while CurList below reads the form's own list; comparing both
    // shows when the two drift apart.
    static QList<int> PanelIDs(const TFrmMain& form) {
        QList<int> ids;
        for (int i = 0; i < form.PnlItems->Count(); ++i)
            ids << form.PnlItems->ItemID(i);
        return ids;
    }
    static QList<int> CurList(const TFrmMain& form) {
        QList<int> ids;
        for (int i = 0; i < form.CurList->Count(); ++i)
            ids << form.CurList->ItemAt(i)->ID;
        return ids;
    }
};

QTEST_MAIN(TestMainItems)
#include "Test_Main_Items.moc"
