#pragma once

// The scrolling column of the list window. It holds one item panel per shown
// item in display order, stacks them with ItemSpacing between them, scrolls in
// steps of 10 pixels (it has no scroll bar: the window calls Scroll), and
// reports presses on the panels' bars and glyphs through six events that carry
// the panel's current index and its item's identifier.
//
// It is one widget: the panels are plain objects that it lays out lazily (see
// TItemsLayout) and paints only where they are in view. It hit-tests presses,
// the hand cursor and the hints itself and clips the panels at its edges.

#include "data/Class_Settings.h"
#include "model/ItemsLayout.h"
#include "widgets/Class_ItemPanel.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Measures with the column's fonts, the way the panels are painted.
class TFontMeasure : public ITextMeasure {
public:
    TFontMeasure(const QFont& titleFont, const QFont& linesFont);
    void SetFonts(const QFont& titleFont, const QFont& linesFont);

    int TitleHeight(std::string_view title, int width) override;
    int TitleLineHeight() override { return FTitle.height(); }
    int LineHeight() override { return FLines.height(); }

private:
    QFontMetrics FTitle;
    QFontMetrics FLines;
};

class TItemsPanel : public QWidget {
    Q_OBJECT

public:
    using TItemsPanelEvent = std::function<void(TItemsPanel* Sender, int Index, int ID)>;
    using TLines = std::vector<std::string>;
    // Fills the lines of panel `Index` showing item `ID`.
    using TLineSource = std::function<void(int Index, int ID, TLines& Lines)>;

    // `measure`, when given, replaces the fonts' metrics (tests); it must
    // outlive the column.
    explicit TItemsPanel(QWidget* parent = nullptr, ITextMeasure* measure = nullptr);
    ~TItemsPanel() override;

    int Count() const { return FLayout.Count(); }

    // The indexes are the panels' positions. An index out of range does nothing;
    // Insert clamps it to 0..Count, so an index beyond the end appends.
    void Add(int ID, const std::string& Title, int Progress, int Priority, bool Expanded,
             bool Highlighted, const TLines& Lines);
    void Insert(int Index, int ID, const std::string& Title, int Progress, int Priority,
                bool Expanded, bool Highlighted, const TLines& Lines);
    // Adds a panel of `LineCount` lines that are asked of LineSource only when
    // the panel is painted or its lines are read: a long list then costs no
    // texts for the panels never scrolled into view.
    void AddPending(int ID, const std::string& Title, int Progress, int Priority, bool Expanded,
                    bool Highlighted, int LineCount);
    // Raises OnProgressChange and OnPriorityChange, as Add and Insert do.
    void UpdateItem(int Index, const std::string& Title, int Progress, int Priority,
                    bool Highlighted, const TLines& Lines);
    void Delete(int Index);
    void Clear();
    int IndexOf(const TItemPanel* Panel) const;
    void SetLines(int Index, const TLines& Lines);
    // Forgets the panel's lines; LineSource gives its `LineCount` new ones when needed.
    void SetLinesPending(int Index, int LineCount);
    // The panel's lines, asked of LineSource first when pending.
    TLines PanelLines(int Index);
    void SetExpanded(int Index, bool Expanded);
    void SetHighlighted(int Index, bool Highlighted);

    const TItemPanel* Panel(int Index) const;
    int ItemID(int Index) const;
    int ItemProgress(int Index) const;
    int ItemPriority(int Index) const;

    // Raises a glyph's event as a press on it does (screen readers press them).
    void PressGlyph(int Index, TPanelPart glyph);
    // Sets a bar as a press on it does, raising its event.
    void PressBar(int Index, TPanelPart bar, int value);
    void SetScrollTop(int top);

    // One step of 10 pixels with an immediate repaint; false at that end.
    bool Scroll(bool Up);
    // Moves the view by `pixels` (positive: towards the top), stopping at
    // either end; false when it did not move.
    bool ScrollBy(int pixels);

