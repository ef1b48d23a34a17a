// The list column: stacking, scrolling, the bottom gap, the panel operations
// and the six events, with metrics the test sets.

#include "widgets/Class_ItemsPanel.h"

#include "tests/support/FakeTextMeasure.h"

#include <QAccessible>
#include <QtTest>

#include <utility>

namespace {

using TLines = std::vector<std::string>;

// Runs a shown TItemsPanel, 218 by 200 pixels at the start, through layout, scrolling, mouse,
// keyboard, painting and accessibility, and compares the results with positions worked out by
// hand. Text heights come from the fake measure, so the expected coordinates are plain arithmetic.
// Every test starts with a new measure, an empty event list and a new column, then adds its
// panels. Tests that check events call BindEvents, after which the column's callbacks append
// TEvent records in the order they fire. Binding after the panels are added keeps the progress and
// priority events of the adding itself out of the list.
struct TEvent {
    std::string Name;
    int Index;
    int ID;
    // QCOMPARE on whole event vectors rests on this, so a wrong name, index, ID or order fails the
    // test.
    bool operator==(const TEvent& o) const {
        return Name == o.Name && Index == o.Index && ID == o.ID;
    }
};

// Not QRect::center(), which counts from the inclusive right edge: a width of 10 from 0 gives 5
// here and 4 there. For a rectangle that is not empty the point lies inside it.
QPoint Centre(const QRect& r) {
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

} // namespace

class TestItemsPanel : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function. The column gets the address of Measure, so what
    // a test changes there later, such as TitleLine, still reaches it.
    void init() {
        Measure = TFakeTextMeasure{};
        Events.clear();
        Column = std::make_unique<TItemsPanel>(nullptr, &Measure);
        Column->resize(218, 200);
        Column->show();
        // Mouse, focus and paint checks need a window that is really on screen, so a test does not
        // start before that.
        QVERIFY(QTest::qWaitForWindowExposed(Column.get()));
    }
    // Called after each test, also after a failed one, so no column or handler lives on into the
    // next test.
    void cleanup() { Column.reset(); }

    // A panel comes out 6 pixels higher than its title here, so 34 gives 40. With 8 between panels
    // the second top is 40 + 8 = 48 and the third 48 + 60 + 8 = 116.
    void stacksPanelsWithTheItemSpacing() {
        Column->SetItemSpacing(8);
        AddTall(1, 34);
        AddTall(2, 54);
        AddTall(3, 24); // panels 40, 60 and 30 high
        QCOMPARE(Column->ItemRect(0), QRect(0, 0, 218, 40));
        QCOMPARE(Column->ItemRect(1).top(), 48);
        QCOMPARE(Column->ItemRect(2).top(), 116);
        QCOMPARE(Column->Count(), 3);
        QCOMPARE(Column->ItemID(1), 2);
    }

    // Scroll returns whether the view moved; true goes towards the top, false towards the end. A
    // step is the full 10 even when less is hidden: from an end at 205 it goes to 195, not to 200,
    // and the next step is refused because the end is already in view.
    void scrollsInStepsOfTenUntilAnEnd() {
        AddTall(1, 150);
        QVERIFY(!Column->Scroll(true));
        QVERIFY(!Column->Scroll(false)); // the content fits
        AddTall(2, 43);                  // ends at 205 in a column 200 high
        QVERIFY(Column->Scroll(false));
        QCOMPARE(Column->ScrollTop(), -10);
        QCOMPARE(Column->ContentBottom(), 195);
        QVERIFY(!Column->Scroll(false));
        QVERIFY(Column->Scroll(true));
        QCOMPARE(Column->ScrollTop(), 0);
        QVERIFY(!Column->Scroll(true));
    }

