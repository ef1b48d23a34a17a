#pragma once

#include <ctime>

// Date-times are days since 30 December 1899 00:00 in local time, with the
// time of day as the fraction. Before that day the whole part is the
// (negative) day and the fraction's absolute value is the time of day, so
// -1.25 is 29 December 1899 06:00. The date of a value is its whole part,
// cut toward zero.

struct TDateTimeParts {
    int Year = 1899;
    int Month = 12; // 1..12
    int Day = 30;   // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    int DayOfWeek = 6; // 0 Sunday .. 6 Saturday

    bool operator==(const TDateTimeParts& o) const {
        return Year == o.Year && Month == o.Month && Day == o.Day && Hour == o.Hour &&
               Minute == o.Minute && Second == o.Second && Millisecond == o.Millisecond &&
               DayOfWeek == o.DayOfWeek;
    }
};

// The dates a value can name: 1 January 0001 to 31 December 9999.
inline constexpr double MinDateTime = -693593.0;
inline constexpr double MaxDateTime = 2958466.0; // exclusive

bool IsValidDate(int year, int month, int day);

// NaN when the date is outside 0001..9999 or not in the calendar, or the time
// is not within 00:00:00.000 .. 23:59:59.999.
double EncodeDate(int year, int month, int day);
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second = 0,
                      int millisecond = 0);

// False for NaN, infinities and values outside MinDateTime..MaxDateTime. The
// time of day is rounded to the millisecond; a time that rounds to 24:00 is
// 00:00 of the next day.
bool DecodeDateTime(double value, TDateTimeParts& parts);

// The whole-day part, cut toward zero (the date of a value).
double DateOf(double value);

// Between the system clock's seconds and the local calendar, by the rules of
// the time zone in force (TZ). A local time that a daylight-saving change
// skips maps to a moment the C library chooses (glibc: as if the clock had
// not been put forward); a repeated local time maps to either of its moments.
double DateTimeFromUnix(std::time_t seconds, int milliseconds = 0); // NaN when unrepresentable
bool DateTimeToUnix(double value, std::time_t& seconds);

// Where "now" comes from. The program reads the system clock; tests fix it.
class TClock {
public:
    virtual ~TClock() = default;
    virtual double Now() const = 0; // local date-time
    double Today() const { return DateOf(Now()); }
};

class TSystemClock final : public TClock {
public:
    double Now() const override;
};

class TFixedClock final : public TClock {
public:
    explicit TFixedClock(double now = 0) : FNow(now) {}
    void Set(double now) { FNow = now; }
    double Now() const override { return FNow; }

private:
    double FNow;
};

// The one system clock the program shares.
const TClock& SystemClock();
