/*
 * Turns to-do items into tagged text lines and back for the list class they derive from, and gives
 * items their uids. ParseLine reads the original fields by tag and then the extra ones that follow
 * them; FormatLine writes both groups in the same order. Text after the original fields that is
 * not a known extra field is kept in the item and written back at the end of its line. Both
 * directions share the tag tables below, so a change there affects reading and writing alike.
 */
#include "data/Class_ToDoList.h"
#include "data/Uid.h"

#include <unordered_set>

namespace {

// Indexes into Tags, so both must keep the same order. Esc has to stay last before TagCount,
// because LineTagCount uses its value to leave the escape tag out.
enum Tag { Id, Ttl, Categ, Prio, Prog, Crt, Edt, Hl, Deadl, Hasdead, Expa, Esc, TagCount };
const std::string_view Tags[TagCount] = {"id",  "Ttl", "categ", "prio",    "prog", "crt",
                                         "edt", "hl",  "deadl", "hasdead", "expa", EscapeTag};
// The tags whose markers a title must not hold to be written as it is.
constexpr int LineTagCount = Esc;

// Fields after the original ones (see TToDoItem).
enum ExtraTag { XUid, XRem, XRemDone, XRec, ExtraTagCount };
// In the order of ExtraTag, whose values index this table and the array filled in ParseLine.
const std::string_view ExtraTags[ExtraTagCount] = {"uid", "rem", "remdone", "rec"};

// Keeps -1 and everything from 0 up; lower values fall back to the default. A result of 0 counts
// only if the text is exactly "0", so that text read as 0 for want of a number is not taken for a
// lead of zero.
int ReadRem(std::string_view text) {
    const int value = TextToInt(text);
    if (value < -1 || (value == 0 && text != "0"))
        return TToDoItem::RemDefault;
    return value;
}

} // namespace

// Loading waits for this body because, while the base constructor runs, virtual calls do not reach
// this class's own functions.
TToDoList::TToDoList(std::string fileName, TOwnership ownership, TLoadedText loaded)
    : TExList(std::move(fileName), ownership) {
    Load(loaded);
}

// Returns a new item that the caller must take over. The title is unescaped only if the line
// carries the escape tag with "1"; otherwise it is taken literally, even if it looks escaped.
TRecord* TToDoList::ParseLine(std::string_view line) const {
    TTagScanner scan(Tags, TagCount);
    scan.Scan(line);
    auto* item = new TToDoItem;
    item->ID = TextToInt(scan.Value(Id));
    item->Title = scan.Value(Esc) == "1" ? Unescape(scan.Value(Ttl)) : std::string(scan.Value(Ttl));
    item->CategoryID = TextToInt(scan.Value(Categ));
    item->Priority = TextToInt(scan.Value(Prio));
    item->Progress = TextToInt(scan.Value(Prog));
    item->Created = TextToFloat(scan.Value(Crt));
    item->Edited = TextToFloat(scan.Value(Edt));
    item->Highlight = scan.Value(Hl) == "1";
    item->Deadline = TextToFloat(scan.Value(Deadl));
    item->HasDeadline = scan.Value(Hasdead) == "1";
    item->Expanded = scan.Value(Expa) == "1";
    if (const size_t end = scan.FieldsEnd(); end < line.size()) {
        std::string_view extra[ExtraTagCount];
        SplitExtraFields(line.substr(end), ExtraTags, ExtraTagCount, extra, item->Extra);
        // The leftover text goes out again unescaped in FormatLine. If it held markers of the
        // original tags, they could be taken for fields at the next read, so it is dropped as a
        // whole.
        if (NeedsEscape(item->Extra, Tags, TagCount))
            item->Extra.clear();
        item->Uid = ReadExtraText(extra[XUid]);
        // Without the field the item keeps its initial Rem; an empty text never gets to ReadRem.
        if (!extra[XRem].empty())
            item->Rem = ReadRem(extra[XRem]);
        item->RemDone = TextToFloat(extra[XRemDone]);
        item->Rec = ReadExtraText(extra[XRec]);
    }
    return item;
}

