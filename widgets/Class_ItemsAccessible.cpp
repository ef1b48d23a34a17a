/*
 * Shows the column to screen readers as a tree: the list, its items, and six parts under each
 * item. The list makes an item's interface when it is first asked for, registers it with Qt and
 * remembers its id by panel; the item owns its parts directly. Items and parts store no index but
 * look the panel up on each call, so they follow a panel that moves and turn invalid when it is
 * gone. In the other direction, the two free functions at the end report focus and value changes
 * from the column to the reader.
 */
#include "widgets/Class_ItemsAccessible.h"

#include "widgets/Class_ItemsPanel.h"

#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>

#include <array>
#include <memory>

namespace {

// The parts under an item, in reading order.
constexpr std::array<TPanelPart, 6> ItemParts = {
    TPanelPart::ProgressBar, TPanelPart::PriorityBar,     TPanelPart::EditGlyph,
    TPanelPart::DeleteGlyph, TPanelPart::ExpandFoldGlyph, TPanelPart::HighlightGlyph};

class TItemAccessible;

// A bar or a glyph of one item.
class TPartAccessible : public QAccessibleInterface,
                        public QAccessibleValueInterface,
                        public QAccessibleActionInterface {
public:
    TPartAccessible(TItemAccessible* item, TPanelPart part) : FItem(item), FPart(part) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        return Bar() ? QAccessible::ProgressBar : QAccessible::Button;
    }
    // Keyboard focus is reported on the item, not on its parts.
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = false;
        return s;
    }
    // Bars offer only a value and glyphs only an action. The casts matter: with several base
    // classes, each interface sits at its own address within the object, and the caller gets an
    // untyped pointer.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && Bar())
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::ActionInterface && !Bar())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleValueInterface: read only, as a reader sets no bar.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    // The same step as the column's plus and minus keys.
    QVariant minimumStepSize() const override { return 10; }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    TPanelPart Part() const { return FPart; }

private:
    bool Bar() const {
        return FPart == TPanelPart::ProgressBar || FPart == TPanelPart::PriorityBar;
    }
    // Not owned; the item holds its parts in FParts and so outlives them.
    TItemAccessible* FItem;
    TPanelPart FPart;
};

class TItemAccessible : public QAccessibleInterface {
public:
    TItemAccessible(TItemsPanel* column, const TItemPanel* panel) : FColumn(column), FPanel(panel) {
        for (size_t i = 0; i < ItemParts.size(); ++i)
            FParts[i] = std::make_unique<TPartAccessible>(this, ItemParts[i]);
    }

    // The panel's place now; -1 once it is gone.
    int Index() const { return FColumn ? FColumn->IndexOf(FPanel) : -1; }
    TItemsPanel* Column() const { return FColumn; }
    const TItemPanel* Panel() const { return FPanel; }

    bool isValid() const override { return Index() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        // The handle is null until the top-level window has a native window.
        return FColumn ? FColumn->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return FColumn ? QAccessible::queryAccessibleInterface(FColumn) : nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= static_cast<int>(FParts.size()))
            return nullptr;
        return FParts[static_cast<size_t>(index)].get();
    }
    int childCount() const override { return static_cast<int>(FParts.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < FParts.size(); ++i)
            if (FParts[i].get() == child)
                return static_cast<int>(i);
        return -1;
    }
    // Takes screen coordinates, which is what the parts' rect() returns.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (const auto& part : FParts)
            if (part->rect().contains(x, y))
                return part.get();
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        const int index = Index();
        if (index < 0)
            return {};
        if (t == QAccessible::Name)
            return QString::fromStdString(FPanel->Title());
        if (t == QAccessible::Description) {
            QStringList lines;
            // PanelLines asks the line source for lines still pending, so the description is
            // complete even for an item that has never been painted or is folded.
            for (const std::string& line : FColumn->PanelLines(index))
                lines << QString::fromStdString(line);
            lines << QStringLiteral("%1 of %2").arg(index + 1).arg(FColumn->Count());
            return lines.join(QLatin1Char('\n'));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const int index = Index();
        if (index < 0)
            return {};
        const QRect local = FColumn->ItemRect(index);
        return QRect(FColumn->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const int index = Index();
        if (index < 0) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.expandable = true;
        s.expanded = FPanel->Expanded();
        s.collapsed = !FPanel->Expanded();
        const bool current = index == FColumn->Current();
        // The current item counts as selected even while the focus is elsewhere; focused also
        // needs the column to have the keyboard focus.
        s.selected = current;
        s.focused = current && FColumn->hasFocus();
        const QRect shown = FColumn->ItemRect(index);
        s.invisible = !FColumn->rect().intersects(shown);
        s.offscreen = s.invisible;
        return s;
    }

private:
    // Becomes null by itself when the column is destroyed.
    QPointer<TItemsPanel> FColumn;
    // May point to a deleted panel. Until Index() has found it in the column it serves only as a
    // search key and must not be dereferenced.
    const TItemPanel* FPanel;
    std::array<std::unique_ptr<TPartAccessible>, ItemParts.size()> FParts;
};

bool TPartAccessible::isValid() const {
    return FItem->isValid();
}

QWindow* TPartAccessible::window() const {
    return FItem->window();
}

QAccessibleInterface* TPartAccessible::parent() const {
    return FItem;
}

