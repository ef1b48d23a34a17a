/*
 * Moves the user settings between memory and their text file, driven by one table that pairs each
 * stored name with a member of TSettings. Load reads the file and passes its text to ReadText,
 * which parses the whole text first and then sends each pair through ApplyProperty to a converter
 * for its kind; Save takes the opposite way through FormatText. Members that are not in the table,
 * such as RepeatShow and RepeatOrder, are neither read, written nor compared here. The remaining
 * methods translate stored members into what callers work with: field rows, a colour table, a list
 * of items, window bounds. They change members only, so a Save has to follow before the file shows
 * the change.
 */
#include "data/Class_Settings.h"
#include "data/FileIO.h"
#include "data/SettingsText.h"

#include <algorithm>

namespace {

// The published properties in file order, with where each lives. Writing,
// reading and comparing all walk this one table.
enum class TPropKind { Color, Integer, Boolean, Text, Font, Strings };

// One row of the table. Kind tells which of the member pointers is set; the others stay null and
// must not be dereferenced. The helper functions below set Kind and pointer together, which keeps
// the two in step.
struct TPropDef {
    const char* Name;
    TPropKind Kind;
    TColor TSettings::*Color = nullptr;
    int TSettings::*Integer = nullptr;
    bool TSettings::*Boolean = nullptr;
    std::string TSettings::*Text = nullptr;
    TFontData TSettings::*Font = nullptr;
    std::vector<std::string> TSettings::*Strings = nullptr;
};

TPropDef ColorProp(const char* name, TColor TSettings::*member) {
    TPropDef d{name, TPropKind::Color};
    d.Color = member;
    return d;
}
TPropDef IntProp(const char* name, int TSettings::*member) {
    TPropDef d{name, TPropKind::Integer};
    d.Integer = member;
    return d;
}
TPropDef BoolProp(const char* name, bool TSettings::*member) {
    TPropDef d{name, TPropKind::Boolean};
    d.Boolean = member;
    return d;
}
TPropDef TextProp(const char* name, std::string TSettings::*member) {
    TPropDef d{name, TPropKind::Text};
    d.Text = member;
    return d;
}
TPropDef FontProp(const char* name, TFontData TSettings::*member) {
    TPropDef d{name, TPropKind::Font};
    d.Font = member;
    return d;
}
TPropDef StringsProp(const char* name, std::vector<std::string> TSettings::*member) {
    TPropDef d{name, TPropKind::Strings};
    d.Strings = member;
    return d;
}

// Built once, on the first call, and shared by all later ones. The order of the rows is the order
// of the lines FormatText writes, and the names are the ones looked up when reading, so renaming a
// row makes files with the old name stop at that line. A new property of a known kind needs only a
// row here; a new kind also needs a case in ApplyProperty, FormatText and SameValues.
const std::vector<TPropDef>& Properties() {
    static const std::vector<TPropDef> props = {
        ColorProp("BorderColor", &TSettings::BorderColor),
        ColorProp("BackColor", &TSettings::BackColor),
        ColorProp("HighlightColor", &TSettings::HighlightColor),
        IntProp("MarginSpacing", &TSettings::MarginSpacing),
        IntProp("ItemSpacing", &TSettings::ItemSpacing),
        IntProp("LineSpacing", &TSettings::LineSpacing),
        IntProp("Opacity", &TSettings::Opacity),
        FontProp("TitleFont", &TSettings::TitleFont),
        FontProp("FieldsFont", &TSettings::FieldsFont),
        IntProp("Left", &TSettings::Left),
        IntProp("Top", &TSettings::Top),
        IntProp("Width", &TSettings::Width),
        IntProp("Height", &TSettings::Height),
        BoolProp("DeadlineShow", &TSettings::DeadlineShow),
        BoolProp("DueDaysShow", &TSettings::DueDaysShow),
        BoolProp("CategoryShow", &TSettings::CategoryShow),
        BoolProp("CreationShow", &TSettings::CreationShow),
        BoolProp("EditionShow", &TSettings::EditionShow),
        IntProp("DeadlineOrder", &TSettings::DeadlineOrder),
        IntProp("DueDaysOrder", &TSettings::DueDaysOrder),
        IntProp("CategoryOrder", &TSettings::CategoryOrder),
        IntProp("CreationOrder", &TSettings::CreationOrder),
        IntProp("EditionOrder", &TSettings::EditionOrder),
        BoolProp("AutoRun", &TSettings::AutoRun),
        BoolProp("AutoHighlight", &TSettings::AutoHighlight),
        IntProp("DueDays", &TSettings::DueDays),
        TextProp("DateTimeFormat", &TSettings::DateTimeFormat),
        TextProp("ListCaption", &TSettings::ListCaption),
        StringsProp("CustColors", &TSettings::CustColors),
        BoolProp("FirstTimeRun", &TSettings::FirstTimeRun),
        BoolProp("RolledUp", &TSettings::RolledUp),
        BoolProp("ButtonsHidden", &TSettings::ButtonsHidden),
        BoolProp("ShowUncateged", &TSettings::ShowUncateged),
        StringsProp("CurListIDs", &TSettings::CurListIDs),
        BoolProp("TopMost", &TSettings::TopMost),
        BoolProp("AddToHiddenCategInfo", &TSettings::AddToHiddenCategInfo),
        BoolProp("EditToHiddenCategInfo", &TSettings::EditToHiddenCategInfo),
    };
    return props;
}

// Like the other converters below, it writes `out` only on success, so a refused value leaves the
// setting as it was. A number that was too large for the integer is refused, not cut.
bool ToInteger(const TTextValue& v, int& out) {
    if (v.Kind != TTextValue::TKind::Integer || !v.IntegerFits)
        return false;
    out = v.Integer;
    return true;
}

// A colour may be a name or a plain number. The number goes through a signed int, and the cast
// keeps its bits: -1 becomes 0xFFFFFFFF.
bool ToColor(const TTextValue& v, TColor& out) {
    if (v.Kind == TTextValue::TKind::Ident)
        return IdentToColor(v.Text, out);
    int value = 0;
    if (!ToInteger(v, value))
        return false;
    out = static_cast<TColor>(value);
    return true;
}

bool ToBoolean(const TTextValue& v, bool& out) {
    if (v.Kind != TTextValue::TKind::Ident)
        return false;
    if (SameIdent(v.Text, "True"))
        out = true;
    else if (SameIdent(v.Text, "False"))
        out = false;
    else
        return false;
    return true;
}

bool ToText(const TTextValue& v, std::string& out) {
    if (v.Kind != TTextValue::TKind::String)
        return false;
    out = v.Text;
    return true;
}

// The lines are gathered apart and moved over at the end. If the third of five entries is not a
// string, the setting keeps its old lines instead of the first two new ones.
bool ToLines(const TTextValue& v, std::vector<std::string>& out) {
    if (v.Kind != TTextValue::TKind::List)
        return false;
    std::vector<std::string> lines;
    lines.reserve(v.Items.size());
    for (const TTextValue& item : v.Items) {
        if (item.Kind != TTextValue::TKind::String)
            return false;
        lines.push_back(item.Text);
    }
    out = std::move(lines);
    return true;
}

// Sets one part of a font, named by the text after the dot, and leaves the other parts alone. An
// unknown part is refused, which makes ReadText stop there.
bool ApplyFontPart(TFontData& font, std::string_view part, const TTextValue& v) {
    if (SameIdent(part, "Charset")) {
        int charset = 0;
        if (v.Kind == TTextValue::TKind::Ident)
            return IdentToCharset(v.Text, font.Charset);
        // As a number the charset must fit one byte, 0 to 255; a name takes the branch above and
        // is settled by IdentToCharset alone.
        if (!ToInteger(v, charset) || charset < 0 || charset > 255)
            return false;
        font.Charset = charset;
        return true;
    }
    if (SameIdent(part, "Color"))
        return ToColor(v, font.Color);
    if (SameIdent(part, "Height"))
        return ToInteger(v, font.Height);
    if (SameIdent(part, "Name"))
        return ToText(v, font.Name);
    if (SameIdent(part, "Style")) {
        if (v.Kind != TTextValue::TKind::Set)
            return false;
        // The bits are collected apart, so one unknown style name leaves font.Style untouched. An
        // empty set is valid and clears all styles; bold with underline gives 1 | 4 = 5.
        unsigned style = 0;
        for (const std::string& name : v.Names) {
            unsigned bit = 0;
            if (!IdentToFontStyle(name, bit))
                return false;
            style |= bit;
        }
        font.Style = style;
        return true;
    }
    if (SameIdent(part, "Pitch"))
        return v.Kind == TTextValue::TKind::Ident && IdentToFontPitch(v.Text, font.Pitch);
    if (SameIdent(part, "Size")) {
        // Never written, but a hand-made file may give the size in points;
        // the height follows at 96 pixels per inch, as the toolkit's screen has.
        int size = 0;
        if (!ToInteger(v, size))
            return false;
        // Widened before multiplying, since size * 96 can exceed an int.
        long long scaled = static_cast<long long>(size) * 96;
        // Integer division cuts toward zero, so half the divisor is added to the magnitude first
        // to round to the nearest pixel. Size 10 gives 960, then 996 / 72 = 13, stored as -13;
        // size 8 gives 804 / 72 = 11, stored as -11. The sign is turned below because a negative
        // height means character height.
        long long height = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
        if (height > 2147483647LL || -height > 2147483647LL)
            return false;
        font.Height = static_cast<int>(-height);
        return true;
    }
    return false;
}

// Applies one (path, value) pair; false when the settings have no such
// property or the value does not suit it.
bool ApplyProperty(TSettings& settings, const TTextProperty& property) {
    // The path is a property name with at most one part: "TitleFont.Height" splits into
    // "TitleFont" and "Height", while "Left" has an empty part. A second dot is refused, as no
    // property nests deeper.
    std::string_view path = property.Path;
    std::string_view name = path, part;
    if (auto dot = path.find('.'); dot != std::string_view::npos) {
        name = path.substr(0, dot);
        part = path.substr(dot + 1);
        if (part.find('.') != std::string_view::npos)
            return false;
    }
    const TTextValue& v = property.Value;
    for (const TPropDef& def : Properties()) {
        if (!SameIdent(def.Name, name))
            continue;
        // A font cannot be set as a whole; it needs a part, and each part arrives as a pair of its
        // own.
        if (def.Kind == TPropKind::Font)
            return !part.empty() && ApplyFontPart(settings.*def.Font, part, v);
        // A string list is stored under the name plus ".Strings", the same suffix FormatText adds.
        // The two places must change together.
        if (def.Kind == TPropKind::Strings)
            return SameIdent(part, "Strings") && ToLines(v, settings.*def.Strings);
        // The kinds left are single values, so "Left.Size" is refused here.
        if (!part.empty())
            return false;
        switch (def.Kind) {
        case TPropKind::Color:
            return ToColor(v, settings.*def.Color);
        case TPropKind::Integer:
            return ToInteger(v, settings.*def.Integer);
        case TPropKind::Boolean:
            return ToBoolean(v, settings.*def.Boolean);
        case TPropKind::Text:
            return ToText(v, settings.*def.Text);
        case TPropKind::Font:
        case TPropKind::Strings:
            break;
        }
        return false;
    }
    return false;
}

} // namespace

