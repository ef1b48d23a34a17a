// The done rule of repeating items on the real main window: a bar click or the
// editor taking a repeating item to 100 % makes its next occurrence once, in
// its place, as one step of the history.

#include "common/Common.h"
#include "data/Uid.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Item.h"
#include "widgets/Class_ItemsPanel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

constexpr double Noon = 46000.5;         // Tuesday 9 December 2025
// Midday plus 2.25 days: two days and six hours later.
constexpr double Deadline = Noon + 2.25; // Thursday 18:00

// The deadline is `id` days after Deadline, so item 1 is due on Friday at 18:00. Only item 1 is
// highlighted, which lets a test see that the flag is copied to the next occurrence. Keep `id` to
// one digit: it is the last digit of the UID, and two would make the UID too long.
TToDoItem* AddItem(int id, const char* title, int progress, const char* rule) {
    return Item()
        .Id(id)
        .Title(title)
        .Category(-1)
        .Priority(70)
        .Progress(progress)
        .Created(Noon - 10)
        .Deadline(Deadline + id)
        .Expanded()
        .Highlight(id == 1)
        .Uid("00000000-0000-4000-8000-00000000000" + std::to_string(id))
        .Rec(rule)
        .AddTo(*ToDoList);
}

// Confirms the editor after `change`.
void Edit(std::function<void(Ui::TFrmItem&)> change) {
    // Only registers the handler, so call Edit() before EditItem(). `change` is captured by value
    // because it runs after Edit() has returned. Return is pressed even when a check inside
    // `change` fails, so the dialog still closes.
    OnModal([change](QWidget* dialog) {
        change(qobject_cast<TFrmItem*>(dialog)->Controls());
        PressKey(dialog, Qt::Key_Return);
    });
}

} // namespace

