/*
 * Checks the bar widget from outside, by pressing mouse buttons on it and by reading back the
 * pixels it paints. Qt Test runs init() and cleanup() around each test and each data row, so every
 * row starts with a fresh 50 by 6 bar, red on blue, and a Changes count of 0. Tests that count
 * events set Changes back to 0 after their own SetValue, which raises OnChange too.
 */
#include "widgets/Class_Rank.h"

#include <QImage>
#include <QtTest>

namespace {

const QColor Track(0, 0, 255);
const QColor Fill(255, 0, 0);

// Pixels of the fill colour in the bar's middle row, as drawn.
int PaintedFill(TRank& bar) {
    // grab() paints into an image of device pixels, so the counts match widget widths only at a
    // pixel ratio of 1. The comparison is exact: a blended pixel at the fill's edge is not
    // counted.
    const QImage image = bar.grab().toImage();
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, image.height() / 2) == Fill)
            ++count;
    return count;
}

} // namespace

class TestRank : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Bar = std::make_unique<TRank>();
        Bar->resize(50, 6);
        Bar->SetTrackColor(Track);
        Bar->SetFillColor(Fill);
        Changes = 0;
        Bar->OnChange = [this](TRank* sender) {
            // A failed QCOMPARE leaves only this lambda, so Changes then stays behind as well.
            QCOMPARE(sender, Bar.get());
            ++Changes;
        };
        Bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(Bar.get()));
    }
    void cleanup() { Bar.reset(); }

    void pressSetsTheValueFromThePosition_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("value");
        // On 50 pixels each one is worth 2 percent, so 10 gives 20 and 48 gives 96. The ends snap:
        // pixel 1 gives 0 instead of 2, and pixel 49 gives 100 instead of 98.
        QTest::newRow("left pixel") << 0 << Qt::LeftButton << 0;
        QTest::newRow("second pixel") << 1 << Qt::LeftButton << 0;
        QTest::newRow("middle") << 25 << Qt::LeftButton << 50;
        QTest::newRow("48") << 48 << Qt::LeftButton << 96;
        QTest::newRow("last pixel") << 49 << Qt::LeftButton << 100;
        QTest::newRow("right button") << 25 << Qt::RightButton << 50;
        QTest::newRow("middle button") << 10 << Qt::MiddleButton << 20;
    }
    void pressSetsTheValueFromThePosition() {
        QFETCH(int, x);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, value);
        // No row expects 33, so a press that sets nothing fails the row.
        Bar->SetValue(33);
        Changes = 0;
        QTest::mousePress(Bar.get(), button, {}, QPoint(x, 3));
        QCOMPARE(Bar->Value(), value);
        QCOMPARE(Changes, 1);
    }

    void everyAssignmentRaisesOnChange() {
        Bar->SetValue(40);
        Bar->SetValue(40);
        QCOMPARE(Changes, 2);
        Bar->SetValue(250); // any integer is kept
        QCOMPARE(Bar->Value(), 250);
    }

    void fillGrowsFromTheLeft_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("fill");
        // 5 percent of 50 is 2.5 and 7 percent is 3.5; the expected 2 and 4 mean that halves round
        // to the even pixel.
        QTest::newRow("5 of 50") << 50 << 5 << 2;
        QTest::newRow("7 of 50") << 50 << 7 << 4;
        QTest::newRow("100 of 50") << 50 << 100 << 50;
        QTest::newRow("0 of 50") << 50 << 0 << 0;
        QTest::newRow("above 100 fills the bar") << 50 << 150 << 50;
        QTest::newRow("below 0 fills nothing") << 50 << -20 << 0;
    }
    void fillGrowsFromTheLeft() {
        QFETCH(int, width);
        QFETCH(int, value);
        QFETCH(int, fill);
        Bar->resize(width, 6);
        Bar->SetValue(value);
        QCOMPARE(PaintedFill(*Bar), fill);
        const QImage image = Bar->grab().toImage();
        // A fill of 0 has no first fill pixel and a full bar no last track pixel, so each corner
        // is read only where it exists.
        if (fill > 0)
            QCOMPARE(image.pixelColor(0, 0), Fill);
        if (fill < width)
            QCOMPARE(image.pixelColor(width - 1, 5), Track);
    }

    void fillKeepsItsShareWhenTheBarGrows() {
        Bar->SetValue(50);
        QCOMPARE(PaintedFill(*Bar), 25);
        Bar->resize(80, 6);
        QCOMPARE(PaintedFill(*Bar), 40);
    }

    void notEditableIgnoresPressesUntilEditableAgain() {
        Bar->SetValue(30);
        Changes = 0;
        Bar->SetEditable(false);
        // Pixel 40 would give 80, as the second press shows, so a value still at 30 proves that
        // the press was ignored.
        QTest::mousePress(Bar.get(), Qt::LeftButton, {}, QPoint(40, 3));
        QCOMPARE(Bar->Value(), 30);
        QCOMPARE(Changes, 0);
        Bar->SetEditable(true);
        QTest::mousePress(Bar.get(), Qt::LeftButton, {}, QPoint(40, 3));
        QCOMPARE(Bar->Value(), 80);
        QCOMPARE(Changes, 1);
    }

    void sameColoursLookUniformAndTheCursorIsAHand() {
        Bar->SetFillColor(Track);
        Bar->SetValue(60);
        const QImage image = Bar->grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, 2), Track);
        QCOMPARE(Bar->cursor().shape(), Qt::PointingHandCursor);
    }

private:
    std::unique_ptr<TRank> Bar;
    int Changes = 0;
};

QTEST_MAIN(TestRank)
#include "Test_Rank.moc"
