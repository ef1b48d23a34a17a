/*
 * Works out where the panels of the column sit, how far it scrolls and what a point hits, in plain
 * pixel arithmetic. A change to a panel adjusts the running sums through CountIn and ForgetTitle
 * and marks stale tops with InvalidateFrom. Queries then extend the cached tops as far as they
 * need, measuring titles on the way. Offsets are relative to the first panel, so scrolling changes
 * FTop alone. The sums feed BottomLowerBound, which the scroll limits ask through BottomBelow
 * before measuring more.
 */
#include "model/ItemsLayout.h"
#include "model/ListTexts.h"

#include <algorithm>
#include <cmath>

// The bar rules are computed in long double (x87 extended, a 64-bit mantissa)
// and rounded in the default mode, halves to even, so that e.g. 2.5 becomes 2
// and 3.5 becomes 4 exactly as the bars have always done.
TPos RankFillWidth(int width, int value) {
    const long double fill =
        static_cast<long double>(width) * (static_cast<long double>(value) / 100.0L);
    return static_cast<TPos>(std::nearbyint(fill));
}

// The snapping makes both ends reachable: on a bar 50 wide the last pixel, x = 49, gives 98 and so
// 100, while x = 1 gives 2 and so 0. A press outside the bar needs no check here, as a negative x
// ends at 0 and an x beyond the width at 100.
std::optional<int> RankPressValue(int x, int width) {
    if (width <= 0)
        return std::nullopt;
    const long double ratio =
        static_cast<long double>(x) / static_cast<long double>(width) * 100.0L;
    const long double value = std::nearbyint(ratio);
    if (value >= 97)
        return 100;
    if (value <= 3)
        return 0;
    return static_cast<int>(value);
}

TPartSpan PartSpan(TPanelPart part) {
    switch (part) {
    case TPanelPart::ProgressBar:
        return {ProgressBarLeft, RankBarWidth};
    case TPanelPart::PriorityBar:
        return {PriorityBarLeft, RankBarWidth};
    case TPanelPart::EditGlyph:
        return {FirstGlyphLeft, GlyphWidth};
    case TPanelPart::DeleteGlyph:
        return {FirstGlyphLeft + GlyphStep, GlyphWidth};
    case TPanelPart::ExpandFoldGlyph:
        return {FirstGlyphLeft + 2 * GlyphStep, GlyphWidth};
    case TPanelPart::HighlightGlyph:
        return {FirstGlyphLeft + 3 * GlyphStep, GlyphWidth};
    case TPanelPart::None:
        break;
    }
    return {};
}

TPanelPart PanelPartAt(int x, TPos y, TPos barTop) {
    if (y < barTop || y >= barTop + RankBarHeight)
        return TPanelPart::None;
    for (TPanelPart part :
         {TPanelPart::ProgressBar, TPanelPart::PriorityBar, TPanelPart::EditGlyph,
          TPanelPart::DeleteGlyph, TPanelPart::ExpandFoldGlyph, TPanelPart::HighlightGlyph}) {
        const TPartSpan span = PartSpan(part);
        if (x >= span.Left && x < span.Left + span.Width)
            return part;
    }
    return TPanelPart::None;
}

// For a title 20 high, spacing 2 and three lines of 15, the bar row starts at 24, the first line
// at 34, and the height is 34 + 45 + 4 = 83; folded it is 24 + 6 = 30. BottomLowerBound adds up
// the same formula from its sums, so a change here must be made there too.
TPanelBox PanelBox(int titleHeight, int lineSpacing, int lineHeight, int lineCount, bool expanded) {
    const TPos spacing = lineSpacing;
    TPanelBox box;
    box.BarTop = titleHeight + 2 * spacing;
    box.FirstLineTop = box.BarTop + RankBarHeight + 2 * spacing;
    box.LineStep = lineHeight + spacing;
    if (expanded && lineCount > 0)
        box.Height = box.FirstLineTop + TPos(lineCount) * lineHeight + (lineCount - 1) * spacing;
    else
        box.Height = box.BarTop + RankBarHeight;
    return box;
}

