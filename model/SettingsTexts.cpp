/*
 * Supplies the settings dialog with its pattern list, date example, shortened font name and row
 * moves, through functions that depend on nothing but their arguments.
 */
#include "model/SettingsTexts.h"
#include "model/MessageFormat.h"

const std::array<const char*, 12>& DateTimeFormatChoices() {
    static const std::array<const char*, 12> choices = {"mmm dd (ddd)",
                                                        "dd mmm (ddd)",
                                                        "mm/dd/yyyy (ddd)",
                                                        "dd/mm/yyyy (ddd)",
                                                        "mmm dd yyyy (ddd)",
                                                        "dd mmm yyyy (ddd)",
                                                        "mmm dd (ddd), hh:nn",
                                                        "dd mmm (ddd), hh:nn",
                                                        "mm/dd/yyyy (ddd), hh:nn",
                                                        "dd/mm/yyyy (ddd), hh:nn",
                                                        "mmm dd yyyy (ddd), hh:nn",
                                                        "dd mmm yyyy (ddd), hh:nn"};
    return choices;
}

std::string DateExampleText(const std::string& pattern, double now, const TDateLocaleData& locale) {
    // The formatted dates go in as arguments, so a `%` in the user's pattern is not taken for a
    // directive. A date value counts days, hence `now - 1.0` for yesterday.
    return FormatMessage(
        "Today is %s,\r\nYesterday is %s.",
        {FormatDateTime(pattern, now, locale), FormatDateTime(pattern, now - 1.0, locale)});
}

std::string StoredFaceName(const std::string& face) {
    constexpr int MaxChars = 31;
    std::size_t end = 0;
    for (int chars = 0; end < face.size() && chars < MaxChars; ++chars) {
        // The first byte is taken whatever it is, so the loop advances even on a stray
        // continuation byte.
        ++end;
        // Continuation bytes belong to the character before them.
        while (end < face.size() && (static_cast<unsigned char>(face[end]) & 0xC0) == 0x80)
            ++end;
    }
    return face.substr(0, end);
}

int MoveTarget(int selected, int count, bool up) {
    // Needed besides the range check below: with nothing selected, -1 moved down would give row 0.
    if (selected < 0 || selected >= count)
        return -1;
    int target = up ? selected - 1 : selected + 1;
    return target >= 0 && target < count ? target : -1;
}
