#pragma once

// Geometry of the list column: the rank bar's rules, the rows of one item
// panel, and the stacking and scrolling of the panels. No Qt here, so every
// pixel rule is tested without a display; the widgets only paint and route
// input.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Positions inside the column. 64-bit, because a long list (or a spacing taken
// from a hand-edited settings file) must not overflow the sums.
using TPos = std::int64_t;

// --- Rank bar -------------------------------------------------------------

// Filled width of a bar `width` pixels wide showing `value`: width * value / 100
// with halves rounded to the even neighbour. Values outside 0..100 give widths
// outside the bar; drawing clamps them.
TPos RankFillWidth(int width, int value);

// The value a press `x` pixels from the bar's left edge sets: x / width * 100,
// halves to even, then 97 and more become 100 and 3 and less become 0.
// Nothing for a bar without width.
std::optional<int> RankPressValue(int x, int width);

// --- One item panel -------------------------------------------------------

inline constexpr int RankBarWidth = 50;
inline constexpr int RankBarHeight = 6;
inline constexpr int ProgressBarLeft = 0;
inline constexpr int PriorityBarLeft = ProgressBarLeft + RankBarWidth + 8;
inline constexpr int GlyphWidth = 8;
inline constexpr int GlyphHeight = 6;
inline constexpr int FirstGlyphLeft = PriorityBarLeft + RankBarWidth + 16;
inline constexpr int GlyphStep = GlyphWidth + 4;

// What a point of the bar row hits. The four glyphs in their left-to-right order.
enum class TPanelPart {
    None,
    ProgressBar,
    PriorityBar,
    EditGlyph,
    DeleteGlyph,
    ExpandFoldGlyph,
    HighlightGlyph
};

// Left edge and width of a bar or glyph; all sit in the bar row, RankBarHeight high.
struct TPartSpan {
    int Left = 0;
    int Width = 0;
};
TPartSpan PartSpan(TPanelPart part);

// The part under (x, y), both relative to the panel's top left corner, given
// the top of the bar row. The caller has checked that the point lies inside
// the panel.
TPanelPart PanelPartAt(int x, TPos y, TPos barTop);

// The position indicator at the column's right edge: a thumb whose length is
// the part of the content in view (never under MinThumb pixels) and whose
// place is where the view lies in it. None (height 0) when all is in view.
inline constexpr int IndicatorWidth = 4;
inline constexpr int IndicatorGrip = 10; // the strip at the edge that takes a drag
inline constexpr int MinThumb = 16;
struct TThumb {
    int Top = 0;
    int Height = 0;
};
TThumb IndicatorThumb(TPos scrollTop, TPos contentHeight, int viewHeight);
// The scroll top that puts the thumb's top at `thumbTop`.
TPos ScrollTopForThumb(int thumbTop, TPos contentHeight, int viewHeight);

// Vertical layout of one panel: the title from 0, then the bar row, then the
// field lines, which count towards the height only while expanded.
struct TPanelBox {
    TPos BarTop = 0;
    TPos FirstLineTop = 0;
    TPos LineStep = 0; // from one field line's top to the next one's
    TPos Height = 0;
    TPos LineTop(int line) const { return FirstLineTop + LineStep * line; }
};
TPanelBox PanelBox(int titleHeight, int lineSpacing, int lineHeight, int lineCount, bool expanded);

// --- The column -----------------------------------------------------------

// Text measurement the layout needs. The column passes its fonts' metrics;
// tests pass metrics they control.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Height of `title` (UTF-8) word-wrapped at `width` in the title font. An
    // empty title still takes one line.
    virtual int TitleHeight(std::string_view title, int width) = 0;
    // One title line: the least any title takes.
    virtual int TitleLineHeight() = 0;
    // One field line; every field line is this high, whatever its text.
    virtual int LineHeight() = 0;
};

// What the stacking knows of one panel. The column's panels derive from it and
// add their texts and values; the layout owns them.
class TStackedPanel {
public:
    virtual ~TStackedPanel() = default;
    const std::string& Title() const { return FTitle; }
    int LineCount() const { return FLineCount; }
    bool Expanded() const { return FExpanded; }

private:
    friend class TItemsLayout;
    std::string FTitle;
    TPos FOffset = 0;                   // top relative to the first panel, while cached
    int FTitleHeight = 0;               // valid only while FTitleGeneration is current
    std::uint32_t FTitleGeneration = 0; // 0: never measured
    int FLineCount = 0;
    bool FExpanded = true;
};

