/*
 * Checks the stacking, scrolling and hit testing of a column of panels against pixel positions
 * worked out by hand, with text heights from a fake measure instead of a real font. The free
 * functions for bars, the box of a panel and the scroll thumb are tested alone; the fixture then
 * adds panels to a layout in a column of 200 by 200 pixels and looks at their places. The scroll
 * position is the top of the first panel, so it goes below zero as the content moves up. Finally
 * random edits go to the layout and to a simple model side by side, and the two must agree after
 * each step.
 */
#include "model/ItemsLayout.h"
#include "model/ListTexts.h"

#include "tests/support/FakeTextMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

// --- Rank bar rules -------------------------------------------------------

TEST(RankFillWidth, IsTheShareOfTheWidthWithHalvesToEven) {
    struct Case {
        int width, value, fill;
    };
    // The fill is width * value / 100, and a half goes to the even neighbour: 50 * 5 / 100 = 2.5
    // gives 2, but 3.5 gives 4. Values outside 0 to 100 are not cut off here, so 150 fills 75 of
    // 50 pixels.
    for (const Case& c : std::vector<Case>{{50, 5, 2}, // 2.5
                                           {50, 7, 4}, // 3.5
                                           {50, 1, 0}, // 0.5
                                           {50, 3, 2}, // 1.5
                                           {50, 100, 50},
                                           {50, 0, 0},
                                           {50, 50, 25},
                                           {80, 50, 40},
                                           {50, 150, 75},
                                           {50, -10, -5}})
        EXPECT_EQ(RankFillWidth(c.width, c.value), c.fill) << c.width << " " << c.value;
}

TEST(RankPressValue, SnapsToTheEndsAndRoundsHalvesToEven) {
    struct Case {
        int x, width, value;
    };
    // The share x * 100 / width is rounded first and snapped afterwards: results under 4 become 0
    // and those over 96 become 100. The order shows at a width of 200, where x = 7 gives 3.5, is
    // rounded to 4 and so escapes the snap. Presses beyond either end count as that end.
    for (const Case& c : std::vector<Case>{{0, 50, 0},
                                           {1, 50, 0},
                                           {2, 50, 4},
                                           {25, 50, 50},
                                           {48, 50, 96},
                                           {49, 50, 100},
                                           {3, 100, 0},
                                           {4, 100, 4},
                                           {96, 100, 96},
                                           {97, 100, 100},
                                           {1, 8, 12},  // 12.5
                                           {3, 8, 38},  // 37.5
                                           {5, 200, 0}, // 2.5 -> 2 -> 0
                                           {7, 200, 4}, // 3.5 -> 4
                                           {80, 50, 100},
                                           {-5, 50, 0}})
        EXPECT_EQ(RankPressValue(c.x, c.width), c.value) << c.x << " of " << c.width;
    // A bar without width has no share to work out, so there is no value at all instead of a
    // division by zero.
    EXPECT_EQ(RankPressValue(0, 0), std::nullopt);
}

// --- One panel ------------------------------------------------------------

TEST(PanelBox, TitleBarRowAndFieldLines) {
    // Line spacing 3, a 16-pixel title, two 13-pixel field lines.
    const TPanelBox expanded = PanelBox(16, 3, 13, 2, true);
    // The title is followed by twice the line spacing: 16 + 2 * 3 = 22.
    EXPECT_EQ(expanded.BarTop, 22);
    // The bar row is 6 high and has the double spacing below it as well: 22 + 6 + 6 = 34. Between
    // field lines the spacing is single, so the next one starts at 34 + 13 + 3 = 50.
    EXPECT_EQ(expanded.LineTop(0), 34);
    EXPECT_EQ(expanded.LineTop(1), 50);
    EXPECT_EQ(expanded.Height, 63);
    // A folded panel ends right under the bar row, 22 + 6 = 28, without the spacing that would
    // lead to the lines. An expanded panel that has no lines comes out the same.
    EXPECT_EQ(PanelBox(16, 3, 13, 2, false).Height, 28);
    EXPECT_EQ(PanelBox(16, 3, 13, 0, true).Height, 28);
    // The lines keep their places while folded.
    EXPECT_EQ(PanelBox(16, 3, 13, 2, false).LineTop(1), 50);
}