// --- TItemsLayout ---------------------------------------------------------

namespace {
constexpr int ScrollStep = 10;
constexpr std::size_t InitialSlots = 20;
} // namespace

TItemsLayout::TItemsLayout(ITextMeasure& measure) : FMeasure(measure) {
    FPanels.reserve(InitialSlots);
}

int TItemsLayout::TitleLineHeight() const {
    if (FTitleLineHeight < 0)
        FTitleLineHeight = std::max(0, FMeasure.TitleLineHeight());
    return FTitleLineHeight;
}

int TItemsLayout::LineHeight() const {
    if (FLineHeight < 0)
        FLineHeight = std::max(0, FMeasure.LineHeight());
    return FLineHeight;
}

TStackedPanel* TItemsLayout::Panel(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return FPanels[static_cast<std::size_t>(index)].get();
}

int TItemsLayout::IndexOf(const TStackedPanel* panel) const {
    for (std::size_t i = 0; i < FPanels.size(); ++i)
        if (FPanels[i].get() == panel)
            return static_cast<int>(i);
    return -1;
}

// The reference p stays good after the move, because only the pointer changes hands and the panel
// keeps its address. The title starts as unmeasured, with stamp 0 and one more in FUnknownTitles;
// these two must change together.
int TItemsLayout::Insert(int index, std::unique_ptr<TStackedPanel> panel, bool expanded) {
    index = std::clamp(index, 0, Count());
    TStackedPanel& p = *panel;
    p.FExpanded = expanded;
    p.FTitleGeneration = 0;
    FPanels.insert(FPanels.begin() + index, std::move(panel));
    ++FUnknownTitles;
    CountIn(p, +1);
    if (index == 0) {
        FTop = 0;
        p.FOffset = 0;
    }
    InvalidateFrom(index);
    return index;
}

void TItemsLayout::Delete(int index) {
    TStackedPanel* p = Panel(index);
    if (!p)
        return;
    // The sums must lose the panel's share before erase destroys it. A measured title sits in
    // FKnownTitleSum, an unmeasured one in FUnknownTitles, never in both.
    CountIn(*p, -1);
    if (TitleKnown(*p))
        FKnownTitleSum -= p->FTitleHeight;
    else
        --FUnknownTitles;
    FPanels.erase(FPanels.begin() + index);
    if (FPanels.empty()) {
        Clear();
        return;
    }
    // The scroll position is the first panel's top, so it stays where it was.
    if (index == 0)
        FPanels.front()->FOffset = 0;
    InvalidateFrom(index);
}

void TItemsLayout::Clear() {
    std::vector<std::unique_ptr<TStackedPanel>>().swap(FPanels);
    FPanels.reserve(InitialSlots);
    FTop = 0;
    FValid = 0;
    FKnownTitleSum = 0;
    FUnknownTitles = 0;
    FExpandedWithLines = 0;
    FShownLines = 0;
}

void TItemsLayout::SetTitle(int index, std::string_view title) {
    TStackedPanel* p = Panel(index);
    if (!p)
        return;
    std::string shown = ShownTitle(title);
    if (p->FTitle == shown)
        return;
    ForgetTitle(*p);
    p->FTitle = std::move(shown);
    InvalidateFrom(index + 1);
}

void TItemsLayout::SetLineCount(int index, int count) {
    TStackedPanel* p = Panel(index);
    count = std::max(count, 0);
    if (!p || p->FLineCount == count)
        return;
    // CountIn reads the panel's current fields, so the old share has to go out before the count
    // changes and the new one in after it.
    CountIn(*p, -1);
    p->FLineCount = count;
    CountIn(*p, +1);
    InvalidateFrom(index + 1);
}