    // Shown by scrolling or by the mouse at the right edge; the thumb drags
    // the view to either end.
    void thePositionIndicatorShowsWhereTheViewIsAndDrags() {
        for (int id = 0; id < 10; ++id)
            AddTall(id, 94); // 100 high each, 1000 in a column 200 high
        BindEvents();
        QVERIFY(!Column->IndicatorShown());
        // No button is held: 214 is within the right edge of the 218 wide column, and hovering
        // there is enough to show the indicator.
        QTest::mouseMove(Column.get(), QPoint(214, 100));
        QVERIFY(Column->IndicatorShown());
        // Exact once the titles are measured; until then an estimate.
        QCOMPARE(Column->ContentBottom(), 1000);
        const TThumb top = Column->Thumb();
        QCOMPARE(top.Top, 0);
        // The thumb takes the share of the column that the view takes of the content: 200 of 1000
        // is a fifth, so 40 pixels.
        QCOMPARE(top.Height, 200 * 200 / 1000);

        // Dragged by its middle to the bottom: the view ends with the content.
        QTest::mousePress(Column.get(), Qt::LeftButton, {}, QPoint(214, top.Height / 2));
        // Held at 20 from its top, the thumb would go to 400 - 20 = 380. It stops at 200 - 40 =
        // 160, which stands for a scroll position of -800.
        QTest::mouseMove(Column.get(), QPoint(214, 400));
        QCOMPARE(Column->ContentBottom(), 200);
        QCOMPARE(Column->Thumb().Top + Column->Thumb().Height, 200);
        QTest::mouseRelease(Column.get(), Qt::LeftButton, {}, QPoint(214, 400));
        // A press on the strip above the thumb jumps there.
        QTest::mousePress(Column.get(), Qt::LeftButton, {}, QPoint(214, 0));
        QTest::mouseRelease(Column.get(), Qt::LeftButton, {}, QPoint(214, 0));
        QCOMPARE(Column->ScrollTop(), 0);
        // The strip's presses reach no bar or glyph beneath it.
        QVERIFY(Events.empty());
    }

    // The panels are 100 and 110 high. Three steps put the end at 180, which leaves a gap of 20
    // once the column is 200 high, so the content comes down from -30 to -10. At 400 the content
    // is shorter than the column and the position stops at 0 instead of following the end down.
    void aTallerColumnClosesTheGapBelowTheContent() {
        Column->resize(218, 150);
        AddTall(1, 94);
        AddTall(2, 104); // ends at 210
        for (int i = 0; i < 3; ++i)
            QVERIFY(Column->Scroll(false));
        QCOMPARE(Column->ContentBottom(), 180);
        Column->resize(218, 200);
        QCOMPARE(Column->ScrollTop(), -10);
        Column->resize(218, 400);
        QCOMPARE(Column->ScrollTop(), 0);
    }

    void deletingTheFirstPanelKeepsTheScrollPosition() {
        for (int id = 1; id <= 4; ++id)
            AddTall(id, 94);
        for (int i = 0; i < 4; ++i)
            QVERIFY(Column->Scroll(false));
        // The panels below move up into the free place while the offset stays at -40, so ID 2 now
        // starts where ID 1 did.
        Column->Delete(0);
        QCOMPARE(Column->ScrollTop(), -40);
        QCOMPARE(Column->ItemRect(0).top(), -40);
        QCOMPARE(Column->ItemID(0), 2);
        // No gap closing on a delete: the end may now lie above the bottom.
        Column->Delete(2);
        // The higher index went first, so this one still names the panel meant. One panel of 100
        // is left at -40 and ends at 60.
        Column->Delete(1);
        QCOMPARE(Column->ScrollTop(), -40);
        QCOMPARE(Column->ContentBottom(), 60);
    }

    void insertingFirstScrollsBackToTheTop() {
        for (int id = 1; id <= 4; ++id)
            AddTall(id, 94);
        QVERIFY(Column->Scroll(false));
        QVERIFY(Column->Scroll(false));
        // Goes in at the top with the view 20 pixels down; without the reset to 0 the new panel
        // would be partly out of sight. Its title is one line of 16, so it is 22 high and the old
        // first panel starts at 22.
        Column->Insert(0, 9, "new", 0, 0, true, false, {});
        QCOMPARE(Column->ScrollTop(), 0);
        QCOMPARE(Column->ItemID(0), 9);
        QCOMPARE(Column->ItemRect(1).top(), 22);
        QCOMPARE(Column->ItemRect(2).top(), 122);

        // An index past the end appends: with five panels present, 50 becomes 5.
        Column->Insert(50, 10, "appended", 0, 0, true, false, {});
        QCOMPARE(Column->Count(), 6);
        QCOMPARE(Column->ItemID(5), 10);
    }