TEST(PanelPartAt, BarsAndGlyphsAtTheirFixedPlaces) {
    struct Case {
        int x;
        TPos y;
        TPanelPart part;
    };
    const TPos bar = 22;
    // Ranges include their first pixel and exclude their end. The bars cover 0 to 49 and 58 to
    // 107; the glyphs are 8 wide and start every 12 pixels from 124, which leaves dead gaps of 4
    // between them. In height only the 6 pixels from the bar's top count, here 22 to 27.
    for (const Case& c : std::vector<Case>{{0, 22, TPanelPart::ProgressBar},
                                           {49, 27, TPanelPart::ProgressBar},
                                           {50, 22, TPanelPart::None},
                                           {57, 22, TPanelPart::None},
                                           {58, 22, TPanelPart::PriorityBar},
                                           {107, 22, TPanelPart::PriorityBar},
                                           {108, 22, TPanelPart::None},
                                           {123, 22, TPanelPart::None},
                                           {124, 22, TPanelPart::EditGlyph},
                                           {131, 22, TPanelPart::EditGlyph},
                                           {132, 22, TPanelPart::None},
                                           {136, 22, TPanelPart::DeleteGlyph},
                                           {148, 22, TPanelPart::ExpandFoldGlyph},
                                           {160, 22, TPanelPart::HighlightGlyph},
                                           {167, 27, TPanelPart::HighlightGlyph},
                                           {168, 22, TPanelPart::None},
                                           {10, 21, TPanelPart::None},
                                           {10, 28, TPanelPart::None}})
        EXPECT_EQ(PanelPartAt(c.x, c.y, bar), c.part) << c.x << "," << c.y;
}

// --- The column's layout --------------------------------------------------

class ItemsLayoutTest : public ::testing::Test {
protected:
    ItemsLayoutTest() { Layout.SetSize(200, 200); }

    // A panel whose title is `height` pixels high (line spacing 0 makes the
    // panel 6 pixels taller: the bar row).
    int AddTall(int height, int lines = 0, bool expanded = true) {
        // The fake finds a fixed height by the title's text, so the height is made part of the
        // title. Panels of equal height may share one entry.
        const std::string title = "h" + std::to_string(height);
        Measure.Heights[title] = height;
        return Add(title, lines, expanded);
    }
    // The default position lies far beyond the end, which Insert turns into an append. The index
    // it returns is the real one, and the calls after it have to use that instead of the position
    // asked for.
    int Add(const std::string& title, int lines = 0, bool expanded = true, int at = 1 << 30) {
        const int index = Layout.Insert(at, std::make_unique<TStackedPanel>(), expanded);
        Layout.SetTitle(index, title);
        Layout.SetLineCount(index, lines);
        return index;
    }
    void ScrollDown(int steps) {
        // Each step moves 10 pixels and has to succeed, so a test cannot go on from a shorter
        // scroll than it asked for unnoticed. In a helper, ASSERT leaves only the helper and not
        // the calling test.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Layout.Scroll(false));
    }

    // Declared before Layout, which is constructed with it and goes on asking it for heights.
    // Members are built in this order and destroyed in reverse, so the measure outlives the
    // layout.
    TFakeTextMeasure Measure;
    TItemsLayout Layout{Measure};
};