// Bars answer Value with text such as "70 %". For an item that is gone currentValue() is an empty
// variant, which toInt() turns into 0. Name and Description share the words below.
QString TPartAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value && Bar())
        return QStringLiteral("%1 %").arg(currentValue().toInt());
    if (t != QAccessible::Name && t != QAccessible::Description)
        return {};
    const int index = FItem->Index();
    switch (FPart) {
    case TPanelPart::ProgressBar:
        return QStringLiteral("Progress");
    case TPanelPart::PriorityBar:
        return QStringLiteral("Priority");
    case TPanelPart::EditGlyph:
        return QStringLiteral("Edit");
    case TPanelPart::DeleteGlyph:
        return QStringLiteral("Delete");
    case TPanelPart::ExpandFoldGlyph:
        // The name says what a press will do, so an expanded item offers "Fold".
        return index >= 0 && FItem->Panel()->Expanded() ? QStringLiteral("Fold")
                                                        : QStringLiteral("Unfold");
    case TPanelPart::HighlightGlyph:
        return QStringLiteral("Highlight");
    case TPanelPart::None:
        break;
    }
    return {};
}

QRect TPartAccessible::rect() const {
    const int index = FItem->Index();
    if (index < 0)
        return {};
    const QRect local = FItem->Column()->PartRect(index, FPart);
    return QRect(FItem->Column()->mapToGlobal(local.topLeft()), local.size());
}

QVariant TPartAccessible::currentValue() const {
    const int index = FItem->Index();
    if (index < 0)
        return {};
    return FPart == TPanelPart::ProgressBar ? FItem->Column()->ItemProgress(index)
                                            : FItem->Column()->ItemPriority(index);
}

void TPartAccessible::doAction(const QString& name) {
    const int index = FItem->Index();
    if (name != pressAction() || index < 0)
        return;
    // Later: the reader's call must return before a question opens its loop.
    QPointer<TItemsPanel> column = FItem->Column();
    // The queued call gets copies and not this, because the reader may drop the interface before
    // the call runs. The panel's index is looked up only then, as items may have moved in between;
    // the pointer is just compared, and PressGlyph does nothing for an index without a panel.
    const TItemPanel* panel = FItem->Panel();
    const TPanelPart part = FPart;
    QMetaObject::invokeMethod(
        column,
        [column, panel, part] {
            if (column)
                column->PressGlyph(column->IndexOf(panel), part);
        },
        Qt::QueuedConnection);
}

// Qt tries the class names of an object from the most derived upwards, and null sends it on to the
// next name or factory. The name test is what makes the cast below valid.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TItemsPanel") && object && object->isWidgetType())
        return new TItemsAccessible(static_cast<TItemsPanel*>(object));
    return nullptr;
}

} // namespace

// Each column's constructor calls this; the flag keeps it to one registration.
void InstallItemsAccessible() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

TItemsAccessible::TItemsAccessible(TItemsPanel* column)
    : QAccessibleWidget(column, QAccessible::List) {}

// Registered interfaces belong to Qt's cache and not to this object, so they are deleted by id
// here. Each item takes its parts with it.
TItemsAccessible::~TItemsAccessible() {
    for (const auto& [panel, id] : FItems)
        QAccessible::deleteAccessibleInterface(id);
}

TItemsPanel* TItemsAccessible::Column() const {
    return static_cast<TItemsPanel*>(widget());
}

int TItemsAccessible::childCount() const {
    return Column()->Count();
}

// Gives the same interface for the same panel as long as Qt still knows its id. An index without a
// panel gives null, which focusChild relies on for the -1 of an empty column.
QAccessibleInterface* TItemsAccessible::child(int index) const {
    const TItemPanel* panel = Column()->Panel(index);
    if (!panel)
        return nullptr;
    const auto found = FItems.find(panel);
    if (found != FItems.end()) {
        // Qt can have deleted the interface on its own. The id then finds nothing, and the entry
        // must go, since emplace below would not replace it.
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second))
            return known;
        FItems.erase(found);
    }
    auto* item = new TItemAccessible(Column(), panel);
    FItems.emplace(panel, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TItemsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // The role serves as the type test for the cast: parts report ProgressBar or Button, and only
    // items report ListItem.
    if (!child || child->role() != QAccessible::ListItem)
        return -1;
    return static_cast<const TItemAccessible*>(child)->Index();
}

// Stops at the item; the reader asks the item's own childAt for the bar or glyph under the point.
QAccessibleInterface* TItemsAccessible::childAt(int x, int y) const {
    const QPoint local = Column()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < Column()->Count(); ++i)
        if (Column()->ItemRect(i).contains(local))
            return child(i);
    return nullptr;
}

QAccessibleInterface* TItemsAccessible::focusChild() const {
    if (!Column()->hasFocus())
        return nullptr;
    return child(Column()->Current());
}

void AccessibleCurrentChanged(TItemsPanel* column, int index) {
    if (!QAccessible::isActive() || !column->hasFocus())
        return;
    // Qt's focus stays on the column as a whole. The child index is what tells the reader which
    // item it is on.
    QAccessibleEvent event(column, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void AccessibleValueChanged(TItemsPanel* column, int index, bool progress, int value) {
    // Tested before anything else, so that no interfaces are built while nobody listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(column);
    QAccessibleInterface* item = list ? list->child(index) : nullptr;
    // 0 and 1 are the places of the progress and priority bars in ItemParts; a new order there
    // must be repeated here.
    QAccessibleInterface* bar = item ? item->child(progress ? 0 : 1) : nullptr;
    if (!bar)
        return;
    QAccessibleValueChangeEvent event(bar, value);
    QAccessible::updateAccessibility(&event);
}
