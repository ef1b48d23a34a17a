#pragma once

// What screen readers see of the list column: a list with one list item per
// panel, each with its two bars (progress bars with their values) and its four
// glyphs (buttons that can be pressed). The items are made when first asked
// for, so a long list costs nothing until a reader walks it.

#include <QAccessibleWidget>

#include <unordered_map>

class TItemsPanel;
class TItemPanel;

// Registers the factory that gives every TItemsPanel its interface; once.
void InstallItemsAccessible();

class TItemsAccessible : public QAccessibleWidget {
public:
    explicit TItemsAccessible(TItemsPanel* column);
    ~TItemsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    TItemsPanel* Column() const;

private:
    // The interface of each panel asked for, by panel.
    mutable std::unordered_map<const TItemPanel*, QAccessible::Id> FItems;
};

// The column tells readers what changed (nothing when none listens).
void AccessibleCurrentChanged(TItemsPanel* column, int index);
void AccessibleValueChanged(TItemsPanel* column, int index, bool progress, int value);