TEST_F(ItemsLayoutTest, StacksPanelsWithTheItemSpacing) {
    Layout.SetItemSpacing(8);
    AddTall(34);
    AddTall(54);
    AddTall(24); // panels 40, 60 and 30 high
    EXPECT_EQ(Layout.Top(0), 0);
    // The spacing lies only between panels: 40 + 8 = 48, then 48 + 60 + 8 = 116, and the content
    // ends at 116 + 30 = 146 with nothing added after the last panel.
    EXPECT_EQ(Layout.Top(1), 48);
    EXPECT_EQ(Layout.Top(2), 116);
    EXPECT_EQ(Layout.ContentBottom(), 146);

    Layout.SetItemSpacing(2);
    EXPECT_EQ(Layout.Top(2), 104);
}

TEST_F(ItemsLayoutTest, ScrollStopsAtBothEndsAndTestsBeforeTheStep) {
    EXPECT_FALSE(Layout.Scroll(false)) << "no panels";
    AddTall(150);
    EXPECT_FALSE(Layout.Scroll(true)) << "already at the top";
    EXPECT_FALSE(Layout.Scroll(false)) << "content fits";

    AddTall(43); // the content now ends at 156 + 49 = 205 in a column 200 high
    ASSERT_EQ(Layout.ContentBottom(), 205);
    // Only 5 pixels are out of view, but a step is always the full 10. The limit is tested before
    // the step and not after it, so the content may end above the column's bottom.
    EXPECT_TRUE(Layout.Scroll(false));
    EXPECT_EQ(Layout.ScrollTop(), -10);
    EXPECT_EQ(Layout.ContentBottom(), 195);
    EXPECT_FALSE(Layout.Scroll(false));
    EXPECT_EQ(Layout.ScrollTop(), -10);

    // Closing the 5-pixel gap leaves the first panel at -5; the next step up
    // overshoots the top by 5.
    Layout.CloseBottomGap();
    EXPECT_EQ(Layout.ScrollTop(), -5);
    EXPECT_TRUE(Layout.Scroll(true));
    EXPECT_EQ(Layout.ScrollTop(), 5);
    // The overshoot moves the whole stack: 5 + 156 = 161. The next step up is refused because the
    // first panel is no longer above the top.
    EXPECT_EQ(Layout.Top(1), 161);
    EXPECT_FALSE(Layout.Scroll(true));
}

TEST_F(ItemsLayoutTest, ScrollByMovesAnyDistanceAndStopsExactlyAtBothEnds) {
    EXPECT_FALSE(Layout.ScrollBy(-50)) << "no panels";
    AddTall(150);
    AddTall(144); // ends at 156 + 150 = 306 in a column 200 high: 106 to go
    const struct {
        int pixels;
        bool moved;
        int top;
    } steps[] = {
        {40, false, 0},     // already at the top
        {-48, true, -48},   // a wheel notch
        {-48, true, -96},   //
        {-48, true, -106},  // the last panel's bottom meets the column's
        {-1, false, -106},  // at the end
        {30, true, -76},    //
        {500, true, 0},     // never past the top
        {-5000, true, -106} // nor past the end
    };
    // The steps build on each other. ScrollBy cuts the distance at the limit, unlike Scroll: from
    // -96 another -48 would give -144, but it stops at 200 - 306 = -106. It reports false only
    // when nothing moved.
    for (const auto& step : steps) {
        EXPECT_EQ(Layout.ScrollBy(step.pixels), step.moved) << step.pixels;
        EXPECT_EQ(Layout.ScrollTop(), step.top) << step.pixels;
    }
    EXPECT_EQ(Layout.ContentBottom(), 200);
}

