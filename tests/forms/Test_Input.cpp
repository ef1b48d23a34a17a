/*
 * Works the text input dialog through its three ways out, OK, Escape and the close box, and checks
 * what reaches the caller's string. ShowInputDialog holds the test until the dialog closes, so the
 * callback given to OnModal beforehand does the typing and stores what it saw for the comparisons
 * afterwards. The string is both the starting text and the result, and it changes only when the
 * dialog is accepted.
 */
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"
#include "tests/support/DialogTestKit.h"
#include "ui_Form_Input.h"
#include "ui_Form_Msg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The result is null if the dialog is of another type, and callers do not test for that.
TFrmInput* Input(QWidget* dialog) {
    return qobject_cast<TFrmInput*>(dialog);
}

} // namespace

class TestInput : public QObject {
    Q_OBJECT

private slots:
    void init() { ForcedCloses = 0; }
    // Repeats after each test, so init has to clear the counter first or one failure would spread
    // to the tests that follow.
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void showsTheTrimmedTextAndReturnsTheTrimmedEntry() {
        std::string text = "  Garden \t";
        QString shown;
        QString caption;
        QString prompt;
        OnModal([&](QWidget* dialog) {
            shown = Input(dialog)->Controls().EdtInput->text();
            caption = dialog->windowTitle();
            prompt = Input(dialog)->Controls().EdtInputLabel->text();
            // Typing then replaces "Garden" instead of adding to it; "   Home  " must come back as
            // "Home".
            Input(dialog)->Controls().EdtInput->selectAll();
            QTest::keyClicks(Input(dialog)->Controls().EdtInput, QStringLiteral("   Home  "));
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowInputDialog("Add Category", "Category name:", text));
        QCOMPARE(shown, QStringLiteral("Garden"));
        QCOMPARE(caption, QStringLiteral("Add Category"));
        QCOMPARE(prompt, QStringLiteral("Category name:"));
        QCOMPARE(text, std::string("Home"));

        // Blanks only, with no check, come back empty.
        OnModal([&](QWidget* dialog) {
            Input(dialog)->Controls().EdtInput->setText(QStringLiteral("   "));
            QTest::mouseClick(Input(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowInputDialog("c", "p", text));
        QCOMPARE(text, std::string());
    }

    void aRefusingCheckKeepsTheDialogOpen() {
        std::vector<std::string> seen;
        int calls = 0;
        // Records its calls and the names it was given, and refuses empty text. The two blanks
        // entered below are refused, which shows that the check sees the entry already trimmed.
        TInputCheck notEmpty = [&](const std::string& t, const std::vector<std::string>& names) {
            ++calls;
            seen = names;
            return !t.empty();
        };
        std::vector<std::string> names = {"Home", "Work"};
        std::string text = "keep me";
        bool stayedOpen = false;
        QString leftAsTyped;
        OnModal([&](QWidget* dialog) {
            names.push_back("Added later"); // after the dialog took its copy
            Input(dialog)->Controls().EdtInput->setText(QStringLiteral("  "));
            PressKey(dialog, Qt::Key_Return);
            // Read between the refused Return and the Escape, since by the time ShowInputDialog
            // returns the dialog is closed in either case.
            stayedOpen = dialog->isVisible();
            leftAsTyped = Input(dialog)->Controls().EdtInput->text();
            PressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(!ShowInputDialog("Rename", "Name:", text, notEmpty, &names));
        QVERIFY(stayedOpen);
        QCOMPARE(leftAsTyped, QStringLiteral("  "));
        // One call for the refused Return and none for Escape, so cancelling works even when the
        // text would not pass.
        QCOMPARE(calls, 1); // not on cancel
        QCOMPARE(seen, (std::vector<std::string>{"Home", "Work"}));
        QCOMPARE(text, std::string("keep me"));

        // Without names the check gets an empty list.
        seen = {"stale"};
        OnModal([&](QWidget* dialog) {
            QTest::mouseClick(Input(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowInputDialog("Rename", "Name:", text, notEmpty));
        // The "stale" entry put in beforehand makes this meaningful: the list can be empty only if
        // the check ran and was given no names.
        QVERIFY(seen.empty());
        QCOMPARE(text, std::string("keep me"));
    }

    void theCloseBoxCancels() {
        std::string text = "old";
        OnModal([&](QWidget* dialog) {
            Input(dialog)->Controls().EdtInput->setText(QStringLiteral("new"));
            // Closing must count as a cancel even though the field already holds "new", so the
            // caller keeps "old".
            dialog->close();
        });
        QVERIFY(!ShowInputDialog("c", "p", text));
        QCOMPARE(text, std::string("old"));
    }

    void noTextIsClipped() {
        ForEachFontScale([&] {
            // Built directly rather than through ShowInputDialog, so the prompt is set by hand and
            // no modal callback is needed. A new dialog for each font scale takes its layout from
            // that scale.
            TFrmInput dialog;
            dialog.Controls().EdtInputLabel->setText(
                QStringLiteral("Enter the new name of the category:"));
            dialog.show();
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            // 303 by 106 is the smallest size allowed at any scale; larger fonts may make the
            // dialog grow, but smaller ones must not shrink it below that.
            QVERIFY(dialog.width() >= 303 && dialog.height() >= 106);
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // a fixed frame
        });
    }
};

QTEST_MAIN(TestInput)
#include "Test_Input.moc"