// The defaults come from the member initializers in the class, which have run before this body.
// Load then overwrites only what the file names.
TSettings::TSettings(std::string fileName) : FFileName(std::move(fileName)) {
    Load();
}

// Members are not reset first: on a second call, a property the file lacks keeps its present
// value. A missing file counts as success, because the defaults are then what is wanted, for
// instance on a first start.
bool TSettings::Load() {
    FLoadError.clear();
    TReadResult file = ReadTextFile(FFileName);
    if (file.Status == TReadStatus::Missing) {
        FLoadResult = TSettingsLoad::Missing;
        return true;
    }
    if (file.Status == TReadStatus::Unreadable) {
        FLoadResult = TSettingsLoad::Unreadable;
        FLoadError = file.Error;
        return false;
    }
    FLoadResult = ReadText(file.Text, &FLoadError);
    return FLoadResult == TSettingsLoad::Applied;
}

// A text that does not parse changes nothing, but a Stopped one has already applied the pairs
// before the bad line. Pairs are applied in file order, so when a property occurs twice the later
// one wins; the same goes for a font's Size and Height, which both set the height.
TSettingsLoad TSettings::ReadText(std::string_view text, std::string* why) {
    TObjectText object;
    if (!ParseObjectText(text, object, why))
        return TSettingsLoad::NotWellFormed;
    for (const TTextProperty& property : object.Properties) {
        if (!ApplyProperty(*this, property)) {
            if (why)
                *why = "line " + std::to_string(property.Line) + ": cannot apply '" +
                       property.Path + "'; it and the properties after it keep their defaults";
            return TSettingsLoad::Stopped;
        }
    }
    return TSettingsLoad::Applied;
}

