/*
 * Reads the program's command line and turns the texts in it into filter codes, dates, category
 * identifiers and filled to-do items. TParser goes through the arguments once, keeps the first
 * error it meets and checks how the options fit together only at the end. It stores a due date and
 * a category path as plain text; MakeRequestedItem resolves them through ParseWhen and
 * FindCategoryByPath, which need the current time, the settings, the locale and the categories.
 * ParseWhen tries its fixed notations first and leaves other text to TPatternReader. Failures are
 * reported as a message in an error string.
 */
#include "model/CommandLine.h"
#include "data/DateTime.h"
#include "model/ListExchange.h"
#include "model/ListFilter.h"
#include "model/MessageFormat.h"

#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

// Folds one byte at a time, so the result is as long as `text`; TPatternReader::Marker counts on
// that when it moves on by the length of a folded text. The step through unsigned char is needed
// because tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whole number of up to `maxDigits` digits, all of `text`.
bool ReadNumber(std::string_view text, size_t maxDigits, long& value) {
    // The digit limit also keeps the sum within a long, as the callers allow at most 6 digits.
    // Signs and blanks are refused. `value` is untouched when this test fails, but holds the
    // digits read so far when a later character is wrong, such as 12 for "12x".
    if (text.empty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

const char* CommandOption(TProgramCommand command) {
    switch (command) {
    case TProgramCommand::Add:
        return "--add";
    case TProgramCommand::New:
        return "--new";
    case TProgramCommand::Show:
        return "--show";
    case TProgramCommand::Toggle:
        return "--toggle";
    case TProgramCommand::Quit:
        return "--quit";
    case TProgramCommand::List:
        return "--list";
    case TProgramCommand::Export:
        return "--export";
    case TProgramCommand::Import:
        return "--import";
    case TProgramCommand::Start:
        break;
    }
    return "";
}

// The options of the command line, read one by one.
class TParser {
public:
    TParser(int argc, const char* const* argv) : FArgc(argc), FArgv(argv) {}

    TCommandLine Run() {
        // FIndex is a member because an option that takes the next argument as its value moves it
        // on. The loop stops at the first error, so a result with Error set may be only partly
        // filled.
        for (FIndex = 1; FIndex < FArgc && FCl.Error.empty(); ++FIndex)
            Option(FArgv[FIndex]);
        if (FCl.Error.empty())
            CheckCombination();
        return FCl;
    }

private:
    void Option(std::string arg) {
        std::string name = arg;
        bool hasInlineValue = false;
        std::string inlineValue;
        // Split at the first '=' only, so --add=a=b has the value "a=b". Without the leading --
        // nothing is split: -h=1 stays whole and ends as an unknown option.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        // `target` doubles as the record that the flag was seen, so it has to be false before the
        // first use.
        auto flag = [&](bool& target) {
            if (hasInlineValue)
                return Fail("option " + name + " takes no value");
            if (target)
                return Fail("option " + name + " given twice");
            target = true;
        };
        // `given` is set last, after the value proved not to be empty. HasDue and HasCategory are
        // passed for it, so they are true only with a text behind them.
        auto value = [&](const std::string& what, std::string& target, bool& given) {
            if (given)
                return Fail("option " + name + " given twice");
            if (hasInlineValue) {
                target = inlineValue;
            } else {
                // A value that looks like the next option is most likely a
                // forgotten one; --opt=VALUE passes it all the same.
                if (FIndex + 1 >= FArgc || std::string_view(FArgv[FIndex + 1]).rfind("--", 0) == 0)
                    return Fail("option " + name + " needs " + what);
                // Moves FIndex on, so that Run does not take the value for an option.
                target = FArgv[++FIndex];
            }
            if (target.empty())
                return Fail("option " + name + " needs " + what);
            given = true;
        };
        TInstanceRequest& r = FCl.Request;
        if (name == "--help" || name == "-h") {
            flag(FCl.Help);
        } else if (name == "--version") {
            flag(FCl.Version);
        } else if (name == "--data-dir") {
            value("a folder", FCl.DataDir, FDataDirGiven);
        } else if (name == "--add") {
            SetCommand(TProgramCommand::Add, name);
            value("a title", r.Title, FTitleGiven);
            // A title of blanks gets past `value`, which refuses only an empty string. Title
            // itself stays as typed.
            if (FCl.Error.empty() && TrimText(r.Title).empty())
                Fail("option --add needs a title");
        } else if (name == "--due") {
            value("a date (see --help)", r.Due, r.HasDue);
            NeedsCommand(name, TProgramCommand::Add);
        } else if (name == "--category") {
            value("a category path", r.Category, r.HasCategory);
            NeedsCommand(name, TProgramCommand::Add);
        } else if (name == "--priority") {
            std::string text;
            value("a number from 0 to 100", text, FPriorityGiven);
            long priority = 0;
            // Three digits are enough for 100, and the comparison turns away 101 to 999. A refused
            // number can still reach r.Priority below, so that field counts only while Error is
            // empty.
            if (FCl.Error.empty() && (!ReadNumber(text, 3, priority) || priority > 100))
                Fail("option --priority needs a number from 0 to 100, not '" + text + "'");
            r.Priority = static_cast<int>(priority);
            NeedsCommand(name, TProgramCommand::Add);
        } else if (name == "--highlight") {
            flag(r.Highlight);
            NeedsCommand(name, TProgramCommand::Add);
        } else if (name == "--new" || name == "--show" || name == "--toggle" || name == "--quit") {
            if (hasInlineValue)
                return Fail("option " + name + " takes no value");
            SetCommand(name == "--new"      ? TProgramCommand::New
                       : name == "--show"   ? TProgramCommand::Show
                       : name == "--toggle" ? TProgramCommand::Toggle
                                            : TProgramCommand::Quit,
                       name);
        } else if (name == "--list") {
            // A fresh variable, so `flag` can only turn away an inline value here and does not
            // notice a repetition.
            bool given = false;
            flag(given);
            SetCommand(TProgramCommand::List, name);
        } else if (name == "--count") {
            flag(FCl.ListCount);
            SetCommand(TProgramCommand::List, name);
        } else if (name == "--export") {
            SetCommand(TProgramCommand::Export, name);
            value("a file", FCl.ExportPath, FExportGiven);
            // Worked out only to refuse the path early; the result keeps the path, not the format.
            TExportFormat format = TExportFormat::Text;
            if (FCl.Error.empty() && !ExportFormatOfPath(FCl.ExportPath, format))
                Fail("cannot tell the format of '" + FCl.ExportPath +
                     "': name the file .ics, .md, .txt or todo.txt");
        } else if (name == "--import") {
            SetCommand(TProgramCommand::Import, name);
            // The path of the file travels in Title, the field that holds the item's title for
            // --add; the command tells which of the two it is.
            value("a calendar file", r.Title, FImportGiven);
        } else if (name == "--all") {
            flag(FCl.ListAll);
            NeedsCommand(name, TProgramCommand::List);
        } else if (name == "--filter") {
            value("one of overdue, today, tomorrow, week, next-week, no-deadline, highlighted, "
                  "due-by=N",
                  FCl.ListFilter, FFilterGiven);
            int code = 0;
            std::string error;
            // Tests the form only, with 0 as the day and `code` thrown away. ListFilter keeps the
            // text, so the code for week or next-week has to be computed again with the real day.
            if (FCl.Error.empty() && !ListFilterCode(FCl.ListFilter, 0, code, error))
                Fail(error);
            NeedsCommand(name, TProgramCommand::List);
        } else if (name == "--format") {
            std::string format;
            value("text, markdown or json", format, FFormatGiven);
            if (format == "text")
                FCl.ListFormat = TListFormat::Text;
            else if (format == "markdown")
                FCl.ListFormat = TListFormat::Markdown;
            else if (format == "json")
                FCl.ListFormat = TListFormat::Json;
            else if (FCl.Error.empty())
                Fail("option --format needs text, markdown or json, not '" + format + "'");
            NeedsCommand(name, TProgramCommand::List);
        } else {
            Fail("unknown option '" + arg + "'");
        }
    }

    void SetCommand(TProgramCommand command, const std::string& option) {
        // Has to come before the test for List, or --list --list would pass as if it were --list
        // --count.
        if (option == FCommandOption)
            return Fail("option " + option + " given twice");
        if (FCl.Command == TProgramCommand::List && command == TProgramCommand::List)
            return; // --list --count
        if (FCl.Command != TProgramCommand::Start)
            return Fail("options " + FCommandOption + " and " + option +
                        " cannot be used together");
        FCl.Command = command;
        FCommandOption = option;
        // List and Export have no request of their own and end at Notify.
        FCl.Request.Command = command == TProgramCommand::Add      ? TInstanceCommand::Add
                              : command == TProgramCommand::New    ? TInstanceCommand::New
                              : command == TProgramCommand::Show   ? TInstanceCommand::Show
                              : command == TProgramCommand::Toggle ? TInstanceCommand::Toggle
                              : command == TProgramCommand::Quit   ? TInstanceCommand::Quit
                              : command == TProgramCommand::Import ? TInstanceCommand::Import
                                                                   : TInstanceCommand::Notify;
    }

    // Checked at the end, so that the order of the options does not matter.
    void NeedsCommand(const std::string& option, TProgramCommand command) {
        FModifiers.push_back({option, command});
    }

    void CheckCombination() {
        // Goes by the order typed, so the first misplaced option is the one reported. For --due
        // without --add the message is "option --due needs --add".
        for (const auto& [option, command] : FModifiers) {
            // --all also chooses what --export writes.
            if (option == "--all" && FCl.Command == TProgramCommand::Export)
                continue;
            if (FCl.Command != command)
                return Fail("option " + option + " needs " +
                            (option == "--all" ? std::string("--list, --count or --export")
                             : command == TProgramCommand::List ? std::string("--list or --count")
                                                                : CommandOption(command)));
        }
        if (FCl.ListCount && FFormatGiven)
            Fail("option --format cannot be used with --count, which prints only the number");
    }

    void Fail(std::string error) {
        // The first error wins. Option relies on this: it goes on after a failed `value`, and a
        // later failure cannot replace the message that names the cause.
        if (FCl.Error.empty())
            FCl.Error = std::move(error);
    }

    int FArgc;
    // Not copied, so the array has to outlive the parser.
    const char* const* FArgv;
    int FIndex = 1;
    TCommandLine FCl;
    // The option that chose the command; for --count --list it stays --count.
    std::string FCommandOption;
    std::vector<std::pair<std::string, TProgramCommand>> FModifiers;
    bool FDataDirGiven = false, FTitleGiven = false, FPriorityGiven = false, FFilterGiven = false,
         FFormatGiven = false, FExportGiven = false, FImportGiven = false;
};

// ---- dates ----

const std::array<const char*, 7> EnglishDays{"sunday",   "monday", "tuesday", "wednesday",
                                             "thursday", "friday", "saturday"};

// Sunday 0 .. Saturday 6 for a day name, English or the locale's, long or
// short; -1 for none.
int WeekdayOf(std::string_view text, const TDateLocaleData& locale) {
    const std::string lower = Lower(text);
    // One index serves the English and the locale's names, so the locale's arrays must begin with
    // Sunday too. The first three letters serve as the English short name, such as "wed".
    for (int d = 0; d < 7; ++d) {
        const std::string english = EnglishDays[static_cast<size_t>(d)];
        if (lower == english || lower == english.substr(0, 3) ||
            lower == Lower(locale.LongDayNames[static_cast<size_t>(d)]) ||
            lower == Lower(locale.ShortDayNames[static_cast<size_t>(d)]))
            return d;
    }
    return -1;
}

double TimeOfDay(double value) {
    // A date counts days and holds the time as a fraction of one, so 18:00 leaves 0.75.
    return value - DateOf(value);
}

// A date and the time of day of `now`, or the given hour and minute.
bool DateAt(int year, int month, int day, int hour, int minute, double now, double& value) {
    // A negative `hour` means that no time was given. A NaN from EncodeDate stays NaN when the
    // time is added, so the one test at the end covers both ways.
    if (hour >= 0)
        value = EncodeDateTime(year, month, day, hour, minute);
    else
        value = EncodeDate(year, month, day) + TimeOfDay(now);
    return !std::isnan(value);
}

// YYYY-MM-DD, then optionally a blank or T and HH:MM.
bool ReadIsoDate(std::string_view text, double now, double& value, bool& looksIso) {
    // Set before anything can fail, because ParseWhen needs it after a failure to tell a wrong ISO
    // date from text in another notation.
    looksIso = text.size() >= 10 && text[4] == '-' && text[7] == '-';
    if (!looksIso)
        return false;
    long year = 0, month = 0, day = 0, hour = -1, minute = 0;
    if (!ReadNumber(text.substr(0, 4), 4, year) || !ReadNumber(text.substr(5, 2), 2, month) ||
        !ReadNumber(text.substr(8, 2), 2, day))
        return false;
    if (text.size() > 10) {
        // In "2026-12-24 18:30" the time starts at 11 and must have exactly 5 characters, so
        // seconds are refused. Ranges are not tested here: 25:00 gets through to EncodeDateTime.
        std::string_view time = text.substr(11);
        if ((text[10] != ' ' && text[10] != 'T' && text[10] != 't') || time.size() != 5 ||
            time[2] != ':' || !ReadNumber(time.substr(0, 2), 2, hour) ||
            !ReadNumber(time.substr(3, 2), 2, minute))
            return false;
    }
    return DateAt(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                  static_cast<int>(hour), static_cast<int>(minute), now, value);
}

// Reads `text` by a date pattern: the fields it has, the rest of the pattern
// may be left off (a typed "12/24/2026" fits "mm/dd/yyyy (ddd)").
class TPatternReader {
public:
    TPatternReader(std::string_view text, const TDateLocaleData& locale)
        : FText(text), FLocale(locale) {}

    // Walks the pattern and the text side by side, with FPos as the place in the text. With "/" as
    // date separator, "12/24/2026" against "mm/dd/yyyy (ddd)" sets month 12, day 24 and year 2026
    // and returns at the blank, where the text is used up. True means only that nothing
    // contradicted the pattern; Value decides whether enough was read.
    bool Read(std::string_view pattern, int depth = 0) {
        size_t i = 0;
        while (i < pattern.size()) {
            SkipBlanks();
            if (FPos >= FText.size())
                return true;
            const char c = pattern[i];
            if (c == '\'' || c == '"') {
                // A quote without its partner takes the rest of the pattern; `i` then lies past
                // the end, which stops the loop.
                size_t end = pattern.find(c, i + 1);
                if (end == std::string_view::npos)
                    end = pattern.size();
                if (!Literal(pattern.substr(i + 1, end - i - 1)))
                    return false;
                i = end + 1;
                continue;
            }
            if (IsSpace(c)) {
                ++i;
                continue;
            }
            const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lc == 'a') {
                const std::string rest = Lower(pattern.substr(i, 5));
                if (rest.rfind("am/pm", 0) == 0 || rest.rfind("ampm", 0) == 0 ||
                    rest.rfind("a/p", 0) == 0) {
                    const bool localeTexts = rest.rfind("ampm", 0) == 0;
                    // The length of the marker in the pattern. Of the three, only "ampm" uses the
                    // locale's texts.
                    i += rest.rfind("am/pm", 0) == 0 ? 5 : rest.rfind("a/p", 0) == 0 ? 3 : 4;
                    if (!Marker(localeTexts))
                        return false;
                    continue;
                }
            }
            size_t run = 1;
            // Equal letters in either case form one field, so "yyyy" arrives in Field as 'y' with
            // a run of 4.
            while (i + run < pattern.size() &&
                   std::tolower(static_cast<unsigned char>(pattern[i + run])) == lc)
                ++run;
            i += run;
            if (!Field(lc, run, depth))
                return false;
        }
        return true;
    }

    bool Value(double now, double& value) const {
        // Read returns true both when the text ends early and when the pattern does, so missing
        // fields and leftover text are caught here.
        if (FPos < FText.size() || FDay < 0 || FMonth < 0)
            return false;
        int year = FYear;
        if (year < 0) {
            TDateTimeParts parts;
            if (!DecodeDateTime(now, parts))
                return false;
            year = parts.Year;
        }
        int hour = FHour;
        if (hour >= 0 && FPm >= 0) {
            if (hour < 1 || hour > 12)
                return false;
            // 12 counts as 0 before the half day is added: 12 am gives 0, 12 pm gives 12 and 3 pm
            // gives 15.
            hour = hour % 12 + (FPm ? 12 : 0);
        }
        return DateAt(year, FMonth, FDay, hour, hour >= 0 ? std::max(FMinute, 0) : 0, now, value);
    }

private:
    void SkipBlanks() {
        while (FPos < FText.size() && IsSpace(FText[FPos]))
            ++FPos;
    }

    bool Literal(std::string_view literal) {
        for (char c : literal) {
            if (IsSpace(c))
                continue;
            SkipBlanks();
            // Text that ends inside a literal still matches, since the rest of a pattern may be
            // left off.
            if (FPos >= FText.size())
                return true;
            if (std::tolower(static_cast<unsigned char>(FText[FPos])) !=
                std::tolower(static_cast<unsigned char>(c)))
                return false;
            ++FPos;
        }
        return true;
    }

    bool Number(size_t maxDigits, int& target) {
        size_t n = 0;
        long value = 0;
        // Takes from one digit up to `maxDigits`, so 4 reads as well as 04, and 1224 against
        // "mmdd" splits into 12 and 24.
        while (FPos + n < FText.size() && n < maxDigits && IsDigit(FText[FPos + n])) {
            value = value * 10 + (FText[FPos + n] - '0');
            ++n;
        }
        if (n == 0)
            return false;
        FPos += n;
        target = static_cast<int>(value);
        return true;
    }

    // The longest of `names` that the text goes on with; its index or -1.
    template <size_t N> int Name(const std::array<std::string, N>& names) {
        int best = -1;
        size_t bestLength = 0;
        for (size_t k = 0; k < N; ++k) {
            const std::string& name = names[k];
            // A name has to be longer than the best so far, so empty names never match and the
            // longest wins whatever its index. Without a match bestLength is 0 and FPos stays,
            // which lets Field try the short names after the long ones.
            if (name.size() > bestLength && FText.size() - FPos >= name.size() &&
                Lower(FText.substr(FPos, name.size())) == Lower(name)) {
                best = static_cast<int>(k);
                bestLength = name.size();
            }
        }
        FPos += bestLength;
        return best;
    }

    bool Marker(bool localeTexts) {
        const std::string rest = Lower(FText.substr(FPos));
        const std::string am = localeTexts ? Lower(FLocale.TimeAMString) : "am";
        const std::string pm = localeTexts ? Lower(FLocale.TimePMString) : "pm";
        // Full texts go before their first letters; otherwise "pm" would be taken as "p" and leave
        // an "m" unread. An empty locale text is passed over.
        for (const auto& [text, isPm] :
             {std::pair{am, 0}, std::pair{pm, 1}, std::pair{am.substr(0, 1), 0},
              std::pair{pm.substr(0, 1), 1}})
            if (!text.empty() && rest.rfind(text, 0) == 0) {
                FPos += text.size();
                FPm = isPm;
                return true;
            }
        return false;
    }

    bool Field(char letter, size_t run, int depth) {
        const bool afterHour = FLastLetter == 'h';
        if (letter != 'm' || !afterHour)
            FLastLetter = letter;
        int ignored = 0;
        switch (letter) {
        case 'd':
            if (run <= 2)
                return Number(2, FDay);
            // The weekday is read past, not compared with the date. Long names go first, as taking
            // "Thu" from "Thursday" would leave "rsday" behind.
            if (run <= 4)
                return Name(FLocale.LongDayNames) >= 0 || Name(FLocale.ShortDayNames) >= 0;
            // A letter run that stands for a whole locale format is expanded at depth 0 only. If a
            // locale format contained such a run itself, Read would otherwise call itself without
            // end.
            return depth == 0 &&
                   Read(run == 5 ? FLocale.ShortDateFormat : FLocale.LongDateFormat, 1);
        case 'm':
            if (afterHour) {
                FLastLetter = 'n';
                return Number(2, FMinute);
            }
            if (run <= 2)
                return Number(2, FMonth);
            // The index counts from 0, FMonth from 1.
            if (const int m = Name(FLocale.LongMonthNames); m >= 0)
                return (FMonth = m + 1), true;
            if (const int m = Name(FLocale.ShortMonthNames); m >= 0)
                return (FMonth = m + 1), true;
            return false;
        case 'y': {
            const size_t start = FPos;
            if (!Number(4, FYear))
                return false;
            // Goes by the digits typed, not by the value: 26 becomes 2026, while 0026 stays 26.
            if (FPos - start <= 2)
                FYear += 2000;
            return true;
        }
        case 'h':
            return Number(2, FHour);
        case 'n':
            return Number(2, FMinute);
        // Read only to get past the digits; DateAt takes no more than hour and minute.
        case 's':
            return Number(2, ignored);
        case 'z':
            return Number(3, ignored);
        case 't':
            return depth == 0 &&
                   Read(run == 1 ? FLocale.ShortTimeFormat : FLocale.LongTimeFormat, 1);
        case 'c':
            return depth == 0 && Read(FLocale.ShortDateFormat + " " + FLocale.LongTimeFormat, 1);
        case '/':
            return Literal(FLocale.DateSeparator);
        case ':':
            return Literal(FLocale.TimeSeparator);
        default:
            // Other characters stand for themselves. `letter` has been folded to lower case, which
            // Literal makes up for by ignoring case.
            return Literal(std::string(run, letter));
        }
    }

    std::string_view FText;
    // A reference, as FText is a view: the locale data and the text must both outlive the reader.
    const TDateLocaleData& FLocale;
    size_t FPos = 0;
    char FLastLetter = 0;
    // -1 means not read. FPm is 0 for am and 1 for pm.
    int FYear = -1, FMonth = -1, FDay = -1, FHour = -1, FMinute = -1, FPm = -1;
};

// "Home > Garden" as its names, each without surrounding blanks.
std::vector<std::string> PathParts(std::string_view path) {
    std::vector<std::string> parts;
    // Returns at least one name: an empty path gives a single empty one.
    for (;;) {
        const size_t sep = path.find('>');
        parts.emplace_back(Trim(path.substr(0, sep)));
        if (sep == std::string_view::npos)
            return parts;
        path.remove_prefix(sep + 1);
    }
}

} // namespace

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    return TParser(argc, argv).Run();
}

