/*
 * Runs the whole item list as one widget: panels are plain objects stacked by FLayout, and the
 * column paints, hit-tests and scrolls them itself. Operations that depend on the size call
 * SyncSize first, then change the layout and ask for a repaint. Bar and glyph input from mouse,
 * keys and screen readers ends in SetBarValue or Raise, whose handlers may change the column, so
 * code that goes on afterwards has to find its panel again by pointer. Field lines may be promised
 * by number and are fetched when a panel is painted or read. Thumb and item drags live in members
 * between press, move and release.
 */
#include "widgets/Class_ItemsPanel.h"

#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsAccessible.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// --- TFontMeasure ---------------------------------------------------------

TFontMeasure::TFontMeasure(const QFont& titleFont, const QFont& linesFont)
    : FTitle(titleFont), FLines(linesFont) {}

// Replaces the metrics only. The layout has to be told separately, through TitleFontChanged or
// LinesFontChanged.
void TFontMeasure::SetFonts(const QFont& titleFont, const QFont& linesFont) {
    FTitle = QFontMetrics(titleFont);
    FLines = QFontMetrics(linesFont);
}

// The measuring rectangle is 2^24 pixels high, so only the width shapes the text. An empty title
// still takes one line, and no title is lower than that.
int TFontMeasure::TitleHeight(std::string_view title, int width) {
    const QString text = QString::fromUtf8(title.data(), static_cast<int>(title.size()));
    if (text.isEmpty())
        return FTitle.height();
    // The same flags as the painting, so both wrap alike.
    const QRect bounds = FTitle.boundingRect(QRect(0, 0, std::max(width, 0), 1 << 24),
                                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return std::max(bounds.height(), FTitle.height());
}

// --- TItemsPanel ----------------------------------------------------------

TItemsPanel::TItemsPanel(QWidget* parent, ITextMeasure* measure)
    : QWidget(parent), FFontMeasure(FontFromData(FTitleFont), FontFromData(FLinesFont)),
      FMeasure(measure ? measure : &FFontMeasure), FLayout(*FMeasure) {
    // The column and its panels take the window's colour.
    setAutoFillBackground(true);
    // Without tracking, moves arrive only while a button is down, and neither the hand cursor nor
    // the indicator would react to a hovering mouse.
    setMouseTracking(true);
    // Tab reaches the column too, so the keyboard alone can work the list.
    setFocusPolicy(Qt::StrongFocus);
    InstallItemsAccessible();
    UpdateStyle();
    FLayout.SetSize(width(), height());
    // Each ShowIndicator() starts the second anew, so the indicator goes one second after the last
    // activity.
    FIndicatorTimer.setSingleShot(true);
    FIndicatorTimer.setInterval(1000);
    connect(&FIndicatorTimer, &QTimer::timeout, this, [this] {
        // While the thumb is held or the mouse rests at the strip, the timer is armed again
        // instead of hiding the indicator.
        if (FThumbGrab >= 0 || (underMouse() && NearIndicator(mapFromGlobal(QCursor::pos())))) {
            FIndicatorTimer.start();
            return;
        }
        FIndicatorShown = false;
        UpdateIndicatorStrip();
    });
    // Repeats the last pointer position 25 times a second, so the column goes on scrolling while
    // the mouse rests near its edge during a drag.
    FDragScrollTimer.setInterval(40);
    connect(&FDragScrollTimer, &QTimer::timeout, this, [this] {
        if (FDragging)
            DragTo(FDragPos);
    });
}

TItemsPanel::~TItemsPanel() = default;

void TItemsPanel::Add(int ID, const std::string& Title, int Progress, int Priority, bool Expanded,
                      bool Highlighted, const TLines& Lines) {
    Insert(Count(), ID, Title, Progress, Priority, Expanded, Highlighted, Lines);
}

void TItemsPanel::Insert(int Index, int ID, const std::string& Title, int Progress, int Priority,
                         bool Expanded, bool Highlighted, const TLines& Lines) {
    SyncSize();
    // The layout's answer is the index used from here on. With FCurrent 1 on item B of A and B, an
    // insertion at 0 moves FCurrent to 2, still B. The first panel of an empty column shifts
    // nothing.
    const int index = FLayout.Insert(Index, std::make_unique<TItemPanel>(ID), Expanded);
    // The current item stays the same item.
    if (index <= FCurrent && Count() > 1)
        ++FCurrent;
    update();
    // Sets the bar values, so the column reports them for the new panel too.
    UpdateItem(index, Title, Progress, Priority, Highlighted, Lines);
}

// Appends without touching FCurrent, so a rebuild after Clear() keeps its place. The lines are
// asked of LineSource later; until then the layout works with LineCount.
void TItemsPanel::AddPending(int ID, const std::string& Title, int Progress, int Priority,
                             bool Expanded, bool Highlighted, int LineCount) {
    SyncSize();
    int index = FLayout.Insert(Count(), std::make_unique<TItemPanel>(ID), Expanded);
    // The index is passed by reference and may come back changed. False means that a handler
    // removed the panel, and nothing is left to fill.
    if (SetPanelValues(index, Title, Progress, Priority, Highlighted))
        SetLinesPending(index, LineCount);
}

void TItemsPanel::UpdateItem(int Index, const std::string& Title, int Progress, int Priority,
                             bool Highlighted, const TLines& Lines) {
    if (!PanelAt(Index))
        return;
    SyncSize();
    if (SetPanelValues(Index, Title, Progress, Priority, Highlighted))
        SetPanelLines(Index, Lines);
}

// On true, index is the panel's place after the handlers have run. On false the panel is gone and
// index is -1.
bool TItemsPanel::SetPanelValues(int& index, const std::string& title, int progress, int priority,
                                 bool highlighted) {
    const TItemPanel* panel = PanelAt(index);
    FLayout.SetTitle(index, title);
    update();
    // The handlers of the bar events may change the column: follow the panel to
    // its new place, and stop if it is gone.
    SetBarValue(index, TPanelPart::ProgressBar, progress);
    if (!Relocate(index, panel))
        return false;
    SetBarValue(index, TPanelPart::PriorityBar, priority);
    if (!Relocate(index, panel))
        return false;
    PanelAt(index)->FHighlighted = highlighted;
    return true;
}

void TItemsPanel::Delete(int Index) {
    if (!PanelAt(Index))
        return;
    SyncSize();
    // With FCurrent 3, deleting item 1 makes it 2, the same item. Deleting item 3 leaves the
    // number, which now means the next item; beyond the end Current() pulls it back to the last.
    FLayout.Delete(Index);
    // The next item becomes current, or the one above at the end.
    if (Index < FCurrent)
        --FCurrent;
    update();
}

void TItemsPanel::Clear() {
    // FCurrent stays: a rebuild of the same list keeps its place.
    FLayout.Clear();
    update();
}

// FCurrent can lie past the end after Clear() or Delete(), so other code reads the current item
// through here. -1 means an empty column.
int TItemsPanel::Current() const {
    if (Count() == 0)
        return -1;
    return std::clamp(FCurrent, 0, Count() - 1);
}

void TItemsPanel::SetCurrent(int Index) {
    MakeCurrent(Index, true);
}

void TItemsPanel::MakeCurrent(int Index, bool scroll) {
    if (Count() == 0)
        return;
    // Compares with the clamped value, as that is what the user saw as current.
    const int before = Current();
    FCurrent = std::clamp(Index, 0, Count() - 1);
    SyncSize();
    // Scrolls even if the item was already current, so pressing Down on the last item brings it
    // back into view.
    const bool scrolled = scroll && FLayout.ScrollInto(FCurrent);
    if (scrolled || before != FCurrent)
        update();
    if (before != FCurrent)
        AccessibleCurrentChanged(this, FCurrent);
    if (before != FCurrent && OnCurrentChange) {
        // The copy keeps the running function alive if the handler assigns OnCurrentChange. The
        // handler may also delete panels, so callers must check theirs afterwards.
        const auto handler = OnCurrentChange;
        handler(FCurrent);
    }
}

void TItemsPanel::SetFocusColor(TColor color) {
    if (color == FFocusColor)
        return;
    FFocusColor = color;
    update();
}

// Needs a current item. In a column 100 high with panels of 30 and no spacing, paging down from
// item 0 tests the bottoms 60, 90 and 120 and stops at item 2.
int TItemsPanel::PageTarget(bool down) {
    const int current = Current();
    SyncSize();
    const TPos top = FLayout.Top(current);
    int index = current;
    // The farthest item whose edge stays within one column height.
    if (down) {
        while (index + 1 < Count() && FLayout.Bottom(index + 1) - top <= height())
            ++index;
    } else {
        const TPos bottom = FLayout.Bottom(current);
        while (index > 0 && bottom - FLayout.Top(index - 1) <= height())
            --index;
    }
    // A panel taller than the column still moves one item.
    if (index == current)
        index = std::clamp(current + (down ? 1 : -1), 0, Count() - 1);
    return index;
}

// From 95 a step of 10 gives 100, and at 100 a further step raises no event. A stored value above
// 100, such as 250, comes back to 100 with either key.
void TItemsPanel::StepBar(TPanelPart bar, int delta) {
    const int index = Current();
    const TItemPanel* panel = PanelAt(index);
    if (!panel)
        return;
    const int value = bar == TPanelPart::ProgressBar ? panel->Progress() : panel->Priority();
    const int next = std::clamp(value + delta, 0, 100);
    if (next != value)
        PressBar(index, bar, next);
}

void TItemsPanel::keyPressEvent(QKeyEvent* event) {
    const int index = Current();
    const TItemPanel* panel = PanelAt(index);
    // Keys of the numeric pad carry an extra modifier; without removing it they would not count as
    // plain.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const int key = event->key();
    // Accepted in advance for the branches that handle the key. Those that do not must call
    // ignore(), or the parent never gets it.
    event->accept();
    // Comes before the panel test, so Escape cancels a drag even if the column has been emptied
    // meanwhile.
    if (FDragging && key == Qt::Key_Escape) {
        EndDrag(false);
        return;
    }
    if (!panel) {
        event->ignore();
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrow keys may ask for -1 or Count(); MakeCurrent clamps both to the ends.
    if (plain && key == Qt::Key_Up)
        SetCurrent(index - 1);
    else if (plain && key == Qt::Key_Down)
        SetCurrent(index + 1);
    else if (plain && key == Qt::Key_PageUp)
        SetCurrent(PageTarget(false));
    else if (plain && key == Qt::Key_PageDown)
        SetCurrent(PageTarget(true));
    else if (plain && key == Qt::Key_Home)
        SetCurrent(0);
    else if (plain && key == Qt::Key_End)
        SetCurrent(Count() - 1);
    else if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (OnMoveKey) {
            const auto handler = OnMoveKey;
            handler(index, panel->ItemID(), key == Qt::Key_Up);
        }
    } else if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2))
        Raise(OnEditClick, index, panel);
    else if (plain && key == Qt::Key_Delete)
        Raise(OnDeleteClick, index, panel);
    else if (plain && key == Qt::Key_Space)
        Raise(OnExpandFoldClick, index, panel);
    else if (ctrl && key == Qt::Key_H)
        Raise(OnHighlightClick, index, panel);
    else if ((key == Qt::Key_Menu && plain) || (key == Qt::Key_F10 && shift))
        Raise(OnMenuKey, index, panel);
    // "+" is Shift+= on many layouts: "=" counts as the plus key unshifted.
    else if ((plain && (key == Qt::Key_Plus || key == Qt::Key_Equal)))
        StepBar(TPanelPart::ProgressBar, 10);
    else if (plain && key == Qt::Key_Minus)
        StepBar(TPanelPart::ProgressBar, -10);
    else if (shift && key == Qt::Key_Plus)
        StepBar(TPanelPart::PriorityBar, 10);
    else if (shift && (key == Qt::Key_Minus || key == Qt::Key_Underscore))
        StepBar(TPanelPart::PriorityBar, -10);
    else {
        event->ignore();
        QWidget::keyPressEvent(event);
    }
}

