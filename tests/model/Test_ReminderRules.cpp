// test-timezones: UTC Europe/Berlin
#include "model/ReminderRules.h"

#include "data/DateTime.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double Deadline = EncodeDateTime(2026, 3, 10, 14, 0);
// Date-times count in days, so a minute is 1/1440 and a lead of 1440 minutes is exactly one day.
constexpr double Minute = 1.0 / 1440;

} // namespace

// The item's own lead wins over the default, and -1 in either place means no reminder. A reminder
// already given is remembered with the deadline it was for, so it blocks only that deadline.
TEST(ReminderRules, DueTimeFollowsTheLeadAndArmsOncePerDeadline) {
    struct Case {
        const char* what;
        TToDoItem item;
        int defaultLead;
        bool armed;
        double due;
    };
    // A lead of 15 minutes before 14:00 is due at 13:45. A remembered deadline off by 1e-9 days,
    // under a tenth of a millisecond, still counts as the same, while one a minute away counts as
    // another and arms the reminder again.
    const Case cases[] = {
        {"own lead 15 min", Item().Deadline(Deadline).Rem(15).Value(), 0, true,
         Deadline - 15 * Minute},
        {"at the deadline", Item().Deadline(Deadline).Rem(0).Value(), 60, true, Deadline},
        {"one day before", Item().Deadline(Deadline).Rem(1440).Value(), 0, true, Deadline - 1},
        {"absent lead takes the default", Item().Deadline(Deadline).Value(), 30, true,
         Deadline - 30 * Minute},
        {"default none", Item().Deadline(Deadline).Value(), -1, false, 0},
        {"own none beats the default", Item().Deadline(Deadline).Rem(-1).Value(), 5, false, 0},
        {"no deadline", Item().Rem(5).Value(), 0, false, 0},
        {"done", Item().Deadline(Deadline).Rem(5).Progress(100).Value(), 0, false, 0},
        {"99 % still reminds", Item().Deadline(Deadline).Rem(5).Progress(99).Value(), 0, true,
         Deadline - 5 * Minute},
        {"given for this deadline", Item().Deadline(Deadline).Rem(5, Deadline).Value(), 0, false,
         0},
        // The file keeps date-times as decimal text.
        {"given, read back a hair off", Item().Deadline(Deadline).Rem(5, Deadline + 1e-9).Value(),
         0, false, 0},
        {"deadline moved after the reminder",
         Item().Deadline(Deadline + 1).Rem(5, Deadline).Value(), 0, true,
         Deadline + 1 - 5 * Minute},
        {"deadline moved a minute earlier",
         Item().Deadline(Deadline - Minute).Rem(0, Deadline).Value(), 0, true, Deadline - Minute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double due = 0;
        ASSERT_EQ(ReminderDue(c.item, c.defaultLead, due), c.armed);
        // The due time has a meaning only when the reminder is armed, so it is not compared
        // otherwise.
        if (c.armed) {
            EXPECT_NEAR(due, c.due, 1e-9);
        }
    }
}

TEST(ReminderRules, GivenReminderStaysQuietUntilTheDeadlineChanges) {
    TToDoItem item = Item().Deadline(Deadline).Rem(5).Value();
    double due = 0;
    ASSERT_TRUE(ReminderDue(item, 0, due));
    MarkReminderGiven(item);
    EXPECT_FALSE(ReminderDue(item, 0, due));
    // Only a new deadline arms it again; a new lead does not.
    item.Rem = 60;
    EXPECT_FALSE(ReminderDue(item, 0, due));
    // The new deadline no longer matches the remembered one. The due time then uses the lead of 60
    // set above, although that lead alone could not arm the reminder.
    item.Deadline += 2;
    ASSERT_TRUE(ReminderDue(item, 0, due));
    EXPECT_NEAR(due, Deadline + 2 - 60 * Minute, 1e-9);
}

TEST(ReminderRules, NextDueIsTheEarliestArmedOne) {
    TToDoList list;
    double due = 0;
    // An empty list has no next reminder, and the result says so instead of giving a time.
    EXPECT_FALSE(NextReminderDue(list, 0, due));
    Item().Id(1).Deadline(Deadline).Rem(0).AddTo(list);
    Item().Id(2).Deadline(Deadline).Rem(30, Deadline).AddTo(list); // given
    Item().Id(3).Deadline(Deadline + 1).Rem(1440).AddTo(list);     // same moment as 1
    Item().Id(4).Deadline(Deadline).Rem(15).AddTo(list);
    Item().Id(5).Deadline(Deadline - 1).Rem(5).Progress(100).AddTo(list);
    // Items 1 and 3 are due at 14:00 and item 4 at 13:45. Items 2 and 5 would come earlier still,
    // but one has been given and the other is done, so 13:45 is the answer.
    ASSERT_TRUE(NextReminderDue(list, 0, due));
    EXPECT_NEAR(due, Deadline - 15 * Minute, 1e-9);
    // Without item 4 the next moment is 14:00, shared by items 1 and 3.
    list.FindItem(4)->Rem = -1;
    ASSERT_TRUE(NextReminderDue(list, 0, due));
    EXPECT_NEAR(due, Deadline, 1e-9);
}

TEST(ReminderRules, DueAtNowFollowsTheClockEitherWay) {
    // A clock put forward past a due time finds it due; put back, nothing is
    // due before its time and a given reminder does not come again.
    TToDoList list;
    Item().Id(1).Deadline(Deadline).Rem(0).AddTo(list);
    Item().Id(2).Deadline(Deadline + 2).Rem(0).AddTo(list);
    auto ids = [&](double now) {
        std::vector<int> out;
        for (TToDoItem* item : DueReminders(list, 0, now))
            out.push_back(item->ID);
        return out;
    };
    EXPECT_EQ(ids(Deadline - Minute), std::vector<int>{});
    // A reminder is due at its exact time, not only after it.
    EXPECT_EQ(ids(Deadline), std::vector<int>{1});
    EXPECT_EQ(ids(Deadline + 3), (std::vector<int>{1, 2}));
    for (TToDoItem* item : DueReminders(list, 0, Deadline + 3))
        MarkReminderGiven(*item);
    // What stops a repeat is the mark on the item, not the time of the last look, so moving the
    // clock back and then forward brings nothing up again.
    EXPECT_EQ(ids(Deadline - 10), std::vector<int>{});
    EXPECT_EQ(ids(Deadline + 10), std::vector<int>{});
}

TEST(ReminderRules, MissedWhileClosedComeEarliestFirst) {
    // Everything that fell due while the program was closed is due at the
    // start, oldest first, whatever the list order.
    TToDoList list;
    // Item 1 has the latest of these deadlines and item 8 the earliest, so the expected order is
    // the reverse of the list.
    for (int i = 0; i < 8; ++i)
        Item().Id(i + 1).Deadline(Deadline - i).Rem(0).AddTo(list);
    // Still four days ahead at the time asked for below, so it must not be among the eight.
    Item().Id(20).Deadline(Deadline + 5).Rem(0).AddTo(list);
    const std::vector<TToDoItem*> due = DueReminders(list, 0, Deadline + 1);
    ASSERT_EQ(due.size(), 8u);
    for (size_t i = 0; i < due.size(); ++i)
        EXPECT_EQ(due[i]->ID, 8 - static_cast<int>(i));
    // Eight items are due and three are left over, so the limit for showing them singly is five.
    EXPECT_EQ(MoreDueText(static_cast<int>(due.size()) - MissedReminderLimit),
              "3 more items are due");
    EXPECT_EQ(MoreDueText(1), "1 more item is due");
}

TEST(ReminderRules, OverdueOnlyWhenShownLate) {
    const TToDoItem item = Item().Deadline(Deadline).Value();
    EXPECT_FALSE(ReminderOverdue(item, Deadline - 5 * Minute));
    // Half a minute late still counts as on time and two minutes late does not, so a timer that
    // fires slightly late does not make a reminder look missed.
    EXPECT_FALSE(ReminderOverdue(item, Deadline + 0.5 * Minute)); // on time, a timer's slack
    EXPECT_TRUE(ReminderOverdue(item, Deadline + 2 * Minute));
    EXPECT_FALSE(ReminderOverdue(Item().Value(), Deadline));
}

TEST(ReminderRules, LeadTexts) {
    const char* texts[] = {"none",          "at the deadline", "5 min before", "15 min before",
                           "30 min before", "1 hour before",   "1 day before"};
    // The texts and ReminderLeads go by the same index, so a lead added or moved in one needs the
    // same change in the other.
    for (int i = 0; i < ReminderLeadCount; ++i) {
        EXPECT_EQ(ReminderLeadText(ReminderLeads[i]), texts[i]);
        EXPECT_EQ(ReminderLeadIndex(ReminderLeads[i]), i);
    }
    // A lead that is not among the choices has no index, but it still gets a text made from its
    // minutes.
    EXPECT_EQ(ReminderLeadIndex(7), -1);
    EXPECT_EQ(ReminderLeadText(7), "7 min before");
}