TEST(PositionIndicator, TheThumbIsTheViewsShareAndPlaceOfTheContent) {
    const struct {
        TPos top, content;
        int view, thumbTop, thumbHeight;
    } cases[] = {
        {0, 150, 200, 0, 0},           // all in view: none
        {0, 200, 200, 0, 0},           //
        {0, 400, 200, 0, 100},         // half in view
        {-200, 400, 200, 100, 100},    // at the end
        {-100, 400, 200, 50, 100},     //
        {-5000, 400, 200, 100, 100},   // past the end: held at it
        {0, 1500000, 400, 0, MinThumb} // 20,000 items: never thinner than a grip
    };
    // The thumb's height is view * view / content, so 200 * 200 / 400 = 100. Its top is the same
    // share of the free track as the scroll is of the hidden content: scrolled by 100 of 200, it
    // stands at 50 of 100.
    for (const auto& c : cases) {
        const TThumb thumb = IndicatorThumb(c.top, c.content, c.view);
        EXPECT_EQ(thumb.Top, c.thumbTop) << c.top << " " << c.content;
        EXPECT_EQ(thumb.Height, c.thumbHeight) << c.top << " " << c.content;
    }
    // Dragging the thumb is the way back.
    EXPECT_EQ(ScrollTopForThumb(50, 400, 200), -100);
    EXPECT_EQ(ScrollTopForThumb(-20, 400, 200), 0);
    EXPECT_EQ(ScrollTopForThumb(400, 1500000, 400), -(1500000 - 400));
    EXPECT_EQ(ScrollTopForThumb(10, 150, 200), 0);
}

TEST_F(ItemsLayoutTest, AGrowingColumnFollowsTheContentButNeverPastTheTop) {
    Layout.SetSize(200, 170);
    AddTall(100);
    AddTall(104); // ends at 106 + 110 = 216
    ScrollDown(3);
    ASSERT_EQ(Layout.ScrollTop(), -30);
    ASSERT_EQ(Layout.ContentBottom(), 186);

    // The content ended at 186, so 196 - 186 = 10 pixels are free and the stack moves down by that
    // much.
    Layout.SetSize(200, 196); // a gap of 10, smaller than 30
    EXPECT_EQ(Layout.ScrollTop(), -20);
    Layout.SetSize(200, 400); // a gap of 204: only back to the top
    EXPECT_EQ(Layout.ScrollTop(), 0);
}

TEST_F(ItemsLayoutTest, GapClosingExampleOfTwentyPixels) {
    Layout.SetSize(200, 150);
    AddTall(94);
    AddTall(104); // ends at 210
    ScrollDown(3);
    ASSERT_EQ(Layout.ContentBottom(), 180);
    Layout.SetSize(200, 200);
    // Scrolled by 30, the content of 210 ends at 180. The taller column leaves 20 free, less than
    // the 30 available, so the position becomes -30 + 20 = -10.
    EXPECT_EQ(Layout.ScrollTop(), -10);
    EXPECT_EQ(Layout.ContentBottom(), 200);
}

TEST_F(ItemsLayoutTest, DeletingTheFirstPanelKeepsTheScrollPosition) {
    Layout.SetItemSpacing(8);
    for (int i = 0; i < 5; ++i)
        AddTall(94);
    ScrollDown(4);
    // The next panel takes over the place of the deleted one, so the scroll position stays as it
    // is and the rest moves up by 100 + 8.
    Layout.Delete(0);
    EXPECT_EQ(Layout.Count(), 4);
    EXPECT_EQ(Layout.ScrollTop(), -40);
    EXPECT_EQ(Layout.Top(0), -40);
    EXPECT_EQ(Layout.Top(1), 68);
    Layout.Delete(2);
    EXPECT_EQ(Layout.Top(2), 176);
}

TEST_F(ItemsLayoutTest, InsertingFirstUnscrollsAndInsertingBeyondTheEndAppends) {
    for (int i = 0; i < 4; ++i)
        AddTall(94);
    ScrollDown(2);
    // A new first panel has to be seen, so inserting at 0 brings the column back to the top. It is
    // 16 + 6 = 22 high, and the others follow from there.
    const int index = Add("new", 0, true, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Layout.ScrollTop(), 0);
    EXPECT_EQ(Layout.Top(0), 0);
    EXPECT_EQ(Layout.Top(1), 22);
    EXPECT_EQ(Layout.Top(2), 122);

    EXPECT_EQ(Add("last", 0, true, 99), 5);
    EXPECT_EQ(Layout.Panel(5)->Title(), "last");
    EXPECT_EQ(Layout.Top(5), 422);
}