class TestMainRepeat : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{Noon};

    // The services have to be set before the window is constructed. The items and CurListIDs come
    // from init(), so anything a test changes in them before this call is what the window opens
    // with.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        auto form = std::make_unique<TFrmMain>();
        form->show();
        return form;
    }

    // A click on the progress bar of panel `index`, at `share` of its width.
    void ClickProgress(TFrmMain& form, int index, double share) {
        const QRect r = form.PnlItems->PartRect(index, TPanelPart::ProgressBar);
        // A share of 0.999 hits the last pixel: for a bar 200 wide, int(199.8) is 199, the right
        // edge. A share of 1 would fall one pixel outside.
        const QPoint at(r.left() + int(r.width() * share), r.center().y());
        QTest::mousePress(form.PnlItems, Qt::LeftButton, {}, at);
        QTest::mouseRelease(form.PnlItems, Qt::LeftButton, {}, at);
    }

    // The current list, the column and the stored list as "id/progress" words.
    static QString Lists(TFrmMain& form) {
        // Joining the three views in one text shows at once when they disagree on order, progress
        // or number. With the items of init() it reads "0/20 1/60 2/0 3/0 | column 0/20 1/60 2/0
        // 3/0 | stored 0 1 2 3".
        QString text;
        for (int i = 0; i < form.CurList->Count(); ++i)
            text += QStringLiteral("%1/%2 ")
                        .arg(form.CurList->ItemAt(i)->ID)
                        .arg(form.CurList->ItemAt(i)->Progress);
        text += QStringLiteral("| column");
        for (int i = 0; i < form.PnlItems->Count(); ++i)
            text += QStringLiteral(" %1/%2")
                        .arg(form.PnlItems->ItemID(i))
                        .arg(form.PnlItems->ItemProgress(i));
        text += QStringLiteral(" | stored");
        for (int i = 0; i < ToDoList->Count(); ++i)
            text += QStringLiteral(" %1").arg(ToDoList->ItemAt(i)->ID);
        return text;
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>(QStringLiteral("data"));
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Settings->Left = 100;
        Settings->Top = 80;
        Settings->Height = 700; // every panel in view
        // One item for each case: no rule, a rule counted from the deadline, a rule counted from
        // the day it is done, and a rule with a COUNT, which the program keeps but does not act
        // on.
        AddItem(0, "Buy milk", 20, "");
        AddItem(1, "Water the plants", 60, "FREQ=WEEKLY");
        AddItem(2, "Pay the rent", 0, "FREQ=MONTHLY;X-FROM=DONE");
        AddItem(3, "Read", 0, "FREQ=DAILY;COUNT=3");
        // In this order an item's position equals its ID until the first new occurrence is put in.
        Settings->CurListIDs = {"0", "1", "2", "3"};
    }

    void cleanup() {
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void aBarClickToDoneMakesOneNextItemInItsPlace() {
        auto form = Make();
        TFrmMain& f = *form;
        ClickProgress(f, 1, 0.999);
        TToDoItem* done = ToDoList->FindItem(1);
        QCOMPARE(done->Progress, 100);
        // The next occurrence gets the first free ID, 4, and takes position 1; the done item moves
        // down to 2. All three views have to show the same order.
        QCOMPARE(Lists(f), QStringLiteral("0/20 4/0 1/100 2/0 3/0 | column 0/20 4/0 1/100 2/0 3/0 "
                                          "| stored 0 4 1 2 3"));
        const TToDoItem* next = ToDoList->FindItem(4);
        QCOMPARE(next->Title, std::string("Water the plants"));
        // Item 1 is due at Deadline + 1, and a weekly rule adds seven days to that, whatever the
        // clock says.
        QCOMPARE(next->Deadline, Deadline + 1 + 7);
        QCOMPARE(next->Priority, 70);
        QVERIFY(next->Highlight);
        QCOMPARE(next->Rec, std::string("FREQ=WEEKLY"));
        QVERIFY(IsUid(next->Uid));
        // The copy needs a UID of its own, as two items with the same one could not be told apart.
        QVERIFY(next->Uid != done->Uid);
        // The rule passes to the new item and is emptied here. That is why taking the done item
        // back to 50 % and up again makes no second copy.
        QCOMPARE(done->Rec, std::string());
        // Setting the progress and adding the item are a single step, so one undo reverts both.
        QCOMPARE(f.UndoStack->count(), 1);

        // Nothing more: a second click at 100 %, back to 50 % and to 100 %
        // again, an edit of the done item.
        ClickProgress(f, 2, 0.999);
        ClickProgress(f, 2, 0.5);
        QCOMPARE(done->Progress, 50);
        ClickProgress(f, 2, 0.999);
        QCOMPARE(done->Progress, 100);
        Edit([](Ui::TFrmItem& c) { c.LblEdtTitle->setText(QStringLiteral("Water the roses")); });
        f.EditItem(2, 1);
        QCOMPARE(done->Title, std::string("Water the roses"));
        Edit([](Ui::TFrmItem& c) { c.TrackProgress->setValue(100); });
        f.EditItem(2, 1);
        QCOMPARE(ToDoList->Count(), 5);
        QCOMPARE(f.CurList->Count(), 5);

        // The new item done in turn makes the one after it.
        ClickProgress(f, 1, 0.999);
        // Item 4 was due at Deadline + 8, so its successor, item 5, comes another seven days later
        // and again takes position 1.
        QCOMPARE(ToDoList->Count(), 6);
        QCOMPARE(ToDoList->FindItem(5)->Deadline, Deadline + 1 + 14);
        QCOMPARE(f.CurList->ItemAt(1)->ID, 5);
    }

    void fromDoneCountsFromNow() {
        auto form = Make();
        TFrmMain& f = *form;
        // Set after the window is open, since what counts is the clock at the moment of the click.
        FClock.Set(Noon + 30.25); // 8 January 2026, 18:00
        ClickProgress(f, 2, 0.999);
        // The rent was due on 13 December, so counting from the deadline would give 13 January.
        // X-FROM=DONE counts a month from the completion on 8 January instead.
        const TToDoItem* next = f.CurList->ItemAt(2);
        QCOMPARE(next->ID, 4);
        // 8 February at the deadline's 18:00.
        TDateTimeParts parts;
        QVERIFY(DecodeDateTime(next->Deadline, parts));
        QCOMPARE(parts.Month, 2);
        QCOMPARE(parts.Day, 8);
        QCOMPARE(parts.Hour, 18);
        // The new item is created at the time of completion and does not inherit the old creation
        // date.
        QCOMPARE(next->Created, Noon + 30.25);
    }

    void theEditorToDoneMakesOneNextItemAndOneUndoTakesBothBack() {
        auto form = Make();
        TFrmMain& f = *form;
        // Kept as a whole, so that the undo is checked against every position and progress value
        // and not just the edited item.
        const QString before = Lists(f);
        Edit([](Ui::TFrmItem& c) { c.TrackProgress->setValue(100); });
        f.EditItem(1, 1);
        QCOMPARE(Lists(f), QStringLiteral("0/20 4/0 1/100 2/0 3/0 | column 0/20 4/0 1/100 2/0 3/0 "
                                          "| stored 0 4 1 2 3"));
        QCOMPARE(f.UndoStack->count(), 1);
        // The history shows the edit the user made; the added item does not appear as a step of
        // its own.
        QCOMPARE(f.UndoStack->undoText(), QStringLiteral("Edit \"Water the plants\""));
        f.UndoStack->undo();
        QCOMPARE(Lists(f), before);
        // The undo has to give the rule back as well, or the restored item would never repeat
        // again. The redo must then take it away once more and bring back the new item with the
        // same ID, 4.
        QCOMPARE(ToDoList->FindItem(1)->Rec, std::string("FREQ=WEEKLY"));
        f.UndoStack->redo();
        QCOMPARE(Lists(f), QStringLiteral("0/20 4/0 1/100 2/0 3/0 | column 0/20 4/0 1/100 2/0 3/0 "
                                          "| stored 0 4 1 2 3"));
        QCOMPARE(ToDoList->FindItem(1)->Rec, std::string());
    }

    void aRuleThatIsNotOursIsKeptAndNotActedOn() {
        auto form = Make();
        TFrmMain& f = *form;
        Edit([](Ui::TFrmItem& c) {
            // A failed QCOMPARE returns only from this lambda; the test goes on, but the failure
            // is recorded.
            QCOMPARE(c.CmbRepeat->currentText(), QStringLiteral("Repeats (custom)"));
            c.LblEdtTitle->setText(QStringLiteral("Read a book"));
        });
        f.EditItem(3, 3);
        ClickProgress(f, 3, 0.999);
        QCOMPARE(ToDoList->FindItem(3)->Progress, 100);
        // Still four items: the rule has a COUNT, so reaching 100 % makes no next one. The rule
        // also stays on the done item instead of being emptied.
        QCOMPARE(ToDoList->Count(), 4);
        QCOMPARE(ToDoList->FindItem(3)->Rec, std::string("FREQ=DAILY;COUNT=3"));
    }

    void aRestartKeepsTheRulesAndMakesNothing() {
        // A rule from elsewhere, with characters the file format escapes.
        ToDoList->FindItem(3)->Rec = "FREQ=MONTHLY;BYMONTHDAY=-1;X-NOTE=<a&b>;UNTIL=20271231";
        {
            // The block ends the window's life before FData->Restart(), so no window is left
            // holding items while the data is replaced.
            auto form = Make();
            ClickProgress(*form, 1, 0.999);
            QCOMPARE(ToDoList->Count(), 5);
        }
        FData->Restart();
        QCOMPARE(ToDoList->Count(), 5);
        QCOMPARE(ToDoList->FindItem(4)->Rec, std::string("FREQ=WEEKLY"));
        QCOMPARE(ToDoList->FindItem(4)->Deadline, Deadline + 1 + 7);
        QCOMPARE(ToDoList->FindItem(1)->Rec, std::string());
        QCOMPARE(ToDoList->FindItem(1)->Progress, 100);
        QCOMPARE(ToDoList->FindItem(2)->Rec, std::string("FREQ=MONTHLY;X-FROM=DONE"));
        QCOMPARE(ToDoList->FindItem(3)->Rec,
                 std::string("FREQ=MONTHLY;BYMONTHDAY=-1;X-NOTE=<a&b>;UNTIL=20271231"));
        // A start, a done item in the list and an overdue day make no copy.
        FClock.Set(Noon + 40);
        auto form = Make();
        QCOMPARE(ToDoList->Count(), 5);
        QCOMPARE(form->CurList->Count(), 5);
        // The new occurrence keeps its place in the current list over a restart, not only its
        // data.
        QCOMPARE(form->CurList->ItemAt(1)->ID, 4);
    }

    void aRuleTypedIntoTheFileIsKeptByteForByte() {
        // Written by hand or by another program, in letters the program would
        // not write itself: read, shown, saved back unchanged.
        const QString path = QString::fromStdString(DataDir + "list.cfg");
        SaveAndFreeGlobals(true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // Makes sure that there is something to replace. Without it a changed file format would
        // leave the text as it was, and the test would no longer cover a rule written by hand.
        QVERIFY(text.contains("<rec>FREQ=WEEKLY</rec>"));
        text.replace("<rec>FREQ=WEEKLY</rec>", "<rec>freq=weekly;INTERVAL=1</rec>");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        FData->Reopen();
        QCOMPARE(ToDoList->FindItem(1)->Rec, std::string("freq=weekly;INTERVAL=1"));
        {
            auto form = Make();
            Edit([](Ui::TFrmItem& c) {
                // The lower-case rule is recognised as a weekly one. Only the title is changed, so
                // confirming the dialog must not write the rule anew in the program's own
                // spelling.
                QCOMPARE(c.CmbRepeat->currentIndex(), 2); // every week on ...
                c.LblEdtTitle->setText(QStringLiteral("Water the roses"));
            });
            form->EditItem(1, 1);
        }
        FData->Restart();
        QCOMPARE(ToDoList->FindItem(1)->Title, std::string("Water the roses"));
        // The file itself is read again, because the value in memory would not show how the rule
        // was saved.
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(again.readAll().contains("<rec>freq=weekly;INTERVAL=1</rec>"));
    }

    void anItemWithoutDeadlineDoesNotRepeat() {
        // Without a deadline there is no date to count the next one from. The item is done like
        // any other, and its rule is kept instead of being passed on.
        ToDoList->FindItem(1)->HasDeadline = false;
        auto form = Make();
        TFrmMain& f = *form;
        ClickProgress(f, 1, 0.999);
        QCOMPARE(ToDoList->FindItem(1)->Progress, 100);
        QCOMPARE(ToDoList->Count(), 4);
        QCOMPARE(ToDoList->FindItem(1)->Rec, std::string("FREQ=WEEKLY"));
    }
};

QTEST_MAIN(TestMainRepeat)
#include "Test_Main_Repeat.moc"
