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
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <cmath>
#include <memory>

namespace {

// 15 December 2026 14:30:15.
const double Now = EncodeDateTime(2026, 12, 15, 14, 30, 15);

TFrmItem* Editor(QWidget* dialog) {
    return qobject_cast<TFrmItem*>(dialog);
}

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

bool SameFields(const TToDoItem& a, const TToDoItem& b) {
    return a.ID == b.ID && a.Title == b.Title && a.CategoryID == b.CategoryID &&
           a.Priority == b.Priority && a.Progress == b.Progress && a.Created == b.Created &&
           a.Edited == b.Edited && a.Highlight == b.Highlight && a.Deadline == b.Deadline &&
           a.HasDeadline == b.HasDeadline && a.Expanded == b.Expanded;
}

bool NearlyEqual(double a, double b) {
    return std::fabs(a - b) < 0.5 / 86400000.0 * 2; // within a millisecond
}

// Clicks the "Reset category" link as a user would: tab to it and press Enter.
void ResetCategoryByKeyboard(TFrmItem* editor) {
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->Controls().CmbCateg->setFocus();
    QTest::keyClick(editor->Controls().CmbCateg, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class TestItem : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TFixedClock FClock{Now};
    TNullHelpViewer FHelp;

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Category().Id(5).Name("Home").AddTo(*CategoryList);
        Category().Id(9).Name("Garden").Parent(5).AddTo(*CategoryList);
        Category().Id(2).Name("Work").AddTo(*CategoryList);
        Category().Id(3).Name("Garden").Parent(2).AddTo(*CategoryList);
        FHelp = TNullHelpViewer();
        Services().Help = &FHelp;
    }

    void cleanup() {
        Services().Help = nullptr;
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void loadsTheItemAndShowsCategoryPaths() {
        TToDoItem item = SampleItem();
        QString caption, title, progress, priority;
        QStringList entries;
        int selected = -2;
        bool deadline = false, pickersEnabled = false;
        QDate date;
        QTime time;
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

    void categoryChoiceAndReset_data() {
        QTest::addColumn<int>("categoryID");
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("stored");
        QTest::newRow("none stays none") << -1 << -1 << "" << -1;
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
                const int target = action.contains(QLatin1String("4th")) ? 3 : 1;
                // Down from no selection reaches the first entry.
                while (e->Controls().CmbCateg->currentIndex() != target)
                    QTest::keyClick(e->Controls().CmbCateg, Qt::Key_Down);
            }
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
            e->Controls().ChkDeadline->setFocus();
            QTest::keyClick(e->Controls().ChkDeadline, Qt::Key_Space);
            QTRY_VERIFY(e->Controls().DatePicker->isEnabled() &&
                        e->Controls().TimePicker->isEnabled());
            enabledAfterCheck = true;
            PressKey(dialog, Qt::Key_Return);
        });
        QVERIFY(ShowItemDialog(item, "Edit a to-do item", FClock));
        QVERIFY(!enabledAtOpen);
        QVERIFY(enabledAfterCheck);
        QCOMPARE(date, QDate(2026, 12, 20));
        QCOMPARE(time, QTime(14, 30, 15));
        QVERIFY(item.HasDeadline);
        QVERIFY(NearlyEqual(item.Deadline, Now + 5));
    }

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
            e->Controls().LblEdtTitle->selectAll();
            QTest::keyClicks(e->Controls().LblEdtTitle, QStringLiteral("  \t "));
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
        QCOMPARE(item.Title, std::string("Call Anna"));
        QCOMPARE(item.Edited, Now);
    }

    void labelsFollowTheSliders() {
        TToDoItem item = SampleItem();
        QString progress, priorities;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            e->Controls().TrackProgress->setFocus();
            QTest::keyClick(e->Controls().TrackProgress, Qt::Key_Home);
            QTRY_COMPARE(e->Controls().LblProgress->text(), QStringLiteral("0% done"));
            progress = e->Controls().LblProgress->text();
            e->Controls().TrackPriority->setFocus();
            // 70 down to 60 and 20, then up to 21 and 100.
            QTest::keyClick(e->Controls().TrackPriority, Qt::Key_PageDown);
            QTRY_COMPARE(e->Controls().LblPriority->text(), QStringLiteral("normal"));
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
            TToDoItem item = before;
            OnModal([&](QWidget* dialog) {
                TFrmItem* e = Editor(dialog);
                QTest::keyClicks(e->Controls().LblEdtTitle, QStringLiteral(" today"));
                e->Controls().CmbCateg->setCurrentIndex(2);
                QTest::mouseClick(e->Controls().ChkDeadline, Qt::LeftButton);
                QTest::mouseClick(e->Controls().ChkAlwaysHighlight, Qt::LeftButton);
                e->Controls().TrackProgress->setValue(90);
                if (way == 0)
                    PressKey(dialog, Qt::Key_Escape);
                else if (way == 1)
                    QTest::mouseClick(e->Controls().BitBtn2, Qt::LeftButton);
                else
                    dialog->close();
            });
            QVERIFY(!ShowItemDialog(item, "Edit a to-do item", FClock));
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
        TToDoItem expected = SampleItem();
        expected.Highlight = true;
        expected.Edited = Now;
        QVERIFY(SameFields(item, expected));
    }

    void helpByButtonAndF1() {
        TToDoItem item = SampleItem();
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            QTest::mouseClick(e->Controls().BitBtnHelp, Qt::LeftButton);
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
        QStringList seen;
        QStringList expected;
        OnModal([&](QWidget* dialog) {
            TFrmItem* e = Editor(dialog);
            const QList<QWidget*> order = {
                e->Controls().LblEdtTitle,        e->Controls().CmbCateg,
                e->Controls().LblResetCateg,      e->Controls().ChkDeadline,
                e->Controls().DatePicker,         e->Controls().TimePicker,
                e->Controls().ChkAlwaysHighlight, e->Controls().TrackProgress,
                e->Controls().TrackPriority,      e->Controls().BitBtnHelp,
                e->Controls().BitBtnOK,           e->Controls().BitBtn2};
            for (QWidget* c : order)
                expected << c->objectName();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // Tab also steps through the sections of the date and the time.
            for (int presses = 0; presses < 40 && seen.size() < order.size(); ++presses) {
                QWidget* focus = QApplication::focusWidget();
                while (focus && !order.contains(focus))
                    focus = focus->parentWidget();
                const QString name = focus ? focus->objectName() : QStringLiteral("?");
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
            TFrmItem dialog;
            TToDoItem item = SampleItem();
            item.Priority = 90; // the longest word
            item.Progress = 100;
            dialog.LoadItem(item, Now);
            dialog.show();
            const QStringList clipped = ClippedControls(&dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
            QVERIFY(dialog.width() >= 322 && dialog.height() >= 392);
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        });
    }
};

QTEST_MAIN(TestItem)
#include "Test_Item.moc"