    int ItemSpacing() const { return FLayout.ItemSpacing(); }
    void SetItemSpacing(int spacing);
    int LineSpacing() const { return FLayout.LineSpacing(); }
    void SetLineSpacing(int spacing);
    const TFontData& TitleFont() const { return FTitleFont; }
    void SetTitleFont(const TFontData& font);
    const TFontData& LinesFont() const { return FLinesFont; }
    void SetLinesFont(const TFontData& font);
    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor color);

    TItemsPanelEvent OnPriorityChange;
    TItemsPanelEvent OnProgressChange;
    TItemsPanelEvent OnDeleteClick;
    TItemsPanelEvent OnExpandFoldClick;
    TItemsPanelEvent OnHighlightClick;
    TItemsPanelEvent OnEditClick;
    TLineSource LineSource;
    // Keys the column leaves to its owner: Ctrl+Up/Down (`up` tells which)
    // and the item menu (the menu key, Shift+F10).
    std::function<void(int Index, int ID, bool up)> OnMoveKey;
    TItemsPanelEvent OnMenuKey;
    // An item dragged by its title was dropped in gap `To` (0..Count: the
    // gap before panel `To`), not its own place.
    std::function<void(int Index, int ID, int To)> OnDragMove;
    // The current item moved (keys, a press, a change of the list).
    std::function<void(int Index)> OnCurrentChange;

    // The item the keys act on; -1 only while the column is empty. Drawn with
    // a frame in FocusColor while the column has focus.
    int Current() const;
    // Clamped to the panels; scrolls the item whole into view.
    void SetCurrent(int Index);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor color);

    // Where things are, in the column's coordinates.
    int ScrollTop();
    int ContentBottom();
    QRect ItemRect(int Index);
    QRect PartRect(int Index, TPanelPart part);
    int TitleHeight(int Index);

    // The position indicator at the right edge: shown while the column
    // scrolls and while the mouse rests near that edge; its thumb can be
    // dragged. No thumb while all is in view.
    bool IndicatorShown() const { return FIndicatorShown; }
    TThumb Thumb();

    // While an item is dragged: the gap it would land in, else -1.
    int DropGap() const { return FDragging ? FDropGap : -1; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct THit {
        int Index = -1;
        TPanelPart Part = TPanelPart::None;
    };

    TItemPanel* PanelAt(int index) const;
    // Fetches pending lines; true when that changed the panel's line count.
    bool FetchLines(int index);
    // Updates `index` to where `panel` is now; false when it is gone.
    bool Relocate(int& index, const TItemPanel* panel) const;
    void Raise(const TItemsPanelEvent& event, int index, const TItemPanel* panel);
    void SetBarValue(int index, TPanelPart bar, int value);
    // Title, bars (raising their events) and highlight; false when a handler
    // removed the panel. `index` follows the panel if a handler moved it.
    bool SetPanelValues(int& index, const std::string& title, int progress, int priority,
                        bool highlighted);
    void SetPanelLines(int index, const TLines& lines);
    void SyncSize();
    THit HitTest(const QPoint& pos);
    void UpdateCursor(const QPoint& pos);
    void UpdateStyle();
    void ShowIndicator();
    void UpdateIndicatorStrip();
    bool NearIndicator(const QPoint& pos) const;

    // Dragging by the title: armed by a press on a title, started after the
    // desktop's drag distance, ended by the release or Esc.
    void DragTo(const QPoint& pos);
    void EndDrag(bool drop);
    int GapAt(int y);
    int GapY(int gap);
    int FDragIndex = -1;
    int FDragID = 0;
    QPoint FDragStart;
    QPoint FDragPos;
    bool FDragging = false;
    int FDropGap = -1;
    QTimer FDragScrollTimer; // scrolls while the pointer rests near an edge

    QTimer FIndicatorTimer;
    bool FIndicatorShown = false;
    int FThumbGrab = -1; // where the thumb is held while dragged, else -1
    TFontData FTitleFont;
    TFontData FLinesFont;
    TColor FHighlightColor = 0;
    TItemPanelStyle FStyle;
    TFontMeasure FFontMeasure;
    ITextMeasure* FMeasure;
    TItemsLayout FLayout;
    bool FHandCursor = false;
    TColor FFocusColor = TSettings().BorderColor; // the default theme's border
    int FCurrent = 0;
    // The panels a page key moves over: those of one column height.
    int PageTarget(bool down);
    void MakeCurrent(int index, bool scroll);
    void StepBar(TPanelPart bar, int delta);
};