TEST_F(ItemsLayoutTest, FoldingMovesLowerPanelsUpAndClosesTheGap) {
    Layout.SetLineSpacing(3);
    Layout.SetItemSpacing(8);
    Add("a", 3); // 16 + 12 + 6 + 3 * 13 + 2 * 3 = 79
    Add("b", 3);
    Add("c", 3);
    ASSERT_EQ(Layout.Top(1), 87);
    ASSERT_EQ(Layout.ContentBottom(), 253);
    ScrollDown(6); // -60, ends at 193
    Layout.SetExpanded(0, false);
    // The panel lost 79 - 28 = 51 pixels; the gap of 58 is closed by 58.
    EXPECT_EQ(Layout.ScrollTop(), -2);
    // -2 + 28 + 8 = 34: the folded height and the item spacing below the moved top.
    EXPECT_EQ(Layout.Top(1), 34);
    EXPECT_EQ(Layout.ContentBottom(), 200);

    Layout.SetExpanded(0, true);
    // Unfolding makes the content longer and leaves no gap, so the top stays at -2 and the next
    // panel starts at -2 + 79 + 8 = 85.
    EXPECT_EQ(Layout.Top(1), 85);
}

TEST_F(ItemsLayoutTest, TitlesRewrapAtANewWidth) {
    Add("aaaa bbbb cccc"); // 84 pixels
    Add("next");
    EXPECT_EQ(Layout.TitleHeight(0), 16);
    EXPECT_EQ(Layout.Top(1), 22);
    Layout.SetSize(50, 200);
    // The fake gives each character 6 pixels. "aaaa bbbb" would need 54 of the 50, so each word
    // gets its own line: 3 * 16 = 48.
    EXPECT_EQ(Layout.TitleHeight(0), 48);
    EXPECT_EQ(Layout.Top(1), 54);
    // A word wider than the panel keeps one line.
    Layout.SetTitle(0, "abcdefghijklmnop");
    EXPECT_EQ(Layout.TitleHeight(0), 16);
}

TEST_F(ItemsLayoutTest, FontChangesTakeTheNewMetrics) {
    Layout.SetLineSpacing(3);
    Add("a", 2);
    Add("b", 2);
    ASSERT_EQ(Layout.Top(1), 63);
    Measure.TitleLine = 20;
    Layout.TitleFontChanged();
    // One title lies above the second panel, so its top moves by 4. The field font then adds 2 for
    // each of the two lines above it, which gives 71. Both changes are announced by a call, since
    // the layout may hold on to heights it has measured.
    EXPECT_EQ(Layout.Top(1), 67);
    Measure.Line = 15;
    Layout.LinesFontChanged();
    EXPECT_EQ(Layout.Top(1), 71);
}

TEST_F(ItemsLayoutTest, PanelAtAPoint) {
    Layout.SetItemSpacing(8);
    AddTall(34);
    AddTall(54); // 0-40, 48-108
    EXPECT_EQ(Layout.IndexAt(0), 0);
    EXPECT_EQ(Layout.IndexAt(39), 0);
    EXPECT_EQ(Layout.IndexAt(40), -1);
    EXPECT_EQ(Layout.IndexAt(48), 1);
    EXPECT_EQ(Layout.IndexAt(107), 1);
    EXPECT_EQ(Layout.IndexAt(108), -1);
    EXPECT_EQ(Layout.IndexAt(-1), -1);
    // The range takes in its start but not its end, as the panels do: 39 still touches the first
    // panel and 48 the second. From 40 to 48 there is only the gap.
    EXPECT_EQ(Layout.PanelsIn(39, 49), (std::vector<int>{0, 1}));
    EXPECT_EQ(Layout.PanelsIn(40, 48), std::vector<int>{});
    EXPECT_EQ(Layout.PanelsIn(100, 300), std::vector<int>{1});
}

