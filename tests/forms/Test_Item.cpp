/*
 * Drives the to-do item editor with simulated keys, clicks and direct widget changes, then checks
 * what it shows and what it writes back to the item. Most tests first hand OnModal() a callback
 * and then call ShowItemDialog(), which returns true after OK and false after a cancel; the
 * callback works on the open dialog and has to end it. Values read inside the callback go into
 * locals captured by reference, so they can be compared after the call. init() rebuilds the global
 * lists for each test, and a fixed clock makes the edit time and the proposed deadline
 * predictable. Only the clipping test shows the form directly, without the modal call.
 */
#include "common/Common.h"
#include "forms/Form_Item.h"
#include "forms/Form_Msg.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Item.h"
#include "ui_Form_Msg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// 15 December 2026 14:30:15.
const double Now = EncodeDateTime(2026, 12, 15, 14, 30, 15);

// The cast gives null for any other widget, and the callers use the result at once, so the dialog
// passed in must be the item editor.
TFrmItem* Editor(QWidget* dialog) {
    return qobject_cast<TFrmItem*>(dialog);
}

// The common starting point of the tests. Category 5 is the first one added in init(), and 18
// December 2026 is a Friday, which the weekly repeat texts depend on. The fractions .25 and .5 and
// the 18:00 deadline (0.75 of a day) are exact in a double, so SameFields() can compare them with
// ==. Rec and Rem keep the defaults of TToDoItem.
TToDoItem SampleItem() {
    TToDoItem item;
    item.ID = 4;
    item.Title = "Renew the car insurance";
    item.CategoryID = 5;
    item.Priority = 70;
    item.Progress = 40;
    item.Created = 46000.25;
    item.Edited = 46001.5;
    item.Highlight = false;
    item.HasDeadline = true;
    item.Deadline = EncodeDateTime(2026, 12, 18, 18, 0);
    item.Expanded = true;
    return item;
}

// Compares times exactly, without a tolerance, so it suits items whose times were left alone or
// are exact fractions of a day. The fields are listed by hand: one that is not named here can
// change without failing a test.
bool SameFields(const TToDoItem& a, const TToDoItem& b) {
    return a.ID == b.ID && a.Title == b.Title && a.CategoryID == b.CategoryID &&
           a.Priority == b.Priority && a.Progress == b.Progress && a.Created == b.Created &&
           a.Edited == b.Edited && a.Highlight == b.Highlight && a.Deadline == b.Deadline &&
           a.HasDeadline == b.HasDeadline && a.Expanded == b.Expanded && a.Rec == b.Rec;
}

bool NearlyEqual(double a, double b) {
    // Times are counted in days, and a day has 86400000 milliseconds. The factors 0.5 and 2 cancel
    // out, leaving a limit of 1 / 86400000 of a day. Some slack is needed because a time that
    // passes through a QTime is cut to whole milliseconds.
    return std::fabs(a - b) < 0.5 / 86400000.0 * 2; // within a millisecond
}

