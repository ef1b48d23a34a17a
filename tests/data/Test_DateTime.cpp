// test-timezones: UTC Europe/Berlin America/New_York
#include "data/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

// The weekday is given by hand, 0 for Sunday to 6 for Saturday, so the decoder's own weekday is
// compared with an independent one.
TDateTimeParts Parts(int y, int mo, int d, int h, int mi, int s, int ms, int dow) {
    TDateTimeParts p;
    p.Year = y;
    p.Month = mo;
    p.Day = d;
    p.Hour = h;
    p.Minute = mi;
    p.Second = s;
    p.Millisecond = ms;
    p.DayOfWeek = dow;
    return p;
}

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failed decode the test is marked as failed but goes on with whatever p holds.
TDateTimeParts Decoded(double value) {
    TDateTimeParts p;
    EXPECT_TRUE(DecodeDateTime(value, p)) << value;
    return p;
}

// Building a std::string from a null pointer is undefined, so an unset TZ becomes an empty name.
std::string Zone() {
    const char* tz = std::getenv("TZ");
    return tz ? tz : "";
}

} // namespace

TEST(DateTime, DecodesKnownValues) {
    struct Case {
        // Days since 30 December 1899, with the time as a fraction. For 38483.8788499653 the
        // fraction times 24 is 21.0924 hours, the rest 5.54395 minutes, and the rest of that
        // 32.637 seconds: 21:05:32.637. Values 60 and 61 are neighbours from 28 February to 1
        // March because 1900 had no leap day.
        double Value;
        TDateTimeParts Expected;
    } cases[] = {
        {0, Parts(1899, 12, 30, 0, 0, 0, 0, 6)},
        {1, Parts(1899, 12, 31, 0, 0, 0, 0, 0)},
        {2, Parts(1900, 1, 1, 0, 0, 0, 0, 1)},
        {60, Parts(1900, 2, 28, 0, 0, 0, 0, 3)},
        {61, Parts(1900, 3, 1, 0, 0, 0, 0, 4)},
        {45426, Parts(2024, 5, 14, 0, 0, 0, 0, 2)},
        {38483.8788499653, Parts(2005, 5, 11, 21, 5, 32, 637, 3)},
        {45426.5, Parts(2024, 5, 14, 12, 0, 0, 0, 2)},
        // Before the epoch day: whole part the day, fraction's size the time.
        {-1.25, Parts(1899, 12, 29, 6, 0, 0, 0, 5)},
        {-0.75, Parts(1899, 12, 30, 18, 0, 0, 0, 6)},
        {-36522.5, Parts(1800, 1, 1, 12, 0, 0, 0, 3)},
        {MinDateTime, Parts(1, 1, 1, 0, 0, 0, 0, 1)},
        {MinDateTime - 0.5, Parts(1, 1, 1, 12, 0, 0, 0, 1)},
        {2958465, Parts(9999, 12, 31, 0, 0, 0, 0, 5)},
        // A time that rounds to 24:00 is midnight of the next calendar day.
        {45426.99999999999, Parts(2024, 5, 15, 0, 0, 0, 0, 3)},
        {-1.99999999999, Parts(1899, 12, 30, 0, 0, 0, 0, 6)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.Value), c.Expected) << c.Value;
}

TEST(DateTime, EncodesDatesAndTimesBothSidesOfTheEpoch) {
    EXPECT_EQ(EncodeDate(2024, 5, 14), 45426);
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1, 1, 1), MinDateTime);
    // Below zero the time is subtracted from the day: -1 - 0.25 is -1.25. Adding it would give
    // -0.75, which reads as 18:00 on the 30th.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0), -1.25);
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0), 0.25);
    // This fraction has no exact binary form, unlike the quarters above. The tolerance of 1e-9
    // days is under a tenth of a millisecond, so a wrong millisecond still fails.
    EXPECT_NEAR(EncodeDateTime(2005, 5, 11, 21, 5, 32, 637), 38483.8788499653, 1e-9);
}

TEST(DateTime, RejectsWhatNoCalendarHolds) {
    // Each row breaks a single field. 1900 is divisible by 100 but not by 400 and so has no 29
    // February, while 2000, checked below, has one.
    int bad[][7] = {
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    // The failure value is NaN, which equals nothing, itself included, so it has to be asked for
    // with isnan.
    for (auto& b : bad)
        EXPECT_TRUE(std::isnan(EncodeDateTime(b[0], b[1], b[2], b[3], b[4], b[5], b[6])))
            << b[0] << "-" << b[1] << "-" << b[2] << " " << b[3] << ":" << b[4] << ":" << b[5];
    EXPECT_FALSE(std::isnan(EncodeDate(2000, 2, 29)));

    TDateTimeParts p;
    for (double v :
         {std::nan(""), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), MinDateTime - 1, MaxDateTime, 1e300, -1e300})
        EXPECT_FALSE(DecodeDateTime(v, p)) << v;
}

TEST(DateTime, EveryDayOfEightCenturiesRoundTrips) {
    // Starts one day early so that the first day of 1600 already has a predecessor to be compared
    // with.
    double previous = EncodeDate(1599, 12, 31);
    int weekday = Decoded(previous).DayOfWeek;
    for (int y = 1600; y <= 2400; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                // Skips dates such as 31 April. A real day refused here by mistake would show at
                // the next one, whose value would then be previous + 2.
                if (!IsValidDate(y, m, d))
                    continue;
                double value = EncodeDate(y, m, d);
                ASSERT_EQ(value, previous + 1) << y << "-" << m << "-" << d;
                weekday = (weekday + 1) % 7;
                ASSERT_EQ(Decoded(value), Parts(y, m, d, 0, 0, 0, 0, weekday));
                // The last millisecond of a day must not round up into the next. The years before
                // 1900 check this for negative values too.
                ASSERT_EQ(Decoded(EncodeDateTime(y, m, d, 23, 59, 59, 999)),
                          Parts(y, m, d, 23, 59, 59, 999, weekday));
                previous = value;
            }
}

