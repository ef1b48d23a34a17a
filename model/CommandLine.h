#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"
#include "data/DateFormat.h"
#include "data/InstanceMessage.h"

#include <string>
#include <string_view>

// What a start of the program is asked to do.
enum class TProgramCommand {
    Start, // the plain start: run, or wake the running program
    Add,
    New,
    Show,
    Toggle,
    Quit,
    List,   // --list or --count: print the list and end, without a window
    Export, // --export: write the list to a file and end, without a window
    Import, // --import: a calendar file to the running program
};

enum class TListFormat { Text, Markdown, Json };

struct TCommandLine {
    std::string DataDir;
    bool Help = false;
    bool Version = false;
    TProgramCommand Command = TProgramCommand::Start;
    TInstanceRequest Request; // what goes to the running program; Add's fields
    bool ListAll = false;     // --list, --count and --export
    std::string ExportPath;   // as typed
    bool ListCount = false;
    std::string ListFilter; // as typed; empty: none
    TListFormat ListFormat = TListFormat::Text;
    std::string Error; // set when the command line cannot be used
};

TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The filter code of model/ListFilter for a --filter value (overdue, today,
// tomorrow, week, next-week, no-deadline, highlighted, due-by=N); the week
// filters count from `today`. False, with `error`, for anything else.
bool ListFilterCode(std::string_view text, double today, int& code, std::string& error);

// A deadline as typed after --due, read at `now`: YYYY-MM-DD[ HH:MM], today,
// tomorrow, a weekday name (its next day from today on, today included),
// +Nd, +Nh, or a date written in `datePattern` (the settings' date format,
// in the pattern language of FormatDateTime). A date without a time takes
// the time of day of `now`, as the add button's default deadline does.
bool ParseWhen(std::string_view text, double now, std::string_view datePattern,
               const TDateLocaleData& locale, double& value, std::string& error);

// The category whose path (CategoryPath, "Home > Garden") is `path`; blanks
// around the separators do not count, and letter case only when that tells
// two categories apart. False, with `error`, for none or more than one.
bool FindCategoryByPath(const TCategoryList& categories, std::string_view path, int& id,
                        std::string& error);

// The item an add from the command line asks for, before the window gives it
// its identifier: title, deadline, category, priority and highlight from
// `request`, the rest as the add button starts an item. False, with `error`
// saying why, when a field cannot be used; nothing is created then.
bool MakeRequestedItem(const TInstanceRequest& request, double now, const TSettings& settings,
                       const TCategoryList& categories, const TDateLocaleData& locale,
                       TToDoItem& item, std::string& error);