// Clicks the "Reset category" link as a user would: tab to it and press Enter.
void ResetCategoryByKeyboard(TFrmItem* editor) {
    // Without an active window there is no reliable focus widget to send the Return key to. A
    // failed check leaves only this helper; the caller carries on and clicks OK.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->Controls().CmbCateg->setFocus();
    QTest::keyClick(editor->Controls().CmbCateg, Qt::Key_Tab);
    // Return goes to whatever widget the Tab reached, so this also depends on the link following
    // the category box in the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and does so
// again for every row of a _data slot. Members outlive the single test, so whatever a test changes
// in them has to be put back in init().
class TestItem : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Stands still at Now, so a stored edit time can be compared with == and the proposed deadline
    // is known in advance.
    TFixedClock FClock{Now};
    TNullHelpViewer FHelp;

private slots:
    void init() {
        // cleanup() demands that this count is still 0, so it has to start from 0 whatever the
        // previous test left behind.
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        // The order of adding decides the entry in the category box: id 5 becomes entry 0, id 9
        // entry 1, id 2 entry 2 and id 3 entry 3. Two categories are named Garden under different
        // parents, so a name alone does not identify them.
        Category().Id(5).Name("Home").AddTo(*CategoryList);
        Category().Id(9).Name("Garden").Parent(5).AddTo(*CategoryList);
        Category().Id(2).Name("Work").AddTo(*CategoryList);
        Category().Id(3).Name("Garden").Parent(2).AddTo(*CategoryList);
        // A new value clears the request count and the last request. The object itself stays the
        // same, so its address remains good for the pointer set next.
        FHelp = TNullHelpViewer();
        Services().Help = &FHelp;
    }

    void cleanup() {
        Services().Help = nullptr;
        FData.reset();
        // Comes last because a failed QCOMPARE returns at once; the help pointer and the global
        // data have been released by then in either case.
        QCOMPARE(ForcedCloses, 0);
    }

    void loadsTheItemAndShowsCategoryPaths() {
        TToDoItem item = SampleItem();
        QString caption, title, progress, priority;
        QStringList entries;
        // currentIndex() returns -1 or more, so -2 can only survive if the callback never ran.
        int selected = -2;
        bool deadline = false, pickersEnabled = false;
        QDate date;
        QTime time;
        // Has to be set up before ShowItemDialog(), which does not return until the dialog is
        // closed. The callback only copies values out and then presses Escape, so the later checks
        // need no living dialog.
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            caption = dialog->windowTitle();
            title = e->Controls().LblEdtTitle->text();
            for (int i = 0; i < e->Controls().CmbCateg->count(); ++i)
                entries << e->Controls().CmbCateg->itemText(i);
            selected = e->Controls().CmbCateg->currentIndex();
            deadline = e->Controls().ChkDeadline->isChecked();
            pickersEnabled =
                e->Controls().DatePicker->isEnabled() && e->Controls().TimePicker->isEnabled();
            date = e->Controls().DatePicker->date();
            time = e->Controls().TimePicker->time();
            progress = e->Controls().LblProgress->text();
            priority = e->Controls().LblPriority->text();
            PressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(!ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(caption, QStringLiteral("Edit a to-do item"));
        QCOMPARE(title, QStringLiteral("Renew the car insurance"));
        // Entry i stands for category i; paths tell the two Gardens apart.
        QCOMPARE(entries, (QStringList{"Home", "Home > Garden", "Work", "Work > Garden"}));
        QCOMPARE(selected, 0);
        QVERIFY(deadline);
        QVERIFY(pickersEnabled);
        QCOMPARE(date, QDate(2026, 12, 18));
        QCOMPARE(time, QTime(18, 0));
        QCOMPARE(progress, QStringLiteral("40% done"));
        QCOMPARE(priority, QStringLiteral("high"));
    }

    // opensAt is an entry number in the box, while categoryID and stored are category ids; -1
    // means none in both. For example, id 9 opens at entry 1, and picking the 4th entry (index 3)
    // stores id 3.
    void categoryChoiceAndReset_data() {
        QTest::addColumn<int>("categoryID");
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stored");
        QTest::newRow("none stays none") << -1 << -1 << "" << -1;
        // No category has id 77, so nothing is selected, and OK then replaces the unknown id with
        // -1.
        QTest::newRow("a vanished category opens unselected") << 77 << -1 << "" << -1;
        QTest::newRow("picking one stores its id") << -1 << -1 << "pick 4th" << 3;
        QTest::newRow("reset after picking stores none") << 5 << 0 << "pick 2nd, reset" << -1;
        QTest::newRow("reset by keyboard") << 9 << 1 << "reset by keyboard" << -1;
    }

    void categoryChoiceAndReset() {
        QFETCH(int, categoryID);
        QFETCH(int, opensAt);
        QFETCH(QString, action);
        QFETCH(int, stored);
        TToDoItem item = SampleItem();
        item.CategoryID = categoryID;
        int openedAt = -2;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            openedAt = e->Controls().CmbCateg->currentIndex();
            if (action.startsWith(QLatin1String("pick"))) {
                e->Controls().CmbCateg->setFocus();
                // The loop below ends only if the target lies below the current entry. That holds
                // for the rows given: -1 goes down to 3 in four presses, and 0 to 1 in one.
                const int target = action.contains(QLatin1String("4th")) ? 3 : 1;
                // Down from no selection reaches the first entry.
                while (e->Controls().CmbCateg->currentIndex() != target)
                    QTest::keyClick(e->Controls().CmbCateg, Qt::Key_Down);
            }
            // Matches "pick 2nd, reset" but not "reset by keyboard", which ends differently, so a
            // row resets the category in one way only.
            if (action.endsWith(QLatin1String("reset")))
                QTest::mouseClick(e->Controls().LblResetCateg, Qt::LeftButton, {},
                                  e->Controls().LblResetCateg->rect().center());
            if (action == QLatin1String("reset by keyboard"))
                ResetCategoryByKeyboard(e);
            QTest::mouseClick(e->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(openedAt, opensAt);
        QCOMPARE(item.CategoryID, stored);
    }

    void noDeadlineOpensFiveDaysAheadWithPickersDisabled() {
        TToDoItem item = SampleItem();
        item.HasDeadline = false;
        // A leftover value that must not appear: without a deadline the pickers start from the
        // clock plus five days, not from what the item holds.
        item.Deadline = 123.25;
        bool enabledAtOpen = true, enabledAfterCheck = false;
        QDate date;
        QTime time;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            enabledAtOpen =
                e->Controls().DatePicker->isEnabled() || e->Controls().TimePicker->isEnabled();
            date = e->Controls().DatePicker->date();
            time = e->Controls().TimePicker->time();
            // Space toggles the check box only while it has the focus.
            e->Controls().ChkDeadline->setFocus();
            QTest::keyClick(e->Controls().ChkDeadline, Qt::Key_Space);
            QTRY_VERIFY(e->Controls().DatePicker->isEnabled() &&
                        e->Controls().TimePicker->isEnabled());
            // Reached only when the wait above succeeded, since a failed QTRY_VERIFY returns from
            // the callback. The flag then stays false and the test fails further down as well.
            enabledAfterCheck = true;
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QVERIFY(!enabledAtOpen);
        QVERIFY(enabledAfterCheck);
        // 15 December 14:30:15 plus five days is 20 December at the same time of day.
        QCOMPARE(date, QDate(2026, 12, 20));
        QCOMPARE(time, QTime(14, 30, 15));
        QVERIFY(item.HasDeadline);
        // The value has gone through the pickers, so it is compared with a tolerance rather than
        // with ==.
        QVERIFY(NearlyEqual(item.Deadline, Now + 5));
    }

    // Turning the deadline off disables the pickers but does not discard them: OK stores 18
    // December 9:15 along with HasDeadline false, so the chosen time is still in the item.
    void uncheckingStillStoresThePickers() {
        TToDoItem item = SampleItem();
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            e->Controls().TimePicker->setTime(QTime(9, 15)); // as if typed
            QTest::mouseClick(e->Controls().ChkDeadline, Qt::LeftButton);
            QTRY_VERIFY(!e->Controls().DatePicker->isEnabled());
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QVERIFY(!item.HasDeadline);
        QVERIFY(NearlyEqual(item.Deadline, EncodeDateTime(2026, 12, 18, 9, 15)));
    }

    void blankTitleIsRefusedAndTitleIsTrimmed() {
        TToDoItem item = SampleItem();
        QString message;
        bool stayedOpen = false;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            // Selecting everything first makes the typed blanks replace the old title instead of
            // being added to it.
            e->Controls().LblEdtTitle->selectAll();
            QTest::keyClicks(e->Controls().LblEdtTitle, QStringLiteral("  \t "));
            // The inner callback must be in place before Return is pressed, because the message
            // box opens and is answered within that key press. Only then does control come back to
            // look at whether the editor is still open.
            OnModal(
                [&](QWidget* box) {
                    message = qobject_cast<TFrmMsg*>(box)->Controls().LblText->text();
                    PressKey(box, Qt::Key_Return);
                },
                dialog);
            PressKey(dialog, Qt::Key_Return);
            stayedOpen = dialog->isVisible();
            e->Controls().LblEdtTitle->selectAll();
            QTest::keyClicks(e->Controls().LblEdtTitle, QStringLiteral("  Call Anna  "));
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(message, QStringLiteral("Please enter a title for this to-do item."));
        QVERIFY(stayedOpen);
        // The blanks at both ends are gone, and the one between the words is kept.
        QCOMPARE(item.Title, std::string("Call Anna"));
        QCOMPARE(item.Edited, Now);
    }

    void labelsFollowTheSliders() {
        TToDoItem item = SampleItem();
        QString progress, priorities;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            e->Controls().TrackProgress->setFocus();
            // Home moves a slider to its minimum, so the label has to go from 40% to 0%.
            QTest::keyClick(e->Controls().TrackProgress, Qt::Key_Home);
            QTRY_COMPARE(e->Controls().LblProgress->text(), QStringLiteral("0% done"));
            progress = e->Controls().LblProgress->text();
            e->Controls().TrackPriority->setFocus();
            // 70 down to 60 and 20, then up to 21 and 100.
            QTest::keyClick(e->Controls().TrackPriority, Qt::Key_PageDown);
            // 70 reads "high" and 60 reads "normal", so a single page step of 10 crosses a
            // boundary between two words.
            QTRY_COMPARE(e->Controls().LblPriority->text(), QStringLiteral("normal"));
            // Four more steps of 10 go from 60 to 20, the upper end of "very low"; the single step
            // right to 21 must already read "low".
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(e->Controls().TrackPriority, Qt::Key_PageDown);
            QTRY_COMPARE(e->Controls().LblPriority->text(), QStringLiteral("very low"));
            QTest::keyClick(e->Controls().TrackPriority, Qt::Key_Right);
            QTRY_COMPARE(e->Controls().LblPriority->text(), QStringLiteral("low"));
            QTest::keyClick(e->Controls().TrackPriority, Qt::Key_End);
            QTRY_COMPARE(e->Controls().LblPriority->text(), QStringLiteral("very high"));
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(item.Progress, 0);
        QCOMPARE(item.Priority, 100);
    }

    void cancelLeavesEveryField() {
        const TToDoItem before = SampleItem();
        for (int way = 0; way < 3; ++way) {
            // A fresh copy for each way of leaving, so a field changed by one way cannot hide or
            // cause a failure in the next.
            TToDoItem item = before;
            OnModal([&](QWidget* dialog) {
                TFrmItem* e = Editor(dialog);
                QTest::keyClicks(e->Controls().LblEdtTitle, QStringLiteral(" today"));
                e->Controls().CmbCateg->setCurrentIndex(2);
                QTest::mouseClick(e->Controls().ChkDeadline, Qt::LeftButton);
                QTest::mouseClick(e->Controls().ChkAlwaysHighlight, Qt::LeftButton);
                e->Controls().TrackProgress->setValue(90);
                e->Controls().CmbRepeat->setCurrentIndex(1);
                // The three ways are Escape, the cancel button and closing the window as its frame
                // would. All must return false and leave the item alone, although every edit above
                // has already reached the controls.
                if (way == 0)
                    PressKey(dialog, Qt::Key_Escape);
                else if (way == 1)
                    QTest::mouseClick(e->Controls().BitBtn2, Qt::LeftButton);
                else
                    dialog->close();
            });
            QVERIFY(!ShowItemDialog(item, "Edit a to-do item", FClock));
            // The message carries the number of the way, because all three share this one check.
            QVERIFY2(SameFields(item, before), qPrintable(QString::number(way)));
        }
    }

    void okStoresEveryFieldAndEditedIsNow() {
        TToDoItem item = SampleItem();
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            QTest::mouseClick(e->Controls().ChkAlwaysHighlight, Qt::LeftButton);
            QTest::mouseClick(e->Controls().BitBtnOK, Qt::LeftButton);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        // Only the highlight flag and the edit time may differ. Everything else, the deadline
        // included, has gone from the item into the controls and back and must come out equal.
        TToDoItem expected = SampleItem();
        expected.Highlight = true;
        expected.Edited = Now;
        QVERIFY(SameFields(item, expected));
    }

    void theRepeatControlsShowTheRuleAndKeepItsText_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("every");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("from");
        const QString due = QStringLiteral("counted from the deadline");
        const QString done = QStringLiteral("from when it is done");
        // Not the same as the entry "custom". That one offers a number and a unit, while this text
        // stands for a rule the controls cannot express, such as several weekdays, a COUNT or a
        // yearly interval.
        const QString custom = QStringLiteral("Repeats (custom)");
        // The deadline is on a Friday.
        const struct {
            const char* rule;
            QString entry;
            // Differs from 1 only in the rows shown as "custom". A rule kept as written leaves the
            // number at 1 and the unit at days, even for FREQ=YEARLY;INTERVAL=2.
            int every;
            const char* unit;
            QString from;
        } rows[] = {
            {"", "never", 1, "days", due},
            {"FREQ=DAILY", "every day", 1, "days", due},
            {"FREQ=WEEKLY", "every week on Friday", 1, "days", due},
            {"FREQ=WEEKLY;BYDAY=FR", "every week on Friday", 1, "days", due},
            {"FREQ=MONTHLY;X-FROM=DONE", "every month", 1, "days", done},
            {"FREQ=YEARLY;X-FROM=DUE", "every year", 1, "days", due},
            {"FREQ=DAILY;INTERVAL=3", "custom", 3, "days", due},
            {"freq=weekly;interval=2", "custom", 2, "weeks", due},
            {"FREQ=MONTHLY;INTERVAL=6;X-FROM=DONE", "custom", 6, "months", done},
            {"FREQ=WEEKLY;BYDAY=MO", custom, 1, "days", due},
            {"FREQ=WEEKLY;BYDAY=MO,FR", custom, 1, "days", due},
            {"FREQ=YEARLY;INTERVAL=2", custom, 1, "days", due},
            {"FREQ=DAILY;COUNT=3", custom, 1, "days", due},
        };
        for (const auto& r : rows)
            QTest::newRow(r.rule) << QString::fromLatin1(r.rule) << r.entry << r.every
                                  << QString::fromLatin1(r.unit) << r.from;
    }

    // Opens the dialog on a rule and accepts it untouched. The text must come back letter for
    // letter, so lower case or an explicit X-FROM=DUE is not rewritten into another spelling of
    // the same rule.
    void theRepeatControlsShowTheRuleAndKeepItsText() {
        QFETCH(QString, rule);
        QFETCH(QString, entry);
        QFETCH(int, every);
        QFETCH(QString, unit);
        QFETCH(QString, from);
        TToDoItem item = SampleItem();
        item.Rec = rule.toStdString();
        OnModal([&](QWidget* dialog) {
            // Refers into the dialog, so it may only be used inside the callback, while the dialog
            // exists.
            Ui::TFrmItem& c = Editor(dialog)->Controls();
            QCOMPARE(c.CmbRepeat->currentText(), entry);
            // The entry for a rule kept as written is there only for such a rule.
            QCOMPARE(c.CmbRepeat->count(), entry == QStringLiteral("Repeats (custom)") ? 7 : 6);
            // The six regular entries run from "never" at 0 to "custom" at 5; a kept rule adds the
            // seventh.
            QCOMPARE(c.SpinRepeatEvery->value(), every);
            QCOMPARE(c.CmbRepeatUnit->currentText(), unit);
            QCOMPARE(c.CmbRepeatFrom->currentText(), from);
            QCOMPARE(c.SpinRepeatEvery->isEnabled(), entry == QStringLiteral("custom"));
            // The choice of where to count from applies to every rule built from the controls, so
            // it is off for "never" and for a rule kept as written.
            QCOMPARE(c.CmbRepeatFrom->isEnabled(), entry != QStringLiteral("never") &&
                                                       entry != QStringLiteral("Repeats (custom)"));
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(QString::fromStdString(item.Rec), rule); // as written
    }

    // Every case starts from a rule the controls cannot express, so the box opens on the extra
    // entry. A choice must replace that rule completely; making no choice must leave it as it was.
    void theRepeatChoicesStoreTheirRule() {
        const struct {
            std::function<void(Ui::TFrmItem&)> choose;
            const char* stored;
        } cases[] = {
            {[](Ui::TFrmItem& c) { c.CmbRepeat->setCurrentIndex(0); }, ""},
            {[](Ui::TFrmItem& c) {
                 c.CmbRepeat->setCurrentIndex(1);
                 c.CmbRepeatFrom->setCurrentIndex(1);
             },
             "FREQ=DAILY;X-FROM=DONE"},
            {[](Ui::TFrmItem& c) {
                 // The weekly entry takes its weekday from the date picker. Moving from Friday the
                 // 18th to Monday the 21st must change both the entry's text and the stored BYDAY.
                 c.DatePicker->setDate(QDate(2026, 12, 21));
                 c.CmbRepeat->setCurrentIndex(2);
                 QCOMPARE(c.CmbRepeat->currentText(), QStringLiteral("every week on Monday"));
             },
             "FREQ=WEEKLY;BYDAY=MO"},
            {[](Ui::TFrmItem& c) { c.CmbRepeat->setCurrentIndex(3); }, "FREQ=MONTHLY"},
            {[](Ui::TFrmItem& c) { c.CmbRepeat->setCurrentIndex(4); }, "FREQ=YEARLY"},
            {[](Ui::TFrmItem& c) {
                 // The number and the unit are in use only under "custom", so that entry is chosen
                 // first. Unit 1 is weeks, and 10 weeks are stored without a BYDAY part, unlike
                 // the plain weekly entry.
                 c.CmbRepeat->setCurrentIndex(5);
                 c.SpinRepeatEvery->setValue(10);
                 c.CmbRepeatUnit->setCurrentIndex(1);
             },
             "FREQ=WEEKLY;INTERVAL=10"},
            {[](Ui::TFrmItem& c) {
                 QCOMPARE(c.CmbRepeat->currentText(), QStringLiteral("Repeats (custom)"));
             },
             "FREQ=MONTHLY;BYDAY=MO"},
        };
        for (const auto& c : cases) {
            TToDoItem item = SampleItem();
            item.Rec = "FREQ=MONTHLY;BYDAY=MO";
            OnModal([&](QWidget* dialog) {
                c.choose(Editor(dialog)->Controls());
                PressKey(dialog, Qt::Key_Return);
            });
            QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
            QCOMPARE(item.Rec, std::string(c.stored));
        }
    }

    void onlyAnItemWithADeadlineRepeats() {
        TToDoItem item = SampleItem();
        item.Rec = "FREQ=DAILY;INTERVAL=2";
        OnModal([&](QWidget* dialog) {
            Ui::TFrmItem& c = Editor(dialog)->Controls();
            QVERIFY(c.CmbRepeat->isEnabled() && c.SpinRepeatEvery->isEnabled());
            QVERIFY(c.CmbRemind->isEnabled());
            QTest::mouseClick(c.ChkDeadline, Qt::LeftButton);
            // Waits for the first control to go grey; the reminder and the other repeat controls
            // must have followed by then, as they are checked without waiting.
            QTRY_VERIFY(!c.CmbRepeat->isEnabled());
            QVERIFY(!c.CmbRemind->isEnabled());
            QVERIFY(!c.SpinRepeatEvery->isEnabled() && !c.CmbRepeatUnit->isEnabled() &&
                    !c.CmbRepeatFrom->isEnabled());
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QVERIFY(!item.HasDeadline);
    }

    // stored and result are minutes before the deadline, with 0 for the deadline itself, -1 for no
    // reminder and RemDefault for following the settings. For example, 1440 is 24 * 60 minutes and
    // shows as "1 day before".
    void theReminderChoiceFollowsTheDefaultUntilChanged_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("result");
        // Absent follows the settings' 15 min; chosen again it stays absent.
        QTest::newRow("default kept") << TToDoItem::RemDefault << "15 min before"
                                      << "" << TToDoItem::RemDefault;
        QTest::newRow("default left") << TToDoItem::RemDefault << "15 min before"
                                      << "1 hour before" << 60;
        QTest::newRow("own none") << -1 << "none"
                                  << "" << -1;
        // An item with its own 5 minutes that is set to 15 stores the number 15, although that
        // equals the default; it does not go back to RemDefault.
        QTest::newRow("own to the default") << 5 << "5 min before"
                                            << "15 min before" << 15;
        QTest::newRow("hand-edited kept") << 7 << "7 min before"
                                          << "" << 7;
        QTest::newRow("at the deadline") << 1440 << "1 day before"
                                         << "at the deadline" << 0;
    }

    void theReminderChoiceFollowsTheDefaultUntilChanged() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(int, result);
        // Has to be set before the dialog opens, since the text shown for RemDefault is made from
        // it.
        Settings->RemindLead = 15;
        TToDoItem item = SampleItem();
        item.Rem = stored;
        QString seen;
        OnModal([&](QWidget* dialog) {
            Ui::TFrmItem& c = Editor(dialog)->Controls();
            seen = c.CmbRemind->currentText();
            // An empty text means the box is left alone. Any other must match an entry exactly,
            // because findText() gives -1 for an unknown text and that would clear the selection.
            if (!chosen.isEmpty())
                c.CmbRemind->setCurrentIndex(c.CmbRemind->findText(chosen));
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(seen, shown);
        QCOMPARE(item.Rem, result);
    }

    void helpByButtonAndF1() {
        TToDoItem item = SampleItem();
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            QTest::mouseClick(e->Controls().BitBtnHelp, Qt::LeftButton);
            // F1 is tried with the focus on a slider, so the key must work from within the form
            // and not only from the help button.
            e->Controls().TrackPriority->setFocus();
            PressKey(dialog, Qt::Key_F1);
            PressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(!ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(FHelp.Requests, 2);
        QVERIFY(QString::fromStdString(FHelp.LastRequest).endsWith("::/manageitems.htm"));
    }

    void tabOrderFollowsTheForm() {
        TToDoItem item = SampleItem();
        // Tab skips disabled controls. The number and unit are enabled only under "custom", which
        // an interval of 2 selects.
        item.Rec = "FREQ=DAILY;INTERVAL=2"; // every repeat control in use
        QStringList seen;
        QStringList expected;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            const QList<QWidget*> order = {
                e->Controls().LblEdtTitle,     e->Controls().CmbCateg,
                e->Controls().LblResetCateg,   e->Controls().ChkDeadline,
                e->Controls().DatePicker,      e->Controls().TimePicker,
                e->Controls().CmbRemind,       e->Controls().CmbRepeat,
                e->Controls().SpinRepeatEvery, e->Controls().CmbRepeatUnit,
                e->Controls().CmbRepeatFrom,   e->Controls().ChkAlwaysHighlight,
                e->Controls().TrackProgress,   e->Controls().TrackPriority,
                e->Controls().BitBtnHelp,      e->Controls().BitBtnOK,
                e->Controls().BitBtn2};
            for (QWidget* c : order)
                expected << c->objectName();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // Tab also steps through the sections of the date and the time.
            for (int presses = 0; presses < 40 && seen.size() < order.size(); ++presses) {
                // The focus may sit in an inner widget of a listed control, so the loop climbs the
                // parents until it meets one from the list. With none found the name becomes "?",
                // which makes a stray tab stop show up in the comparison.
                QWidget* focus = QApplication::focusWidget();
                while (focus && !order.contains(focus))
                    focus = focus->parentWidget();
                const QString name = focus ? focus->objectName() : QStringLiteral("?");
                // Several presses within one control, such as the parts of the date, count once.
                // The limit of 40 presses ends the loop if some control is never reached.
                if (seen.isEmpty() || seen.last() != name)
                    seen << name;
                PressKey(dialog, Qt::Key_Tab);
            }
            PressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(!ShowItemDialog(item, "Edit a to-do item", FClock));
        QCOMPARE(seen, expected);
    }

    void noTextIsClipped() {
        ForEachFontScale([&] {
            // Made anew inside the callback, so each font scale gets a form laid out for it.
            TFrmItem dialog;
            TToDoItem item = SampleItem();
            item.Priority = 90; // the longest word
            item.Progress = 100;
            item.Rec = "FREQ=WEEKLY;BYDAY=WE"; // the longest entry
            dialog.LoadItem(item, Now);
            dialog.show();
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            QVERIFY(dialog.width() >= 322 && dialog.height() >= 392);
            // Equal minimum and maximum sizes mean that the user cannot resize the form, so
            // clipped text could not be uncovered by enlarging it.
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        });
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestItem)
#include "Test_Item.moc"