void TItemsPanel::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
    // The focus event of the widget names only the list, so the reader is told the item as well.
    if (Current() >= 0)
        AccessibleCurrentChanged(this, Current());
}

void TItemsPanel::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

int TItemsPanel::IndexOf(const TItemPanel* Panel) const {
    return FLayout.IndexOf(Panel);
}

void TItemsPanel::SetLines(int Index, const TLines& Lines) {
    if (!PanelAt(Index))
        return;
    SyncSize();
    SetPanelLines(Index, Lines);
}

// The promised number gives the panel its height before the lines are known, so items below need
// not move when they arrive. Lines held so far are dropped, and a negative number counts as 0.
void TItemsPanel::SetLinesPending(int Index, int LineCount) {
    TItemPanel* panel = PanelAt(Index);
    if (!panel)
        return;
    SyncSize();
    panel->FLines.clear();
    panel->FLinesPending = true;
    FLayout.SetLineCount(Index, std::max(0, LineCount));
    update();
}

TItemsPanel::TLines TItemsPanel::PanelLines(int Index) {
    if (!PanelAt(Index))
        return {};
    FetchLines(Index);
    return PanelAt(Index)->Lines();
}

// The index must be valid. True means that the layout may have changed and the painter has to ask
// again which panels are in view; lines that arrive in the promised number give false.
bool TItemsPanel::FetchLines(int index) {
    TItemPanel* panel = PanelAt(index);
    if (!panel->FLinesPending)
        return false;
    // Cleared before the source runs, so a paint or PanelLines() from inside it does not ask a
    // second time. Without a source the panel ends up with no lines.
    panel->FLinesPending = false;
    TLines lines;
    if (LineSource) {
        // A copy: the source may not reassign the member under our feet.
        const TLineSource source = LineSource;
        source(index, panel->ItemID(), lines);
    }
    panel = PanelAt(index);
    if (!panel)
        return true;
    int before = panel->LineCount();
    panel->SetLines(lines);
    if (static_cast<int>(lines.size()) == before)
        return false;
    // Only then the column changes: an update() while painting would paint again.
    FLayout.SetLineCount(index, static_cast<int>(lines.size()));
    update();
    return true;
}