TEST_F(ItemsLayoutTest, NegativeSpacingOverlapsWithTheLaterPanelOnTop) {
    Layout.SetItemSpacing(-10);
    AddTall(16);
    AddTall(16);
    AddTall(16); // 22 high each: 0, 12, 24
    EXPECT_EQ(Layout.Top(2), 24);
    // Pixel 15 lies in the first panel (0 to 22) and in the second (12 to 34). The later one is
    // drawn on top, so it gets the hit, while PanelsIn still lists both in order.
    EXPECT_EQ(Layout.IndexAt(15), 1);
    EXPECT_EQ(Layout.IndexAt(5), 0);
    EXPECT_EQ(Layout.PanelsIn(13, 14), (std::vector<int>{0, 1}));
}

TEST_F(ItemsLayoutTest, MeasuresOnlyWhatTheViewAndTheLimitsNeed) {
    for (int i = 0; i < 10000; ++i)
        Add("item " + std::to_string(i));
    EXPECT_EQ(Measure.Measures, 0);
    const std::vector<int> visible = Layout.PanelsIn(0, 200);
    // Panels of 22 pixels fill 198 with nine, so a tenth reaches into the 200. The one extra
    // measurement allowed below leaves room for looking at the panel after the view.
    EXPECT_EQ(visible.size(), 10u);
    EXPECT_LE(Measure.Measures, 11);

    const int before = Measure.Measures;
    // Each panel is at least one title line high, and 10,000 of those are far more than the column
    // holds, so no title has to be measured to allow the step.
    EXPECT_TRUE(Layout.Scroll(false)); // the lower bound already decides
    Layout.SetTitle(5000, "changed");
    Layout.SetTitle(3, "item 3"); // unchanged text keeps its height
    Layout.SetExpanded(7, false);
    // After the step the view covers 10 to 210 of the content, still within the ten measured
    // panels that end at 220. The changed title is far below, and folding does not alter a title's
    // height.
    Layout.PanelsIn(0, 200);
    EXPECT_EQ(Measure.Measures, before);
}

TEST_F(ItemsLayoutTest, LimitsMeasureWhenTheLowerBoundCannotDecide) {
    // At one line each the three titles would end at 3 * 22 = 66; wrapped to
    // two lines they end at 3 * 38 = 114, below the column.
    Layout.SetSize(20, 100);
    for (int i = 0; i < 3; ++i)
        Add("ab cd");
    // The step is right only if the titles are really measured: 66 would fit into the 100, so a
    // guess of one line each would refuse it.
    EXPECT_TRUE(Layout.Scroll(false));
    EXPECT_EQ(Layout.ScrollTop(), -10);

    Layout.SetSize(200, 100); // one line each: the content fits, the gap closes
    // In one line each, the content ends at -10 + 66 = 56. The gap of 44 is larger than the 10
    // scrolled, so it closes only as far as the top.
    EXPECT_EQ(Layout.ScrollTop(), 0);
    EXPECT_FALSE(Layout.Scroll(false));
}

TEST_F(ItemsLayoutTest, ClearAndDeleteAllReturnToTheTop) {
    AddTall(300);
    ScrollDown(2);
    Layout.Delete(0);
    EXPECT_EQ(Layout.Count(), 0);
    // No panel is left to hold a position, so it goes back to 0. Otherwise the next panel added
    // would start out of view.
    EXPECT_EQ(Layout.ScrollTop(), 0);
    AddTall(300);
    ScrollDown(2);
    Layout.Clear();
    EXPECT_EQ(Layout.Count(), 0);
    EXPECT_EQ(Layout.ScrollTop(), 0);
    EXPECT_EQ(Layout.ContentBottom(), 0);
    AddTall(30);
    EXPECT_EQ(Layout.ContentBottom(), 36);
}

