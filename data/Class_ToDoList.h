#pragma once

#include "data/Class_ExList.h"

#include <string>

// One to-do item. Date-times are days since 30 December 1899, local time.
struct TToDoItem : TRecord {
    int ID = 0;
    std::string Title;
    int CategoryID = 0;
    int Priority = 0;
    int Progress = 0;
    double Created = 0;
    double Edited = 0;
    bool Highlight = false;
    double Deadline = 0;
    bool HasDeadline = false;
    bool Expanded = false;
    // Extra fields, written after the original ones and only when not at
    // their default, so other readers of the format skip them.
    std::string Uid;                      // lower-case UUID; empty until one is made
    int Rem = RemDefault;                 // reminder lead in minutes; -1 none
    double RemDone = 0;                   // the deadline the last reminder was given for; 0 none
    std::string Rec;                      // the repeat rule; empty: does not repeat
    std::string Extra;                    // fields of a newer version, kept as written
    static constexpr int RemDefault = -2; // absent: the default of the options
};

class TToDoList : public TExList {
public:
    // Reads the file at once when `fileName` is not empty.
    explicit TToDoList(std::string fileName = {}, TOwnership ownership = TOwnership::Owns,
                       TLoadedText loaded = TLoadedText::Kept);
    ~TToDoList() override = default;

    TRecord* ParseLine(std::string_view line) const override;
    void FormatLine(const TRecord* record, std::string& out) const override;
    bool IsRecordLine(std::string_view line) const override;
    int IDAt(int position) const override { return ItemAt(position)->ID; }

    TToDoItem* ItemAt(int position) const { return static_cast<TToDoItem*>(Get(position)); }
    TToDoItem* FindItem(int id) const { return static_cast<TToDoItem*>(FindByID(id)); }
};

// Gives every item without a uid a new one; whether any got one.
bool GiveMissingUids(TToDoList& list);

// The word for a priority value.
const char* PriorityToText(int value);

// Whether a line holds at least one field of an item (both its markers).
// Every line of an item file does; a file without any such line is no list.
bool IsItemLine(std::string_view line);
