/*
 * Converts between calendar dates, fractional day numbers and the system's seconds, with the day
 * count from 1 January 1970 as the middle form for dates. Encoding checks the parts, turns the
 * date into that count and shifts it by EpochOffset; decoding takes the same road back. The
 * conversions to and from seconds pass through the C library's local calendar and then use the
 * same encoder and decoder. Failure is reported as NaN or false.
 */
#include "data/DateTime.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t MSecsPerDay = 86400000;
// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t EpochOffset = -25569;

// Proleptic Gregorian calendar on day numbers counted from 1 January 1970.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so that the leap day comes last: 1 January 1970 is day 306 of
    // year 1969.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // Division cuts toward zero, so without the subtraction a negative z could land in era 0 and
    // leave a negative doe.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365: doe 135080 gives (135080 - 92
    // + 3 - 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

int WeekdayFromDays(std::int64_t z) {
    // Day 0 is a Thursday, hence the 4. The second form avoids a negative remainder: z = -5 gives
    // 0 + 6, a Saturday.
    return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

bool IsValidDate(int year, int month, int day) {
    static const int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    int length = Lengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= length;
}

double EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        EpochOffset);
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int millisecond) {
    double date = EncodeDate(year, month, day);
    if (std::isnan(date) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999)
        return std::numeric_limits<double>::quiet_NaN();
    std::int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    double time = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    // Before the epoch day the time of day counts away from zero.
    return date < 0 ? date - time : date + time;
}

bool DecodeDateTime(double value, TDateTimeParts& parts) {
    if (!(value > MinDateTime - 1 && value < MaxDateTime))
        return false; // NaN too
    double whole = std::trunc(value);
    if (whole < MinDateTime)
        return false;
    // The absolute value makes this work on both sides of the epoch: -1.25 has 0.25 * 86400000 =
    // 21600000 ms, which is 06:00.
    auto ms = static_cast<std::int64_t>(
        std::llround(std::fabs(value - whole) * static_cast<double>(MSecsPerDay)));
    auto days = static_cast<std::int64_t>(whole);
    // A fraction such as 0.9999999999 rounds to 86400000 ms. The day goes up by one for negative
    // values too, since time still runs forward there.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        ++days;
    }
    std::int64_t unixDays = days + EpochOffset;
    CivilFromDays(unixDays, parts.Year, parts.Month, parts.Day);
    parts.DayOfWeek = WeekdayFromDays(unixDays);
    parts.Millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    parts.Second = static_cast<int>(ms % 60);
    ms /= 60;
    parts.Minute = static_cast<int>(ms % 60);
    parts.Hour = static_cast<int>(ms / 60);
    return true;
}

double DateOf(double value) {
    return std::trunc(value);
}

double DateTimeFromUnix(std::time_t seconds, int milliseconds) {
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return std::numeric_limits<double>::quiet_NaN();
    // Out-of-range milliseconds are dropped, so they do not make EncodeDateTime reject the whole
    // moment.
    if (milliseconds < 0 || milliseconds > 999)
        milliseconds = 0;
    // A leap second shows as :59.
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, second, milliseconds);
}

// Milliseconds are lost here, and `seconds` is written only on success.
bool DateTimeToUnix(double value, std::time_t& seconds) {
    TDateTimeParts parts;
    if (!DecodeDateTime(value, parts))
        return false;
    std::tm local{};
    local.tm_year = parts.Year - 1900;
    local.tm_mon = parts.Month - 1;
    local.tm_mday = parts.Day;
    local.tm_hour = parts.Hour;
    local.tm_min = parts.Minute;
    local.tm_sec = parts.Second;
    local.tm_isdst = -1; // let the zone's rules decide
    errno = 0;
    std::time_t result = std::mktime(&local);
    // -1 is also the valid second just before 1970 in UTC, so it counts as a failure only when
    // errno was set.
    if (result == static_cast<std::time_t>(-1) && errno != 0)
        return false;
    seconds = result;
    return true;
}

double TSystemClock::Now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The division cuts down, so 999999999 ns gives 999 ms and never 1000.
    return DateTimeFromUnix(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

const TClock& SystemClock() {
    static const TSystemClock clock;
    return clock;
}
