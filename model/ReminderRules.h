#pragma once

// When an item's reminder is due. A reminder is due at the deadline minus the
// item's lead time (`<rem>`, or the default of the options when absent) and is
// given once per deadline: the deadline it was given for goes into
// `<remdone>`, so a new deadline arms it again. Items without a deadline, done
// ones and those whose lead is "none" have no reminder.

#include "data/Class_ToDoList.h"

#include <string>
#include <vector>

// The lead times the editor and the settings offer, in minutes; -1 is none.
inline constexpr int ReminderLeads[] = {-1, 0, 5, 15, 30, 60, 1440};
inline constexpr int ReminderLeadCount = sizeof(ReminderLeads) / sizeof(ReminderLeads[0]);
inline constexpr int DefaultReminderLead = 0;
inline constexpr int DefaultSnoozeMinutes = 10;
// At most this many reminders that fell due while the program was closed are
// shown one by one; the rest are summed up in one.
inline constexpr int MissedReminderLimit = 5;

// "none", "at the deadline", "5 min before", ..., "1 day before"; a lead the
// list does not hold reads "N min before".
std::string ReminderLeadText(int minutes);
// The entry of ReminderLeads for `minutes`, -1 when it holds none.
int ReminderLeadIndex(int minutes);

// The lead that counts for `item`: its own, or `defaultLead` when absent.
int ReminderLeadOf(const TToDoItem& item, int defaultLead);

// Whether `item` has a reminder not given yet, and when it is due.
bool ReminderDue(const TToDoItem& item, int defaultLead, double& due);

// Marks the reminder of `item` as given for its present deadline.
inline void MarkReminderGiven(TToDoItem& item) {
    item.RemDone = item.Deadline;
}

// Whether a reminder shown at `now` is for an item already overdue: its
// deadline passed over a minute ago (a reminder at the deadline itself is not).
bool ReminderOverdue(const TToDoItem& item, double now);

// The earliest due time of the reminders not given yet; false when none is
// armed. One pass, no allocation: it runs after every change.
bool NextReminderDue(const TToDoList& list, int defaultLead, double& due);

// The items whose reminders are due at `now`, earliest first (list order
// among equal times).
std::vector<TToDoItem*> DueReminders(const TToDoList& list, int defaultLead, double now);

// The text of the summary for the reminders beyond MissedReminderLimit:
// "1 more item is due", "N more items are due".
std::string MoreDueText(int count);
