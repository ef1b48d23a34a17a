/*
 * Runs the settings dialog through Qt Test, both as a bare TFrmSettings that loads and stores
 * settings directly and through ShowSettingsDialog, which blocks until the dialog closes. For the
 * blocking form a test first hands OnModal a handler that acts on the open dialog, then makes the
 * call and checks its result and the global Settings. Questions that the dialog asks are answered
 * the same way, one level deeper, by AnswerQuestion. Fresh global data and fake help, colour and
 * font services are put in place before each test and taken away after it, so changes to Settings
 * do not reach the next one.
 */
#include "common/Common.h"
#include "data/DateTime.h"
#include "forms/ChooserLabel.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Settings.h"
#include "forms/WinDialogs.h"
#include "platform/Choosers.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "tests/mock/NullChoosers.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Msg.h"
#include "ui_Form_Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Gives null when the widget is not a TFrmSettings. The handlers use the result unchecked, so they
// may only be given the settings dialog itself, not a message box over it.
TFrmSettings* Form(QWidget* dialog) {
    return qobject_cast<TFrmSettings*>(dialog);
}

QString MessageText(QWidget* box) {
    return qobject_cast<TFrmMsg*>(box)->Controls().LblText->text();
}

// Answers the message box that `trigger` opens over `dialog` with `key` (Y and
// N click Yes and No); returns the question's text.
QString AnswerQuestion(QWidget* dialog, Qt::Key key, const std::function<void()>& trigger) {
    QString text;
    // The handler has to be registered before trigger runs, because trigger does not return while
    // the box is open. The references it captures stay valid, since the box is answered before
    // this function ends.
    OnModal(
        [&](QWidget* box) {
            // The text is read before the box is answered, while its label surely still exists.
            text = MessageText(box);
            auto* msg = qobject_cast<TFrmMsg*>(box);
            if (key == Qt::Key_Y || key == Qt::Key_N)
                QTest::mouseClick(key == Qt::Key_Y ? msg->Controls().Btn1 : msg->Controls().Btn2,
                                  Qt::LeftButton);
            else
                PressKey(box, key);
        },
        dialog);
    trigger();
    return text;
}

// Flattens the list into strings that show order and tick together, so one comparison covers both:
// a ticked "Category" becomes "+Category" and an unticked "Repeats" becomes "-Repeats".
QStringList Rows(const QListWidget* box) {
    QStringList rows;
    for (int i = 0; i < box->count(); ++i)
        rows << (box->item(i)->checkState() == Qt::Checked ? "+" : "-") + box->item(i)->text();
    return rows;
}

// Makes the row current and then processes pending events, so that the move buttons have caught up
// before a caller clicks them. A simulated click on a button that is still disabled would do
// nothing.
void Select(QListWidget* box, int row) {
    box->setCurrentRow(row);
    QTRY_VERIFY(true); // lets UpdateControls run
    QCoreApplication::processEvents();
}

// Binary mode keeps the \r\n line ends that the caller searches for. A file that cannot be opened
// gives an empty string, which then fails the caller's search.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Holds the fixture shared by the tests. The clock stands still, with dates counted in days and
// the time as a fraction: 09:05 is 545 of 1440 minutes, about 0.378. This is what makes the
// "today" and "yesterday" sample texts predictable.
class TestSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Tuesday 14 May 2024, 09:05.
    TFixedClock FClock{EncodeDate(2024, 5, 14) + (9 * 60 + 5) / 1440.0};
    TNullHelpViewer FHelp;
    TNullColorChooser FColors;
    TNullFontChooser FFonts;