void TItemsPanel::SetExpanded(int Index, bool Expanded) {
    SyncSize();
    FLayout.SetExpanded(Index, Expanded);
    update();
}

void TItemsPanel::SetHighlighted(int Index, bool Highlighted) {
    TItemPanel* panel = PanelAt(Index);
    if (!panel || panel->FHighlighted == Highlighted)
        return;
    panel->FHighlighted = Highlighted;
    update();
}

const TItemPanel* TItemsPanel::Panel(int Index) const {
    return PanelAt(Index);
}

int TItemsPanel::ItemID(int Index) const {
    const TItemPanel* panel = PanelAt(Index);
    return panel ? panel->ItemID() : 0;
}

int TItemsPanel::ItemProgress(int Index) const {
    const TItemPanel* panel = PanelAt(Index);
    return panel ? panel->Progress() : 0;
}

int TItemsPanel::ItemPriority(int Index) const {
    const TItemPanel* panel = PanelAt(Index);
    return panel ? panel->Priority() : 0;
}

// Raises the same events as a click on the glyph but does not make the item current. Bars and None
// do nothing.
void TItemsPanel::PressGlyph(int Index, TPanelPart glyph) {
    const TItemPanel* panel = PanelAt(Index);
    if (!panel)
        return;
    switch (glyph) {
    case TPanelPart::EditGlyph:
        Raise(OnEditClick, Index, panel);
        break;
    case TPanelPart::DeleteGlyph:
        Raise(OnDeleteClick, Index, panel);
        break;
    case TPanelPart::ExpandFoldGlyph:
        Raise(OnExpandFoldClick, Index, panel);
        break;
    case TPanelPart::HighlightGlyph:
        Raise(OnHighlightClick, Index, panel);
        break;
    default:
        break;
    }
}