// Rounding down would turn -1.25 into -2, the wrong day: the whole part -1 is the day and the
// fraction is its time.
TEST(DateTime, DateOfCutsTowardZero) {
    EXPECT_EQ(DateOf(45426.75), 45426);
    EXPECT_EQ(DateOf(-1.25), -1);
    EXPECT_EQ(DateOf(-0.5), 0);
}

// Instants on both sides of the daylight-saving changes of 2024, read in each
// registered zone.
TEST(DateTime, UnixSecondsBecomeTheZonesWallClock) {
    struct Case {
        std::time_t Unix;
        // A row applies when this equals the TZ of the running process; the other rows are passed
        // over.
        const char* Zone;
        TDateTimeParts Expected;
    } cases[] = {
        {1715699045, "UTC", Parts(2024, 5, 14, 15, 4, 5, 0, 2)},
        {1715699045, "Europe/Berlin", Parts(2024, 5, 14, 17, 4, 5, 0, 2)},
        {1715699045, "America/New_York", Parts(2024, 5, 14, 11, 4, 5, 0, 2)},
        // Berlin puts the clock forward at 01:00 UTC on 31 March...
        {1711846799, "Europe/Berlin", Parts(2024, 3, 31, 1, 59, 59, 0, 0)},
        {1711846800, "Europe/Berlin", Parts(2024, 3, 31, 3, 0, 0, 0, 0)},
        // ...and back at 01:00 UTC on 27 October.
        {1729990799, "Europe/Berlin", Parts(2024, 10, 27, 2, 59, 59, 0, 0)},
        {1729990800, "Europe/Berlin", Parts(2024, 10, 27, 2, 0, 0, 0, 0)},
        {1711846800, "America/New_York", Parts(2024, 3, 30, 21, 0, 0, 0, 6)},
        {1710053999, "America/New_York", Parts(2024, 3, 10, 1, 59, 59, 0, 0)},
        {1710054000, "America/New_York", Parts(2024, 3, 10, 3, 0, 0, 0, 0)},
        {1730613599, "America/New_York", Parts(2024, 11, 3, 1, 59, 59, 0, 0)},
        {1730613600, "America/New_York", Parts(2024, 11, 3, 1, 0, 0, 0, 0)},
        {1711846800, "UTC", Parts(2024, 3, 31, 1, 0, 0, 0, 0)},
        {-2209161600 - 86400 + 3600 * 6, "UTC", Parts(1899, 12, 29, 6, 0, 0, 0, 5)},
    };
    int checked = 0;
    for (const Case& c : cases) {
        if (Zone() != c.Zone)
            continue;
        ++checked;
        EXPECT_EQ(Decoded(DateTimeFromUnix(c.Unix)), c.Expected) << c.Unix;
        std::time_t back = 0;
        ASSERT_TRUE(DateTimeToUnix(DateTimeFromUnix(c.Unix), back));
        // The repeated hour of the autumn change may come back as its other moment.
        EXPECT_TRUE(back == c.Unix || std::abs(back - c.Unix) == 3600) << c.Unix;
        // Whichever moment came back must show the same wall clock. In Berlin 02:00:00 on 27
        // October 2024 happens at 1729987200 and again at 1729990800, and the local value alone
        // cannot tell them apart.
        EXPECT_EQ(Decoded(DateTimeFromUnix(back)), c.Expected);
    }
    // Without this, a run in a zone that has no rows would pass without having checked anything.
    if (checked == 0)
        GTEST_SKIP() << "no cases for TZ=" << Zone();
}

TEST(DateTime, WallClockRoundTripsAcrossDaylightSavingChanges) {
    // Every ten minutes over the change weekends of both zones.
    for (std::time_t start : {std::time_t(1711756800), std::time_t(1729900800),
                              std::time_t(1709964000), std::time_t(1730523600)})
        for (std::time_t t = start; t < start + 2 * 86400; t += 600) {
            // The Unix time that comes back holds whole seconds, so the 250 milliseconds are
            // handed in again for the comparison below.
            double local = DateTimeFromUnix(t, 250);
            std::time_t back = 0;
            ASSERT_TRUE(DateTimeToUnix(local, back));
            // Compares local values and not back with t, since in the repeated hour back may be
            // the other of the two moments.
            EXPECT_EQ(DateTimeFromUnix(back, 250), local) << t;
            EXPECT_EQ(Decoded(local).Millisecond, 250);
        }
}

TEST(DateTime, ClocksGiveNowAndToday) {
    // Today is the day part of Now: 45426.75 gives 45426, and after Set it follows the new value.
    TFixedClock fixed(45426.75);
    EXPECT_EQ(fixed.Now(), 45426.75);
    EXPECT_EQ(fixed.Today(), 45426);
    fixed.Set(45427.01);
    EXPECT_EQ(fixed.Today(), 45427);

    double before = DateTimeFromUnix(std::time(nullptr));
    double now = SystemClock().Now();
    // time() drops the part of a second already gone, so one second is added to get an upper bound
    // for Now().
    double after = DateTimeFromUnix(std::time(nullptr) + 1);
    // Local wall clocks can step back an hour at a change; allow for that.
    // time() reads a coarse clock that may be a few milliseconds behind the
    // one Now() reads, so "after" may lie just before it: allow a second.
    EXPECT_GE(now, before - 1.0 / 24 - 1e-9);
    EXPECT_LE(now, after + 1.0 / 86400);
}