// Appends to `out` without clearing it, and `record` must be a TToDoItem, as the cast does not
// check. Whether to escape is decided once at the start, since the title and the tag that marks it
// as escaped stand far apart in the line and must agree.
void TToDoList::FormatLine(const TRecord* record, std::string& out) const {
    const auto* item = static_cast<const TToDoItem*>(record);
    bool escape = NeedsEscape(item->Title, Tags, LineTagCount);
    AppendIntTag(out, Tags[Id], item->ID);
    if (escape) {
        out += "<Ttl>";
        AppendEscaped(out, item->Title);
        out += "</Ttl>";
    } else {
        AppendTag(out, Tags[Ttl], item->Title);
    }
    AppendIntTag(out, Tags[Categ], item->CategoryID);
    AppendIntTag(out, Tags[Prio], item->Priority);
    AppendIntTag(out, Tags[Prog], item->Progress);
    AppendFloatTag(out, Tags[Crt], item->Created);
    AppendFloatTag(out, Tags[Edt], item->Edited);
    AppendBoolTag(out, Tags[Hl], item->Highlight);
    AppendFloatTag(out, Tags[Deadl], item->Deadline);
    AppendBoolTag(out, Tags[Hasdead], item->HasDeadline);
    AppendBoolTag(out, Tags[Expa], item->Expanded);
    if (escape)
        AppendTag(out, EscapeTag, "1");
    // Extra fields are written only when they differ from their defaults, so an item that uses
    // none of them gets a line of original fields alone.
    if (!item->Uid.empty())
        AppendExtraText(out, ExtraTags[XUid], item->Uid);
    if (item->Rem != TToDoItem::RemDefault)
        AppendIntTag(out, ExtraTags[XRem], item->Rem);
    if (item->RemDone != 0)
        AppendFloatTag(out, ExtraTags[XRemDone], item->RemDone);
    if (!item->Rec.empty())
        AppendExtraText(out, ExtraTags[XRec], item->Rec);
    out += item->Extra;
}

// All existing uids are collected before any is given, so a new one is also checked against items
// further down. Two items with the same ID and creation time yield the same seed; the first keeps
// the seeded uid and the second gets a fresh one from NewUid. Returns true if any item changed,
// which tells the caller there is something to save.
bool GiveMissingUids(TToDoList& list) {
    std::unordered_set<std::string> used;
    for (int i = 0; i < list.Count(); ++i)
        used.insert(list.ItemAt(i)->Uid);
    bool given = false;
    std::string seed;
    for (int i = 0; i < list.Count(); ++i) {
        if (TToDoItem* item = list.ItemAt(i); item->Uid.empty()) {
            // From what never changes in an item: every copy of the file
            // gives it the same uid.
            seed = "item ";
            AppendIntTag(seed, "id", item->ID);
            AppendFloatTag(seed, "crt", item->Created);
            item->Uid = SeededUid(seed);
            if (!used.insert(item->Uid).second) {
                item->Uid = NewUid();
                used.insert(item->Uid);
            }
            given = true;
        }
    }
    return given;
}

// Five steps of twenty, each including its upper bound: 20 is "very low", 21 is "low", 60 is
// "normal". Values outside 0 to 100 have no step.
const char* PriorityToText(int value) {
    if (value < 0 || value > 100)
        return "undefined";
    if (value <= 20)
        return "very low";
    if (value <= 40)
        return "low";
    if (value <= 60)
        return "normal";
    if (value <= 80)
        return "high";
    return "very high";
}

// One original tag is enough; the escape tag alone does not make an item line. As a free function
// it can be asked without a list, and IsRecordLine gives the same answer through the class.
bool IsItemLine(std::string_view line) {
    return HoldsAnyTag(line, Tags, LineTagCount);
}

bool TToDoList::IsRecordLine(std::string_view line) const {
    return IsItemLine(line);
}
