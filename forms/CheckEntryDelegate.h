#pragma once

#include <QStyledItemDelegate>

// Entries of a check list: at least `minHeight` pixels high, and their check
// boxes drawn by the style as its own, with a frame that stands out from the
// list's background. Styles derive the frame from the window colour around
// a box; a list box is lighter than a window, and there the frame of an
// unticked box all but vanished.
class TCheckEntryDelegate : public QStyledItemDelegate {
public:
    explicit TCheckEntryDelegate(QObject* parent, int minHeight = 0);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    int FMinHeight;
};