TEST_F(ItemsLayoutTest, OutOfRangeIndexesDoNothing) {
    Add("a");
    Layout.Delete(1);
    Layout.Delete(-1);
    Layout.SetTitle(4, "x");
    Layout.SetLineCount(-2, 3);
    Layout.SetExpanded(9, false);
    EXPECT_EQ(Layout.Count(), 1);
    EXPECT_EQ(Layout.Panel(1), nullptr);
    EXPECT_EQ(Layout.IndexOf(nullptr), -1);
    EXPECT_EQ(Layout.IndexOf(Layout.Panel(0)), 0);
    // The one panel still has its single title line and no fields, 16 + 6, so none of the calls
    // above reached it by a wrong index.
    EXPECT_EQ(Layout.ContentBottom(), 22);
}

// The rules computed the plain way, every panel measured and stacked on every
// question: the lazy layout must always agree with it.
class TReferenceColumn {
public:
    struct TPanel {
        std::string Title;
        int Lines = 0;
        bool Expanded = true;
    };

    TFakeTextMeasure Measure;
    std::vector<TPanel> Panels;
    // These have to match what a new TItemsLayout starts with, because the test passes on the size
    // at once but the spacings only when it changes them.
    int Width = 200, Height = 200, ItemSpacing = 0, LineSpacing = 0;
    TPos First = 0;

    TPos PanelHeight(const TPanel& p) {
        // An empty title still takes up one line, which the larger of the two heights ensures.
        const int title = std::max(Measure.TitleHeight(p.Title, Width), Measure.TitleLine);
        return PanelBox(title, LineSpacing, Measure.Line, p.Lines, p.Expanded).Height;
    }
    // Each panel's top and bottom.
    std::vector<std::pair<TPos, TPos>> Stack() {
        std::vector<std::pair<TPos, TPos>> stack;
        TPos top = First;
        for (const TPanel& p : Panels) {
            const TPos bottom = top + PanelHeight(p);
            stack.emplace_back(top, bottom);
            top = bottom + ItemSpacing;
        }
        return stack;
    }
    // Needs at least one panel, as back() of an empty list is undefined. Scroll and CloseGap
    // therefore test for an empty column first.
    TPos Bottom() { return Stack().back().second; }
    bool Scroll(bool up) {
        if (Panels.empty() || (up && First >= 0) || (!up && Bottom() <= Height))
            return false;
        First += up ? 10 : -10;
        return true;
    }
    void CloseGap() {
        if (Panels.empty() || First >= 0 || Bottom() >= Height)
            return;
        // Moves down by the free space, but never by more than was scrolled: with a height of 200,
        // a bottom of 180 and a top of -30 it is min(20, 30), which leads to -10.
        First += std::min(Height - Bottom(), -First);
    }
};