// Limits the value to 0..100, whereas UpdateItem stores what it is given. The change event comes
// even if the value stays the same.
void TItemsPanel::PressBar(int Index, TPanelPart bar, int value) {
    if (!PanelAt(Index) || (bar != TPanelPart::ProgressBar && bar != TPanelPart::PriorityBar))
        return;
    SetBarValue(Index, bar, std::clamp(value, 0, 100));
}

void TItemsPanel::SetScrollTop(int top) {
    SyncSize();
    FLayout.SetScrollTop(top);
    update();
}

bool TItemsPanel::Scroll(bool Up) {
    SyncSize();
    if (!FLayout.Scroll(Up))
        return false;
    ShowIndicator();
    // repaint() paints before it returns, so quick steps in a row are each shown; update() would
    // merge them.
    repaint();
    // The content moved under a resting mouse.
    if (underMouse())
        UpdateCursor(mapFromGlobal(QCursor::pos()));
    return true;
}

bool TItemsPanel::ScrollBy(int pixels) {
    SyncSize();
    if (!FLayout.ScrollBy(pixels))
        return false;
    ShowIndicator();
    update();
    if (underMouse())
        UpdateCursor(mapFromGlobal(QCursor::pos()));
    return true;
}

void TItemsPanel::SetItemSpacing(int spacing) {
    FLayout.SetItemSpacing(spacing);
    update();
}

