/*
 * Selects, counts and prints the items of a list for output without a window. ChooseListedItems
 * fills a list that ListAsJson can then print, while CountListedItems reaches its number from the
 * file's text, scanning record by record. For the current list, counting goes through TallyItems
 * and CountCurrentList, which repeat the selection using identifiers and category totals only. The
 * selecting and counting paths state the same rules twice, so a change to one has to be made in
 * the other.
 */
#include "model/ScriptList.h"
#include "model/ListFilter.h"

#include "data/SettingsText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>
#include <vector>

namespace {

// Appends `text` as a JSON string; invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The length of a well-formed sequence starting here, or 0.
        size_t length = 0;
        // The smallest code point that needs this length; a lower result is an overlong form, such
        // as E0 80 80 for 0, and is refused below.
        unsigned min = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, min = 0x10000;
        unsigned code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        // The length test comes first so that a sequence cut off by the end of the text is not
        // read past it.
        bool ok = length > 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogates, D800 to DFFF, are not characters of their own and are invalid in UTF-8.
        ok = ok && code >= min && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so reading resumes at the next possible start: E2 82
            // followed by `A` gives two U+FFFD and then the `A`.
            ++i;
        }
    }
    out += '"';
}

void AppendDate(std::string& out, double value) {
    const std::string iso = IsoDateTime(value);
    if (iso.empty())
        out += "null";
    else
        AppendJsonString(out, iso);
}

} // namespace

void ChooseListedItems(const TToDoList& all, const TListChoice& choice,
                       const TItemTextContext& context, TToDoList& out) {
    out.Clear();
    // The filter alone also applies category visibility; with EveryItem, the loop below tests just
    // the filter, so items of hidden categories can pass.
    if (choice.Filtered && !choice.EveryItem) {
        FilterItems(all, choice.FilterCode, context, out);
        return;
    }
    if (choice.EveryItem) {
        for (int i = 0; i < all.Count(); ++i)
            if (!choice.Filtered || ItemPassesFilter(*all.ItemAt(i), choice.FilterCode, context))
                out.Add(all.ItemAt(i));
        return;
    }
    context.Settings.LoadCurList(out, all);
    // The window's own rule for a current list stored for another item file.
    if (out.Count() * 2 < static_cast<int>(context.Settings.CurListIDs.size()))
        FilterItems(all, FilterAllItems, context, out);
}

int CountListedItems(std::string_view listText, const TListChoice& choice,
                     const TItemTextContext& context) {
    if (!choice.Filtered && !choice.EveryItem)
        return CountCurrentList(TallyItems(listText), context.Settings, context.Categories);
    // The time is taken once, so every record is judged against the same moment even if the scan
    // runs past midnight.
    const TFixedClock now(context.Clock.Now());
    const TItemTextContext fixed{context.Settings, context.Categories, now, context.FormatDate};
    // Remembers the answer for each category, so visibility is worked out once per category and
    // not once per item.
    std::unordered_map<int, bool> categoryShown;
    int passing = 0;
    TToDoList reader;
    reader.ScanText(listText, [&](const TRecord& record) {
        const auto& item = static_cast<const TToDoItem&>(record);
        auto found = categoryShown.find(item.CategoryID);
        if (found == categoryShown.end())
            found = categoryShown
                        .emplace(item.CategoryID,
                                 IsItemCategoryShown(item, fixed.Settings, fixed.Categories))
                        .first;
        if ((choice.EveryItem || found->second) &&
            (!choice.Filtered || ItemPassesFilter(item, choice.FilterCode, fixed)))
            ++passing;
    });
    return passing;
}

TItemTally TallyItems(std::string_view listText) {
    TItemTally tally;
    TToDoList reader;
    reader.ScanText(listText, [&tally](const TRecord& record) {
        const auto& item = static_cast<const TToDoItem&>(record);
        tally.SortedIDs.push_back(item.ID);
        ++tally.PerCategory[item.CategoryID];
    });
    // CountCurrentList looks identifiers up by binary search, which needs them in order.
    std::sort(tally.SortedIDs.begin(), tally.SortedIDs.end());
    return tally;
}

