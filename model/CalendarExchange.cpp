#include "model/CalendarExchange.h"

#include "model/RepeatRules.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace {

// Only ASCII letters change, so the bytes of UTF-8 characters stay intact; accented letters that
// differ in case still compare as different.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A category's text as CATEGORIES carries it (see WriteICalendar).
std::string Comparable(std::string text) {
    // Each comma becomes one blank, so "Home, Garden" turns into "Home  Garden" with two. Stored
    // categories and looked-up values must both pass through here to match.
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

void AppendDate(std::string& out, double value) {
    TDateTimeParts parts;
    // A value that does not decode adds nothing, though the caller still writes its separating
    // blank.
    if (!DecodeDateTime(value, parts))
        return;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
    out += date;
}

// Whitespace, line breaks included, split todo.txt's words.
void AppendWithoutBlanks(std::string& out, std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
}

void AppendOneLine(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR LF pair counts as one break and gives one blank; two line feeds in a row give
            // two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += text[i];
        }
    }
}

using TKeyed = std::vector<std::pair<std::string, int>>;

void SortKeys(TKeyed& keys) {
    // The sort must be stable: equal keys keep list order, and Lookup returns the first of them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The first identifier under `key` in list order; -1 for none.
int Lookup(const TKeyed& keys, const std::string& key) {
    const auto found = std::lower_bound(
        keys.begin(), keys.end(), key,
        [](const std::pair<std::string, int>& a, const std::string& b) { return a.first < b; });
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // key, hence the equality test.
    return found != keys.end() && found->first == key ? found->second : -1;
}

size_t Depth(const std::string& path) {
    size_t depth = 0;
    // Counts separators, resuming after each: "Home > Garden > Beds" has depth 2, a plain name 0.
    for (size_t at = path.find(" > "); at != std::string::npos; at = path.find(" > ", at + 3))
        ++depth;
    return depth;
}

} // namespace

char TodoTxtPriority(int priority) {
    return priority > 80   ? 'A'
           : priority > 60 ? 'B'
           : priority > 40 ? 'C'
           : priority > 20 ? 'D'
                           : 'E';
}

std::string TodoTxtRepeat(const std::string& text) {
    TRepeatRule rule;
    if (!ParseRepeatRule(text, rule))
        return {};
    // Indexed by the rule's Freq, so the letters must stay in the order of its enumerators.
    static const char Units[] = {'d', 'w', 'm', 'y'};
    std::string out = rule.FromDone ? "" : "+";
    out += std::to_string(rule.Interval);
    out += Units[static_cast<int>(rule.Freq)];
    return out;
}

std::string ExportTodoTxt(const TToDoList& list, const TCategoryList& categories) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        const TToDoItem& item = *list.ItemAt(i);
        if (item.Progress >= 100) {
            out += "x ";
            AppendDate(out, item.Edited);
            out += ' ';
        } else {
            out += '(';
            out += TodoTxtPriority(item.Priority);
            out += ") ";
        }
        AppendDate(out, item.Created);
        out += ' ';
        AppendOneLine(out, item.Title);
        if (const TCategoryItem* category = categories.FindCategory(item.CategoryID)) {
            // Built apart first, so that a name made only of blanks leaves no bare "+" behind.
            std::string word;
            AppendWithoutBlanks(word, category->Name);
            if (!word.empty())
                out += " +" + word;
        }
        if (item.HasDeadline) {
            out += " due:";
            AppendDate(out, item.Deadline);
        }
        if (item.HasDeadline) {
            const std::string repeat = TodoTxtRepeat(item.Rec);
            if (!repeat.empty())
                out += " rec:" + repeat;
        }
        if (!item.Uid.empty())
            out += " uid:" + item.Uid;
        out += '\n';
    }
    return out;
}

std::string ExportItems(const TToDoList& list, TExportFormat format,
                        const TItemTextContext& context) {
    switch (format) {
    case TExportFormat::Calendar:
        return WriteICalendar(list, context.Categories);
    case TExportFormat::TodoTxt:
        return ExportTodoTxt(list, context.Categories);
    case TExportFormat::Text:
    case TExportFormat::Markdown:
        // Both leave the switch for the shared text writer below.
        break;
    }
    return ExportListText(list, format, context);
}

