// Reminders: a desktop notification when an item falls due, with "Open",
// "Snooze" and "Done". The rules of when live in model/ReminderRules; this
// file only keeps the timer and answers the notifications.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "model/ListTexts.h"
#include "model/ReminderRules.h"
#include "platform/Notifications.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double MsPerDay = 86400000.0;
// Stands for the summary of reminders in FItemOfNote: item IDs start at 0.
constexpr int SummaryNote = -1;

IDesktopNotifications* Notifications() {
    IDesktopNotifications* service = Services().Notifications;
    return service && service->Available() ? service : nullptr;
}

} // namespace

void TFrmMain::CreateReminders() {
    ReminderTimer = new QTimer(this);
    ReminderTimer->setObjectName(QStringLiteral("ReminderTimer"));
    ReminderTimer->setSingleShot(true);
    ReminderTimer->setTimerType(Qt::PreciseTimer);
    connect(ReminderTimer, &QTimer::timeout, this, [this] {
        GiveDueReminders();
        ArmReminders();
    });
    // Every change to the items is a step of the history, undo and redo included.
    connect(UndoStack, &QUndoStack::indexChanged, this, &TFrmMain::ArmReminders);
    if (IDesktopNotifications* service = Services().Notifications) {
        service->OnAction = [this](unsigned id, const QString& action) {
            // Not inside the bus's delivery: "Open" runs a dialog.
            QTimer::singleShot(0, this, [this, id, action] { ReminderAction(id, action); });
        };
        // A server closes a notification right after its action: the close
        // waits its turn behind the action, which needs the item it was for.
        service->OnClosed = [this](unsigned id) {
            QTimer::singleShot(0, this, [this, id] {
                auto it = FItemOfNote.find(id);
                if (it == FItemOfNote.end())
                    return;
                auto note = FNoteOfItem.find(it->second);
                if (note != FNoteOfItem.end() && note->second == id)
                    FNoteOfItem.erase(note);
                FItemOfNote.erase(it);
            });
        };
    }
}

void TFrmMain::ArmReminders() {
    if (!ReminderTimer)
        return;
    double due = 0;
    bool armed = Settings->RemindersOn && NextReminderDue(*ToDoList, Settings->RemindLead, due);
    for (auto it = FSnoozedUntil.begin(); it != FSnoozedUntil.end();) {
        const TToDoItem* item = ToDoList->FindItem(it->first);
        // A snoozed item that was done, deleted or lost its deadline since is dropped.
        if (!item || !item->HasDeadline || item->Progress >= 100) {
            it = FSnoozedUntil.erase(it);
            continue;
        }
        if (Settings->RemindersOn && (!armed || it->second < due)) {
            due = it->second;
            armed = true;
        }
        ++it;
    }
    // A reminder on the screen for an item that was done or deleted since goes.
    for (auto it = FNoteOfItem.begin(); it != FNoteOfItem.end();) {
        const TToDoItem* item = ToDoList->FindItem(it->first);
        if (item && item->Progress < 100) {
            ++it;
            continue;
        }
        if (Services().Notifications)
            Services().Notifications->Close(it->second);
        FItemOfNote.erase(it->second);
        it = FNoteOfItem.erase(it);
    }
    if (!armed) {
        ReminderTimer->stop();
        return;
    }
    const double waitMs = std::ceil((due - Clock().Now()) * MsPerDay);
    ReminderTimer->start(
        static_cast<int>(std::clamp(waitMs, 0.0, static_cast<double>(ReminderCheckMs))));
}

