// An item panel as the column shows it: its rows, texts, colours, hints and
// presses, seen through a one-or-two-item column with metrics the test sets.

#include "widgets/Class_ItemPanel.h"

#include "tests/support/FakeTextMeasure.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// Lets a TPanelPart travel through QTest's data tables, which store their values as QVariant. It
// has to stand outside any namespace.
Q_DECLARE_METATYPE(TPanelPart)

namespace {

using TLines = std::vector<std::string>;

// Returns the hint shown for a point of the widget, or an empty string when none is up. sendEvent
// runs the widget's handler before it returns, so the tip can be read at once.
QString HintAt(QWidget* widget, const QPoint& pos) {
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A move without buttons, as the window system delivers it to a tracking widget
// (QTest::mouseMove only moves the cursor, which the offscreen platform ignores).
void MoveMouse(QWidget* widget, const QPoint& pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Counts only exact matches. The blended pixels at the edges of smooth text do not count, so
// callers ask for "more than 20" or for none at all.
int CountColour(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    // QRect's bottom() and right() are the last pixels inside the area, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// For a glyph at 124,22 of 8 by 6 pixels this is 128,25, well inside its outline.
QPoint Centre(const QRect& r) {
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

} // namespace

// Each test works on a fresh column from init() and reads the result from its geometry, a grabbed
// image, the hints or the event callbacks. The pixel positions in the tests follow from the width,
// spacing and text metrics set there, so changing one of these shifts many expected numbers.
class TestItemPanel : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Undoes metrics that an earlier test changed, such as TitleLine. The object stays in
        // place, so a column given its address sees later changes too.
        Measure = TFakeTextMeasure{};
        Column = std::make_unique<TItemsPanel>(nullptr, &Measure);
        Column->resize(218, 300);
        QPalette palette = Column->palette();
        // The gaps between bars and glyphs are compared with pure white, so the background must
        // not depend on the desktop's palette.
        palette.setColor(QPalette::Window, Qt::white);
        Column->setPalette(palette);
        Column->SetLineSpacing(3);
        Column->show();
        // When the window does not show, the test function is not run.
        QVERIFY(QTest::qWaitForWindowExposed(Column.get()));
    }
    void cleanup() {
        // The tip belongs to the application, not to the column, so it has to be dismissed
        // separately.
        QToolTip::hideText();
        Column.reset();
    }

    void heightFollowsTitleBarRowAndFieldLines() {
        // A 16-pixel title, spacing 3, two 13-pixel lines: 22 + 6 + 6 + 13 + 3 + 13.
        Column->Add(1, "Title", 0, 50, true, false, {"Deadline: today", "Category: Home"});
        QCOMPARE(Column->ItemRect(0).height(), 63);
        // The bar row starts below the title and its two spacings: 3 + 16 + 3 = 22.
        QCOMPARE(Column->PartRect(0, TPanelPart::ProgressBar).top(), 22);
        Column->SetExpanded(0, false);
        // Folded, only the title part and the bar row remain: 22 + 6. The second item shows that
        // an expanded item without lines is no taller, so the gap above the lines goes with them.
        QCOMPARE(Column->ItemRect(0).height(), 28);
        Column->Add(2, "No fields", 0, 50, true, false, {});
        QCOMPARE(Column->ItemRect(1).height(), 28);
    }

    // The bars are 50 pixels wide with a gap of 8 between them. The glyphs start at 124 and follow
    // every 12 pixels, 8 wide with a gap of 4.
    void barsAndGlyphsSitAtFixedPlaces_data() {
        QTest::addColumn<TPanelPart>("part");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("progress") << TPanelPart::ProgressBar << 0 << 50 << QColor(0, 255, 0);
        QTest::newRow("priority") << TPanelPart::PriorityBar << 58 << 50 << QColor(255, 0, 0);
        QTest::newRow("edit") << TPanelPart::EditGlyph << 124 << 8 << QColor(166, 202, 240);
        QTest::newRow("delete") << TPanelPart::DeleteGlyph << 136 << 8 << QColor(255, 255, 0);
        QTest::newRow("expand") << TPanelPart::ExpandFoldGlyph << 148 << 8 << QColor(192, 192, 192);
        QTest::newRow("highlight")
            << TPanelPart::HighlightGlyph << 160 << 8 << QColor(255, 251, 240);
    }
    void barsAndGlyphsSitAtFixedPlaces() {
        QFETCH(TPanelPart, part);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(QColor, fill);
        // With both values at 100 the bars are full, so their centres show the fill colour and not
        // the track.
        Column->Add(1, "Title", 100, 100, true, false, {});
        const QRect rect = Column->PartRect(0, part);
        QCOMPARE(rect, QRect(left, 22, width, 6));
        const QImage image = Column->grab().toImage();
        QCOMPARE(image.pixelColor(Centre(rect)), fill);
        // Two pixels past the last one of the part lies in the gap after it, which must stay
        // background.
        QCOMPARE(image.pixelColor(rect.right() + 2, rect.top() + 3), QColor(Qt::white));
        if (width == GlyphWidth) // the ellipse's grey outline, not its fill, at its left end
            QCOMPARE(image.pixelColor(rect.left(), rect.top() + 3).red() < 200, true);
    }

    // Half of a 50-pixel bar is 25 pixels: 0 to 24 are filled and 25 is the first pixel of the
    // darker track. The priority bar does the same from its left edge at 58.
    void barsShowTheirTrackBeyondTheFill() {
        Column->Add(1, "Title", 50, 50, true, false, {});
        const QImage image = Column->grab().toImage();
        QCOMPARE(image.pixelColor(24, 24), QColor(0, 255, 0));
        QCOMPARE(image.pixelColor(25, 24), QColor(0, 128, 0));
        QCOMPARE(image.pixelColor(58 + 24, 24), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(58 + 25, 24), QColor(128, 0, 0));
    }

    void titleWrapsToMoreLinesWhenNarrower() {
        // 19 characters of 6 pixels fit on one line at width 218. At 100 the last word moves to a
        // second line, and at 40 each word has its own, since two of them need 54 pixels.
        Column->Add(1, "aaaa bbbb cccc dddd", 0, 0, false, false, {}); // 114 pixels
        Column->Add(2, "next", 0, 0, false, false, {});
        QCOMPARE(Column->TitleHeight(0), 16);
        QCOMPARE(Column->ItemRect(1).top(), 28);
        Column->resize(100, 300);
        QCOMPARE(Column->TitleHeight(0), 32);
        // One more title line of 16 pixels on top of 28; the next item has to move down by as
        // much.
        QCOMPARE(Column->ItemRect(0).height(), 44);
        QCOMPARE(Column->ItemRect(1).top(), 44);
        Column->resize(40, 300);
        QCOMPARE(Column->TitleHeight(0), 64);
        // A word wider than the panel keeps a single line.
        Column->UpdateItem(0, "abcdefghijklmnopqrstuvwxyz", 0, 0, false, {});
        QCOMPARE(Column->TitleHeight(0), 16);
    }

    void lineCountChangesResizeThePanel() {
        Column->SetItemSpacing(8);
        Column->Add(1, "Title", 0, 0, true, false, {"one", "two", "three"});
        Column->Add(2, "Next", 0, 0, true, false, {});
        // Title part and bar row 28, a gap of 6, three lines of 13 and two spacings of 3 give 79.
        // The next item starts 8 lower, at 87. With a single line it is 28 + 6 + 13 = 47, and 55
        // for the next item.
        QCOMPARE(Column->ItemRect(0).height(), 79);
        QCOMPARE(Column->ItemRect(1).top(), 87);
        Column->SetLines(0, {"only"});
        QCOMPARE(Column->ItemRect(0).height(), 47);
        QCOMPARE(Column->ItemRect(1).top(), 55);
        QCOMPARE(Column->Panel(0)->Lines(), TLines{"only"});
        Column->SetLines(0, {"first", "second", "third"});
        QCOMPARE(Column->ItemRect(0).height(), 79);
        QCOMPARE(Column->ItemRect(1).top(), 87);
        QCOMPARE(Column->Panel(0)->Lines(), (TLines{"first", "second", "third"}));
    }

    void highlightColoursOnlyTheTitleAlsoAfterATitleFontChange() {
        Measure.TitleLine = 30; // room for the 20-pixel font below
        Column->SetTitleFont({0, 0x000000, -20, "DejaVu Sans", fsBold, TFontPitch::fpDefault});
        Column->SetLinesFont({0, 0x808080, -13, "DejaVu Sans", fsBold, TFontPitch::fpDefault});
        Column->SetHighlightColor(0x0000FF); // red
        // The two items have the same texts and differ only in the highlight, so the second shows
        // the normal colours to compare with.
        Column->Add(1, "IIII HHHH", 0, 0, true, true, {"IIII HHHH"});
        Column->Add(2, "IIII HHHH", 0, 0, true, false, {"IIII HHHH"});
        const QColor red(255, 0, 0), black(0, 0, 0), blue(0, 0, 255), grey(128, 128, 128);
        auto title = [&](int index) {
            QRect r = Column->ItemRect(index);
            // The first 30 pixels end above the bar row, which starts at 3 + 30 + 3 = 36, so the
            // colours of bars and glyphs are not counted as title text.
            r.setHeight(30);
            return r;
        };
        auto lines = [&](int index) {
            QRect r = Column->ItemRect(index);
            // The bar row covers 36 to 41, so the field lines are searched from 42 down.
            r.setTop(r.top() + 30 + 12);
            return r;
        };

        QImage image = Column->grab().toImage();
        QVERIFY(CountColour(image, title(0), red) > 20);
        QCOMPARE(CountColour(image, title(0), black), 0);
        QVERIFY(CountColour(image, title(1), black) > 20);
        QCOMPARE(CountColour(image, title(1), red), 0);
        QVERIFY(CountColour(image, lines(0), grey) > 20);
        QCOMPARE(CountColour(image, lines(0), red), 0);

        // The new title colour is blue, as blue is the high byte. It must reach the plain title
        // only, while the highlighted one stays red.
        Column->SetTitleFont({0, 0xFF0000, -20, "DejaVu Sans", 0, TFontPitch::fpDefault});
        image = Column->grab().toImage();
        QVERIFY(CountColour(image, title(0), red) > 20);
        QCOMPARE(CountColour(image, title(0), blue), 0);
        QVERIFY(CountColour(image, title(1), blue) > 20);

        Column->SetHighlighted(0, false);
        image = Column->grab().toImage();
        QCOMPARE(CountColour(image, title(0), red), 0);
        // Without the highlight the title takes the colour of the current font, not the black it
        // was created under.
        QVERIFY(CountColour(image, title(0), blue) > 20);
    }

    void hintsOfTheBarsFollowTheirValues() {
        int progressEvents = 0;
        Column->OnProgressChange = [&](TItemsPanel*, int, int) { ++progressEvents; };
        Column->Add(1, "Title", 0, 0, true, false, {});
        // Counting starts after Add, so that only events of the update are seen.
        progressEvents = 0;
        Column->UpdateItem(0, "Title", 40, 50, false, {});
        QCOMPARE(progressEvents, 1);
        QCOMPARE(HintAt(Column.get(), QPoint(10, 24)), QString("Progress: 40% done"));
        QCOMPARE(HintAt(Column.get(), QPoint(70, 24)), QString("Priority: normal"));
        // A second update must change the hints again, which shows that they follow the present
        // values and not those at creation.
        Column->UpdateItem(0, "Title", 0, 81, false, {});
        QCOMPARE(HintAt(Column.get(), QPoint(70, 24)), QString("Priority: very high"));
        QCOMPARE(HintAt(Column.get(), QPoint(10, 24)), QString("Progress: 0% done"));
    }

    // The edit and delete rows hit the first and the last pixel of their glyphs: delete covers 136
    // to 143 across and 22 to 27 down. 133 lies in the gap between the two.
    void hintsOfTheGlyphs_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("hint");
        QTest::newRow("edit") << 124 << 22 << "Edit";
        QTest::newRow("delete") << 143 << 27 << "Delete";
        QTest::newRow("expand") << 150 << 24 << "Expand / Fold";
        QTest::newRow("highlight") << 165 << 24 << "Toggle highlight";
        QTest::newRow("between glyphs") << 133 << 24 << "";
        QTest::newRow("title") << 10 << 5 << "";
        QTest::newRow("field line") << 10 << 40 << "";
        QTest::newRow("below the panel") << 10 << 200 << "";
    }
    void hintsOfTheGlyphs() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, hint);
        // One field line makes the item 47 pixels high, so y = 40 falls on the line and y = 200
        // below the item.
        Column->Add(1, "Title", 0, 0, true, false, {"field"});
        QCOMPARE(HintAt(Column.get(), QPoint(x, y)), hint);
    }

    void anyButtonOnAGlyphRaisesItsEvent_data() {
        QTest::addColumn<TPanelPart>("glyph");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("edit, left") << TPanelPart::EditGlyph << Qt::LeftButton;
        QTest::newRow("delete, right") << TPanelPart::DeleteGlyph << Qt::RightButton;
        QTest::newRow("delete, left") << TPanelPart::DeleteGlyph << Qt::LeftButton;
        QTest::newRow("expand, right") << TPanelPart::ExpandFoldGlyph << Qt::RightButton;
        QTest::newRow("highlight, middle") << TPanelPart::HighlightGlyph << Qt::MiddleButton;
    }
    void anyButtonOnAGlyphRaisesItsEvent() {
        QFETCH(TPanelPart, glyph);
        QFETCH(Qt::MouseButton, button);
        std::vector<std::pair<TPanelPart, int>> events;
        // Builds a handler that notes which event it stands for. All four write to one list, so a
        // wrong or an additional event shows up there. The part is captured by value because the
        // handler outlives this call.
        auto record = [&](TPanelPart part) {
            return [&events, part](TItemsPanel*, int index, int id) {
                QCOMPARE(index, 0);
                events.emplace_back(part, id);
            };
        };
        Column->OnEditClick = record(TPanelPart::EditGlyph);
        Column->OnDeleteClick = record(TPanelPart::DeleteGlyph);
        Column->OnExpandFoldClick = record(TPanelPart::ExpandFoldGlyph);
        Column->OnHighlightClick = record(TPanelPart::HighlightGlyph);
        // Id 7 differs from index 0, so a mix-up of the two arguments would be noticed.
        Column->Add(7, "Title", 0, 0, true, false, {});

        QTest::mousePress(Column.get(), button, {}, Centre(Column->PartRect(0, glyph)));
        QCOMPARE(events.size(), 1u);
        QCOMPARE(events[0].first, glyph);
        QCOMPARE(events[0].second, 7);
        // On the press, not the release: the release adds nothing.
        QTest::mouseRelease(Column.get(), button, {}, Centre(Column->PartRect(0, glyph)));
        QCOMPARE(events.size(), 1u);
    }

    void pressOnABarSetsItsValue_data() {
        QTest::addColumn<TPanelPart>("bar");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        for (TPanelPart bar : {TPanelPart::ProgressBar, TPanelPart::PriorityBar}) {
            const char* name = bar == TPanelPart::ProgressBar ? "progress" : "priority";
            // Each pixel is worth two percent, so 25 gives 50 and 48 gives 96. The ends snap:
            // pixel 1 gives 0 instead of 2, and the last pixel, 49, gives 100 instead of 98.
            for (auto [x, value] : {std::pair{0, 0}, {1, 0}, {25, 50}, {48, 96}, {49, 100}})
                QTest::addRow("%s at %d", name, x) << bar << x << value;
        }
    }
    void pressOnABarSetsItsValue() {
        QFETCH(TPanelPart, bar);
        QFETCH(int, x);
        QFETCH(int, value);
        std::vector<std::pair<int, int>> progress, priority;
        // 33 is none of the expected values, so a bar that ignored the press cannot pass. The
        // handlers are set after Add and therefore count the press alone.
        Column->Add(3, "Title", 33, 33, true, false, {});
        Column->OnProgressChange = [&](TItemsPanel* s, int i, int id) {
            QCOMPARE(s, Column.get());
            progress.emplace_back(i, id);
        };
        Column->OnPriorityChange = [&](TItemsPanel*, int i, int id) {
            priority.emplace_back(i, id);
        };
        const QRect rect = Column->PartRect(0, bar);
        QTest::mousePress(Column.get(), Qt::RightButton, {}, QPoint(rect.left() + x, 24));
        const bool isProgress = bar == TPanelPart::ProgressBar;
        QCOMPARE(isProgress ? Column->ItemProgress(0) : Column->ItemPriority(0), value);
        // The other bar must keep its value, and below, its event must stay silent.
        QCOMPARE(isProgress ? Column->ItemPriority(0) : Column->ItemProgress(0), 33);
        QCOMPARE(isProgress ? progress.size() : priority.size(), 1u);
        QCOMPARE(isProgress ? priority.size() : progress.size(), 0u);
        QCOMPARE((isProgress ? progress : priority)[0], std::pair(0, 3));
    }

    // The points are, in order, on the progress bar, on the title, on the highlight glyph and in
    // the gap between the priority bar and the edit glyph. Going back and forth shows that the
    // arrow returns each time.
    void handCursorOverBarsAndGlyphsOnly() {
        Column->Add(1, "Title", 0, 0, true, false, {"field"});
        MoveMouse(Column.get(), QPoint(30, 24));
        QCOMPARE(Column->cursor().shape(), Qt::PointingHandCursor);
        MoveMouse(Column.get(), QPoint(30, 5));
        QCOMPARE(Column->cursor().shape(), Qt::ArrowCursor);
        MoveMouse(Column.get(), QPoint(163, 25));
        QCOMPARE(Column->cursor().shape(), Qt::PointingHandCursor);
        MoveMouse(Column.get(), QPoint(115, 25));
        QCOMPARE(Column->cursor().shape(), Qt::ArrowCursor);
    }

private:
    // Declared before Column, which was given its address, so that it is destroyed after it.
    TFakeTextMeasure Measure;
    std::unique_ptr<TItemsPanel> Column;
};

// Supplies main() with the QApplication that widgets need.
QTEST_MAIN(TestItemPanel)
#include "Test_ItemPanel.moc"
