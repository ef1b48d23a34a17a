/*
 * Drives the deadline filter dialog by keyboard and checks its label, its answer and its layout.
 * ShowDueByDialog returns only once the dialog has closed, so a test first hands OnModal a
 * callback that works the open dialog, then makes the call and compares what the callback stored.
 * A fixed clock and DateIn share the day Today, which keeps the expected dates independent of the
 * real one.
 */
#include "common/Common.h"
#include "data/DateTime.h"
#include "forms/Form_DueBy.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_DueBy.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr double Today = 46000; // a Thursday

// Formats the last moments of the day `days` from Today: DateIn(3) passes 46003.9999, about nine
// seconds before midnight. Negative counts go back in time.
QString DateIn(int days) {
    return QString::fromStdString(FormatItemDate(Today + days + 0.9999));
}

// Gives null for another kind of dialog, and callers use the result at once, so call it only while
// this form is the open one.
TFrmDueBy* DueBy(QWidget* dialog) {
    return qobject_cast<TFrmDueBy*>(dialog);
}

} // namespace

class TestDueBy : public QObject {
    Q_OBJECT

    std::unique_ptr<TGlobalData> FData;
    TFixedClock FClock{Today + 0.5};

private slots:
    void initTestCase() {
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
    }
    void cleanupTestCase() { FData.reset(); }
    void init() { ForcedCloses = 0; }
    // Runs after every test function and data row, so a count left above zero fails the very row
    // that caused it.
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void opensWithThreeDaysEachTimeAndTheLabelFollowsTyping() {
        // The second round shows that nothing is remembered: the first ends on 5000 and a cancel,
        // yet the dialog opens at three days again. The 42 passed in does not set the start value
        // either.
        for (int round = 0; round < 2; ++round) {
            QString opened;
            QStringList typed;
            OnModal([&](QWidget* dialog) {
                QTest::qWait(10);
                opened = DueBy(dialog)->Controls().LblDeadline->text();
                QLineEdit* edit = DueBy(dialog)->Controls().SpinDue->findChild<QLineEdit*>();
                for (const char* text : {"10", "0", "-1", "x", "5000"}) {
                    edit->selectAll();
                    QTest::keyClicks(edit, QString::fromLatin1(text));
                    QTest::qWait(10);
                    typed << DueBy(dialog)->Controls().LblDeadline->text();
                }
                PressKey(dialog, Qt::Key_Escape);
            });
            int days = 42;
            QVERIFY(!ShowDueByDialog(days, FClock));
            QCOMPARE(days, 42); // cancel changes nothing
            QCOMPARE(opened, DateIn(3));
            // A letter counts as the minimum, a number beyond the range as its end.
            QCOMPARE(typed,
                     (QStringList{DateIn(10), DateIn(0), DateIn(-1), DateIn(-1000), DateIn(1000)}));
        }
    }

    void okAnswersTheTypedNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("days");
        QTest::newRow("positive") << "14" << 14;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("letter") << "abc" << -1000;
        QTest::newRow("empty") << "" << -1000;
    }
    void okAnswersTheTypedNumber() {
        QFETCH(QString, text);
        QFETCH(int, days);
        OnModal([&](QWidget* dialog) {
            QLineEdit* edit = DueBy(dialog)->Controls().SpinDue->findChild<QLineEdit*>();
            edit->selectAll();
            // Typing an empty string sends no keys, so without this Delete the "empty" row would
            // leave the old number in place.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            PressKey(dialog, Qt::Key_Return);
        });
        int result = 0;
        QVERIFY(ShowDueByDialog(result, FClock));
        QCOMPARE(result, days);
    }

    void noTextIsClipped() {
        ForEachFontScale([&] {
            TFrmDueBy dialog(FClock);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Customize filter by deadline"));
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        });
    }
};

QTEST_MAIN(TestDueBy)
#include "Test_DueBy.moc"