TEST(ItemsLayoutModel, AgreesWithThePlainRulesOverRandomEdits) {
    const std::vector<std::string> titles = {
        "a", "ab cd", "ab cd ef gh ij", "abcdefghijklmnop", "one two three four five six", ""};
    // The fixed seed repeats the same edits on each run, so a step number in a failure can be
    // found again. Taking the remainder in pick keeps the choice independent of the library, which
    // the standard distributions would not.
    std::mt19937 random(20240601);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    TReferenceColumn ref;
    TFakeTextMeasure measure;
    TItemsLayout layout(measure);
    layout.SetSize(ref.Width, ref.Height);

    for (int step = 0; step < 4000; ++step) {
        const int count = static_cast<int>(ref.Panels.size());
        const int index = count > 0 ? pick(count) : 0;
        // With fewer than three panels only insertions are drawn, so the other cases have a valid
        // index to work on.
        switch (pick(count < 3 ? 2 : 12)) {
        case 0:
        case 1: { // insert
            // Reaches from 0 to one place beyond the end, so the append of a position too large is
            // tried as well.
            const int at = pick(count + 2);
            TReferenceColumn::TPanel p{titles[pick(6)], pick(4), pick(3) != 0};
            const int used = layout.Insert(at, std::make_unique<TStackedPanel>(), p.Expanded);
            layout.SetTitle(used, p.Title);
            layout.SetLineCount(used, p.Lines);
            ref.Panels.insert(ref.Panels.begin() + used, p);
            ASSERT_EQ(used, std::min(at, count));
            if (used == 0)
                ref.First = 0;
            break;
        }
        case 2:
            // Deleting closes no gap, and neither do changes of title, lines or spacing. Only
            // folding and a new size do, so only those call CloseGap on the model.
            layout.Delete(index);
            ref.Panels.erase(ref.Panels.begin() + index);
            if (ref.Panels.empty())
                ref.First = 0;
            break;
        case 3:
            ref.Panels[index].Title = titles[pick(6)];
            layout.SetTitle(index, ref.Panels[index].Title);
            break;
        case 4:
            ref.Panels[index].Lines = pick(4);
            layout.SetLineCount(index, ref.Panels[index].Lines);
            break;
        case 5:
            ref.Panels[index].Expanded = !ref.Panels[index].Expanded;
            layout.SetExpanded(index, ref.Panels[index].Expanded);
            ref.CloseGap();
            break;
        case 6:
        case 7:
        case 8: {
            // Down is twice as likely as up, so the column is often scrolled when the other edits
            // come.
            const bool up = pick(3) == 0;
            ASSERT_EQ(layout.Scroll(up), ref.Scroll(up)) << "step " << step;
            break;
        }
        case 9:
            ref.Width = 20 + pick(200);
            ref.Height = 50 + pick(300);
            layout.SetSize(ref.Width, ref.Height);
            ref.CloseGap();
            break;
        case 10:
            ref.ItemSpacing = std::vector<int>{-5, 0, 3, 8}[pick(4)];
            layout.SetItemSpacing(ref.ItemSpacing);
            break;
        default:
            ref.LineSpacing = std::vector<int>{-2, 0, 3}[pick(3)];
            layout.SetLineSpacing(ref.LineSpacing);
            break;
        }
        ASSERT_EQ(layout.Count(), static_cast<int>(ref.Panels.size()));
        ASSERT_EQ(layout.ScrollTop(), ref.First) << "step " << step;
        // Look at everything only now and then, so that stale caches and
        // unmeasured titles live on between the edits.
        if (pick(4) == 0) {
            const auto stack = ref.Stack();
            const TPos y = pick(ref.Height);
            // The last match is kept, since a later panel lies over an earlier one when the
            // spacing is negative.
            int topmost = -1;
            for (int i = 0; i < layout.Count(); ++i) {
                const auto [top, bottom] = stack[static_cast<std::size_t>(i)];
                ASSERT_EQ(layout.Top(i), top) << "panel " << i << " at step " << step;
                ASSERT_EQ(layout.Bottom(i), bottom) << "panel " << i << " at step " << step;
                if (top <= y && y < bottom)
                    topmost = i;
            }
            if (!stack.empty()) {
                ASSERT_EQ(layout.ContentBottom(), stack.back().second) << "step " << step;
            }
            ASSERT_EQ(layout.IndexAt(y), topmost) << "y " << y << " at step " << step;
        }
    }
}

TEST_F(ItemsLayoutTest, AHugeTitleIsMeasuredAndDrawnOnlyAsFarAsItIsShown) {
    // Ten megabytes of words: the panel holds the shown part only.
    std::string huge;
    while (huge.size() < 10 * 1024 * 1024)
        huge += "word ";
    const int index = Add(huge);
    EXPECT_EQ(Layout.Panel(index)->Title(), ShownTitle(huge));
    // What is measured is what is shown.
    Measure.Heights[ShownTitle(huge)] = 77;
    EXPECT_EQ(Layout.TitleHeight(index), 77);
}
