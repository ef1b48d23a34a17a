/*
 * Hands the items of a loaded list over to the program's lists, and turns a list into text for
 * export. TakeLoadedItems moves the item pointers themselves, so the same item can stand in both
 * all and cur. On the export side a file name can decide the format, and ExportListText gathers
 * each item's lines and writes them plain through OneLine or as Markdown through AppendMarkdown,
 * which itself flattens line breaks first.
 */
#include "model/ListExchange.h"

#include "data/ExchangeFile.h"
#include "model/ListFilter.h"

#include <unordered_set>
#include <vector>

void TakeLoadedItems(TToDoList& loaded, bool append, TToDoList& all, TToDoList& cur,
                     const TSettings& settings, const TCategoryList& categories) {
    if (!append) {
        // cur shares its item pointers with all, so it is emptied first and does not point to
        // items that ClearAll takes away.
        cur.Clear();
        all.ClearAll();
    }
    // Asked for after the clearing, so that the ids of a replaced list are free again, and before
    // ReleaseAll, while loaded can still be counted.
    const std::vector<int> ids = NextFreeIDs(all, loaded.Count());
    all.Reserve(all.Count() + loaded.Count());
    // A uid names one item: an appended copy of an item already in the list
    // (or a file that holds one twice) gets a new one when it is next saved.
    std::unordered_set<std::string> uids;
    for (int i = 0; i < all.Count(); ++i)
        if (!all.ItemAt(i)->Uid.empty())
            uids.insert(all.ItemAt(i)->Uid);
    std::vector<TRecord*> records = loaded.ReleaseAll();
    for (size_t i = 0; i < records.size(); ++i) {
        auto* item = static_cast<TToDoItem*>(records[i]);
        item->ID = ids[i];
        // With "a" in the list and "a", "b", "b" in the file, the first and third loaded items
        // lose their uid and the second keeps it. Items without a uid are no duplicates of each
        // other.
        if (!item->Uid.empty() && !uids.insert(item->Uid).second)
            item->Uid.clear();
        all.Add(item);
        if (IsItemCategoryShown(*item, settings, categories))
            cur.Add(item);
    }
}

namespace {

// Only text is folded, and only its ASCII letters, so suffix must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    text.remove_prefix(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// Each line break (CR LF, CR or LF) becomes one blank.
std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

bool IsAsciiPunct(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// Bytes from 0x80 up belong to UTF-8 sequences and count as letters, so an underscore between
// accented letters is inside a word too.
bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Escapes what Markdown would read as formatting, so the rendered text is
// the text as typed, and nothing else: "Invoice #2026-117" and "Home > Garden"
// stay as they are. `text` starts a line's content, where a heading, quote or
// list marker would be read.
void AppendMarkdown(std::string& out, std::string_view text) {
    const std::string line = OneLine(text);
    size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    out.append(line, 0, start);
    // Markers that mean something only at the start: "# ", "> ", "- ", "+ ",
    // "1. ", "1) ".
    size_t digits = start;
    // digits ends just past the leading number: in "12. Call" it is 2, where the dot is then
    // escaped, while "3.5 kg" is no marker because no blank follows the dot.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    const bool marker =
        start < line.size() && (line[start] == '#' || line[start] == '>' ||
                                ((line[start] == '-' || line[start] == '+') &&
                                 (start + 1 == line.size() || line[start + 1] == ' ')));
    const bool ordered = digits > start && digits < line.size() &&
                         (line[digits] == '.' || line[digits] == ')') &&
                         (digits + 1 == line.size() || line[digits + 1] == ' ');
    for (size_t i = start; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        const char before = i > 0 ? line[i - 1] : '\0';
        bool escape = false;
        switch (c) {
        case '\\':
            escape = IsAsciiPunct(next); // elsewhere a backslash shows as itself
            break;
        case '`':
        case '*':
        case '[':
        case ']':
        case '~':
            escape = true;
            break;
        case '_': // inside a word it never emphasises
            escape = !(IsAlnum(before) && IsAlnum(next));
            break;
        case '<': // a tag or an autolink
            escape = IsAlnum(next) || next == '/' || next == '!' || next == '?';
            break;
        case '&': // an entity
            // "R&D" gets a backslash, "salt & pepper" does not.
            escape = IsAlnum(next) || next == '#';
            break;
        case '#':
        case '>':
        case '-':
        case '+':
            escape = i == start && marker;
            break;
        case '.':
        case ')':
            escape = i == digits && ordered;
            break;
        default:
            break;
        }
        if (escape)
            out += '\\';
        out += c;
    }
}

} // namespace

bool ExportFormatOfPath(std::string_view path, TExportFormat& format) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (EndsWithNoCase(name, ".md") && name.size() > 3)
        format = TExportFormat::Markdown;
    else if (EndsWithNoCase(name, ".ics") && name.size() > 4)
        format = TExportFormat::Calendar;
    else if (name.size() == 8 && EndsWithNoCase(name, "todo.txt"))
        format = TExportFormat::TodoTxt;
    else if (EndsWithNoCase(name, ".txt") && name.size() > 4)
        format = TExportFormat::Text;
    else
        return false;
    return true;
}

TExportFormat ExportFormatFor(std::string_view path, TExportFormat chosen) {
    TExportFormat named = chosen;
    if (!ExportFormatOfPath(path, named))
        return chosen;
    if (named == TExportFormat::Text && chosen == TExportFormat::TodoTxt)
        return chosen;
    return named;
}

std::string ExportListText(const TToDoList& list, TExportFormat format,
                           const TItemTextContext& context) {
    std::string out;
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) {
        const TToDoItem& item = *list.ItemAt(i);
        BuildItemLines(item, lines, context);
        // What the column shows as bars and colour, in words.
        lines.push_back("Progress: " + std::to_string(item.Progress) + " % done");
        lines.push_back(std::string("Priority: ") + PriorityToText(item.Priority));
        if (IsItemHighlighted(item, context))
            lines.push_back("Highlighted: yes");
        if (format == TExportFormat::Text) {
            if (i > 0)
                out += '\n';
            out += OneLine(item.Title);
            out += '\n';
            for (const std::string& line : lines) {
                out += OneLine(line);
                out += '\n';
            }
        } else {
            // Every format but Text comes here. The blank after the box is added only before a
            // title, so an untitled item leaves no trailing blank.
            out += item.Progress >= 100 ? "- [x]" : "- [ ]";
            if (!item.Title.empty())
                out += ' ';
            AppendMarkdown(out, item.Title);
            out += '\n';
            for (const std::string& line : lines) {
                // Two blanks of indent nest the line under its item in the Markdown list.
                out += "  - ";
                AppendMarkdown(out, line);
                out += '\n';
            }
        }
    }
    return out;
}