void TFrmMain::GiveDueReminders() {
    if (!Settings->RemindersOn)
        return;
    const double now = Clock().Now();
    std::vector<TToDoItem*> due = DueReminders(*ToDoList, Settings->RemindLead, now);
    for (auto it = FSnoozedUntil.begin(); it != FSnoozedUntil.end();) {
        TToDoItem* item = ToDoList->FindItem(it->first);
        if (item && it->second <= now && std::find(due.begin(), due.end(), item) == due.end()) {
            due.push_back(item);
            it = FSnoozedUntil.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty())
        return;
    TellReminderWay();
    for (size_t i = 0; i < due.size(); ++i) {
        TToDoItem* item = due[i];
        MarkReminderGiven(*item);
        FSnoozedUntil.erase(item->ID);
        if (i < static_cast<size_t>(MissedReminderLimit))
            ShowReminder(item);
    }
    if (due.size() > static_cast<size_t>(MissedReminderLimit))
        ShowReminderSummary(static_cast<int>(due.size()) - MissedReminderLimit);
    // What was given goes to the file, so that the next start does not repeat it.
    emit DataChanged();
}

void TFrmMain::TellReminderWay() {
    if (FReminderWayTold)
        return;
    FReminderWayTold = true;
    const char* way = Notifications()                                   ? "desktop notifications"
                      : Services().Tray && Services().Tray->Available() ? "tray balloons"
                                                                        : "the note's own popup";
    std::fprintf(stderr, "Tickwell: reminders are shown as %s\n", way);
}

unsigned TFrmMain::Notify(const QString& summary, const QString& body, bool critical,
                          unsigned replaces, bool withActions) {
    if (IDesktopNotifications* service = Notifications()) {
        TNotification note;
        note.ReplacesId = replaces;
        note.Summary = summary;
        note.Body = body;
        note.Critical = critical;
        if (withActions)
            note.Actions = {QStringLiteral("default"),
                            QStringLiteral("Open"),
                            QStringLiteral("snooze"),
                            QStringLiteral("Snooze %1 min").arg(Settings->SnoozeMinutes),
                            QStringLiteral("done"),
                            QStringLiteral("Done")};
        else
            note.Actions = {QStringLiteral("default"), QStringLiteral("Open")};
        if (const unsigned id = service->Notify(note))
            return id;
    }
    // No server, or it refused: the balloon, or the note's own popup without a tray.
    if (Services().Tray)
        Services().Tray->ShowBalloon(summary, body);
    return 0;
}

void TFrmMain::ShowReminder(TToDoItem* item) {
    const TItemTextContext texts = TextContext();
    const QString body = QStringLiteral("Deadline: %1\nCategory: %2")
                             .arg(QString::fromStdString(DeadlineText(*item, texts)),
                                  QString::fromStdString(CategoryText(*item, texts)));
    auto old = FNoteOfItem.find(item->ID);
    const unsigned replaces = old == FNoteOfItem.end() ? 0 : old->second;
    const unsigned id = Notify(QString::fromStdString(ShownTitle(item->Title)), body,
                               ReminderOverdue(*item, Clock().Now()), replaces, true);
    if (replaces)
        FItemOfNote.erase(replaces);
    if (id) {
        FNoteOfItem[item->ID] = id;
        FItemOfNote[id] = item->ID;
    } else {
        FNoteOfItem.erase(item->ID);
    }
}

void TFrmMain::ShowReminderSummary(int count) {
    const unsigned id = Notify(QString::fromStdString(MoreDueText(count)),
                               QStringLiteral("Open the note to see them."), false, 0, false);
    if (id)
        FItemOfNote[id] = SummaryNote;
}

void TFrmMain::ReminderAction(unsigned notificationId, const QString& action) {
    auto it = FItemOfNote.find(notificationId);
    if (it == FItemOfNote.end())
        return;
    const int id = it->second;
    TToDoItem* item = id == SummaryNote ? nullptr : ToDoList->FindItem(id);
    if (action == QLatin1String("default")) {
        if (item)
            OpenItemFromReminder(id);
        else
            ShowFromCommand();
        return;
    }
    if (!item)
        return;
    if (action == QLatin1String("snooze")) {
        FSnoozedUntil[id] = Clock().Now() + Settings->SnoozeMinutes / 1440.0;
        ArmReminders();
    } else if (action == QLatin1String("done")) {
        SetItemDone(item);
    }
}

void TFrmMain::OpenItemFromReminder(int id) {
    ShowFromCommand();
    if (QApplication::activeModalWidget())
        return; // a dialog is open: the note is in front, the user finishes that first
    int index = PanelIndexOf(-1, id);
    if (index < 0) {
        // Left out by a filter: every item of the shown categories comes back.
        ShowEveryItem();
        index = PanelIndexOf(-1, id);
    }
    if (index < 0)
        return; // in a hidden category
    ScrollToPanel(index);
    EditItem(index, id);
}

void TFrmMain::ScrollToPanel(int index) {
    // Scroll steps are small; the bound keeps a damaged layout from looping.
    for (int step = 0; step < 100000; ++step) {
        const QRect rect = PnlItems->ItemRect(index);
        if (rect.top() < 0) {
            if (!PnlItems->Scroll(true))
                break;
        } else if (rect.top() + std::min(rect.height(), PnlItems->height()) > PnlItems->height()) {
            if (!PnlItems->Scroll(false))
                break;
        } else {
            break;
        }
    }
}