    // Both events fire once per new panel, progress first, with the index the panel has at that
    // moment. The second panel goes in at 0, so it too reports 0, although the first has moved to
    // 1 by then.
    void addingReportsBothBarsOfTheNewPanel() {
        BindEvents();
        Column->Add(5, "a", 10, 20, true, false, {});
        Column->Insert(0, 6, "b", 30, 40, true, false, {});
        QCOMPARE(
            Events,
            (std::vector<TEvent>{
                {"progress", 0, 5}, {"priority", 0, 5}, {"progress", 0, 6}, {"priority", 0, 6}}));
        QCOMPARE(Column->ItemProgress(1), 10);
        QCOMPARE(Column->ItemPriority(0), 40);
    }

    void eventsCarryThePanelsIndexAtTheTimeOfThePress() {
        for (int id = 10; id <= 12; ++id)
            Column->Add(id, "Title", 0, 0, false, false, {});
        BindEvents();
        // Leaves IDs 11 and 12 at indexes 0 and 1, so an index remembered from the time of adding
        // would show up as wrong in the events.
        Column->Delete(0);
        QTest::mousePress(Column.get(), Qt::LeftButton, {},
                          Centre(Column->PartRect(1, TPanelPart::EditGlyph)));
        QTest::mousePress(Column.get(), Qt::LeftButton, {},
                          Centre(Column->PartRect(0, TPanelPart::HighlightGlyph)));
        QTest::mousePress(Column.get(), Qt::LeftButton, {},
                          Centre(Column->PartRect(1, TPanelPart::ExpandFoldGlyph)));
        QTest::mousePress(Column.get(), Qt::LeftButton, {},
                          Centre(Column->PartRect(0, TPanelPart::DeleteGlyph)));
        // The delete event comes last but removes nothing by itself: the column only reports the
        // press, and the handler decides what to do.
        QCOMPARE(Events,
                 (std::vector<TEvent>{
                     {"edit", 1, 12}, {"highlight", 0, 11}, {"expand", 1, 12}, {"delete", 0, 11}}));
    }

    void pressesAwayFromBarsAndGlyphsDoNothing() {
        Column->SetLineSpacing(3);
        Column->SetItemSpacing(8);
        Column->Add(1, "Title", 0, 0, true, false, {"field"});
        Column->Add(2, "Title", 0, 0, true, false, {"field"});
        BindEvents();
        // QRect::bottom() is the last row inside the panel, so + 3 is the third row of the 8 pixel
        // gap. The panels are 47 high with one line each and end at 102, so the last point, at
        // 190, lies below them all.
        const int gap = Column->ItemRect(0).bottom() + 3;
        for (QPoint pos : {QPoint(10, 5), QPoint(53, 24), QPoint(120, 24), QPoint(170, 24),
                           QPoint(10, 40), QPoint(10, gap), QPoint(10, 190)})
            QTest::mousePress(Column.get(), Qt::LeftButton, {}, pos);
        QCOMPARE(Events.size(), 0u);
        QCOMPARE(Column->ItemProgress(0), 0);
    }

    void handlersMayChangeTheColumnDuringTheirEvent() {
        // What the window's delete command does: the panel goes inside its event.
        Column->OnDeleteClick = [](TItemsPanel* sender, int index, int) { sender->Delete(index); };
        Column->Add(1, "a", 0, 0, true, false, {});
        Column->Add(2, "b", 0, 0, true, false, {});
        // The right button works on the glyph as well. The handler deletes the panel whose press
        // is still being handled, so the column must not touch that panel after the call.
        QTest::mousePress(Column.get(), Qt::RightButton, {},
                          Centre(Column->PartRect(0, TPanelPart::DeleteGlyph)));
        QCOMPARE(Column->Count(), 1);
        QCOMPARE(Column->ItemID(0), 2);

        // Even while the panel is being filled.
        Column->OnProgressChange = [](TItemsPanel* sender, int index, int) {
            sender->Delete(index);
        };
        // The progress event of this Add deletes the new panel before its priority and lines are
        // set. The rest of the filling has to notice that, or it would write to a panel that is
        // gone or to its neighbour.
        Column->Add(3, "c", 0, 0, true, false, {"line"});
        QCOMPARE(Column->Count(), 1);
        QCOMPARE(Column->ItemID(0), 2);

        // A panel that moves while it is filled is still filled completely.
        bool inserted = false;
        Column->OnProgressChange = [&](TItemsPanel* sender, int, int) {
            // The flag is set before Insert runs, because Insert raises a progress event of its
            // own and would otherwise insert without end.
            if (!std::exchange(inserted, true))
                sender->Insert(0, 9, "first", 0, 0, true, false, {});
        };
        // Starts at index 1 and is pushed to 2 by the nested Insert. Priority and lines must then
        // go to the panel itself, not to the index noted at the start. The order afterwards is 9,
        // 2, 4.
        Column->Add(4, "d", 10, 20, true, false, {"line"});
        QCOMPARE(Column->Count(), 3);
        QCOMPARE(Column->ItemID(0), 9);
        QCOMPARE(Column->ItemID(2), 4);
        QCOMPARE(Column->ItemPriority(2), 20);
        QCOMPARE(Column->Panel(2)->Lines(), TLines{"line"});
    }