bool ListFilterCode(std::string_view text, double today, int& code, std::string& error) {
    // Day counts and special filters share one int, so "tomorrow" gives the same code as due-by=1.
    static const std::pair<const char*, int> fixed[] = {{"overdue", FilterOverdue},
                                                        {"today", 0},
                                                        {"tomorrow", 1},
                                                        {"no-deadline", FilterNoDeadline},
                                                        {"highlighted", FilterHighlighted}};
    for (const auto& [name, value] : fixed)
        if (text == name)
            return (code = value), true;
    if (text == "week")
        return (code = DueByThisWeekCode(today)), true;
    if (text == "next-week")
        return (code = DueByNextWeekCode(today)), true;
    if (text.rfind("due-by=", 0) == 0) {
        std::string_view number = text.substr(7);
        // ReadNumber takes digits only, so "-30" is read as 30 and negated afterwards. A lone "-"
        // leaves nothing to read and is refused. 1000 needs four digits, and the limit turns away
        // 1001 to 9999.
        const bool negative = !number.empty() && number[0] == '-';
        long days = 0;
        if (ReadNumber(number.substr(negative ? 1 : 0), 4, days) && days <= 1000) {
            code = static_cast<int>(negative ? -days : days);
            return true;
        }
        error = "filter due-by=N needs a number of days from -1000 to 1000, not '" +
                std::string(number) + "'";
        return false;
    }
    error = "unknown filter '" + std::string(text) +
            "'; use overdue, today, tomorrow, week, next-week, no-deadline, highlighted or "
            "due-by=N";
    return false;
}

