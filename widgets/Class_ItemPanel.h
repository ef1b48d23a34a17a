#pragma once

// One to-do item as the list column shows it: the title (word-wrapped, in the
// highlight colour while highlighted), a row with the progress bar, the
// priority bar and four small elliptic command glyphs, and the field lines
// below, hidden while folded.
//
// A panel is a plain object, not a widget: the column (TItemsPanel) stacks,
// paints and hit-tests its panels itself, so that a list of many thousand
// items costs a few hundred bytes per item and nothing per item that is not
// in view. The panel knows its item only by ItemID.

#include "model/ItemsLayout.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QRect;

// Column positions are 64-bit; these bring them into Qt's int coordinates.
int ClampToInt(TPos value);
QRect PanelRect(int left, TPos top, int width, TPos height);

// What the column gives every panel to draw with.
struct TItemPanelStyle {
    QFont TitleFont;
    QColor TitleColor; // the title font's colour
    QFont LinesFont;
    QColor LinesColor;
    QColor HighlightColor;
    QColor Background;
    int LineHeight = 0;
};

class TItemPanel : public TStackedPanel {
public:
    explicit TItemPanel(int itemID) : FItemID(itemID) {}

    int ItemID() const { return FItemID; }
    int Progress() const { return FProgress; }
    int Priority() const { return FPriority; }
    bool Highlighted() const { return FHighlighted; }

    // The field lines (their number is LineCount()).
    std::vector<std::string> Lines() const;

    // The hint shown over a bar or glyph; empty elsewhere.
    QString Hint(TPanelPart part) const;

    // Fill colour of the bars' tracks and fills and of the glyphs.
    static QColor TrackColor(TPanelPart bar);
    static QColor FillColor(TPanelPart part);
    static QColor GlyphOutline() { return QColor(128, 128, 128); }

    // Paints the panel with its top edge at `top`, `width` wide and `box`
    // high, into the painter's clip region.
    void Paint(QPainter& painter, const TItemPanelStyle& style, TPos top, int width,
               const TPanelBox& box, int titleHeight) const;

private:
    friend class TItemsPanel;
    void SetLines(const std::vector<std::string>& lines);

    // The lines packed into one buffer, each as a 4-byte length and its bytes:
    // one allocation per panel instead of one per line.
    std::string FLines;
    int FItemID = 0;
    int FProgress = 0;
    int FPriority = 0;
    bool FHighlighted = false;
    bool FLinesPending = false; // lines still to be asked of the column's source
};