// Stacks panels top to bottom with ItemSpacing between them from the scroll
// position (the first panel's top), scrolls in steps of 10 pixels and closes
// the gap that opens below the content of a scrolled column.
//
// Titles are measured lazily, the expensive part with many items: a title's
// height is kept until its text, the title font or the width changes, and
// nothing is measured that neither the visible area nor the scroll limits
// need. The limits use a lower bound of the content's end (an unmeasured title
// takes at least one line) and measure further only when that bound cannot
// decide. Panel tops are cached from the first panel down and recomputed from
// the first changed panel on.
class TItemsLayout {
public:
    explicit TItemsLayout(ITextMeasure& measure);
    TItemsLayout(const TItemsLayout&) = delete;
    TItemsLayout& operator=(const TItemsLayout&) = delete;

    int Count() const { return static_cast<int>(FPanels.size()); }
    TStackedPanel* Panel(int index) const;
    int IndexOf(const TStackedPanel* panel) const;

    // Inserts at `index` (clamped to 0..Count) with an empty title and no lines;
    // returns the index used. A panel inserted first puts the column back to
    // its unscrolled position.
    int Insert(int index, std::unique_ptr<TStackedPanel> panel, bool expanded);
    // Keeps the scroll position, also when the first panel goes.
    void Delete(int index);
    void Clear();

    void SetTitle(int index, std::string_view title);
    void SetLineCount(int index, int count);
    // Folds or unfolds, then closes the bottom gap (also when nothing changed).
    void SetExpanded(int index, bool expanded);

    int ItemSpacing() const { return FItemSpacing; }
    void SetItemSpacing(int spacing);
    int LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(int spacing);
    // After the fonts behind the measure changed.
    void TitleFontChanged();
    void LinesFontChanged();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The column's new size: titles re-wrap at a new width, then the bottom
    // gap closes.
    void SetSize(int width, int height);

    // One step of 10 pixels; false when already at that end.
    bool Scroll(bool up);
    // Moves the view by `pixels` (positive: towards the top), stopping at
    // either end; false when it did not move.
    bool ScrollBy(TPos pixels);
    void CloseBottomGap();
    // Scrolls the least that shows panel `index` whole, or its top when it is
    // taller than the column; false when it was in view already.
    bool ScrollInto(int index);
    // Puts the first panel's top at `top` (at most 0), then closes the bottom gap.
    void SetScrollTop(TPos top);

    TPos ScrollTop() const { return FTop; }
    TPos Top(int index);
    TPos Bottom(int index) { return Top(index) + Box(index).Height; }
    int TitleHeight(int index);
    TPanelBox Box(int index);
    // The last panel's bottom edge, exactly (measures what it must); ScrollTop
    // without panels.
    TPos ContentBottom();
    // The content's height without measuring: an unmeasured title counts as
    // one line, so it is exact once every title has been in view.
    TPos ContentHeightEstimate() const { return BottomLowerBound() - FTop; }

    // The panels that intersect the band [y0, y1) from top to bottom, for
    // painting; later panels lie above earlier ones where they overlap.
    std::vector<int> PanelsIn(TPos y0, TPos y1);
    // The topmost panel at y, or -1.
    int IndexAt(TPos y);

private:
    int TitleLineHeight() const;
    int LineHeight() const;
    int MeasuredTitleHeight(TStackedPanel& panel);
    bool TitleKnown(const TStackedPanel& panel) const {
        return panel.FTitleGeneration == FGeneration;
    }
    void ForgetTitle(TStackedPanel& panel);
    void ForgetAllTitles();
    TPos PanelHeight(TStackedPanel& panel);
    void CountIn(const TStackedPanel& panel, int sign);
    TPos BottomLowerBound() const;
    bool BottomBelow(TPos limit);
    void InvalidateFrom(int index);
    void ExtendOffsets();
    bool Ordered() const;
    int LastTopAtOrAbove(TPos y);

    ITextMeasure& FMeasure;
    std::vector<std::unique_ptr<TStackedPanel>> FPanels;
    TPos FTop = 0;
    int FValid = 0; // panels whose FOffset is current
    int FItemSpacing = 0;
    int FLineSpacing = 0;
    int FWidth = 0;
    int FHeight = 0;
    // Measured when first needed (-1 until then): a column that is filled
    // before its window shows does not wait for the fonts.
    mutable int FTitleLineHeight = -1;
    mutable int FLineHeight = -1;
    std::uint32_t FGeneration = 1;
    // Running sums over the panels, so that the content's end (or a lower bound
    // of it) never needs a pass over every panel.
    TPos FKnownTitleSum = 0;
    int FUnknownTitles = 0;
    int FExpandedWithLines = 0;
    TPos FShownLines = 0;
};