// Walks the table in order, so equal values give equal text. The names and suffixes written here
// are the ones ApplyProperty and ApplyFontPart look up.
std::string TSettings::FormatText() const {
    TObjectTextWriter w("TSettings");
    for (const TPropDef& def : Properties()) {
        std::string name = def.Name;
        switch (def.Kind) {
        case TPropKind::Color:
            w.Color(name, this->*def.Color);
            break;
        case TPropKind::Integer:
            w.Integer(name, this->*def.Integer);
            break;
        case TPropKind::Boolean:
            w.Boolean(name, this->*def.Boolean);
            break;
        case TPropKind::Text:
            if (!(this->*def.Text).empty())
                w.String(name, this->*def.Text);
            break;
        case TPropKind::Strings:
            if (!(this->*def.Strings).empty())
                w.StringList(name + ".Strings", this->*def.Strings);
            break;
        case TPropKind::Font: {
            const TFontData& font = this->*def.Font;
            w.Charset(name + ".Charset", font.Charset);
            w.Color(name + ".Color", font.Color);
            w.Integer(name + ".Height", font.Height);
            w.String(name + ".Name", font.Name);
            w.FontStyle(name + ".Style", font.Style);
            // The default pitch gets no line. Both fonts start with fpDefault, so reading into a
            // new object gives it back.
            if (font.Pitch != TFontPitch::fpDefault)
                w.Ident(name + ".Pitch", FontPitchToIdent(font.Pitch));
            break;
        }
        }
    }
    return w.Finish();
}

