#pragma once

#include "data/DateFormat.h"

#include <string>

class QLocale;
class QString;

// A Qt date or time format (QLocale::dateFormat, timeFormat) in the pattern
// language of FormatDateTime. `separator` is the locale's date separator for
// a date format or its time separator for a time format; it becomes "/" or
// ":". The time zone is left out, and with it the blanks, commas and
// parentheses around it.
std::string PatternFromQtFormat(const QString& format, const QString& separator, char symbol);

// The locale's names, separators, formats and morning and afternoon texts.
TDateLocaleData DateLocaleDataFrom(const QLocale& locale);

// The user's locale (QLocale::system()), read on first use and kept.
const TDateLocaleData& SystemDateLocaleData();
