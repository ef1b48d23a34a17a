// Reminders on the real main window, with a notification server and a clock
// that the test holds: when they are shown, what they say, what their actions
// do, and that the timer sleeps while none is armed.

#include "common/Common.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullNotifications.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Item.h"
#include "widgets/Class_ItemsPanel.h"

#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QUndoStack>

#include <memory>

namespace {

constexpr double Noon = 46000.5; // Tuesday 9 December 2025
// Date-times are counted in days, so 46000.5 is midday, a minute is 1/1440 and a second 1/86400.
constexpr double Minute = 1.0 / 1440;

TToDoItem* AddItem(int id, double deadline, int lead, const char* rule = "") {
    return Item()
        .Id(id)
        .Title("Item " + std::to_string(id))
        .Priority(50)
        .Created(Noon - 10)
        .Deadline(deadline)
        .Rem(lead)
        .Rec(rule)
        .Expanded()
        .AddTo(*ToDoList);
}

// Counts the timer events an object receives.
class TTimerEvents : public QObject {
public:
    int Count = 0;
    // Returns false so that the event still reaches the timer; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++Count;
        return false;
    }
};

} // namespace

class TestMainReminders : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    // Services() keeps plain pointers to these fakes. As members they outlive the window, which is
    // a local of each test.
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TNullNotifications FNotes;
    TFixedClock FClock{Noon};

    // Installs the fakes before the window is constructed, so that it meets them from its first
    // line on. The explicit ArmReminders() lets a test look at the timer as soon as this returns.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        services.Notifications = &FNotes;
        // Every stored item goes into the current list, in the same order, so a position in one is
        // the position in the other at the start.
        Settings->CurListIDs.clear();
        for (int i = 0; i < ToDoList->Count(); ++i)
            Settings->CurListIDs.push_back(std::to_string(ToDoList->ItemAt(i)->ID));
        auto form = std::make_unique<TFrmMain>();
        form->show();
        form->ArmReminders();
        return form;
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>(QStringLiteral("data"));
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        Settings->Height = 700;
        FClock.Set(Noon);
        // Qt Test runs all the slots on one object, so notifications and balloons recorded by one
        // test would otherwise still be there in the next.
        FNotes = TNullNotifications();
        FTray = TNullTrayIcon();
    }

    void cleanup() {
        Services() = TServices();
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void aDueItemIsShownOnceWhenItsTimeComes() {
        // With a lead of 30 minutes the reminder falls at Noon + 0.2 s, so the timer has to be set
        // to about 200 ms. The bound of 201 below leaves one millisecond for rounding.
        TToDoItem* item = AddItem(1, Noon + 30 * Minute + 0.2 / 86400, 30);
        AddItem(2, Noon + 1, 0);
        auto form = Make();
        // Armed for the first one, 200 ms ahead.
        QVERIFY(form->ReminderTimer->isActive());
        QVERIFY(form->ReminderTimer->interval() <= 201);
        QVERIFY(FNotes.Shown.empty());
        // The timer runs in real time but the time it compares with is FClock's, so the clock has
        // to be moved before the timer fires. It stands exactly at the deadline, which is not yet
        // overdue, hence a note that is not critical.
        FClock.Set(item->Deadline);
        QTRY_COMPARE(FNotes.Shown.size(), size_t(1));
        const TNotification& note = FNotes.Shown[0];
        QCOMPARE(note.Summary, QStringLiteral("Item 1"));
        QVERIFY2(note.Body.startsWith(QStringLiteral("Deadline: ")), qPrintable(note.Body));
        QVERIFY(note.Body.contains(QStringLiteral("\nCategory: None")));
        QVERIFY(!note.Critical);
        // Actions come in pairs of key and label. The key is what OnAction() hands back, and the
        // label of "snooze" is at index 3.
        QCOMPARE(note.Actions,
                 (QStringList{"default", "Open", "snooze", "Snooze 10 min", "done", "Done"}));
        // RemDone holds the deadline that was reminded of, not the time of showing. While the two
        // are equal the item stays quiet, which the second GiveDueReminders() below confirms.
        QCOMPARE(item->RemDone, item->Deadline);
        // The next one is a day away: the timer only checks the clock meanwhile.
        QVERIFY(form->ReminderTimer->isActive());
        QCOMPARE(form->ReminderTimer->interval(), TFrmMain::ReminderCheckMs);
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
    }

    void theClockPutForwardOrBackIsNoticed() {
        AddItem(1, Noon + 2, 0);
        auto form = Make();
        FClock.Set(Noon + 3); // a machine that slept two days
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
        QVERIFY(FNotes.Shown[0].Critical); // overdue when shown
        // Going back before the deadline and past it again shows nothing new, because RemDone is
        // compared with the deadline and not with the clock.
        FClock.Set(Noon);
        form->GiveDueReminders();
        FClock.Set(Noon + 3);
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
    }

    void noTimerRunsWhileNoReminderIsArmed() {
        // Four items, each kept from arming for a different reason: reminder switched off, no
        // deadline, already done, and already reminded of this deadline.
        AddItem(1, Noon + 1, -1);
        Item().Id(2).Title("No deadline").AddTo(*ToDoList);
        AddItem(3, Noon + 1, 0)->Progress = 100;
        AddItem(4, Noon - 1, 0)->RemDone = Noon - 1;
        auto form = Make();
        TTimerEvents events;
        form->ReminderTimer->installEventFilter(&events);
        QVERIFY(!form->ReminderTimer->isActive());
        // The wait gives a timer that was wrongly left running time to send an event, which the
        // filter would count.
        QTest::qWait(300);
        QCOMPARE(events.Count, 0);
        // A change arms it; switching reminders off stops it again.
        AddItem(5, Noon + 1, 0);
        form->ArmReminders();
        QVERIFY(form->ReminderTimer->isActive());
        Settings->RemindersOn = false;
        form->ArmReminders();
        QVERIFY(!form->ReminderTimer->isActive());
        form->GiveDueReminders();
        QVERIFY(FNotes.Shown.empty());
    }

    void anEditedDeadlineArmsTheReminderAgain() {
        TToDoItem* item = AddItem(1, Noon - Minute, 0);
        auto form = Make();
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
        // The handler has to be registered before EditItem(), which does not return until the
        // dialog is closed.
        OnModal([](QWidget* dialog) {
            auto& ui = qobject_cast<TFrmItem*>(dialog)->Controls();
            // The deadline moves from 11:59 to 12:59. It then differs from RemDone and lies ahead
            // of the clock, so the item is armed once more.
            ui.TimePicker->setTime(ui.TimePicker->time().addSecs(3600));
            PressKey(dialog, Qt::Key_Return);
        });
        form->EditItem(0, 1);
        // The edit is a step of the history, and that re-arms the timer.
        QVERIFY(form->ReminderTimer->isActive());
        FClock.Set(item->Deadline);
        form->ArmReminders(); // as the next look at the clock would
        QTRY_COMPARE(FNotes.Shown.size(), size_t(2));
        // The second note names the first one's ID, so the server replaces it instead of stacking
        // another.
        QCOMPARE(FNotes.Shown[1].ReplacesId, 1u);
    }

    void doneGoesTheBarsWayAndUndoes() {
        AddItem(1, Noon - Minute, 0);
        AddItem(2, Noon - Minute, 0, "FREQ=DAILY");
        auto form = Make();
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(2));
        // Taken after the reminders were shown, so only what the actions do is counted against it.
        const int steps = form->UndoStack->count();
        // Another program's id is not ours.
        FNotes.OnAction(77, QStringLiteral("done"));
        // Lets queued work run first; otherwise the unchanged count could just mean that the
        // action had not been handled yet.
        QTest::qWait(0);
        QCOMPARE(form->UndoStack->count(), steps);
        // The server closes the notification as it reports the action.
        FNotes.OnAction(1, QStringLiteral("done"));
        // The closing is reported before the event loop has run. The action must still find its
        // item although its notification is already gone.
        FNotes.OnClosed(1);
        QTRY_COMPARE(ToDoList->FindItem(1)->Progress, 100);
        // The panel is checked as well as the stored item, since the action has to update both.
        // CurList gives the panel's position.
        QCOMPARE(form->PnlItems->ItemProgress(form->CurList->IndexOf(ToDoList->FindItem(1))), 100);
        QCOMPARE(form->UndoStack->count(), steps + 1);
        form->UndoStack->undo();
        QCOMPARE(ToDoList->FindItem(1)->Progress, 0);
        // A repeating item makes its next one, as a bar click would.
        FNotes.OnAction(2, QStringLiteral("done"));
        QTRY_COMPARE(ToDoList->FindItem(2)->Progress, 100);
        // A reminder still on the screen goes once its item is done.
        QCOMPARE(FNotes.Closed, (std::vector<unsigned>{1, 2}));
        // Two items and the next occurrence of the daily one. The rule has moved on to that new
        // item, so the done one no longer has any.
        QCOMPARE(ToDoList->Count(), 3);
        QVERIFY(ToDoList->FindItem(2)->Rec.empty());
    }

    void snoozeRemindsAgainInTheSameNotification() {
        Settings->SnoozeMinutes = 5;
        // An ID of 0 must count as a real item when the action looks it up, not as "none".
        AddItem(0, Noon - Minute, 0); // the first ID a list gives
        auto form = Make();
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
        QCOMPARE(FNotes.Shown[0].Actions[3], QStringLiteral("Snooze 5 min"));
        FNotes.OnAction(1, QStringLiteral("snooze"));
        // Armed again: five minutes ahead, looked at every 30 s.
        QTRY_COMPARE(form->ReminderTimer->interval(), TFrmMain::ReminderCheckMs);
        QVERIFY(form->ReminderTimer->isActive());
        FClock.Set(Noon + 4 * Minute);
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
        // Five minutes and 0.6 s, so that rounding of the fraction cannot leave the clock just
        // short of the snoozed time. At four minutes nothing was shown.
        FClock.Set(Noon + 5.01 * Minute);
        form->ArmReminders();
        QTRY_COMPARE(FNotes.Shown.size(), size_t(2));
        QCOMPARE(FNotes.Shown[1].ReplacesId, 1u);
        // The only item has now been reminded of again, so nothing is left to wait for.
        QVERIFY(!form->ReminderTimer->isActive());
    }

    void openShowsTheItemInTheEditor() {
        // These thirty have no reminder and only push item 40 to the end of the list, out of view,
        // so that opening it has to scroll.
        for (int id = 1; id <= 30; ++id)
            AddItem(id, Noon + id, -1);
        AddItem(40, Noon - Minute, 0);
        Settings->RolledUp = true;
        auto form = Make();
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(1));
        QString title;
        QRect panel;
        // The panel is measured while the editor is open, which shows that the scrolling came
        // before the dialog. Escape then closes it, so that the action can finish.
        OnModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            panel = form->PnlItems->ItemRect(form->CurList->Count() - 1);
            PressKey(dialog, Qt::Key_Escape);
        });
        FNotes.OnAction(1, QStringLiteral("default"));
        QTRY_COMPARE(title, QStringLiteral("Edit a to-do item"));
        QVERIFY(!Settings->RolledUp);
        // Scrolled into view.
        QVERIFY(panel.top() >= 0);
        QVERIFY(panel.top() < form->PnlItems->height());
    }

    void missedRemindersComeFiveAndASummary() {
        // Item n was due n days ago, so the order by age is the reverse of the order of the IDs.
        for (int id = 1; id <= 8; ++id)
            AddItem(id, Noon - id, 0);
        auto form = Make();
        form->GiveDueReminders();
        QCOMPARE(FNotes.Shown.size(), size_t(6));
        // Oldest first.
        QCOMPARE(FNotes.Shown[0].Summary, QStringLiteral("Item 8"));
        QCOMPARE(FNotes.Shown[4].Summary, QStringLiteral("Item 4"));
        // Items 8 to 4 get a note each; 3, 2 and 1 share the sixth. The loop below checks that
        // these three are marked as reminded too, or they would come back at the next look.
        QCOMPARE(FNotes.Shown[5].Summary, QStringLiteral("3 more items are due"));
        for (int id = 1; id <= 8; ++id)
            QCOMPARE(ToDoList->FindItem(id)->RemDone, ToDoList->FindItem(id)->Deadline);
    }

    void withoutAServerTheTrayShowsIt() {
        FNotes.IsAvailable = false;
        AddItem(1, Noon - Minute, 0);
        auto form = Make();
        form->GiveDueReminders();
        QVERIFY(FNotes.Shown.empty());
        // One balloon takes the place of the notification, with the same title and the same start
        // of the text.
        QCOMPARE(FTray.Balloons, 1);
        QCOMPARE(FTray.BalloonTitle, QStringLiteral("Item 1"));
        QVERIFY(FTray.BalloonText.startsWith(QStringLiteral("Deadline: ")));
    }
};

// QTEST_MAIN runs the private slots with init() and cleanup() around each. The .moc include is
// needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainReminders)
#include "Test_Main_Reminders.moc"
