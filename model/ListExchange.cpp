#include "model/ListExchange.h"

#include "data/ExchangeFile.h"
#include "model/ListFilter.h"

#include <unordered_set>
#include <vector>

void TakeLoadedItems(TToDoList& loaded, bool append, TToDoList& all, TToDoList& cur,
                     const TSettings& settings, const TCategoryList& categories) {
    if (!append) {
        cur.Clear();
        all.ClearAll();
    }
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
        if (!item->Uid.empty() && !uids.insert(item->Uid).second)
            item->Uid.clear();
        all.Add(item);
        if (IsItemCategoryShown(*item, settings, categories))
            cur.Add(item);
    }
}

namespace {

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

// The characters that Markdown could read as formatting are escaped, so the
// rendered text is the text as typed.
void AppendMarkdown(std::string& out, std::string_view text) {
    for (char c : OneLine(text)) {
        switch (c) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '>':
        case '~':
        case '&':
        case '#':
        case '|':
            out += '\\';
            break;
        default:
            break;
        }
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
            out += item.Progress >= 100 ? "- [x]" : "- [ ]";
            if (!item.Title.empty())
                out += ' ';
            AppendMarkdown(out, item.Title);
            out += '\n';
            for (const std::string& line : lines) {
                out += "  - ";
                AppendMarkdown(out, line);
                out += '\n';
            }
        }
    }
    return out;
}