void TItemsLayout::SetExpanded(int index, bool expanded) {
    TStackedPanel* p = Panel(index);
    if (!p)
        return;
    if (p->FExpanded != expanded) {
        CountIn(*p, -1);
        p->FExpanded = expanded;
        CountIn(*p, +1);
        InvalidateFrom(index + 1);
    }
    CloseBottomGap();
}

void TItemsLayout::SetItemSpacing(int spacing) {
    if (spacing == FItemSpacing)
        return;
    FItemSpacing = spacing;
    InvalidateFrom(1);
}

void TItemsLayout::SetLineSpacing(int spacing) {
    if (spacing == FLineSpacing)
        return;
    FLineSpacing = spacing;
    InvalidateFrom(1);
}

void TItemsLayout::TitleFontChanged() {
    FTitleLineHeight = -1;
    ForgetAllTitles();
    InvalidateFrom(1);
}

void TItemsLayout::LinesFontChanged() {
    FLineHeight = -1;
    InvalidateFrom(1);
}

void TItemsLayout::SetSize(int width, int height) {
    if (width != FWidth) {
        FWidth = width;
        ForgetAllTitles();
        InvalidateFrom(1);
    }
    FHeight = height;
    CloseBottomGap();
}

bool TItemsLayout::Scroll(bool up) {
    if (FPanels.empty())
        return false;
    // The limits are tested before the step, so the last step may overshoot.
    if (up ? FTop >= 0 : !BottomBelow(FHeight))
        return false;
    FTop += up ? ScrollStep : -ScrollStep;
    return true;
}

// A view of 200 over content of 800 gives a thumb of 200 * 200 / 800 = 50; with scrollTop = -300
// its top is 300 * 150 / 600 = 75. The clamp keeps the thumb inside the view while the column is
// overshot.
TThumb IndicatorThumb(TPos scrollTop, TPos contentHeight, int viewHeight) {
    if (viewHeight <= 0 || contentHeight <= viewHeight)
        return {};
    const int height = std::min(
        viewHeight,
        std::max<int>(MinThumb, static_cast<int>(TPos(viewHeight) * viewHeight / contentHeight)));
    const TPos range = contentHeight - viewHeight;
    const TPos offset = std::clamp<TPos>(-scrollTop, 0, range);
    return {static_cast<int>(offset * (viewHeight - height) / range), height};
}

// The inverse of IndicatorThumb: thumbTop 75 in the same example gives -(75 * 600 / 150) = -300.
// The thumb's height does not depend on the scroll position, so 0 will do for it. A thumb that
// fills the view has no travel, and returning early avoids dividing by 0.
TPos ScrollTopForThumb(int thumbTop, TPos contentHeight, int viewHeight) {
    const TThumb thumb = IndicatorThumb(0, contentHeight, viewHeight);
    const int travel = viewHeight - thumb.Height;
    if (thumb.Height == 0 || travel <= 0)
        return 0;
    const TPos range = contentHeight - viewHeight;
    return -(std::clamp(thumbTop, 0, travel) * range / travel);
}

bool TItemsLayout::ScrollBy(TPos pixels) {
    if (FPanels.empty() || pixels == 0)
        return false;
    const TPos before = FTop;
    if (pixels > 0) {
        // The outer max leaves a column that Scroll has overshot, say to FTop = 7, where it is,
        // instead of pulling it back against the direction asked for.
        FTop = std::max(FTop, std::min(TPos(0), FTop + pixels));
    } else if (BottomBelow(FHeight)) {
        FTop += pixels;
        CloseBottomGap();
    }
    return FTop != before;
}

// A gap exists only when the content ends above FHeight, hence the - 1: an end exactly at FHeight
// returns early. With FHeight = 300, FTop = -50 and the end at 280, the gap of 20 brings FTop to
// -30; with FTop = -10 it stops at 0, as content shorter than the view rests at the top.
void TItemsLayout::CloseBottomGap() {
    if (FPanels.empty() || FTop >= 0 || BottomBelow(TPos(FHeight) - 1))
        return;
    // BottomBelow measured every title, so the bound is the exact end.
    const TPos gap = FHeight - BottomLowerBound();
    FTop += std::min(gap, -FTop);
}