private slots:
    // Assigning new fakes clears the answers and request counts of the test before, while the
    // members keep their addresses. Services() only borrows those addresses. The counter is zeroed
    // here because cleanup requires it to be zero still.
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        FHelp = TNullHelpViewer();
        FColors = TNullColorChooser();
        FFonts = TNullFontChooser();
        Services().Help = &FHelp;
        Services().Colors = &FColors;
        Services().Fonts = &FFonts;
    }

    // The comparison comes last because a failing QCOMPARE returns at once, which would leave the
    // service pointers set and the global data alive. It fails a test whose dialog had to be
    // closed by the watchdog, even if the test's own checks passed.
    void cleanup() {
        Services().Help = nullptr;
        Services().Colors = nullptr;
        Services().Fonts = nullptr;
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    // The values differ from one another, so a setting loaded into the wrong spin box shows up.
    // They also lie inside the ranges of the controls, since out-of-range values are changed on
    // the way, as okNeverAsksAndStoresEverything shows.
    void loadsEverySettingIntoItsControl() {
        Settings->MarginSpacing = 7;
        Settings->ItemSpacing = 9;
        Settings->LineSpacing = 4;
        Settings->Opacity = 80;
        Settings->AutoHighlight = false;
        Settings->DueDays = 12;
        Settings->DateTimeFormat = "dd/mm/yyyy (ddd)";
        Settings->ListCaption = "Home";
        Settings->AutoRun = false;
        Settings->CategoryOrder = 0;
        Settings->DeadlineOrder = 1;
        Settings->DueDaysOrder = 2;
        Settings->CreationShow = true;
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        QCOMPARE(dialog.Controls().SpinMarginSpacing->value(), 7);
        QCOMPARE(dialog.Controls().SpinItemSpacing->value(), 9);
        QCOMPARE(dialog.Controls().SpinLineSpacing->value(), 4);
        QCOMPARE(dialog.Controls().SpinOpacity->value(), 80);
        QVERIFY(!dialog.Controls().ChkAutoHighlight->isChecked());
        QCOMPARE(dialog.Controls().SpinDueDays->value(), 12);
        QCOMPARE(dialog.Controls().CmbDateTimeFormat->currentText(),
                 QStringLiteral("dd/mm/yyyy (ddd)"));
        QCOMPARE(dialog.Controls().CmbDateTimeFormat->currentIndex(), 3);
        QCOMPARE(dialog.Controls().EdtCaption->text(), QStringLiteral("Home"));
        QVERIFY(!dialog.Controls().ChkAutoRun->isChecked());
        // Category, Deadline and Due by were given places 0, 1 and 2, and the other three keep
        // their usual places behind them. Only "Created on" gains a tick, from CreationShow.
        QCOMPARE(Rows(dialog.Controls().BoxFields),
                 QStringList({"+Category", "+Deadline", "+Due by", "+Created on", "-Edited on",
                              "-Repeats"}));
        // TColor keeps blue in the high byte and red in the low one, so 0xFF2222 is a blue with
        // red and green at 0x22.
        QCOMPARE(dialog.SwatchColor(dialog.Controls().ShpBorderColor), TColor(0xFF2222));
        QCOMPARE(dialog.PreviewFont(dialog.Controls().LblTitle), Settings->TitleFont);
        QCOMPARE(dialog.Controls().PageControl->currentIndex(), 0);
        QCOMPARE(dialog.Controls().CmbDateTimeFormat->count(), 12);
    }

    // Enter picks Yes in this question, so the dialog stores the shown values and
    // ShowSettingsDialog returns true, although the user set out to cancel. Three ways of closing
    // must behave alike.
    void cancelAsksAndEnterThereStoresAsShown() {
        const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
            {"Cancel button",
             [](QWidget* d) {
                 QTest::mouseClick(Form(d)->Controls().BitBtnCancel, Qt::LeftButton);
             }},
            {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
            {"close box", [](QWidget* d) { d->close(); }},
        };
        for (const auto& [name, close] : ways) {
            // Set back on each pass. Otherwise the 40 stored by the pass before would satisfy the
            // last check even if this way of closing stored nothing.
            Settings->Opacity = 95;
            QString question;
            // The copy named close is needed because a structured binding cannot be captured by
            // reference in C++17. The inner lambda then refers to that copy.
            OnModal([&, close = close](QWidget* dialog) {
                Form(dialog)->Controls().SpinOpacity->setValue(40);
                question = AnswerQuestion(dialog, Qt::Key_Return, [&] { close(dialog); });
            });
            QVERIFY2(ShowSettingsDialog(FClock), name);
            QCOMPARE(question,
                     QStringLiteral("Do you want to save the changes before closing this dialog?"));
            QCOMPARE(Settings->Opacity, 40);
        }
    }

    // Answering No must leave every value alone, even one that the dialog cannot represent. The
    // copy taken before opening holds the 250, so SameValues would notice if it had been brought
    // into range.
    void noLeavesTheSettingsExactlyAsTheyWere() {
        Settings->Opacity = 250; // would come back as 100 if stored
        const TSettings before = *Settings;
        OnModal([&](QWidget* dialog) {
            Form(dialog)->Controls().EdtCaption->setText(QStringLiteral("Changed"));
            Form(dialog)->BtnHideAllClick();
            AnswerQuestion(dialog, Qt::Key_N, [&] {
                QTest::mouseClick(Form(dialog)->Controls().BitBtnCancel, Qt::LeftButton);
            });
        });
        QVERIFY(!ShowSettingsDialog(FClock));
        QVERIFY(Settings->SameValues(before));
    }

    // Opacity, margin and due days are never touched in the dialog, yet 250, 0 and 99 are stored
    // as 100, 1 and 30, because OK writes back what the controls show. The caption keeps its
    // leading spaces.
    void okNeverAsksAndStoresEverything() {
        Settings->Opacity = 250;
        Settings->MarginSpacing = 0;
        Settings->DueDays = 99;
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            form->Controls().SpinItemSpacing->setValue(20);
            form->Controls().EdtCaption->setText(QStringLiteral("  Work list"));
            form->Controls().ChkAutoHighlight->setChecked(false);
            // A question would block the click until the watchdog closed it.
            QTest::mouseClick(form->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QCOMPARE(Settings->Opacity, 100); // out-of-range values come back in range
        QCOMPARE(Settings->MarginSpacing, 1);
        QCOMPARE(Settings->DueDays, 30);
        QCOMPARE(Settings->ItemSpacing, 20);
        QCOMPARE(Settings->ListCaption, std::string("  Work list"));
        QVERIFY(!Settings->AutoHighlight);

        // Enter is OK as well.
        OnModal([&](QWidget* dialog) {
            Form(dialog)->Controls().SpinLineSpacing->setValue(6);
            // Focus is put in the caption field to show that the field does not swallow Enter and
            // that the key still reaches the OK button.
            Form(dialog)->Controls().EdtCaption->setFocus();
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QCOMPARE(Settings->LineSpacing, 6);
    }

    // Here Enter means No, unlike in the question about saving, where it means Yes. The box must
    // stay ticked after Enter and after the close box, and lose its tick only after Yes; each step
    // relies on the state left by the one before.
    void uncheckingAutoRunAsksAndOnlyYesUnchecks() {
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        dialog.show();
        QVERIFY(dialog.Controls().ChkAutoRun->isChecked());
        QString question = AnswerQuestion(&dialog, Qt::Key_Return, [&] {
            QTest::mouseClick(dialog.Controls().ChkAutoRun, Qt::LeftButton);
        });
        QCOMPARE(question, QStringLiteral("Are you sure you want to disable auto-run?"));
        QVERIFY(dialog.Controls().ChkAutoRun->isChecked()); // No is the default
        OnModal([](QWidget* box) { box->close(); }, &dialog);
        QTest::mouseClick(dialog.Controls().ChkAutoRun, Qt::LeftButton);
        QVERIFY(dialog.Controls().ChkAutoRun->isChecked()); // the close box is No too
        AnswerQuestion(&dialog, Qt::Key_Y,
                       [&] { QTest::mouseClick(dialog.Controls().ChkAutoRun, Qt::LeftButton); });
        QVERIFY(!dialog.Controls().ChkAutoRun->isChecked());
        // Checking asks nothing (a question would be closed by the watchdog).
        QTest::mouseClick(dialog.Controls().ChkAutoRun, Qt::LeftButton);
        QVERIFY(dialog.Controls().ChkAutoRun->isChecked());
        dialog.hide();
    }

    // The list has six rows, 0 to 5. Row 0 can only go down, row 5 only up, and row 2 both ways.
    // The buttons change through the event loop, so each step waits for a button that has to
    // change before it reads the other.
    void moveButtonsFollowTheSelection() {
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        dialog.show();
        dialog.Controls().PageControl->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(!dialog.Controls().BtnUp->isEnabled());
        QVERIFY(!dialog.Controls().BtnDown->isEnabled());
        Select(dialog.Controls().BoxFields, 0);
        QTRY_VERIFY(dialog.Controls().BtnDown->isEnabled());
        QVERIFY(!dialog.Controls().BtnUp->isEnabled());
        Select(dialog.Controls().BoxFields, 5);
        QTRY_VERIFY(dialog.Controls().BtnUp->isEnabled());
        QVERIFY(!dialog.Controls().BtnDown->isEnabled());
        Select(dialog.Controls().BoxFields, 2);
        QTRY_VERIFY(dialog.Controls().BtnUp->isEnabled() && dialog.Controls().BtnDown->isEnabled());
        // Clearing the selection leaves the current row at 2, so this shows that the buttons
        // depend on the selection and not on the current row.
        dialog.Controls().BoxFields->clearSelection();
        QTRY_VERIFY(!dialog.Controls().BtnUp->isEnabled() &&
                    !dialog.Controls().BtnDown->isEnabled());
        dialog.hide();
    }

    // Moving must carry the tick state along with the text, and the final row numbers must become
    // the stored order of the fields, whether they are shown or not.
    void anUncheckedFieldKeepsItsEmptyMarkWhenMoved() {
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            Select(form->Controls().BoxFields, 3); // "Created on", not shown
            // From row 3, two clicks lift "Created on" past "Category" and "Due by" to row 1. The
            // entry is not selected again in between, so the selection has to travel with it; the
            // check of currentRow confirms that.
            QTest::mouseClick(form->Controls().BtnUp, Qt::LeftButton);
            QTest::mouseClick(form->Controls().BtnUp, Qt::LeftButton);
            QCOMPARE(Rows(form->Controls().BoxFields),
                     QStringList({"+Deadline", "-Created on", "+Due by", "+Category", "-Edited on",
                                  "-Repeats"}));
            QCOMPARE(form->Controls().BoxFields->currentRow(), 1);
            // One step back down swaps it with "Due by" and leaves it in row 2, which is the 2
            // expected in CreationOrder below.
            QTest::mouseClick(form->Controls().BtnDown, Qt::LeftButton);
            QCOMPARE(Rows(form->Controls().BoxFields),
                     QStringList({"+Deadline", "+Due by", "-Created on", "+Category", "-Edited on",
                                  "-Repeats"}));
            QTest::mouseClick(form->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QCOMPARE(Settings->DeadlineOrder, 0);
        QCOMPARE(Settings->DueDaysOrder, 1);
        QCOMPARE(Settings->CreationOrder, 2);
        QCOMPARE(Settings->CategoryOrder, 3);
        QCOMPARE(Settings->EditionOrder, 4);
        QVERIFY(!Settings->CreationShow);
        QVERIFY(Settings->CategoryShow);
    }

    // The second dialog opens on the settings stored by the first, with all six fields ticked, so
    // hiding has something to clear in each of them.
    void showAllAndHideAllTickEveryEntry() {
        OnModal([&](QWidget* dialog) {
            Form(dialog)->BtnShowAllClick();
            QCOMPARE(Rows(Form(dialog)->Controls().BoxFields),
                     QStringList({"+Deadline", "+Due by", "+Category", "+Created on", "+Edited on",
                                  "+Repeats"}));
            QTest::mouseClick(Form(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QVERIFY(Settings->CreationShow && Settings->EditionShow && Settings->RepeatShow);
        OnModal([&](QWidget* dialog) {
            QTest::mouseClick(Form(dialog)->Controls().BtnHideAll, Qt::LeftButton);
            QTest::mouseClick(Form(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        for (TItemField f : {ifDeadline, ifDueDays, ifCategory, ifCreation, ifEdition, ifRepeat})
            QVERIFY(!Settings->FieldShow(f));
    }

    // The sample texts are copied out and compared after the dialog has closed. A failing check
    // inside the handler returns only from the handler, and would skip the key press that closes
    // the dialog.
    void aTypedPatternShowsAtOnceAndIsStoredAsTyped() {
        QString first;
        QString typed;
        QString broken;
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            QTRY_VERIFY(!form->Controls().LblDateEg->text().isEmpty());
            first = form->Controls().LblDateEg->text();
            form->Controls().CmbDateTimeFormat->setFocus();
            // With the old pattern selected, the first typed character replaces it instead of
            // being added to it.
            form->Controls().CmbDateTimeFormat->lineEdit()->selectAll();
            QTest::keyClicks(form->Controls().CmbDateTimeFormat, QStringLiteral("yyyy-mm-dd"));
            // Yesterday's date is the last thing in the sample, so once it appears in the new
            // format, today's line has been rewritten too.
            QTRY_VERIFY(form->Controls().LblDateEg->text().contains(QStringLiteral("2024-05-13")));
            typed = form->Controls().LblDateEg->text();
            // The quote is never closed. The rest of the pattern then counts as literal text, so "
            // 'at" adds " at" to each date, while the stored pattern keeps the quote as typed.
            QTest::keyClicks(form->Controls().CmbDateTimeFormat, QStringLiteral(" 'at"));
            QTRY_VERIFY(form->Controls().LblDateEg->text().contains(QStringLiteral("at")));
            broken = form->Controls().LblDateEg->text();
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QVERIFY2(first.startsWith(QStringLiteral("Today is 05")), qPrintable(first));
        QCOMPARE(typed, QStringLiteral("Today is 2024-05-14,\nYesterday is 2024-05-13."));
        QCOMPARE(broken, QStringLiteral("Today is 2024-05-14 at,\nYesterday is 2024-05-13 at."));
        QCOMPARE(Settings->DateTimeFormat, std::string("yyyy-mm-dd 'at"));
    }

    // Works on TFrmSettings without the blocking call, so StoreSettings writes to Settings at once
    // and the second dialog can load what the first one stored.
    void theRemindersGroupLoadsAndStores() {
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        Ui::TFrmSettings& c = dialog.Controls();
        // The defaults: on, at the deadline, 10 minutes.
        QVERIFY(c.ChkReminders->isChecked());
        QCOMPARE(c.CmbRemindLead->currentText(), QStringLiteral("at the deadline"));
        QCOMPARE(c.SpinSnooze->value(), 10);
        QCOMPARE(c.GroupReminders->parentWidget(), c.PageControl->widget(2));
        c.CmbRemindLead->setCurrentIndex(c.CmbRemindLead->findText(QStringLiteral("1 day before")));
        c.SpinSnooze->setValue(25);
        c.ChkReminders->setChecked(false);
        dialog.StoreSettings(*Settings);
        QVERIFY(!Settings->RemindersOn);
        // The lead is stored in minutes, so "1 day before" becomes 24 * 60 = 1440.
        QCOMPARE(Settings->RemindLead, 1440);
        QCOMPARE(Settings->SnoozeMinutes, 25);
        // Off: the choices under it rest, and a lead from elsewhere is kept as it is.
        Settings->RemindLead = 45;
        TFrmSettings again(FClock);
        // Reminders were stored as off above, which is why the two controls under the tick box
        // must come up disabled here. The lead of 45 still gets a text of its own and goes back
        // unchanged.
        again.LoadSettings(*Settings);
        again.show();
        QTRY_VERIFY(!again.Controls().CmbRemindLead->isEnabled());
        QVERIFY(!again.Controls().SpinSnooze->isEnabled());
        QCOMPARE(again.Controls().CmbRemindLead->currentText(), QStringLiteral("45 min before"));
        again.StoreSettings(*Settings);
        QCOMPARE(Settings->RemindLead, 45);
    }

    // The first check does not wait, as the spin box must already be disabled when the dialog
    // opens. After the click the new state arrives through the event loop, so it is polled.
    void theDueDaysSpinFollowsAutoHighlight() {
        Settings->AutoHighlight = false;
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        dialog.show();
        QVERIFY(!dialog.Controls().SpinDueDays->isEnabled()); // opens disabled
        QTest::mouseClick(dialog.Controls().ChkAutoHighlight, Qt::LeftButton);
        QTRY_VERIFY(dialog.Controls().SpinDueDays->isEnabled());
        dialog.hide();
    }

    // The fakes stand in for the system choosers: Answer and AnswerFont are what the user would
    // pick, an empty one means that the chooser was cancelled, and Started records the colour the
    // chooser opened with.
    void coloursAndFontsChangeOnlyTheWorkingCopyUntilOk() {
        FColors.Answer = QColor(0x11, 0x22, 0x33);
        FFonts.AnswerFont = QFont(QStringLiteral("Serif"));
        FFonts.AnswerFont->setPixelSize(20);
        FFonts.AnswerFont->setItalic(true);
        FFonts.AnswerColor = QColor(0, 0, 255);
        const TSettings before = *Settings;
        TFontData title;
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            QTest::mouseClick(form->Controls().LblBorderColor, Qt::LeftButton);
            QCOMPARE(FColors.Started, QColor(0x22, 0x22, 0xFF)); // the swatch's colour
            // The picked colour turns round when it becomes a TColor: red 0x11, green 0x22 and
            // blue 0x33 give 0x332211, while the painted swatch must show the colour as picked.
            QCOMPARE(form->SwatchColor(form->Controls().ShpBorderColor), TColor(0x332211));
            QCOMPARE(form->Controls().ShpBorderColor->palette().color(QPalette::Window),
                     QColor(0x11, 0x22, 0x33));
            QTest::keyClick(form->Controls().LblTitle,
                            Qt::Key_Space); // the keyboard reaches it too
            // The font is copied here because the dialog's working copy is thrown away by the No
            // below and could not be read afterwards.
            title = form->PreviewFont(form->Controls().LblTitle);
            QVERIFY(form->Controls().LblTitle->font().italic());
            QVERIFY(Settings->SameValues(before));
            AnswerQuestion(dialog, Qt::Key_N, [&] { PressKey(dialog, Qt::Key_Escape); });
        });
        QVERIFY(!ShowSettingsDialog(FClock));
        QVERIFY(Settings->SameValues(before));
        QCOMPARE(title.Name, std::string("Serif"));
        // A font size in pixels is held as a negative height, so 20 pixels become -20.
        QCOMPARE(title.Height, -20);
        QCOMPARE(title.Style, unsigned(fsItalic));
        QCOMPARE(title.Color, TColor(0xFF0000));
        QCOMPARE(title.Charset, 0); // kept from the title font

        // Stored on OK, each target its own; a cancelled chooser changes nothing.
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            FColors.Answer = QColor(0xAA, 0xBB, 0xCC);
            QTest::mouseClick(form->Controls().LblHighlightColor, Qt::LeftButton);
            // This gives the fields font the colour 0x030201 for a moment. The font chooser opened
            // from LblFields further down brings its own blue, which must win, so the order of
            // these two clicks matters.
            FColors.Answer = QColor(1, 2, 3);
            QTest::mouseClick(form->Controls().LblFieldsColor, Qt::LeftButton);
            QCOMPARE(FColors.Started, QColor(0x80, 0x80, 0x80)); // the fields font's colour
            // From here on the colour chooser is cancelled, so the click on LblBackColor must
            // leave the background as it was. The title font is treated the same way after
            // AnswerFont is reset.
            FColors.Answer.reset();
            QTest::mouseClick(form->Controls().LblBackColor, Qt::LeftButton);
            QTest::mouseClick(form->Controls().LblFields, Qt::LeftButton);
            FFonts.AnswerFont.reset();
            QTest::mouseClick(form->Controls().LblTitle, Qt::LeftButton);
            QTest::mouseClick(form->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QCOMPARE(Settings->HighlightColor, TColor(0xCCBBAA));
        QCOMPARE(Settings->BackColor, before.BackColor);
        QCOMPARE(Settings->BorderColor, before.BorderColor);
        QCOMPARE(Settings->TitleFont, before.TitleFont);
        QCOMPARE(Settings->FieldsFont.Color, TColor(0xFF0000)); // the font chooser's colour
        QCOMPARE(Settings->FieldsFont.Name, std::string("Serif"));
    }

    // "Click here to set fo": a sample in a large bold serif font is shown
    // whole, both as loaded and once chosen while the dialog is open.
    void aFontSampleGrowsWithItsFont() {
        // The sample starts at 15 pixels and is changed to 26 while the dialog is open, so the
        // dialog has to grow after it was first laid out.
        Settings->TitleFont = TFontData{0, 0, -15, "Serif", fsBold, TFontPitch::fpDefault};
        FFonts.AnswerFont = QFont(QStringLiteral("Serif"));
        FFonts.AnswerFont->setPixelSize(26);
        FFonts.AnswerFont->setBold(true);
        QStringList clipped;
        QSize before, after;
        OnModal([&](QWidget* dialog) {
            auto* form = Form(dialog);
            QLabel* sample = form->Controls().LblTitle;
            clipped << ClippedControls(dialog);
            before = dialog->size();
            QTest::mouseClick(sample, Qt::LeftButton);
            // Gives the layout a chance to take in the new font before the size is read and the
            // controls are measured again.
            QCoreApplication::processEvents();
            after = dialog->size();
            clipped << ClippedControls(dialog);
            // Compares the sample's width with what its text needs, apart from the general search
            // for clipped controls.
            if (sample->width() < sample->sizeHint().width())
                clipped << QStringLiteral("the sample");
            AnswerQuestion(dialog, Qt::Key_Y, [&] { PressKey(dialog, Qt::Key_Escape); });
        });
        ShowSettingsDialog(FClock);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        QVERIFY(after.width() > before.width());
    }

    // Custom colours belong to the colour chooser and not to the settings being edited. They must
    // survive both a cancelled chooser and a No to saving, and then a round trip through the
    // settings file.
    void customColoursAreKeptWhateverTheOutcomeAndSaved() {
        FColors.SetCustom = QColor(0x12, 0x34, 0x56);
        OnModal([&](QWidget* dialog) {
            QTest::mouseClick(Form(dialog)->Controls().LblBackColor,
                              Qt::LeftButton); // chooser cancelled
            AnswerQuestion(dialog, Qt::Key_N, [&] { PressKey(dialog, Qt::Key_Escape); });
        });
        QVERIFY(!ShowSettingsDialog(FClock));
        QCOMPARE(CustomColorTable[0], TColor(0x563412));
        const std::string path = DataDir + "settings.cfg";
        SaveAndFreeGlobals(true);
        const std::string file = ReadFile(path);
        // The table is written in decimal: 0x563412 is 5649426, and the untouched second entry,
        // 16777215, is 0xFFFFFF, which is white.
        QVERIFY2(file.find("  CustColors.Strings = (\r\n    '5649426'\r\n    '16777215'") !=
                     std::string::npos,
                 file.c_str());
        FData->Reopen();
        QCOMPARE(CustomColorTable[0], TColor(0x563412));
    }

    // F1 is pressed with the focus in a text field, to show that the key gets through to the
    // dialog. Together with the Help button that makes two requests, and neither may close the
    // dialog, since OK is still clicked afterwards.
    void f1AndHelpOpenTheSettingsTopic() {
        OnModal([&](QWidget* dialog) {
            Form(dialog)->Controls().EdtCaption->setFocus();
            PressKey(dialog, Qt::Key_F1);
            QTest::mouseClick(Form(dialog)->Controls().BitBtnHelp, Qt::LeftButton);
            QTest::mouseClick(Form(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowSettingsDialog(FClock));
        QCOMPARE(FHelp.Requests, 2);
        QCOMPARE(FHelp.LastRequest, ProgramDir + "manual.chm::/settings.htm");
    }

    void theFrameOfAnUntickedFieldStandsOutFromTheList() {
        // WCAG's contrast of two colours, 1 (none) to 21.
        const auto contrast = [](QColor a, QColor b) {
            // The channels are first turned into linear light and then weighted, because the eye
            // takes green as much brighter than blue.
            const auto luminance = [](QColor c) {
                const auto channel = [](double v) {
                    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
                };
                return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                       0.0722 * channel(c.blueF());
            };
            const double la = luminance(a), lb = luminance(b);
            // Taking the larger value first makes the order of the two colours irrelevant. Black
            // on white gives 1.05 / 0.05 = 21, and two equal colours give 1.
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        TFrmSettings dialog(FClock);
        dialog.LoadSettings(*Settings);
        dialog.Controls().PageControl->setCurrentIndex(1);
        dialog.show();
        QListWidget* box = dialog.Controls().BoxFields;
        QCoreApplication::processEvents();
        // The viewport is grabbed, and not the whole list, because visualItemRect counts from the
        // viewport's corner. At a device pixel ratio of 1 its coordinates can be used on the image
        // directly.
        const QImage image = box->viewport()->grab().toImage();
        const QColor ground = box->palette().color(QPalette::Base);
        int unticked = 0;
        for (int row = 0; row < box->count(); ++row) {
            if (box->item(row)->checkState() != Qt::Unchecked)
                continue;
            ++unticked;
            // The box is the first thing in the entry, before its text; an
            // unticked one holds nothing darker than its frame.
            const QRect entry = box->visualItemRect(box->item(row));
            // Starting from the background colour means that a tick box without a visible frame
            // ends with a contrast of 1 and fails.
            QColor darkest = ground;
            for (int y = entry.top(); y <= entry.bottom(); ++y)
                for (int x = entry.left(); x < entry.left() + entry.height() + 2; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.lightness() < darkest.lightness())
                        darkest = c;
                }
            QVERIFY2(contrast(darkest, ground) >= 3.0,
                     qPrintable(QStringLiteral("%1: frame %2 on %3")
                                    .arg(box->item(row)->text(), darkest.name(), ground.name())));
        }
        // Keeps the test from passing without having measured anything, should all the fields be
        // ticked by default.
        QVERIFY(unticked >= 1);
    }

    // The dialog is built anew inside the lambda, so its layout is worked out under the font scale
    // in force at that moment.
    void noTextIsClipped() {
        ForEachFontScale([&] {
            TFrmSettings dialog(FClock);
            dialog.LoadSettings(*Settings);
            dialog.show();
            for (int tab = 0; tab < 3; ++tab) {
                // Each page is brought to the front and laid out before it is measured, so that
                // its controls have their real sizes.
                dialog.Controls().PageControl->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                const QStringList clipped = ClippedControls(&dialog);
                QVERIFY2(clipped.isEmpty(),
                         qPrintable(clipped.join(QStringLiteral("; ")) +
                                    QStringLiteral(" size %1x%2 hint %3x%4")
                                        .arg(dialog.width())
                                        .arg(dialog.height())
                                        .arg(dialog.layout()->sizeHint().width())
                                        .arg(dialog.layout()->sizeHint().height())));
            }
            // The dialog may grow with the font but not shrink below 444 by 325. Equal minimum and
            // maximum sizes mean that the user cannot resize it, so clipped text could not be
            // uncovered by hand.
            QVERIFY(dialog.width() >= 444 && dialog.height() >= 325);
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            dialog.hide();
        });
    }
};

// Supplies a main that creates the QApplication needed by the widgets and runs the private slots
// as tests. The moc output is included below it because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestSettings)
#include "Test_Settings.moc"