int CountCurrentList(const TItemTally& tally, const TSettings& settings,
                     const TCategoryList& categories) {
    // As LoadCurList reads the stored identifiers, one line after the other.
    int matched = 0;
    for (const std::string& line : settings.CurListIDs) {
        std::int32_t id = -1;
        if (!ParseInt32(line, id))
            id = -1;
        // Adds 1 for a stored identifier that the file still has, otherwise 0.
        matched += std::binary_search(tally.SortedIDs.begin(), tally.SortedIDs.end(), id);
    }
    // The same threshold as in ChooseListedItems: of 10 stored identifiers, 5 found keep the list,
    // while 4 found (8 < 10) switch to the shown categories. With nothing stored, 0 >= 0 holds and
    // the count is 0.
    if (matched * 2 >= static_cast<int>(settings.CurListIDs.size()))
        return matched;
    // The window's every item of a shown category instead.
    int shown = 0;
    // Stands in for all items of a category; this works while visibility depends on nothing but
    // CategoryID.
    TToDoItem probe;
    for (const auto& [category, count] : tally.PerCategory) {
        probe.CategoryID = category;
        if (IsItemCategoryShown(probe, settings, categories))
            shown += count;
    }
    return shown;
}

// The date and time fields come from `value` itself; the Unix time serves only to find the zone
// offset in force at that moment, so summer and winter dates can differ.
std::string IsoDateTime(double value) {
    std::time_t seconds = 0;
    if (!std::isfinite(value) || !DateTimeToUnix(value, seconds))
        return {};
    TDateTimeParts parts;
    if (!DecodeDateTime(value, parts))
        return {};
    std::tm local{};
    char offset[16] = "";
    if (localtime_r(&seconds, &local)) {
        // The sign is printed separately, so the minutes are taken from the absolute value: -12600
        // seconds gives 210 minutes and "-03:30".
        const int minutes = static_cast<int>(std::labs(local.tm_gmtoff) / 60) % (24 * 60);
        std::snprintf(offset, sizeof offset, "%c%02d:%02d", local.tm_gmtoff < 0 ? '-' : '+',
                      minutes / 60, minutes % 60);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s", parts.Year, parts.Month,
                  parts.Day, parts.Hour, parts.Minute, parts.Second, offset);
    return text;
}

std::string ListAsJson(const TToDoList& list, const TCategoryList& categories) {
    std::string out = "[";
    for (int i = 0; i < list.Count(); ++i) {
        const TToDoItem& item = *list.ItemAt(i);
        // The comma goes before each object but the first, so none is left after the last.
        out += i ? ",\n  {" : "\n  {";
        out += "\"id\": " + std::to_string(item.ID);
        out += ", \"title\": ";
        AppendJsonString(out, item.Title);
        out += ", \"uid\": ";
        if (item.Uid.empty())
            out += "null";
        else
            AppendJsonString(out, item.Uid);
        out += ", \"category\": ";
        const std::string path = categories.CategoryPath(item.CategoryID);
        if (path.empty())
            out += "null";
        else
            AppendJsonString(out, path);
        out += ", \"priority\": " + std::to_string(item.Priority);
        out += ", \"progress\": " + std::to_string(item.Progress);
        out += ", \"deadline\": ";
        if (item.HasDeadline)
            AppendDate(out, item.Deadline);
        else
            out += "null";
        out += ", \"created\": ";
        AppendDate(out, item.Created);
        out += ", \"edited\": ";
        AppendDate(out, item.Edited);
        out += ", \"highlighted\": ";
        out += item.Highlight ? "true" : "false";
        out += '}';
    }
    out += list.Count() ? "\n]\n" : "]\n";
    return out;
}