TCalendarCategories::TCalendarCategories(const TCategoryList& categories) {
    for (int i = 0; i < categories.Count(); ++i) {
        const TCategoryItem& category = *categories.CategoryAt(i);
        const std::string path = Comparable(categories.CategoryPath(category.ID));
        const std::string name = Comparable(category.Name);
        FPaths.emplace_back(path, category.ID);
        FNames.emplace_back(name, category.ID);
        FLowerPaths.emplace_back(Lower(path), category.ID);
        FLowerNames.emplace_back(Lower(name), category.ID);
    }
    for (TKeyed* keys : {&FPaths, &FNames, &FLowerPaths, &FLowerNames})
        SortKeys(*keys);
}

int TCalendarCategories::Find(const std::vector<std::string>& values) const {
    // The deepest path first: our own files give a category's name and then
    // its path, and the name alone may be the path of another category.
    std::vector<std::string> keys;
    for (const std::string& value : values)
        keys.push_back(Comparable(value));
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return Depth(a) > Depth(b);
    });
    // All values are tried as paths before any is tried as a name. With categories "Garden" and
    // "Home > Garden", the values "Garden" and "Home > Garden" give the nested one, since its
    // deeper key comes first.
    for (const TKeyed* table : {&FPaths, &FNames})
        for (const std::string& key : keys)
            if (const int id = Lookup(*table, key); id >= 0)
                return id;
    // Folding case leaves the separators alone, so the depth order still holds.
    for (std::string& key : keys)
        key = Lower(key);
    for (const TKeyed* table : {&FLowerPaths, &FLowerNames})
        for (const std::string& key : keys)
            if (const int id = Lookup(*table, key); id >= 0)
                return id;
    return -1;
}

std::vector<std::string> UnknownCalendarCategories(const std::vector<TCalendarTodo>& todos,
                                                   const TCategoryList& categories) {
    const TCalendarCategories known(categories);
    std::vector<std::string> unknown;
    std::unordered_set<std::string> seen;
    // One known value is enough to leave a to-do out. Repeats are matched exactly, so "Garden" and
    // "garden" are both listed if neither is known.
    for (const TCalendarTodo& todo : todos)
        if (!todo.Categories.empty() && known.Find(todo.Categories) == -1 &&
            seen.insert(todo.Categories.front()).second)
            unknown.push_back(todo.Categories.front());
    return unknown;
}

TCalendarMerge MergeCalendarTodos(std::vector<TCalendarTodo>& todos, const TToDoList& all,
                                  const TCategoryList& categories) {
    TCalendarMerge merge;
    const TCalendarCategories known(categories);
    std::unordered_map<std::string, TToDoItem*> byUid;
    // emplace keeps the first item when several in the list share a uid.
    for (int i = 0; i < all.Count(); ++i)
        if (!all.ItemAt(i)->Uid.empty())
            byUid.emplace(all.ItemAt(i)->Uid, all.ItemAt(i));
    std::unordered_set<std::string> seen;
    for (TCalendarTodo& todo : todos) {
        TToDoItem& read = todo.Item;
        // The first to-do with a uid wins, even if a later one in the file is newer. Those without
        // a uid are never taken as repeats.
        if (!read.Uid.empty() && !seen.insert(read.Uid).second) {
            ++merge.Skipped;
            continue;
        }
        read.CategoryID = todo.Categories.empty() ? -1 : known.Find(todo.Categories);
        TRepeatRule rule;
        // A rule that does not parse keeps its text as read.
        if (ParseRepeatRule(read.Rec, rule))
            read.Rec = FormatRepeatRule(rule);
        const auto found = read.Uid.empty() ? byUid.end() : byUid.find(read.Uid);
        if (found == byUid.end()) {
            merge.Added.push_back(std::make_unique<TToDoItem>(std::move(read)));
            continue;
        }
        TToDoItem* item = found->second;
        // Written as a negation so that equal times, and a NaN on either side, count as not newer.
        if (!(read.Edited > item->Edited)) {
            ++merge.Skipped;
            continue;
        }
        // Starts from a copy of the existing item, so whatever is not assigned below survives. The
        // pointer stored with it is not owned and is good only while the item lives in the list.
        TToDoItem fields = *item;
        fields.Title = std::move(read.Title);
        fields.CategoryID = read.CategoryID;
        fields.Priority = read.Priority;
        fields.Progress = read.Progress;
        fields.Created = read.Created;
        fields.Edited = read.Edited;
        fields.Highlight = read.Highlight;
        fields.HasDeadline = read.HasDeadline;
        fields.Deadline = read.HasDeadline ? read.Deadline : 0;
        fields.Rec = std::move(read.Rec);
        merge.Updated.emplace_back(item, std::move(fields));
    }
    return merge;
}
