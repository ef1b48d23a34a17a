#include "data/Class_Settings.h"

#include <unordered_map>

TSettings::TSettings(std::string fileName) : FFileName(std::move(fileName)) {
    Load();
}

// Load and Save arrive with the settings text form; until then the defaults stand.
bool TSettings::Load() {
    return true;
}
bool TSettings::Save(std::string*) const {
    return true;
}
std::string TSettings::FormatText() const {
    return {};
}

const char* TSettings::FieldCaption(TItemField field) {
    switch (field) {
    case ifDeadline:
        return "Deadline";
    case ifDueDays:
        return "Due by";
    case ifCategory:
        return "Category";
    case ifCreation:
        return "Created on";
    case ifEdition:
        return "Edited on";
    }
    return "";
}

TItemField TSettings::FieldByCaption(const std::string& caption) {
    for (int f = ifDeadline; f <= ifEdition; ++f)
        if (caption == FieldCaption(static_cast<TItemField>(f)))
            return static_cast<TItemField>(f);
    return ifDeadline;
}

bool& TSettings::FieldShow(TItemField field) {
    switch (field) {
    case ifDeadline:
        return DeadlineShow;
    case ifDueDays:
        return DueDaysShow;
    case ifCategory:
        return CategoryShow;
    case ifCreation:
        return CreationShow;
    case ifEdition:
        break;
    }
    return EditionShow;
}

int& TSettings::FieldOrder(TItemField field) {
    switch (field) {
    case ifDeadline:
        return DeadlineOrder;
    case ifDueDays:
        return DueDaysOrder;
    case ifCategory:
        return CategoryOrder;
    case ifCreation:
        return CreationOrder;
    case ifEdition:
        break;
    }
    return EditionOrder;
}

TItemField TSettings::FieldAtPosition(int position, bool& shown) const {
    // A fixed sequence: the edit time fills any position no other field claims.
    TItemField field = ifEdition;
    if (DeadlineOrder == position)
        field = ifDeadline;
    else if (DueDaysOrder == position)
        field = ifDueDays;
    else if (CategoryOrder == position)
        field = ifCategory;
    else if (CreationOrder == position)
        field = ifCreation;
    shown = const_cast<TSettings*>(this)->FieldShow(field);
    return field;
}

std::vector<std::pair<std::string, bool>> TSettings::ListFields() const {
    std::vector<std::pair<std::string, bool>> rows;
    for (int position = 0; position < 5; ++position) {
        bool shown = false;
        TItemField field = FieldAtPosition(position, shown);
        rows.emplace_back(FieldCaption(field), shown);
    }
    return rows;
}

void TSettings::ApplyFieldList(const std::vector<std::pair<std::string, bool>>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
        TItemField field = FieldByCaption(rows[r].first);
        FieldOrder(field) = static_cast<int>(r);
        FieldShow(field) = rows[r].second;
    }
}

namespace {

// A line of a stored string list as an integer, as the toolkit's conversion reads it.
bool LineToInt(const std::string& line, long long& value) {
    if (line.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (line[0] == '+' || line[0] == '-') {
        negative = line[0] == '-';
        i = 1;
    }
    if (i == line.size())
        return false;
    long long v = 0;
    for (; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        v = v * 10 + (line[i] - '0');
        if (v > 2147483648LL)
            return false;
    }
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return false;
    value = v;
    return true;
}

} // namespace

void TSettings::GetCustomColors(TCustomColorTable& table) const {
    for (size_t i = 0; i < table.size(); ++i) {
        long long value = 0;
        if (i < CustColors.size() && LineToInt(CustColors[i], value))
            table[i] = static_cast<TColor>(value);
        else
            table[i] = 0xFFFFFF;
    }
}

void TSettings::SetCustomColors(const TCustomColorTable& table) {
    CustColors.clear();
    for (TColor color : table)
        CustColors.push_back(std::to_string(static_cast<std::int32_t>(color)));
}

void TSettings::LoadCurList(TToDoList& curList, const TToDoList& toDoList) const {
    curList.Clear();
    // One look-up table instead of a scan per line: the first item with an
    // identifier wins, as IndexOfID would answer.
    std::unordered_map<int, TToDoItem*> byID;
    byID.reserve(static_cast<size_t>(toDoList.Count()));
    for (int p = 0; p < toDoList.Count(); ++p)
        byID.emplace(toDoList.ItemAt(p)->ID, toDoList.ItemAt(p));
    curList.Reserve(static_cast<int>(CurListIDs.size()));
    for (const std::string& line : CurListIDs) {
        long long id = -1;
        if (!LineToInt(line, id))
            id = -1;
        auto it = byID.find(static_cast<int>(id));
        if (it != byID.end())
            curList.Add(it->second);
    }
}

void TSettings::StoreCurList(const TToDoList& curList) {
    CurListIDs.clear();
    CurListIDs.reserve(static_cast<size_t>(curList.Count()));
    for (int i = 0; i < curList.Count(); ++i)
        CurListIDs.push_back(std::to_string(curList.ItemAt(i)->ID));
}

void TSettings::StoreBounds(const IWindowBounds& window) {
    Left = window.BoundsLeft();
    Top = window.BoundsTop();
    Width = window.BoundsWidth();
    Height = window.BoundsHeight();
}

void TSettings::ApplyBounds(IWindowBounds& window) const {
    window.SetBounds(Left, Top, Width, Height);
}