bool ParseWhen(std::string_view typed, double now, std::string_view datePattern,
               const TDateLocaleData& locale, double& value, std::string& error) {
    // `value` may be overwritten, even with NaN, when the result is false, so a caller can use it
    // only after true.
    const std::string_view text = Trim(typed);
    const std::string lower = Lower(text);
    const double today = DateOf(now);
    bool ok = false;
    bool looksIso = false;
    if (lower == "today") {
        value = now;
        ok = true;
    } else if (lower == "tomorrow") {
        value = now + 1;
        ok = true;
    } else if (lower.size() >= 3 && lower[0] == '+' &&
               (lower.back() == 'd' || lower.back() == 'h')) {
        long n = 0;
        // Reads what stands between the sign and the unit: "+36h" gives 36 / 24 = 1.5 days. When
        // that is no number, no other notation is tried.
        if (ReadNumber(std::string_view(lower).substr(1, lower.size() - 2), 6, n)) {
            value = now + (lower.back() == 'd' ? static_cast<double>(n) : n / 24.0);
            ok = true;
        }
    } else if (const int weekday = WeekdayOf(text, locale); weekday >= 0) {
        // IsoWeekday: Monday 1 .. Sunday 7; the names count from Sunday 0.
        const int todayIndex = IsoWeekday(today) % 7;
        // The + 7 keeps the difference from being negative. On a Friday (5), "monday" gives (1 - 5
        // + 7) % 7 = 3 days; the name of the current weekday gives 0 and so means today, not next
        // week.
        value = now + (weekday - todayIndex + 7) % 7;
        ok = true;
    } else if (ReadIsoDate(text, now, value, looksIso)) {
        ok = true;
    } else if (!looksIso) {
        TPatternReader reader(text, locale);
        // An empty pattern becomes "c", the locale's short date followed by its long time. A
        // faulty date in ISO form does not get here, so it is not read again with its fields in
        // another order.
        ok = reader.Read(datePattern.empty() ? std::string_view("c") : datePattern) &&
             reader.Value(now, value);
    }
    // One range test for all notations, needed because the offsets add days without regard to the
    // ends of the calendar.
    if (ok && !std::isnan(value) && value >= MinDateTime && value < MaxDateTime)
        return true;
    if (looksIso)
        error =
            "'" + std::string(text) + "' is no date and time of the calendar (YYYY-MM-DD HH:MM)";
    else
        error = "cannot read the date '" + std::string(text) +
                "'; use YYYY-MM-DD[ HH:MM], today, tomorrow, a weekday, +Nd, +Nh or the date "
                "format of the settings (" +
                std::string(datePattern) + ")";
    return false;
}

