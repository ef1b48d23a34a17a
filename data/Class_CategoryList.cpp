#include "data/Class_CategoryList.h"

#include <algorithm>

namespace {

enum Tag { Fd, Parid, Id, Shw, Esc, TagCount };
const std::string_view Tags[TagCount] = {"fd", "parid", "id", "shw", EscapeTag};
constexpr int LineTagCount = Esc;

} // namespace

TCategoryList::TCategoryList(std::string fileName, TOwnership ownership)
    : TExList(std::move(fileName), ownership) {
    Load();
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
    return category;
}

void TCategoryList::FormatLine(const TRecord* record, std::string& out) const {
    const auto* category = static_cast<const TCategoryItem*>(record);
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
}

std::string TCategoryList::CategoryPath(int id) const {
    // Walk up the parents, then join from the top down.
    std::vector<int> chain; // positions, from the category itself upward
    while (id != -1) {
        int p = IndexOfID(id);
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

bool IsCategoryLine(std::string_view line) {
    return HoldsAnyTag(line, Tags, LineTagCount);
}

bool TCategoryList::IsRecordLine(std::string_view line) const {
    return IsCategoryLine(line);
}
