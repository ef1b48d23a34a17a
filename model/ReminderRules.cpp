/*
 * Works out when an item's reminder falls due from its deadline, progress and lead time, in date
 * values where one day is 1.0. ReminderDue decides for a single item; NextReminderDue and
 * DueReminders run it over a list, one for the earliest time, the other for the items due by
 * `now`. No function here marks a reminder as given, so until RemDone is set to the deadline the
 * same item keeps coming back.
 */
#include "model/ReminderRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Date-times go through the file as decimal text: the same deadline may come
// back a hair away from the value it was written from.
constexpr double SameMoment = 0.5 / 86400.0;

} // namespace

std::string ReminderLeadText(int minutes) {
    switch (minutes) {
    case -1:
        return "none";
    case 0:
        return "at the deadline";
    case 60:
        return "1 hour before";
    case 1440:
        return "1 day before";
    default:
        return std::to_string(minutes) + " min before";
    }
}

int ReminderLeadIndex(int minutes) {
    for (int i = 0; i < ReminderLeadCount; ++i)
        if (ReminderLeads[i] == minutes)
            return i;
    return -1;
}

int ReminderLeadOf(const TToDoItem& item, int defaultLead) {
    return item.Rem == TToDoItem::RemDefault ? defaultLead : item.Rem;
}

bool ReminderDue(const TToDoItem& item, int defaultLead, double& due) {
    // A NaN let through here would stick in NextReminderDue: once it is the first time found, no
    // later `at < due` holds.
    if (!item.HasDeadline || item.Progress >= 100 || !std::isfinite(item.Deadline))
        return false;
    const int lead = ReminderLeadOf(item, defaultLead);
    if (lead < 0)
        return false;
    if (item.RemDone != 0 && std::fabs(item.RemDone - item.Deadline) < SameMoment)
        return false;
    // A lead of 60 is 60 / 1440.0, an hour as a fraction of a day; integer division would give 0.
    due = item.Deadline - lead / 1440.0;
    return true;
}

bool ReminderOverdue(const TToDoItem& item, double now) {
    return item.HasDeadline && now - item.Deadline > 1.0 / 1440;
}

bool NextReminderDue(const TToDoList& list, int defaultLead, double& due) {
    bool any = false;
    for (int i = 0, n = list.Count(); i < n; ++i) {
        double at = 0;
        if (ReminderDue(*list.ItemAt(i), defaultLead, at) && (!any || at < due)) {
            due = at;
            any = true;
        }
    }
    return any;
}

std::vector<TToDoItem*> DueReminders(const TToDoList& list, int defaultLead, double now) {
    std::vector<std::pair<double, TToDoItem*>> due;
    for (int i = 0, n = list.Count(); i < n; ++i) {
        double at = 0;
        if (ReminderDue(*list.ItemAt(i), defaultLead, at) && at <= now)
            due.emplace_back(at, list.ItemAt(i));
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TToDoItem*> items;
    items.reserve(due.size());
    for (const auto& d : due)
        items.push_back(d.second);
    return items;
}

std::string MoreDueText(int count) {
    return count == 1 ? "1 more item is due" : std::to_string(count) + " more items are due";
}
