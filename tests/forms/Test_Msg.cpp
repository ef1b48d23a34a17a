/*
 * Tests the message box from two sides. As a plain object it is given a kind and a text and then
 * measured, which pins down its layout, wrapping, captions and default button. Through the Msg
 * functions it runs modally, with a handler armed by OnModal() beforehand that presses keys or
 * closes it, and the returned answer is checked afterwards. Expected pixels depend on the font, so
 * init() sets a small fixed one for each test, while the clipping test goes back to the desktop
 * font kept by initTestCase().
 */
#include "forms/Form_Msg.h"
#include "tests/support/DialogTestKit.h"
#include "ui_Form_Msg.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Lets the kind be a column of a test table and be read back with QFETCH. It has to stand outside
// any namespace and before its first use.
Q_DECLARE_METATYPE(TMsgKind)

namespace {

QFont SmallFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels and not in points, so that text widths do not follow the resolution of the
    // screen.
    font.setPixelSize(11);
    return font;
}

// The longest text of short words whose width is at most `limit` pixels.
QString WidestTextWithin(const QFontMetrics& metrics, int limit) {
    // Adds one character at a time, with each fifth a space: "nnnn nnnn ". The last text that
    // still fit is returned, so one more character would pass the limit. A limit too small for the
    // first letter gives an empty text.
    QString text;
    for (int i = 0;; ++i) {
        QString longer = text + (i % 5 == 4 ? QLatin1Char(' ') : QLatin1Char('n'));
        if (metrics.horizontalAdvance(longer) > limit)
            return text;
        text = longer;
    }
}

} // namespace

class TestMsg : public QObject {
    Q_OBJECT

    QFont FDesktopFont;

private slots:
    // Runs once before the first init(), the only moment when the application still has its own
    // font.
    void initTestCase() { FDesktopFont = QApplication::font(); }
    void init() {
        QApplication::setFont(SmallFont());
        ForcedCloses = 0;
    }
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void aNarrowMessageGivesTheSmallestBox() {
        TFrmMsg box;
        box.SetKind(mkInformation);
        box.SetMessageText(QStringLiteral("Done."));
        box.SetCheckVisible(false);
        box.Controls().ChkBx->setText(QStringLiteral("Again"));
        // The design sizes hold while the font fits them.
        QVERIFY(box.Controls().Btn1->sizeHint().height() <= 25);
        // The box is 64 + text + 20 wide but at least 200, so a text under 200 - 64 - 20 = 116
        // leaves it at the minimum.
        QVERIFY(box.Controls().LblText->width() < 116);
        QCOMPARE(box.width(), 200);
        // The button starts at 68, is 25 high and has 15 below it: 68 + 25 + 15 = 108.
        QCOMPARE(box.height(), 108);
        QCOMPARE(box.Controls().Btn1->geometry(), QRect((200 - 89) / 2, 68, 89, 25));

        box.SetCheckVisible(true);
        // 17 high where the style allows it (140 in all); never less than the
        // style needs (Fusion's check box is 19 high).
        const int check = std::max(17, box.Controls().ChkBx->sizeHint().height());
        QCOMPARE(box.Controls().ChkBx->geometry(), QRect(64, 68, 353, check));
        // The check box takes the button's place and pushes it down by its own height and a gap of
        // 15. With a check box 19 high the button moves to 102 and the box grows to 142.
        QCOMPARE(box.Controls().Btn1->y(), 68 + check + 15);
        QCOMPARE(box.height(), 68 + check + 15 + 25 + 15);

        box.SetKind(mkConfirmation);
        // The box is never shown here, so isVisible() would be false for all its controls;
        // isVisibleTo() tells whether they would appear with it.
        QVERIFY(box.Controls().Btn2->isVisibleTo(&box));
        // Both buttons and the gap of 10 are centred as one group: (200 - 188) / 2 = 6 for the
        // first, and 6 + 89 + 10 = 105 for the second.
        QCOMPARE(box.Controls().Btn1->x(), (200 - 89 - 89 - 10) / 2);
        QCOMPARE(box.Controls().Btn2->x(), box.Controls().Btn1->x() + 89 + 10);
    }