void TItemsPanel::SetLineSpacing(int spacing) {
    FLayout.SetLineSpacing(spacing);
    update();
}

void TItemsPanel::SetTitleFont(const TFontData& font) {
    if (font == FTitleFont)
        return;
    FTitleFont = font;
    // The new metrics must be in place before the layout hears of the change, or it could measure
    // with the old font.
    UpdateStyle();
    FLayout.TitleFontChanged();
    update();
}

void TItemsPanel::SetLinesFont(const TFontData& font) {
    if (font == FLinesFont)
        return;
    FLinesFont = font;
    UpdateStyle();
    FLayout.LinesFontChanged();
    update();
}

void TItemsPanel::SetHighlightColor(TColor color) {
    if (color == FHighlightColor)
        return;
    FHighlightColor = color;
    UpdateStyle();
    update();
}

int TItemsPanel::ScrollTop() {
    SyncSize();
    return ClampToInt(FLayout.ScrollTop());
}

int TItemsPanel::ContentBottom() {
    SyncSize();
    return ClampToInt(FLayout.ContentBottom());
}

// In column coordinates, so an item scrolled out of view has a rectangle outside rect().
QRect TItemsPanel::ItemRect(int Index) {
    if (!PanelAt(Index))
        return {};
    SyncSize();
    return PanelRect(0, FLayout.Top(Index), width(), FLayout.Box(Index).Height);
}

// Glyphs get the height of the bar row too.
QRect TItemsPanel::PartRect(int Index, TPanelPart part) {
    if (!PanelAt(Index) || part == TPanelPart::None)
        return {};
    SyncSize();
    const TPartSpan span = PartSpan(part);
    return PanelRect(span.Left, FLayout.Top(Index) + FLayout.Box(Index).BarTop, span.Width,
                     RankBarHeight);
}

int TItemsPanel::TitleHeight(int Index) {
    SyncSize();
    return FLayout.TitleHeight(Index);
}

bool TItemsPanel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const THit hit = HitTest(help->pos());
    // Beside the bars and glyphs the part is None, whose hint is empty, and that hides the tip.
    const QString hint = hit.Index >= 0 ? PanelAt(hit.Index)->Hint(hit.Part) : QString();
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Tied to the part, so the hint goes when the mouse leaves it.
        QToolTip::showText(help->globalPos(), hint, this, PartRect(hit.Index, hit.Part));
    }
    return true;
}

void TItemsPanel::paintEvent(QPaintEvent* event) {
    SyncSize();
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.setClipRect(dirty);
    // Taken at each paint, so a changed palette needs no call of its own.
    FStyle.Background = palette().color(backgroundRole());
    FStyle.LineHeight = std::max(0, FMeasure->LineHeight());
    // QRect::bottom() is the last row inside: a dirty area of 100 rows from 0 has bottom 99, and
    // the range asked for is 0 to 100.
    std::vector<int> shown = FLayout.PanelsIn(dirty.top(), TPos(dirty.bottom()) + 1);
    // Lines arrive as panels come into view. A source that gives another
    // number of lines than promised moves the panels below: look again.
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        // FetchLines stands to the left of the ||, so it runs for each panel in view. The other
        // way round, the first move would keep the remaining lines from being fetched.
        for (int index : shown)
            moved = FetchLines(index) || moved;
        if (!moved)
            break;
        shown = FLayout.PanelsIn(dirty.top(), TPos(dirty.bottom()) + 1);
    }
    for (int index : shown)
        PanelAt(index)->Paint(painter, FStyle, FLayout.Top(index), width(), FLayout.Box(index),
                              FLayout.TitleHeight(index));
    const int current = Current();
    // The frame is drawn after all panels, as a neighbour painted later could cover it when panels
    // overlap.
    if (hasFocus() && current >= 0 &&
        std::find(shown.begin(), shown.end(), current) != shown.end()) {
        painter.setPen(ColorFromTColor(FFocusColor));
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence the -1.
        painter.drawRect(ItemRect(current).adjusted(0, 0, -1, -1));
    }
    if (FDragging && FDropGap >= 0) {
        // Where the dragged item will land: a line in the gap.
        painter.fillRect(QRect(0, GapY(FDropGap) - 1, width(), 2), ColorFromTColor(FFocusColor));
    }
    // Painted last, half transparent, so it lies over the panels and takes no width from them. It
    // is stronger while held.
    if (FIndicatorShown) {
        const TThumb thumb = Thumb();
        if (thumb.Height > 0) {
            QColor colour = palette().color(QPalette::WindowText);
            colour.setAlpha(FThumbGrab >= 0 ? 160 : 110);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(
                QRectF(width() - IndicatorWidth - 1, thumb.Top, IndicatorWidth, thumb.Height),
                IndicatorWidth / 2.0, IndicatorWidth / 2.0);
        }
    }
}