// Writes the current values whatever FLoadResult says. A caller that wants to keep a file that
// could not be applied whole has to look at LoadResult before calling this.
bool TSettings::Save(std::string* error) const {
    return WriteFileAtomic(FFileName, FormatText(), error);
}

// Compares row by row and ends at the first difference. Fonts compare by all their parts, string
// lists by content and order.
bool TSettings::SameValues(const TSettings& other) const {
    for (const TPropDef& def : Properties()) {
        bool same = true;
        switch (def.Kind) {
        case TPropKind::Color:
            same = this->*def.Color == other.*def.Color;
            break;
        case TPropKind::Integer:
            same = this->*def.Integer == other.*def.Integer;
            break;
        case TPropKind::Boolean:
            same = this->*def.Boolean == other.*def.Boolean;
            break;
        case TPropKind::Text:
            same = this->*def.Text == other.*def.Text;
            break;
        case TPropKind::Font:
            same = this->*def.Font == other.*def.Font;
            break;
        case TPropKind::Strings:
            same = this->*def.Strings == other.*def.Strings;
            break;
        }
        if (!same)
            return false;
    }
    return true;
}

// The captions are also keys: ListFields hands them out and ApplyFieldList turns them back into
// fields through FieldByCaption. They must therefore stay distinct, and a changed caption has to
// change on both ways, which this single switch ensures.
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
    case ifRepeat:
        return "Repeats";
    }
    return "";
}