    void aLineOfUpTo500PixelsIsNeverWrapped() {
        TFrmMsg box;
        const QFontMetrics metrics = box.Controls().LblText->fontMetrics();
        const QString at500 = WidestTextWithin(metrics, 500);
        QVERIFY(metrics.horizontalAdvance(at500) <= 500);
        // at500 lies less than one character below the limit, so two more letters are certain to
        // pass it.
        const QString over500 = at500 + QStringLiteral("nn");
        QVERIFY(metrics.horizontalAdvance(over500) > 500);

        box.SetMessageText(at500);
        QVERIFY(!box.Controls().LblText->text().contains(QLatin1Char('\n')));
        QCOMPARE(box.width(), 64 + box.Controls().LblText->width() + 20);

        box.SetMessageText(over500);
        // One break means two lines: the text goes just over the limit and must not be split
        // further.
        QCOMPARE(box.Controls().LblText->text().count(QLatin1Char('\n')), 1);
        QVERIFY(box.Controls().LblText->width() <= 500);
        QVERIFY(box.Controls().LblText->height() >= 2 * metrics.height());

        // Line breaks in the text are kept; a word wider than the limit keeps
        // a line of its own and widens the box.
        const QString word(120, QLatin1Char('W'));
        QVERIFY(metrics.horizontalAdvance(word) > 500);
        // The \r\n comes out as a single \n, and the spaces where the text is wrapped around the
        // long word are replaced by breaks, not kept beside them.
        box.SetMessageText(QStringLiteral("First line\r\nshort ") + word + QStringLiteral(" end"));
        QCOMPARE(box.Controls().LblText->text(),
                 QStringLiteral("First line\nshort\n") + word + QStringLiteral("\nend"));
        QVERIFY(box.Controls().LblText->width() >= metrics.horizontalAdvance(word));
        QCOMPARE(box.width(), 64 + box.Controls().LblText->width() + 20);
    }

    void kindsSetCaptionButtonsAndDefault() {
        TFrmMsg box;
        // A new box is an information without check box and with No as the default answer, before
        // any setter is called.
        QCOMPARE(box.Kind(), mkInformation);
        QVERIFY(!box.Controls().ChkBx->isVisibleTo(&box));
        QVERIFY(!box.DefaultYes());
        box.SetKind(mkError);
        QCOMPARE(box.windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box.Controls().Btn1->text(), QStringLiteral("OK"));
        QVERIFY(!box.Controls().Btn2->isVisibleTo(&box));
        QVERIFY(!box.Controls().ImgIcon->pixmap().isNull());
        box.SetKind(mkConfirmation);
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(box.Controls().Btn1->text(), QStringLiteral("Yes"));
        QCOMPARE(box.Controls().Btn2->text(), QStringLiteral("No"));
        // No is the default of a question until Yes is asked for, so a hasty Enter does not
        // confirm. Just one of the two buttons may be the default.
        QVERIFY(box.Controls().Btn2->isDefault() && !box.Controls().Btn1->isDefault());
        box.SetDefaultYes(true);
        QVERIFY(box.Controls().Btn1->isDefault() && !box.Controls().Btn2->isDefault());
    }