TThumb TItemsPanel::Thumb() {
    SyncSize();
    // Measuring every title for it would cost a long list its speed.
    return IndicatorThumb(FLayout.ScrollTop(), FLayout.ContentHeightEstimate(), height());
}

void TItemsPanel::ShowIndicator() {
    FIndicatorShown = true;
    FIndicatorTimer.start();
    UpdateIndicatorStrip();
}

void TItemsPanel::UpdateIndicatorStrip() {
    update(QRect(width() - IndicatorGrip, 0, IndicatorGrip, height()));
}

bool TItemsPanel::NearIndicator(const QPoint& pos) const {
    return pos.x() >= width() - IndicatorGrip && pos.x() < width();
}

void TItemsPanel::mousePressEvent(QMouseEvent* event) {
    // The column takes every press; only bars and glyphs react, to any button.
    event->accept();
    SyncSize();
    const QPoint pos = event->position().toPoint();
    // The indicator's strip: the thumb is taken where it was pressed, or
    // jumps to put its middle under the pointer.
    if (event->button() == Qt::LeftButton && FIndicatorShown && NearIndicator(pos)) {
        const TThumb thumb = Thumb();
        if (thumb.Height > 0) {
            const bool onThumb = pos.y() >= thumb.Top && pos.y() < thumb.Top + thumb.Height;
            // The distance from the thumb's top to the pointer. On a thumb at 20 with a height of
            // 40, a press at 30 stores 10; a press elsewhere on the strip stores 20, the middle.
            FThumbGrab = onThumb ? pos.y() - thumb.Top : thumb.Height / 2;
            // A press event already lists its own button in buttons(), so the move code takes it
            // as a thumb drag and places the thumb at once.
            mouseMoveEvent(event);
            return;
        }
    }
    const THit hit = HitTest(pos);
    if (hit.Index < 0)
        return;
    const TItemPanel* panel = PanelAt(hit.Index);
    // A press never scrolls: the mouse keeps its place on the panel.
    MakeCurrent(hit.Index, false);
    // OnCurrentChange may have changed the column. The old pointer is only compared, and the press
    // is dropped if another panel is in its place.
    if (PanelAt(hit.Index) != panel)
        return;
    // Only a left press on the title can begin a drag, and here it is just remembered.
    // mouseMoveEvent starts the drag once the pointer has gone far enough.
    if (event->button() == Qt::LeftButton && hit.Part == TPanelPart::None &&
        pos.y() - FLayout.Top(hit.Index) < FLayout.TitleHeight(hit.Index)) {
        FDragIndex = hit.Index;
        FDragID = panel->ItemID();
        FDragStart = pos;
    }
    switch (hit.Part) {
    case TPanelPart::ProgressBar:
    case TPanelPart::PriorityBar: {
        const TPartSpan span = PartSpan(hit.Part);
        // The value comes from the position within the bar; without one the bar stays as it is.
        if (const auto value = RankPressValue(pos.x() - span.Left, span.Width))
            SetBarValue(hit.Index, hit.Part, *value);
        break;
    }
    case TPanelPart::EditGlyph:
        Raise(OnEditClick, hit.Index, panel);
        break;
    case TPanelPart::DeleteGlyph:
        Raise(OnDeleteClick, hit.Index, panel);
        break;
    case TPanelPart::ExpandFoldGlyph:
        Raise(OnExpandFoldClick, hit.Index, panel);
        break;
    case TPanelPart::HighlightGlyph:
        Raise(OnHighlightClick, hit.Index, panel);
        break;
    case TPanelPart::None:
        break;
    }
}

void TItemsPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (FThumbGrab >= 0 && (event->buttons() & Qt::LeftButton)) {
        // The same estimate as in Thumb(), so the thumb stays under the pointer.
        const TPos content = FLayout.ContentHeightEstimate();
        const TPos target = ScrollTopForThumb(pos.y() - FThumbGrab, content, height());
        if (FLayout.ScrollBy(target - FLayout.ScrollTop()))
            update();
        ShowIndicator();
        event->accept();
        return;
    }
    if (FDragIndex >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Once dragging, the distance no longer counts, so the pointer may return to where it
        // started.
        if (FDragging ||
            (pos - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            DragTo(pos);
            event->accept();
            return;
        }
    }
    if (NearIndicator(pos))
        ShowIndicator();
    UpdateCursor(pos);
    QWidget::mouseMoveEvent(event);
}

void TItemsPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (FThumbGrab >= 0 && event->button() == Qt::LeftButton) {
        FThumbGrab = -1;
        UpdateIndicatorStrip();
    }
    // Also reached after a plain click, where EndDrag only forgets the remembered press.
    if (event->button() == Qt::LeftButton)
        EndDrag(true);
    QWidget::mouseReleaseEvent(event);
}

void TItemsPanel::resizeEvent(QResizeEvent* event) {
    SyncSize();
    QWidget::resizeEvent(event);
}

TItemPanel* TItemsPanel::PanelAt(int index) const {
    // The cast holds because Insert and AddPending put nothing but TItemPanel objects into the
    // layout.
    return static_cast<TItemPanel*>(FLayout.Panel(index));
}

// Only compares the pointer, as the panel may have been deleted. The search runs just when the
// panel is not at its old index, and leaves -1 if it is gone.
bool TItemsPanel::Relocate(int& index, const TItemPanel* panel) const {
    if (PanelAt(index) != panel)
        index = IndexOf(panel);
    return index >= 0;
}

void TItemsPanel::Raise(const TItemsPanelEvent& event, int index, const TItemPanel* panel) {
    if (!event)
        return;
    const TItemsPanelEvent handler = event; // the handler may reassign the event
    // The id is read before the handler runs and nothing of the panel is used afterwards, so a
    // handler may delete it.
    handler(this, index, panel->ItemID());
}

// The index must be valid. The handler comes last and so sees the new value; it is called even if
// the value did not change, and callers must expect a changed column afterwards.
void TItemsPanel::SetBarValue(int index, TPanelPart bar, int value) {
    TItemPanel* panel = PanelAt(index);
    if (bar == TPanelPart::ProgressBar)
        panel->FProgress = value;
    else
        panel->FPriority = value;
    update();
    AccessibleValueChanged(this, index, bar == TPanelPart::ProgressBar, value);
    Raise(bar == TPanelPart::ProgressBar ? OnProgressChange : OnPriorityChange, index, panel);
}

void TItemsPanel::SetPanelLines(int index, const TLines& lines) {
    // Lines given directly settle the promise, so the source is not asked to replace them.
    PanelAt(index)->FLinesPending = false;
    PanelAt(index)->SetLines(lines);
    FLayout.SetLineCount(index, static_cast<int>(lines.size()));
    update();
}

// Qt delivers a hidden widget's resize only when it is shown; the layout
// follows the size at the next operation instead, so its limits are never stale.
void TItemsPanel::SyncSize() {
    if (width() != FLayout.Width() || height() != FLayout.Height())
        FLayout.SetSize(width(), height());
}

TItemsPanel::THit TItemsPanel::HitTest(const QPoint& pos) {
    SyncSize();
    if (!rect().contains(pos))
        return {};
    const int index = FLayout.IndexAt(pos.y());
    if (index < 0)
        return {};
    // The part is found relative to the panel's top edge. An index of 0 or more with part None is
    // a hit on the title, the lines or the space around the bars.
    return {index, PanelPartAt(pos.x(), pos.y() - FLayout.Top(index), FLayout.Box(index).BarTop)};
}