bool TItemsLayout::ScrollInto(int index) {
    if (index < 0 || index >= Count())
        return false;
    // In a view of 100, a panel from 90 to 130 shifts by -30. One from 10 to 150 would shift by
    // -50 and put its top at -40, so it shifts by -10 and starts at 0.
    const TPos top = Top(index);
    const TPos bottom = top + Box(index).Height;
    TPos shift = 0;
    if (bottom > FHeight)
        shift = FHeight - bottom;
    if (top + shift < 0)
        shift = -top;
    // The first panel's top never goes below the column's top.
    shift = std::min(shift, -FTop);
    if (shift == 0)
        return false;
    FTop += shift;
    return true;
}

void TItemsLayout::SetScrollTop(TPos top) {
    FTop = std::min<TPos>(top, 0);
    CloseBottomGap();
}

TPos TItemsLayout::Top(int index) {
    if (index < 0 || index >= Count())
        return FTop;
    while (FValid <= index)
        ExtendOffsets();
    return FTop + FPanels[static_cast<std::size_t>(index)]->FOffset;
}

int TItemsLayout::TitleHeight(int index) {
    TStackedPanel* p = Panel(index);
    return p ? MeasuredTitleHeight(*p) : 0;
}

TPanelBox TItemsLayout::Box(int index) {
    TStackedPanel* p = Panel(index);
    if (!p)
        return {};
    return PanelBox(MeasuredTitleHeight(*p), FLineSpacing, LineHeight(), p->FLineCount,
                    p->FExpanded);
}

TPos TItemsLayout::ContentBottom() {
    for (auto& p : FPanels)
        MeasuredTitleHeight(*p);
    return BottomLowerBound();
}

std::vector<int> TItemsLayout::PanelsIn(TPos y0, TPos y1) {
    std::vector<int> result;
    const int count = Count();
    if (!Ordered()) {
        for (int i = 0; i < count; ++i)
            if (Top(i) < y1 && Bottom(i) > y0)
                result.push_back(i);
        return result;
    }
    // The panel found may end at or above y0 when y0 lies in the spacing below it; the band then
    // starts with the next one. A negative index means that the first panel starts below y0.
    int i = LastTopAtOrAbove(y0);
    if (i < 0)
        i = 0;
    else if (Bottom(i) <= y0)
        ++i;
    for (; i < count && Top(i) < y1; ++i)
        result.push_back(i);
    return result;
}

int TItemsLayout::IndexAt(TPos y) {
    if (!Ordered()) {
        // Panels may overlap here, and the later one is painted on top, so the search runs from
        // the end.
        for (int i = Count() - 1; i >= 0; --i)
            if (Top(i) <= y && y < Bottom(i))
                return i;
        return -1;
    }
    const int i = LastTopAtOrAbove(y);
    return i >= 0 && y < Bottom(i) ? i : -1;
}

int TItemsLayout::MeasuredTitleHeight(TStackedPanel& panel) {
    if (!TitleKnown(panel)) {
        // Never below one line: the lower bound of the content's end relies on it.
        panel.FTitleHeight =
            std::max(FMeasure.TitleHeight(panel.FTitle, FWidth), TitleLineHeight());
        panel.FTitleGeneration = FGeneration;
        FKnownTitleSum += panel.FTitleHeight;
        --FUnknownTitles;
    }
    return panel.FTitleHeight;
}

void TItemsLayout::ForgetTitle(TStackedPanel& panel) {
    if (!TitleKnown(panel))
        return;
    FKnownTitleSum -= panel.FTitleHeight;
    ++FUnknownTitles;
    panel.FTitleGeneration = 0;
}

// Raising the generation makes every stamp stale without visiting the panels. 0 is kept for never
// measured, so the count restarts at 1.
void TItemsLayout::ForgetAllTitles() {
    if (++FGeneration == 0) { // wrapped: stale stamps could look current again
        for (auto& p : FPanels)
            p->FTitleGeneration = 0;
        FGeneration = 1;
    }
    FKnownTitleSum = 0;
    FUnknownTitles = Count();
}

