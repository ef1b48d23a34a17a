// Random patterns and values through the date formatter: no crash, no hang,
// and output bounded by the pattern's length.
#include "data/DateFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

const TDateLocaleData& English() {
    static const TDateLocaleData data;
    return data;
}

// Every locale format names the others and itself.
const TDateLocaleData& Looping() {
    static const TDateLocaleData data = [] {
        TDateLocaleData d;
        d.ShortDateFormat = "c ddddd/t dddddd";
        d.LongDateFormat = "dddddd tt c";
        d.ShortTimeFormat = "t hh:nn ampm";
        d.LongTimeFormat = "tt c ddddd 'x";
        return d;
    }();
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    // First byte: locale and how to read the value; next eight: the value.
    const std::uint8_t mode = data[0];
    double value;
    if (mode & 1) {
        std::memcpy(&value, data + 1, sizeof value); // any bit pattern, NaN and all
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, data + 1, sizeof bits);
        // A plausible date: a whole day in the calendar's range plus a time of day.
        auto day = static_cast<double>(bits % 3652059) - 693593;
        double time = static_cast<double>((bits >> 32) % 86400000) / 86400000.0;
        value = day < 0 ? day - time : day + time;
    }
    const TDateLocaleData& locale = (mode & 2) ? Looping() : English();
    std::string_view pattern(reinterpret_cast<const char*>(data + 9), size - 9);

    std::string out = FormatDateTime(pattern, value, locale);
    if (out.size() > 64 * (pattern.size() + 1)) {
        std::fprintf(stderr, "output of %zu bytes for a pattern of %zu\n", out.size(),
                     pattern.size());
        std::abort();
    }
    return 0;
}