    void updateItemWithALongerTitleMovesLowerPanelsDown() {
        Column->Add(1, "short", 0, 0, false, false, {});
        Column->Add(2, "next", 0, 0, false, false, {});
        QCOMPARE(Column->ItemRect(1).top(), 22);
        BindEvents();
        // 41 characters: two lines in 218 pixels.
        Column->UpdateItem(0, "a much longer title that will surely wrap", 60, 70, true, {"x"});
        // The height grows from 16 + 6 = 22 to 2 * 16 + 6 = 38. The panel is folded, so the new
        // line "x" adds nothing.
        QCOMPARE(Column->ItemRect(1).top(), 38);
        QCOMPARE(Column->Panel(0)->Title(), "a much longer title that will surely wrap");
        QCOMPARE(Column->Panel(0)->Highlighted(), true);
        QCOMPARE(Column->Panel(0)->Lines(), TLines{"x"});
        QCOMPARE(Events, (std::vector<TEvent>{{"progress", 0, 1}, {"priority", 0, 1}}));
    }

    // An open panel is 79 high here, so the content is 3 * 79 + 2 * 8 = 253 and six steps bring
    // its end to 193. Folded, the first panel is 28 high and the content 28 + 8 + 79 + 8 + 79 =
    // 202. The offset can then be no more than -2, and the second panel starts at 28 + 8 - 2 = 34.
    void foldingMovesLowerPanelsUpAndClosesTheGap() {
        Column->SetLineSpacing(3);
        Column->SetItemSpacing(8);
        for (int id = 1; id <= 3; ++id)
            Column->Add(id, "Title", 0, 0, true, false, {"one", "two", "three"});
        for (int i = 0; i < 6; ++i)
            QVERIFY(Column->Scroll(false));
        QCOMPARE(Column->ContentBottom(), 193);
        Column->SetExpanded(0, false);
        QCOMPARE(Column->Panel(0)->Expanded(), false);
        QCOMPARE(Column->ScrollTop(), -2);
        QCOMPARE(Column->ItemRect(1).top(), 34);
        Column->SetExpanded(0, false); // unchanged: nothing moves
        QCOMPARE(Column->ItemRect(1).top(), 34);
    }

    void settersActOnlyOnAChange() {
        Column->SetLineSpacing(3);
        Column->Add(1, "Title", 0, 0, true, false, {"a", "b"});
        Column->Add(2, "Title", 0, 0, true, false, {});
        QCOMPARE(Column->ItemRect(1).top(), 63);
        Column->grab();
        // Taken after a paint, so the titles in view are already measured and a later increase can
        // only come from a needless new measurement.
        const int measured = Measure.Measures;

        TFontData title = Column->TitleFont();
        Column->SetTitleFont(title);
        Column->SetLinesFont(Column->LinesFont());
        Column->grab();
        QCOMPARE(Measure.Measures, measured);

        Measure.TitleLine = 20;
        // The changed Height makes this a different font, so the titles are measured again and the
        // new TitleLine counts: 4 pixels more, 63 to 67.
        title.Height = -16;
        Column->SetTitleFont(title);
        QCOMPARE(Column->ItemRect(1).top(), 67);
        // One pixel more spacing adds 5, since a panel with two lines holds five such spacings.
        Column->SetLineSpacing(4);
        QCOMPARE(Column->ItemRect(1).top(), 72);
        Column->SetHighlightColor(0x123456);
        QCOMPARE(Column->HighlightColor(), 0x123456u);
    }

