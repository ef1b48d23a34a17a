/*
 * Checks how modal dialogs are placed, whom they block, when they refresh their controls and how
 * an open one is found again. Placement is tested first as plain arithmetic through
 * CentredDialogBounds() and then on real message boxes, which must land where that function says.
 * Tests that open a dialog arm a handler with OnModal() first, because exec() and MsgInfo() block
 * until it closes the dialog. The handler only records what it sees in locals of the test, and
 * most checks follow once the call has returned. Which window is active decides the dialog's
 * owner, so the order of showing windows matters.
 */
#include "common/Common.h"
#include "forms/Class_ActionModalForm.h"
#include "forms/Form_Msg.h"
#include "tests/support/DialogTestKit.h"
#include "ui_Form_Msg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts its UpdateControls calls.
class TCountingForm : public TActionModalForm {
    Q_OBJECT
public:
    // Without an argument the form belongs to the window active at construction, so a test that
    // wants an owner activates it first.
    explicit TCountingForm(QWidget* owner = ActiveForm()) : TActionModalForm(owner) {
        auto* layout = new QVBoxLayout(this);
        Edit = new QLineEdit(this);
        layout->addWidget(Edit);
        resize(200, 80);
    }
    QLineEdit* Edit;
    // Read by the tests at chosen moments; only the differences between readings matter, not the
    // exact number.
    int Updates = 0;

protected:
    void UpdateControls() override { ++Updates; }
};

// Never opened: it shares the TModalForm base with the counting form, so a search for it must fail
// while that form is open. Q_OBJECT gives it the meta object of its own that the search needs.
class TOtherForm : public TModalForm {
    Q_OBJECT
public:
    using TModalForm::TModalForm;
};

QRect Screen() {
    return QGuiApplication::primaryScreen()->geometry();
}

