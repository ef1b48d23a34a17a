#pragma once

// Records for tests, built with named fields: Category().Id(2).Name("Garden").Parent(1)
// cannot swap an id and a parent the way a row of ints can. Unnamed fields keep
// the record's defaults, except that a category is top-level and shown and an
// item has no category, as the program makes them.

#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"

#include <string>
#include <utility>

class Category {
public:
    Category() {
        FValue.ParentID = -1;
        FValue.Shown = true;
    }
    Category& Id(int id) {
        FValue.ID = id;
        return *this;
    }
    Category& Name(std::string name) {
        FValue.Name = std::move(name);
        return *this;
    }
    Category& Parent(int parentID) {
        FValue.ParentID = parentID;
        return *this;
    }
    Category& Shown(bool shown) {
        FValue.Shown = shown;
        return *this;
    }
    // A new record, for a list that owns it.
    TCategoryItem* New() const { return new TCategoryItem(FValue); }
    TCategoryItem* AddTo(TCategoryList& list) const {
        TCategoryItem* record = New();
        list.Add(record);
        return record;
    }
    const TCategoryItem& Value() const { return FValue; }

private:
    TCategoryItem FValue;
};

class Item {
public:
    Item() { FValue.CategoryID = -1; }
    Item& Id(int id) {
        FValue.ID = id;
        return *this;
    }
    Item& Title(std::string title) {
        FValue.Title = std::move(title);
        return *this;
    }
    Item& Category(int categoryID) {
        FValue.CategoryID = categoryID;
        return *this;
    }
    Item& Priority(int priority) {
        FValue.Priority = priority;
        return *this;
    }
    Item& Progress(int progress) {
        FValue.Progress = progress;
        return *this;
    }
    Item& Created(double created) {
        FValue.Created = created;
        return *this;
    }
    Item& Edited(double edited) {
        FValue.Edited = edited;
        return *this;
    }
    Item& Highlight(bool highlight = true) {
        FValue.Highlight = highlight;
        return *this;
    }
    // Sets the deadline and switches it on.
    Item& Deadline(double deadline) {
        FValue.Deadline = deadline;
        FValue.HasDeadline = true;
        return *this;
    }
    Item& Expanded(bool expanded = true) {
        FValue.Expanded = expanded;
        return *this;
    }
    Item& Uid(std::string uid) {
        FValue.Uid = std::move(uid);
        return *this;
    }
    Item& Rem(int minutes, double givenFor = 0) {
        FValue.Rem = minutes;
        FValue.RemDone = givenFor;
        return *this;
    }
    Item& Rec(std::string rule) {
        FValue.Rec = std::move(rule);
        return *this;
    }
    TToDoItem* New() const { return new TToDoItem(FValue); }
    TToDoItem* AddTo(TToDoList& list) const {
        TToDoItem* record = New();
        list.Add(record);
        return record;
    }
    const TToDoItem& Value() const { return FValue; }

private:
    TToDoItem FValue;
};