// Tries each field in turn, which relies on the enum running without gaps from ifDeadline to
// ifRepeat. A caption that matches none gives ifDeadline, so the result alone does not tell a miss
// from a real "Deadline".
TItemField TSettings::FieldByCaption(const std::string& caption) {
    for (int f = ifDeadline; f <= ifRepeat; ++f)
        if (caption == FieldCaption(static_cast<TItemField>(f)))
            return static_cast<TItemField>(f);
    return ifDeadline;
}

// Returns the member itself, so that ApplyFieldList can assign through it. ifEdition leaves the
// switch and shares the final return, which gives every path a valid reference.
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
    case ifRepeat:
        return RepeatShow;
    case ifEdition:
        break;
    }
    return EditionShow;
}

bool TSettings::FieldShow(TItemField field) const {
    // One switch for both: the mutable one never changes the object by itself.
    return const_cast<TSettings*>(this)->FieldShow(field);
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
    case ifRepeat:
        return RepeatOrder;
    case ifEdition:
        break;
    }
    return EditionOrder;
}

// Tells which field stands at one of the six positions, counted from 0. The repeat line is looked
// up first; positions after it move down by one to match the 0 to 4 orders of the other five. With
// RepeatOrder 2 and default orders, position 1 is the due days, 2 the repeat line, and 3 becomes
// 2, the category.
TItemField TSettings::FieldAtPosition(int position, bool& shown) const {
    if (position == RepeatOrder) {
        shown = RepeatShow;
        return ifRepeat;
    }
    // The original fields take the other positions in their own order.
    if (position > RepeatOrder && RepeatOrder >= 0)
        --position;
    // A fixed sequence: the edit time fills any position no other field claims.
    TItemField field = ifEdition;
    // If two fields hold the same order, as a hand-edited file may have it, the first in this
    // chain takes the position.
    if (DeadlineOrder == position)
        field = ifDeadline;
    else if (DueDaysOrder == position)
        field = ifDueDays;
    else if (CategoryOrder == position)
        field = ifCategory;
    else if (CreationOrder == position)
        field = ifCreation;
    shown = FieldShow(field);
    return field;
}

// Gives one row for each position, top to bottom, in the form ApplyFieldList takes back. With the
// defaults the rows run Deadline, Due by, Category, Created on, Edited on, Repeats.
std::vector<std::pair<std::string, bool>> TSettings::ListFields() const {
    std::vector<std::pair<std::string, bool>> rows;
    for (int position = 0; position < ItemFieldCount; ++position) {
        bool shown = false;
        TItemField field = FieldAtPosition(position, shown);
        rows.emplace_back(FieldCaption(field), shown);
    }
    return rows;
}

// The reverse of ListFields; it expects one row for each field, since a field without a row keeps
// its old order. The repeat line stores its true row, the others a count that skips it: for
// Deadline, Repeats, Due by the orders become 0, 1 and 1, and FieldAtPosition puts Due by back at
// position 2.
void TSettings::ApplyFieldList(const std::vector<std::pair<std::string, bool>>& rows) {
    int original = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        TItemField field = FieldByCaption(rows[r].first);
        FieldOrder(field) = field == ifRepeat ? static_cast<int>(r) : original++;
        FieldShow(field) = rows[r].second;
    }
}