bool FindCategoryByPath(const TCategoryList& categories, std::string_view path, int& id,
                        std::string& error) {
    // The typed path and the stored ones are cut up and joined in the same way, so "Home>Garden"
    // finds "Home > Garden".
    const std::vector<std::string> wanted = PathParts(path);
    std::string wantedLower;
    std::string wantedJoined;
    for (const std::string& part : wanted)
        wantedJoined += (wantedJoined.empty() ? "" : " > ") + part;
    wantedLower = Lower(wantedJoined);
    std::vector<int> exact, folded;
    for (int i = 0; i < categories.Count(); ++i) {
        const int candidate = categories.CategoryAt(i)->ID;
        std::string joined;
        for (const std::string& part : PathParts(categories.CategoryPath(candidate)))
            joined += (joined.empty() ? "" : " > ") + part;
        if (joined == wantedJoined)
            exact.push_back(candidate);
        else if (Lower(joined) == wantedLower)
            folded.push_back(candidate);
    }
    // Exact matches take precedence. With both "Home" and "home" at the top, either is found by
    // its own spelling, while "HOME" fits both and is refused as ambiguous. `id` is set only on
    // success.
    const std::vector<int>& found = exact.empty() ? folded : exact;
    if (found.size() == 1) {
        id = found.front();
        return true;
    }
    if (found.empty())
        error = "there is no category \"" + wantedJoined +
                "\"; write its path as the item editor shows it (\"Home > Garden\"), "
                "categories are not created from the command line";
    else
        error = "more than one category is called \"" + wantedJoined + "\"";
    return false;
}

bool MakeRequestedItem(const TInstanceRequest& request, double now, const TSettings& settings,
                       const TCategoryList& categories, const TDateLocaleData& locale,
                       TToDoItem& item, std::string& error) {
    // The item is filled step by step, so after a false result it may hold only some of its
    // values.
    item.Title = TrimText(request.Title);
    if (item.Title.empty()) {
        error = "Please enter a title for this to-do item.";
        return false;
    }
    item.CategoryID = -1;
    if (request.HasCategory &&
        !FindCategoryByPath(categories, request.Category, item.CategoryID, error))
        return false;
    item.HasDeadline = false;
    item.Deadline = 0;
    if (request.HasDue) {
        // HasDeadline turns true only after success, as a failed reading can leave an unusable
        // number in Deadline.
        if (!ParseWhen(request.Due, now, settings.DateTimeFormat, locale, item.Deadline, error))
            return false;
        item.HasDeadline = true;
    }
    // A negative priority stands for none given and becomes 50; 0 is a choice of its own and is
    // kept.
    item.Priority = request.Priority >= 0 ? request.Priority : 50;
    item.Progress = 0;
    item.Highlight = request.Highlight;
    item.Created = now;
    item.Edited = now;
    item.Expanded = true;
    return true;
}
