#pragma once

#include "data/Class_ExList.h"

#include <string>
#include <vector>

struct TCategoryItem : TRecord {
    std::string Name;
    int ParentID = 0;
    int ID = 0;
    bool Shown = false;
    std::string Uid;   // lower-case UUID; empty until one is made
    std::string Extra; // fields of a newer version, kept as written
};

class TCategoryList : public TExList {
public:
    explicit TCategoryList(std::string fileName = {}, TOwnership ownership = TOwnership::Owns,
                           TLoadedText loaded = TLoadedText::Kept);
    ~TCategoryList() override = default;

    TRecord* ParseLine(std::string_view line) const override;
    void FormatLine(const TRecord* record, std::string& out) const override;
    bool IsRecordLine(std::string_view line) const override;
    int IDAt(int position) const override { return CategoryAt(position)->ID; }

    TCategoryItem* CategoryAt(int position) const {
        return static_cast<TCategoryItem*>(Get(position));
    }
    TCategoryItem* FindCategory(int id) const { return static_cast<TCategoryItem*>(FindByID(id)); }

    // The names from the top category down, joined by " > "; empty for -1 or
    // an unknown identifier. A parent chain that loops stops before the first
    // category already on the path.
    std::string CategoryPath(int id) const;
    // Row i of `names` is CategoryAt(i).
    void ListNames(std::vector<std::string>& names) const;
};

// Gives every category without a uid a new one; whether any got one.
bool GiveMissingUids(TCategoryList& list);

// Whether a line holds at least one field of a category (both its markers).
bool IsCategoryLine(std::string_view line);
