#pragma once

// Rules of the settings dialog that need no widget.

#include "data/DateFormat.h"

#include <array>
#include <string>

// The date/time patterns the dialog offers, in the order of its list.
const std::array<const char*, 12>& DateTimeFormatChoices();

// "Today is ..., Yesterday is ..." for `now` and one day earlier, both by
// `pattern` (any text: whatever the formatter makes of it), lines broken by
// CR LF.
std::string DateExampleText(const std::string& pattern, double now, const TDateLocaleData& locale);

// A font face name as the settings keep it: its first 31 characters (a
// multi-byte UTF-8 character counts once and is never cut).
std::string StoredFaceName(const std::string& face);

// Where the selected row of `count` rows goes when moved up or down: the
// other row of the exchange, or -1 when it cannot move (no row selected, the
// first row up, the last row down).
int MoveTarget(int selected, int count, bool up);