    // Panels added with AddPending carry only a promised number of lines; LineSource delivers the
    // text when a panel is painted or its lines are requested. Each panel is 63 high, so four
    // reach into the 200 pixels and the limit of 10 leaves room.
    void pendingLinesAreAskedOnlyForPanelsInView() {
        Column->SetLineSpacing(3);
        std::vector<int> asked;
        Column->LineSource = [&asked](int index, int id, TLines& lines) {
            asked.push_back(id);
            lines = {"line of " + std::to_string(id) + " at " + std::to_string(index), "second"};
        };
        for (int id = 1; id <= 30; ++id)
            Column->AddPending(id, "Title", 0, 0, true, false, 2);
        // Two lines promised: the panels stand where eager ones would.
        QCOMPARE(Column->ItemRect(1).top(), 63);
        QVERIFY(asked.empty());
        Column->grab();
        QVERIFY(!asked.empty());
        QVERIFY(asked.size() < 10);
        QCOMPARE(asked.front(), 1);
        const size_t painted = asked.size();
        Column->grab(); // fetched once
        QCOMPARE(asked.size(), painted);
        // Panel 29 is far below the view, so this shows that PanelLines fetches without a paint.
        QCOMPARE(Column->PanelLines(29), (TLines{"line of 30 at 29", "second"}));
        QCOMPARE(asked.back(), 30);

        // Settings changed: fetched anew, and a source that gives fewer lines
        // than promised moves the panels below.
        Column->SetLinesPending(0, 2);
        Column->LineSource = [](int, int, TLines& lines) { lines = {"only"}; };
        Column->grab();
        QCOMPARE(Column->Panel(0)->Lines(), TLines{"only"});
        QCOMPARE(Column->ItemRect(1).top(), 63 - 13 - 3); // one line and its spacing less
        // Lines set directly are not asked for again.
        Column->SetLines(1, {"given"});
        // The source now answers "only" to everyone, so getting "given" back shows it was not
        // asked.
        QCOMPARE(Column->PanelLines(1), TLines{"given"});
    }

    void setHighlightedAndSetLinesChangeOnlyTheirPanel() {
        Column->Add(1, "a", 0, 0, true, false, {"x"});
        Column->Add(2, "b", 0, 0, true, false, {"y"});
        Column->SetHighlighted(1, true);
        QCOMPARE(Column->Panel(1)->Highlighted(), true);
        QCOMPARE(Column->Panel(0)->Highlighted(), false);
        Column->SetLines(0, {"x1", "x2"});
        QCOMPARE(Column->Panel(0)->Lines(), (TLines{"x1", "x2"}));
        QCOMPARE(Column->Panel(1)->Lines(), TLines{"y"});
        QCOMPARE(Column->IndexOf(Column->Panel(1)), 1);
        // No panel gives -1, which cannot be mistaken for a valid index.
        QCOMPARE(Column->IndexOf(nullptr), -1);
        Column->Clear();
        QCOMPARE(Column->Count(), 0);
        QCOMPARE(Column->ScrollTop(), 0);
    }

    // With three lines a panel is 61 high, so four are in view at a time.
    void paintsOnlyThePanelsInView() {
        for (int id = 0; id < 10000; ++id)
            Column->Add(id, "Item " + std::to_string(id), 50, 50, true, false,
                        {"Deadline: 01/02/2024", "Due in 3 days", "Category: Home"});
        // Adding must not measure, or filling a column with thousands of items would cost a
        // measurement each.
        QCOMPARE(Measure.Measures, 0);
        Column->grab();
        const int firstPaint = Measure.Measures;
        QVERIFY(firstPaint > 0 && firstPaint <= 5);
        for (int i = 0; i < 20; ++i)
            QVERIFY(Column->Scroll(false));
        Column->grab();
        // Twenty steps move the view by one column height, 200 pixels, so only a few panels are
        // new and the ones measured before are not measured again.
        QVERIFY(Measure.Measures <= firstPaint + 5);
    }

    void currentItemScrollsWholeIntoViewAndFollowsItsPanel() {
        for (int i = 0; i < 6; ++i)
            AddTall(i + 1, 54); // 60 high: three and a third fit
        QCOMPARE(Column->Current(), 0);
        Column->SetCurrent(4);
        // The panel covers 240 to 300 in the content, so the view moves just far enough, to -100,
        // for its last row to be 199.
        QCOMPARE(Column->ItemRect(4).bottom(), 199);
        Column->SetCurrent(1);
        // The panel starts at 60, above the view at -100, so the view goes back to -60 and no
        // further.
        QCOMPARE(Column->ItemRect(1).top(), 0);
        Column->SetCurrent(99); // clamped
        QCOMPARE(Column->Current(), 5);
        // The current item is a panel, not a place: one inserted above it raises the index from 5
        // to 6, and deleting one above lowers it again.
        Column->Insert(0, 7, "new", 0, 0, true, false, {});
        QCOMPARE(Column->Current(), 6);
        Column->Delete(6);
        QCOMPARE(Column->Current(), 5); // the last one, now above
        Column->Delete(2);
        QCOMPARE(Column->Current(), 4);
        // The order is now 7, 1, 3, 4, 5, so index 4 is still the panel that became current before
        // the last delete.
        QCOMPARE(Column->ItemID(Column->Current()), 5);
    }