// Fills the whole table: slots beyond the stored lines, and lines that are not numbers, become
// white.
void TSettings::GetCustomColors(TCustomColorTable& table) const {
    for (size_t i = 0; i < table.size(); ++i) {
        std::int32_t value = 0;
        if (i < CustColors.size() && ParseInt32(CustColors[i], value))
            table[i] = static_cast<TColor>(value);
        else
            table[i] = 0xFFFFFF;
    }
}

// Written as signed decimals because GetCustomColors reads them with ParseInt32; a colour with its
// top bit set turns negative here and gets the same bits back there. White is "16777215".
void TSettings::SetCustomColors(const TCustomColorTable& table) {
    CustColors.clear();
    for (TColor color : table)
        CustColors.push_back(std::to_string(static_cast<std::int32_t>(color)));
}

void TSettings::LoadCurList(TToDoList& curList, const TToDoList& toDoList) const {
    curList.Clear();
    // Identifiers are small and dense (the next free one is taken): a table
    // indexed by them; the first item with an identifier wins, as IndexOfID
    // would answer. Others (negative, or far beyond the count, as a hand
    // edit may leave them) go through a sorted list.
    const int count = toDoList.Count();
    // Twice the count leaves room for gaps from deleted items, and the 16 helps very short lists.
    // Ten items give 36 slots, so identifiers 0 to 35 are found by index and 36 goes to the sorted
    // list.
    const size_t denseSize = static_cast<size_t>(count) * 2 + 16;
    std::vector<TToDoItem*> dense(denseSize, nullptr);
    std::vector<std::pair<int, TToDoItem*>> sparse;
    for (int p = 0; p < count; ++p) {
        TToDoItem* item = toDoList.ItemAt(p);
        if (item->ID >= 0 && static_cast<size_t>(item->ID) < denseSize) {
            TToDoItem*& slot = dense[static_cast<size_t>(item->ID)];
            if (!slot)
                slot = item;
        } else {
            sparse.emplace_back(item->ID, item);
        }
    }
    // Stable: of equal identifiers the first stays first.
    std::stable_sort(sparse.begin(), sparse.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    curList.Reserve(static_cast<int>(CurListIDs.size()));
    for (const std::string& line : CurListIDs) {
        std::int32_t id = -1;
        if (!ParseInt32(line, id))
            id = -1;
        // The same bound as when filling: an identifier in this range can only be in the table, so
        // an empty slot means there is no such item and the sorted list need not be searched.
        if (id >= 0 && static_cast<size_t>(id) < denseSize) {
            if (TToDoItem* item = dense[static_cast<size_t>(id)])
                curList.Add(item);
            continue;
        }
        // Finds the first entry not below `id`, which may be a larger one or the end, hence the
        // check after it. Among equal identifiers it lands on the first, which the stable sort
        // kept in list order.
        auto it = std::lower_bound(sparse.begin(), sparse.end(), id,
                                   [](const auto& entry, int key) { return entry.first < key; });
        if (it != sparse.end() && it->first == id)
            curList.Add(it->second);
    }
}

// Replaces the stored identifiers with those of `curList`, in its order, which is the order
// LoadCurList restores.
void TSettings::StoreCurList(const TToDoList& curList) {
    CurListIDs.clear();
    CurListIDs.reserve(static_cast<size_t>(curList.Count()));
    for (int i = 0; i < curList.Count(); ++i)
        CurListIDs.push_back(std::to_string(curList.ItemAt(i)->ID));
}

// The bounds go into published members, so they reach the file with the next Save.
void TSettings::StoreBounds(const IWindowBounds& window) {
    Left = window.BoundsLeft();
    Top = window.BoundsTop();
    Width = window.BoundsWidth();
    Height = window.BoundsHeight();
}

void TSettings::ApplyBounds(IWindowBounds& window) const {
    window.SetBounds(Left, Top, Width, Height);
}