    void keysAndCloseBox_data() {
        QTest::addColumn<TMsgKind>("kind");
        QTest::addColumn<bool>("defaultYes");
        QTest::addColumn<int>("key"); // 0: the close box
        // Whether the key alone closes the box. It is false only for Esc on a question, which must
        // be answered by a button or the close box.
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("yes");
        QTest::newRow("error Enter") << mkError << false << int(Qt::Key_Return) << true << false;
        QTest::newRow("error Esc") << mkError << false << int(Qt::Key_Escape) << true << false;
        QTest::newRow("error close box") << mkError << false << 0 << true << false;
        QTest::newRow("info Enter")
            << mkInformation << false << int(Qt::Key_Return) << true << false;
        QTest::newRow("info Esc") << mkInformation << false << int(Qt::Key_Escape) << true << false;
        QTest::newRow("info close box") << mkInformation << false << 0 << true << false;
        QTest::newRow("question, No default, Enter")
            << mkConfirmation << false << int(Qt::Key_Return) << true << false;
        QTest::newRow("question, Yes default, Enter")
            << mkConfirmation << true << int(Qt::Key_Return) << true << true;
        QTest::newRow("question, Yes default, Esc")
            << mkConfirmation << true << int(Qt::Key_Escape) << false << false;
        // The close box means No even when Yes is the default button.
        QTest::newRow("question, Yes default, close box")
            << mkConfirmation << true << 0 << true << false;
    }
    void keysAndCloseBox() {
        QFETCH(TMsgKind, kind);
        QFETCH(bool, defaultYes);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(bool, yes);
        bool stayedOpen = false;
        bool focusOnDefault = false;
        OnModal([&](QWidget* dialog) {
            auto* box = qobject_cast<TFrmMsg*>(dialog);
            // Boxes with a single button have the focus on Btn1 whatever DefaultYes() says; only a
            // question with No as default puts it on Btn2.
            auto* def = box->DefaultYes() || kind != mkConfirmation ? box->Controls().Btn1
                                                                    : box->Controls().Btn2;
            // The box gets the focus once the window system activates it.
            focusOnDefault =
                QTest::qWaitFor([def] { return QApplication::focusWidget() == def; }, 2000);
            if (key)
                PressKey(dialog, Qt::Key(key));
            else
                dialog->close();
            // An ignored key leaves the box open. This is noted, and the box is then closed so
            // that the blocking call below can return.
            if (dialog->isVisible()) {
                stayedOpen = true;
                dialog->close(); // the close box answers it
            }
        });
        // Stays false for errors and information, which return no answer; their rows therefore
        // expect false in the "yes" column.
        bool result = false;
        if (kind == mkConfirmation)
            result = MsgConfirm("Delete \"%s\"?", {"Milk"}, defaultYes);
        else if (kind == mkError)
            MsgError("Cannot save %s.", {"/tmp/x"});
        else
            MsgInfo("Hello.");
        QVERIFY(focusOnDefault);
        QCOMPARE(stayedOpen, !closes);
        QCOMPARE(result, yes);
    }

    void theCheckBoxStateIsReturnedAfterTheCloseBox() {
        // One click must flip the state from either start, and the new state must come back
        // although no button was pressed.
        for (bool start : {false, true}) {
            bool checked = start;
            OnModal([](QWidget* dialog) {
                auto* box = qobject_cast<TFrmMsg*>(dialog);
                QTest::mouseClick(box->Controls().ChkBx, Qt::LeftButton);
                dialog->close();
            });
            MsgInfoWithCheck("Item \"%s\" was added to a hidden category.", {"x"},
                             "Do not show this message again", checked);
            QCOMPARE(checked, !start);
        }
        // The opposite case: with the check box untouched, Enter must leave the caller's value as
        // it was.
        bool checked = true;
        OnModal([](QWidget* dialog) { PressKey(dialog, Qt::Key_Return); });
        MsgInfoWithCheck("Text", {}, "Do not show this message again", checked);
        QVERIFY(checked);
    }

    void aMessageArgumentIsNeverReadAsAFormat() {
        QString shown;
        OnModal([&](QWidget* dialog) {
            shown = qobject_cast<TFrmMsg*>(dialog)->Controls().LblText->text();
            dialog->close();
        });
        // The first %s takes the argument and the second has none left, so it stays as written.
        // The percent signs, the %s and the tags inside the argument must come out unchanged.
        MsgInfo("Item \"%s\" and %s", {"100% %s <b>done</b>"});
        QCOMPARE(shown, QStringLiteral("Item \"100% %s <b>done</b>\" and %s"));
    }

    void noTextIsClipped_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("desktop font") << 1.0;
        QTest::newRow("1.5 times larger") << 1.5;
    }
    void noTextIsClipped() {
        QFETCH(double, scale);
        QFont font = FDesktopFont;
        font.setPointSizeF(FDesktopFont.pointSizeF() * scale);
        // Replaces the small font from init(). It is set before the boxes are made, so they are
        // laid out with it from the start.
        QApplication::setFont(font);
        for (TMsgKind kind : {mkError, mkInformation, mkConfirmation}) {
            TFrmMsg box;
            box.SetKind(kind);
            box.SetMessageText(QStringLiteral("Item \"A rather long title\" was added.\r\nIt is "
                                              "not shown."));
            box.Controls().ChkBx->setText(QStringLiteral("Do not show this message again"));
            // The check box is shown for one kind only, so layouts with and without it are both
            // covered.
            box.SetCheckVisible(kind == mkInformation);
            // Shown without exec(): the controls get their final sizes and the test goes on
            // without a handler.
            box.show();
            const QStringList clipped = ClippedControls(&box);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(TestMsg)
#include "Test_Msg.moc"
