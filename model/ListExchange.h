#pragma once

#include "model/ListTexts.h"

#include <string>
#include <string_view>

// Hands every item of `loaded` over to `all`, which owns them from then on,
// in file order, each with the lowest identifier still free in `all`; the
// items whose category is shown are also appended to `cur`. Without `append`,
// `cur` first drops its references and `all` frees its items. `loaded` ends
// empty.
void TakeLoadedItems(TToDoList& loaded, bool append, TToDoList& all, TToDoList& cur,
                     const TSettings& settings, const TCategoryList& categories);

// "Export as Text File": plain text, a Markdown task list, an iCalendar
// file or a todo.txt file (model/CalendarExchange).
enum class TExportFormat { Text, Markdown, Calendar, TodoTxt };

// The format a file name asks for, in any letter case: .md, .ics, a file
// named todo.txt, .txt (text). False for any other name.
bool ExportFormatOfPath(std::string_view path, TExportFormat& format);

// The format of an export to `path` from the dialog: the file type chosen
// there, unless the name asks for another (a .txt file stays todo.txt when
// that type is chosen).
TExportFormat ExportFormatFor(std::string_view path, TExportFormat chosen);

// The items of `list`, in its order, as a person reads them: each item's
// title and the field lines the list window shows for it, with the same
// texts. Text: one block per item, a blank line between two blocks.
// Markdown: one task per item, "- [x]" once it is 100 % done, its fields as
// an indented list below it. Line ends are LF; no line break of a title
// survives, so one item cannot pass for two.
std::string ExportListText(const TToDoList& list, TExportFormat format,
                           const TItemTextContext& context);