// A plain window of the program, shown and active.
std::unique_ptr<QWidget> ActiveWindow(const QRect& bounds) {
    // Returns null when the window does not become active in time, so callers check the result
    // before using it. The button belongs to the window and is deleted with it.
    auto window = std::make_unique<QWidget>();
    window->setGeometry(bounds);
    auto* button = new QPushButton(QStringLiteral("Press"), window.get());
    button->setObjectName(QStringLiteral("Button"));
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace

class TestModalForm : public QObject {
    Q_OBJECT

private slots:
    void init() { ForcedCloses = 0; }
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void centredOverTheOwnerAndKeptOnTheScreen() {
        const QRect screen(0, 0, 800, 600);
        struct TCase {
            QRect Owner;
            QSize Dialog;
            QPoint Expected;
        };
        // Each case is owner, dialog size and expected top-left. In the first, x = 100 + (277 -
        // 200) / 2 = 138 and y = 100 + (390 - 108) / 2 = 241. In the fourth the centred place
        // would be 738, 641, which is moved in to 800 - 200 = 600 and 600 - 108 = 492.
        const TCase cases[] = {
            {{100, 100, 277, 390}, {200, 108}, {138, 241}},
            // (277 - 200) / 2 and (390 - 107) / 2 round toward zero.
            {{100, 100, 277, 390}, {200, 107}, {138, 241}},
            {{-51, -51, 100, 100}, {201, 101}, {0, 0}},     // centred place negative: 0
            {{700, 500, 277, 390}, {200, 108}, {600, 492}}, // off right and bottom: moved in
            {{0, 0, 277, 390}, {900, 700}, {0, 0}},         // larger than the screen: top-left
        };
        for (const TCase& c : cases)
            QCOMPARE(CentredDialogBounds(c.Owner, c.Dialog, screen).topLeft(), c.Expected);
    }

    void aDialogOpensOverTheActiveWindowInsideTheScreen() {
        const QRect screen = Screen();
        // One owner hangs over the lower right corner, one over the upper left and one lies fully
        // inside, so both directions of moving in are met on the real screen.
        for (QRect bounds : {QRect(screen.right() - 100, screen.bottom() - 80, 277, 390),
                             QRect(-120, -150, 277, 390), QRect(150, 100, 277, 390)}) {
            auto owner = ActiveWindow(bounds);
            QVERIFY(owner);
            QRect placed;
            QWidget* parent = nullptr;
            OnModal([&](QWidget* dialog) {
                // Copied while the dialog is open, since MsgInfo() does not hand it out. The frame
                // is used and not the inner area, so the title bar has to fit on the screen too.
                placed = dialog->frameGeometry();
                parent = dialog->parentWidget();
                dialog->close();
            });
            MsgInfo("Where am I?");
            QCOMPARE(parent, owner.get());
            QCOMPARE(placed.topLeft(),
                     CentredDialogBounds(owner->frameGeometry(), placed.size(), screen).topLeft());
            QVERIFY(screen.contains(placed));
        }
    }

    void withoutAnActiveWindowADialogIsCentredOnTheScreen() {
        // A precondition: a window left active by an earlier test would become the owner and the
        // dialog would be centred over that instead.
        QVERIFY(!QApplication::activeWindow());
        QRect placed;
        OnModal([&](QWidget* dialog) {
            placed = dialog->frameGeometry();
            dialog->close();
        });
        MsgInfo("Centred");
        const QRect screen = Screen();
        QCOMPARE(placed.x(), (screen.width() - placed.width()) / 2);
        QCOMPARE(placed.y(), (screen.height() - placed.height()) / 2);
    }

    void aDialogBlocksOnlyItsOwner() {
        auto other = std::make_unique<QWidget>();
        auto* otherButton = new QPushButton(QStringLiteral("Other"), other.get());
        other->setGeometry(500, 50, 150, 60);
        other->show();
        // Activated after the other window is shown, so this one becomes the dialog's owner.
        auto owner = ActiveWindow(QRect(50, 50, 277, 390));
        QVERIFY(owner);
        int ownerClicks = 0;
        int otherClicks = 0;
        auto* ownerButton = owner->findChild<QPushButton*>(QStringLiteral("Button"));
        connect(ownerButton, &QPushButton::clicked, [&] { ++ownerClicks; });
        connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
        OnModal([&](QWidget* dialog) {
            // Through the window system, where blocked windows get no input.
            QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {},
                              ownerButton->geometry().center());
            QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {},
                              otherButton->geometry().center());
            dialog->close();
        });
        MsgInfo("Modal");
        QCOMPARE(ownerClicks, 0);
        // The other window must still take its click, which a dialog modal to the whole
        // application would prevent.
        QCOMPARE(otherClicks, 1);
    }

    void updateControlsFollowsInputButNotUnderANestedDialog() {
        auto owner = ActiveWindow(QRect(50, 50, 277, 390));
        QVERIFY(owner);
        TCountingForm form;
        int afterShow = -1;
        int afterTyping = -1;
        int beforeNested = -1;
        int duringNested = -1;
        OnModal([&](QWidget* dialog) {
            // Runs the event loop for a moment, so updates that follow the events have happened
            // before the counter is read.
            QTest::qWait(20);
            afterShow = form.Updates;
            QTest::keyClicks(form.Edit, QStringLiteral("abc"));
            QTest::qWait(20);
            afterTyping = form.Updates;
            OnModal(
                [&](QWidget* nested) {
                    QTest::qWait(20);
                    // Read only after the nested box has settled, so updates caused by its opening
                    // do not count against the form.
                    beforeNested = form.Updates;
                    auto* box = qobject_cast<TFrmMsg*>(nested);
                    // Key and mouse input go to the nested box; the form below must not refresh
                    // for them.
                    QTest::keyClick(box->Controls().Btn1, Qt::Key_Tab);
                    QTest::mouseMove(box->Controls().Btn1);
                    QTest::qWait(50);
                    duringNested = form.Updates;
                    nested->close();
                },
                dialog);
            // MsgInfo() takes the active window as owner, so the form has to be active for the box
            // to nest over it.
            QVERIFY(QApplication::activeWindow() == &form);
            MsgInfo("Nested over the form");
            dialog->close();
        });
        form.exec();
        QVERIFY(afterShow >= 1);
        QVERIFY(afterTyping > afterShow);
        QCOMPARE(duringNested, beforeNested);
    }

    void formAlreadyOpenFindsTheClassAndBringsItForward() {
        QVERIFY(!FormAlreadyOpen(TCountingForm::staticMetaObject));
        // The two flags start with the values that fail, so a handler that never ran cannot pass
        // the test.
        bool foundBase = false;
        bool foundOther = true;
        QWidget* activeAfter = nullptr;
        TCountingForm form;
        OnModal([&](QWidget* dialog) {
            auto elsewhere = std::make_unique<QWidget>();
            elsewhere->setGeometry(600, 400, 100, 100);
            elsewhere->show();
            // Takes the activation away from the form, so that its return can be seen at the end.
            elsewhere->activateWindow();
            QTest::qWait(20);
            // The form is a TCountingForm, so asking for its base class must find it through
            // inheritance and activate it. The search for an unrelated class next must not.
            foundBase = FormAlreadyOpen(TActionModalForm::staticMetaObject);
            foundOther = FormAlreadyOpen(TOtherForm::staticMetaObject);
            QTest::qWait(20);
            activeAfter = QApplication::activeWindow();
            dialog->close();
        });
        form.exec();
        QVERIFY(foundBase);
        QVERIFY(!foundOther);
        QCOMPARE(activeAfter, &form);
    }
};

QTEST_MAIN(TestModalForm)
#include "Test_ModalForm.moc"
