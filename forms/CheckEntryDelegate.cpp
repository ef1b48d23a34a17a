/*
 * Paints an entry of a check list in two passes: the base delegate draws all of it, then the check
 * box alone is drawn again on top with a darker window colour. Entry heights come from the base
 * delegate and are raised to the minimum where they fall short.
 */
#include "forms/CheckEntryDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

TCheckEntryDelegate::TCheckEntryDelegate(QObject* parent, int minHeight)
    : QStyledItemDelegate(parent), FMinHeight(minHeight) {}

QSize TCheckEntryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), FMinHeight));
    return size;
}

void TCheckEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The option passed in is const and lacks the entry's own data; initStyleOption fills the copy
    // with the features and check state read below.
    QStyleOptionViewItem box(option);
    initStyleOption(&box, index);
    if (!(box.features & QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QWidget* widget = box.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The same box again, in the same place, as the style draws it on a
    // ground as dark as the list's own frame colour.
    box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    // From here the flags describe the box instead of the entry, so the entry's focus and hover
    // are taken out.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    box.state |= box.checkState == Qt::Checked            ? QStyle::State_On
                 : box.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                          : QStyle::State_Off;
    box.palette.setColor(QPalette::Window, box.palette.color(QPalette::Dark));
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}