void TItemsPanel::UpdateCursor(const QPoint& pos) {
    const bool hand = HitTest(pos).Part != TPanelPart::None;
    // Mouse moves come in great number; the flag limits cursor calls to real changes.
    if (hand == FHandCursor)
        return;
    FHandCursor = hand;
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TItemsPanel::UpdateStyle() {
    FStyle.TitleFont = FontFromData(FTitleFont);
    FStyle.TitleColor = ColorFromTColor(FTitleFont.Color);
    FStyle.LinesFont = FontFromData(FLinesFont);
    FStyle.LinesColor = ColorFromTColor(FLinesFont.Color);
    FStyle.HighlightColor = ColorFromTColor(FHighlightColor);
    FFontMeasure.SetFonts(FStyle.TitleFont, FStyle.LinesFont);
    // The line height is taken when painting: measuring here would load the
    // fonts before the window is even shown.
}

// Gap n lies before item n, and Count() is the gap after the last item. For item 2 at 100 with a
// height of 40, y 110 gives gap 2 and y 125 gives gap 3. An empty column gives -1.
int TItemsPanel::GapAt(int y) {
    const int count = Count();
    if (count == 0)
        return -1;
    if (y < FLayout.Top(0))
        return 0;
    const int index = FLayout.IndexAt(y);
    if (index < 0) {
        // In the spacing before a panel, or past the last one.
        const int next = FLayout.IndexAt(TPos(y) + ItemSpacing());
        return next >= 0 ? next : count;
    }
    const QRect rect = ItemRect(index);
    return y < rect.top() + rect.height() / 2 ? index : index + 1;
}

// The middle of the spacing: with a spacing of 6 and an item at 100 it is 97. After the last item
// 1 is added first, because bottom() is still inside the item.
int TItemsPanel::GapY(int gap) {
    const int half = ItemSpacing() / 2;
    if (gap < Count())
        return ItemRect(gap).top() - half;
    return ItemRect(Count() - 1).bottom() + 1 + half;
}

void TItemsPanel::DragTo(const QPoint& pos) {
    if (!FDragging) {
        // The item may have moved or gone since the press.
        if (FDragIndex >= Count() || ItemID(FDragIndex) != FDragID) {
            FDragIndex = -1;
            return;
        }
        FDragging = true;
        setCursor(Qt::ClosedHandCursor);
        FHandCursor = false;
    }
    FDragPos = pos;
    // At a height of 400 the scrolling zones are 40 pixels each: y 10 gives 30 and y 395 gives
    // -35, faster the nearer the edge. One step moves 40 pixels at most, however far outside the
    // pointer is.
    const int edge = std::max(8, height() / 10);
    int scroll = 0;
    if (pos.y() < edge)
        scroll = edge - pos.y();
    else if (pos.y() > height() - edge)
        scroll = height() - edge - pos.y();
    if (scroll != 0) {
        ScrollBy(std::clamp(scroll, -40, 40));
        // Starting a running timer would begin its interval again, and steady mouse moves could
        // hold it off.
        if (!FDragScrollTimer.isActive())
            FDragScrollTimer.start();
    } else {
        FDragScrollTimer.stop();
    }
    // A pointer above or below the column counts as being on its first or last row. The inner max
    // keeps the range valid at a height of 0.
    const int gap = GapAt(std::clamp(pos.y(), 0, std::max(0, height() - 1)));
    if (gap != FDropGap) {
        FDropGap = gap;
        update();
    }
}

// Takes the drag's state into locals and clears the members first, so whatever the handler sets
// off finds no drag under way.
void TItemsPanel::EndDrag(bool drop) {
    const bool dragging = FDragging;
    const int index = FDragIndex;
    const int id = FDragID;
    const int gap = FDropGap;
    FDragIndex = -1;
    FDragging = false;
    FDropGap = -1;
    FDragScrollTimer.stop();
    if (!dragging)
        return;
    unsetCursor();
    update();
    // Gaps index and index + 1 are the two sides of the dragged item and would leave it in place.
    // The id shows whether the same item is still at that index.
    if (!drop || gap < 0 || gap == index || gap == index + 1 || index >= Count() ||
        ItemID(index) != id || !OnDragMove)
        return;
    const auto handler = OnDragMove;
    // The gap is counted with the item still in place: item 1 dropped in gap 4 ends up at index 3.
    handler(index, id, gap);
}
