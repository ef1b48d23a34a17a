#pragma once

#include "data/Class_ToDoList.h"

#include <string>
#include <string_view>
#include <vector>

// Exchange files (*.sav) have the item file's format. A load reads the whole
// file before any item of the list changes, so that a file that turns out to
// be unreadable, or no list at all, costs the user nothing.

enum class TExchangeRead {
    Read,
    Unreadable, // missing, not a regular file, or an error while reading
    NotAList,   // read, but not one line holds an item field
    Empty       // read, and nothing but blanks and line breaks: a list of no items
};

struct TExchangeReadResult {
    TExchangeRead Status = TExchangeRead::Unreadable;
    std::string Error; // why it could not be read (Unreadable only)
    // Read only up to a NUL byte: the rest of the file was not read.
    bool CutAtNul = false;
};

// Appends one item per line of the file at `path` to `items`, in file order,
// but only when the file could be read and holds at least one item line;
// otherwise `items` is left as it was. Lines that lack some fields still
// become items, with the defaults for what is missing.
TExchangeReadResult ReadExchangeFile(const std::string& path, TToDoList& items);

// Whether any line of `text` is an item line (see IsItemLine).
bool HasItemLine(std::string_view text);

// The identifiers that `count` records appended to `list` one by one would
// get from NextFreeID, each computed after the one before was added: the
// lowest free ones, in increasing order. One pass over the list.
std::vector<int> NextFreeIDs(const TExList& list, int count);