    void keysActOnTheCurrentItem() {
        BindEvents();
        Column->Add(1, "a", 95, 5, true, false, {});
        Column->Add(2, "b", 40, 50, true, false, {});
        Events.clear();
        Column->setFocus();
        // The first item is current at the start, so one step down makes index 1 the target of the
        // cases below.
        QTest::keyClick(Column.get(), Qt::Key_Down);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            TEvent event;
        } cases[] = {
            {Qt::Key_Return, {}, {"edit", 1, 2}},
            {Qt::Key_F2, {}, {"edit", 1, 2}},
            {Qt::Key_Delete, {}, {"delete", 1, 2}},
            {Qt::Key_Space, {}, {"expand", 1, 2}},
            {Qt::Key_H, Qt::ControlModifier, {"highlight", 1, 2}},
            {Qt::Key_Plus, {}, {"progress", 1, 2}},
            {Qt::Key_Plus, Qt::ShiftModifier, {"priority", 1, 2}},
        };
        // The handlers only record, so the panel survives its own delete event and the later cases
        // still find ID 2 at index 1.
        for (const auto& c : cases) {
            Events.clear();
            QTest::keyClick(Column.get(), c.key, c.mods);
            QCOMPARE(Events, (std::vector<TEvent>{c.event}));
        }
        // Plus moves a bar by 10: progress from 40 to 50 and, with Shift, priority from 50 to 60.
        QCOMPARE(Column->ItemProgress(1), 50);
        QCOMPARE(Column->ItemPriority(1), 60);
        // The bars stop at their ends without an event.
        QTest::keyClick(Column.get(), Qt::Key_Up);
        Events.clear();
        // From 95 the step is cut to 100 and reported; the second press changes nothing and so
        // raises no event.
        QTest::keyClick(Column.get(), Qt::Key_Plus);
        QTest::keyClick(Column.get(), Qt::Key_Plus);
        QCOMPARE(Events, (std::vector<TEvent>{TEvent{"progress", 0, 1}}));
        QCOMPARE(Column->ItemProgress(0), 100);
        // Priority goes from 5 to 0 rather than below it, and the second press leaves it there.
        QTest::keyClick(Column.get(), Qt::Key_Minus, Qt::ShiftModifier);
        QTest::keyClick(Column.get(), Qt::Key_Minus, Qt::ShiftModifier);
        QCOMPARE(Column->ItemPriority(0), 0);
    }

    void aPressMakesTheItemCurrentWithoutScrolling() {
        AddTall(1, 94);
        AddTall(2, 194); // 200 high: it does not fit below the first
        Column->setFocus();
        // Row 150 lies in the second panel, which covers 100 to 300. Making it current with
        // SetCurrent would move the view, and a press must not shift the panels under the mouse.
        QTest::mousePress(Column.get(), Qt::LeftButton, {}, QPoint(150, 150));
        QCOMPARE(Column->Current(), 1);
        QCOMPARE(Column->ScrollTop(), 0);
    }

    void theFocusFrameShowsOnlyWithFocus() {
        Column->SetFocusColor(0x0000FF); // red in the stored order
        Column->Add(1, "a", 0, 0, true, false, {});
        QWidget other;
        other.setFocusPolicy(Qt::StrongFocus);
        // Paints anew on each call and looks at the leftmost pixel halfway down the panel, where
        // the frame has to run.
        auto frameShown = [&] {
            const QImage image = Column->grab().toImage();
            return image.pixelColor(0, Column->ItemRect(0).center().y()) == QColor(Qt::red);
        };
        Column->activateWindow();
        // A widget has focus only while its window is active, so without this wait hasFocus()
        // could fail at random.
        QVERIFY(QTest::qWaitForWindowActive(Column.get()));
        Column->clearFocus();
        QVERIFY(!frameShown());
        Column->setFocus();
        QVERIFY(Column->hasFocus());
        QVERIFY(frameShown());
    }

    void screenReadersSeeItemsBarsAndGlyphs() {
        BindEvents();
        Column->Add(1, "Water the plants", 30, 70, true, false, {"Deadline: none", "Due by: -"});
        Column->Add(2, "Call mum", 0, 50, false, false, {"Deadline: none", "Due by: -"});
        Column->Add(3, "Pay rent", 100, 90, true, false, {"Deadline: none", "Due by: -"});
        Events.clear();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Column.get());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 3);
        QAccessibleInterface* item = list->child(1);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Call mum"));
        // The second panel is folded, yet its lines are still read out, followed by its place in
        // the list.
        QCOMPARE(item->text(QAccessible::Description),
                 QStringLiteral("Deadline: none\nDue by: -\n2 of 3"));
        QCOMPARE(list->indexOfChild(item), 1);
        QCOMPARE(item->parent(), list);
        // The same pointer must come back each time, since a screen reader may keep it between
        // calls.
        QCOMPARE(list->child(1), item); // made once
        // The two bars come first and the four glyphs after them, so child 3 is Delete. The fold
        // glyph is named after what a press would do: "Unfold" on this folded panel.
        QCOMPARE(item->childCount(), 6);
        QStringList names;
        for (int i = 0; i < item->childCount(); ++i)
            names << item->child(i)->text(QAccessible::Name);
        QCOMPARE(names,
                 QStringList({"Progress", "Priority", "Edit", "Delete", "Unfold", "Highlight"}));
        QCOMPARE(item->child(0)->role(), QAccessible::ProgressBar);
        QCOMPARE(item->child(1)->valueInterface()->currentValue().toInt(), 50);
        QCOMPARE(list->child(2)->child(0)->valueInterface()->currentValue().toInt(), 100);
        QAccessibleActionInterface* press = item->child(3)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        // QTRY_COMPARE runs the event loop while it waits, so the event may also arrive after
        // doAction has returned. The inner parentheses keep the macro from splitting the braces at
        // their commas.
        QTRY_COMPARE(Events, std::vector<TEvent>{(TEvent{"delete", 1, 2})});
        // The current item is focused and selected while the column has focus.
        Column->setFocus();
        Column->SetCurrent(1);
        QVERIFY(item->state().focused && item->state().selected);
        QVERIFY(!list->child(0)->state().focused);
        QCOMPARE(list->focusChild(), item);
        // A panel that goes leaves its interface invalid, not dangling.
        Column->Delete(1);
        QVERIFY(!item->isValid());
        QCOMPARE(list->childCount(), 2);
    }

