/*
 * Turns each category into one line of tagged fields and back, and answers questions about the
 * tree that the parent identifiers form. ParseLine and FormatLine mirror each other: the known
 * fields come first, then the uid, then whatever a newer version added. The base class drives both
 * while it loads and saves. Uids missing from older files are filled in afterwards by
 * GiveMissingUids.
 */
#include "data/Class_CategoryList.h"
#include "data/Uid.h"

#include <algorithm>
#include <unordered_set>

namespace {

enum Tag { Fd, Parid, Id, Shw, Esc, TagCount };
const std::string_view Tags[TagCount] = {"fd", "parid", "id", "shw", EscapeTag};
constexpr int LineTagCount = Esc;
const std::string_view UidTag[1] = {"uid"};

} // namespace

TCategoryList::TCategoryList(std::string fileName, TOwnership ownership, TLoadedText loaded)
    : TExList(std::move(fileName), ownership) {
    // Loading waits for this constructor because it calls ParseLine, which would not reach this
    // class's version from the base constructor.
    Load(loaded);
}

TRecord* TCategoryList::ParseLine(std::string_view line) const {
    TTagScanner scan(Tags, TagCount);
    scan.Scan(line);
    auto* category = new TCategoryItem;
    category->Name =
        scan.Value(Esc) == "1" ? Unescape(scan.Value(Fd)) : std::string(scan.Value(Fd));
    category->ParentID = TextToInt(scan.Value(Parid));
    category->ID = TextToInt(scan.Value(Id));
    category->Shown = scan.Value(Shw) == "1";
    if (const size_t end = scan.FieldsEnd(); end < line.size()) {
        std::string_view uid[1];
        SplitExtraFields(line.substr(end), UidTag, 1, uid, category->Extra);
        // Extra is written back unescaped, so a known marker inside it could be read as that field
        // next time; the whole rest is dropped then.
        if (NeedsEscape(category->Extra, Tags, TagCount))
            category->Extra.clear();
        category->Uid = ReadExtraText(uid[0]);
    }
    return category;
}

void TCategoryList::FormatLine(const TRecord* record, std::string& out) const {
    const auto* category = static_cast<const TCategoryItem*>(record);
    // A name such as "a<id>b" is stored as "a%3Cid%3Eb" with the escape mark set; without the
    // mark, ParseLine takes percent codes literally.
    bool escape = NeedsEscape(category->Name, Tags, LineTagCount);
    if (escape) {
        out += "<fd>";
        AppendEscaped(out, category->Name);
        out += "</fd>";
    } else {
        AppendTag(out, Tags[Fd], category->Name);
    }
    AppendIntTag(out, Tags[Parid], category->ParentID);
    AppendIntTag(out, Tags[Id], category->ID);
    AppendBoolTag(out, Tags[Shw], category->Shown);
    if (escape)
        AppendTag(out, EscapeTag, "1");
    // The uid must follow the tagged fields, since ParseLine looks for it only past their end.
    if (!category->Uid.empty())
        AppendExtraText(out, UidTag[0], category->Uid);
    out += category->Extra;
}

std::string TCategoryList::CategoryPath(int id) const {
    // Walk up the parents, then join from the top down.
    std::vector<int> chain; // positions, from the category itself upward
    while (id != -1) {
        int p = IndexOfID(id);
        // A parent missing from the list ends the walk as -1 does. If 1 and 2 are each other's
        // parent, the path of 1 is the name of 2, then that of 1.
        if (p < 0 || std::find(chain.begin(), chain.end(), p) != chain.end())
            break;
        chain.push_back(p);
        id = CategoryAt(p)->ParentID;
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string& name = CategoryAt(*it)->Name;
        if (path.empty())
            path = name;
        else
            path += " > " + name;
    }
    return path;
}

void TCategoryList::ListNames(std::vector<std::string>& names) const {
    names.clear();
    names.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        names.push_back(CategoryAt(i)->Name);
}

bool GiveMissingUids(TCategoryList& list) {
    std::unordered_set<std::string> used;
    // All existing uids are gathered first, so a made one cannot repeat that of a later category.
    for (int i = 0; i < list.Count(); ++i)
        used.insert(list.CategoryAt(i)->Uid);
    bool given = false;
    std::string seed;
    for (int i = 0; i < list.Count(); ++i) {
        if (TCategoryItem* category = list.CategoryAt(i); category->Uid.empty()) {
            // Alike on every computer that read the same older file.
            seed = "category ";
            AppendIntTag(seed, "id", category->ID);
            seed += category->Name;
            category->Uid = SeededUid(seed);
            // Two categories with the same identifier and name share a seed, so the second takes a
            // fresh uid.
            if (!used.insert(category->Uid).second) {
                category->Uid = NewUid();
                used.insert(category->Uid);
            }
            given = true;
        }
    }
    return given;
}

bool IsCategoryLine(std::string_view line) {
    // The escape mark is left out: alone, it does not make a line a category.
    return HoldsAnyTag(line, Tags, LineTagCount);
}

bool TCategoryList::IsRecordLine(std::string_view line) const {
    return IsCategoryLine(line);
}