TPos TItemsLayout::PanelHeight(TStackedPanel& panel) {
    return PanelBox(MeasuredTitleHeight(panel), FLineSpacing, LineHeight(), panel.FLineCount,
                    panel.FExpanded)
        .Height;
}

void TItemsLayout::CountIn(const TStackedPanel& panel, int sign) {
    if (panel.FExpanded && panel.FLineCount > 0) {
        FExpandedWithLines += sign;
        FShownLines += TPos(sign) * panel.FLineCount;
    }
}

// The heights of all panels added up from the running sums, an unmeasured
// title counted as one line: exact once every title is measured, otherwise
// never above the real end.
TPos TItemsLayout::BottomLowerBound() const {
    const TPos count = Count();
    if (count == 0)
        return FTop;
    const TPos spacing = FLineSpacing;
    // Each panel has its title, two spacings and the bar row; an expanded one with lines adds one
    // spacing, plus a line height and a spacing per line. For the example at PanelBox: 10 + 2 + 3
    // * 17 + 20 = 83.
    const TPos heights = count * (2 * spacing + RankBarHeight) + FExpandedWithLines * spacing +
                         FShownLines * (LineHeight() + spacing) + FKnownTitleSum +
                         TPos(FUnknownTitles) * TitleLineHeight();
    return FTop + heights + (count - 1) * FItemSpacing;
}

// Whether the last panel's bottom edge lies below `limit`. Measures unmeasured
// titles only while the lower bound cannot tell; once it returns false every
// title is measured.
bool TItemsLayout::BottomBelow(TPos limit) {
    if (BottomLowerBound() > limit)
        return true;
    for (std::size_t i = 0; FUnknownTitles > 0 && i < FPanels.size(); ++i) {
        if (TitleKnown(*FPanels[i]))
            continue;
        MeasuredTitleHeight(*FPanels[i]);
        if (BottomLowerBound() > limit)
            return true;
    }
    return false;
}

void TItemsLayout::InvalidateFrom(int index) {
    // The first panel's offset is 0 by definition and never needs computing.
    FValid = std::min({FValid, std::max(index, 1), Count()});
    // The first panel inserted into an empty column finds FValid at 0, and ExtendOffsets needs one
    // valid offset to build on.
    if (FValid == 0 && !FPanels.empty())
        FValid = 1;
}

void TItemsLayout::ExtendOffsets() {
    TStackedPanel& previous = *FPanels[static_cast<std::size_t>(FValid - 1)];
    FPanels[static_cast<std::size_t>(FValid)]->FOffset =
        previous.FOffset + PanelHeight(previous) + FItemSpacing;
    ++FValid;
}

// With no negative spacing every panel is at least a bar row high and starts
// below the previous one's end, so tops rise with the index and a binary search
// finds the panel at a point. Other spacings take the linear path.
bool TItemsLayout::Ordered() const {
    return FItemSpacing >= 0 && FLineSpacing >= 0;
}

int TItemsLayout::LastTopAtOrAbove(TPos y) {
    if (FPanels.empty() || FTop > y)
        return -1;
    const int count = Count();
    // Offsets are extended until a top beyond y is known or all are, so the search below cannot
    // miss a later panel.
    while (FValid < count && FTop + FPanels[static_cast<std::size_t>(FValid - 1)]->FOffset <= y)
        ExtendOffsets();
    int lo = 0;
    int hi = FValid - 1;
    while (lo < hi) {
        // Rounding up is needed because lo = mid may keep lo: with lo = 3 and hi = 4, rounding
        // down would give mid = 3 for ever. The top at lo is at or above y throughout.
        const int mid = lo + (hi - lo + 1) / 2;
        if (FTop + FPanels[static_cast<std::size_t>(mid)]->FOffset <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