private:
    // Adds an open panel without lines whose height is the title's plus 6. The title text carries
    // the height, so equal heights share one entry in Heights.
    void AddTall(int id, int titleHeight) {
        const std::string title = "h" + std::to_string(titleHeight);
        // Has to be entered before Add, as the column may ask for the title's height from then on.
        Measure.Heights[title] = titleHeight;
        Column->Add(id, title, 0, 0, true, false, {});
    }
    // Replaces all six handlers, including those a test has set itself.
    void BindEvents() {
        auto record = [this](const char* name) {
            // The name is captured by value and points to a string literal, so it stays valid as
            // long as the handler does.
            return [this, name](TItemsPanel* sender, int index, int id) {
                // A failed QCOMPARE returns from this lambda only, so the event is then not
                // recorded, while the test is marked as failed.
                QCOMPARE(sender, Column.get());
                Events.push_back({name, index, id});
            };
        };
        Column->OnProgressChange = record("progress");
        Column->OnPriorityChange = record("priority");
        Column->OnEditClick = record("edit");
        Column->OnDeleteClick = record("delete");
        Column->OnExpandFoldClick = record("expand");
        Column->OnHighlightClick = record("highlight");
    }

    // Declared before Column, so it is destroyed after it and the column's pointer never outlives
    // the measure.
    TFakeTextMeasure Measure;
    std::unique_ptr<TItemsPanel> Column;
    std::vector<TEvent> Events;
};

// Supplies a main() with the QApplication that widgets need, then runs the private slots of the
// class as tests.
QTEST_MAIN(TestItemsPanel)
#include "Test_ItemsPanel.moc"
