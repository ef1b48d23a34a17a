/*
 * Checks the BMP decoder and the glyph loaders built around it. The embedded glyphs are compared
 * with Qt's own reader and across screen scales, while MakeBmp builds small files in memory for
 * row order, padding and damaged input. Because MakeBmp gives each pixel a colour derived from its
 * position, a swapped row, column or channel shows up as a wrong value.
 */
#include "forms/GlyphImage.h"
#include "forms/Resources.h"

#include <QDir>
#include <QTest>

namespace {

// A 24-bit BMP of `width` x `height` (negative: top-down) whose pixel (x, y),
// counted from the top, is (x * 40, y * 40, 200).
QByteArray MakeBmp(int width, int height) {
    int rows = std::abs(height);
    // Rows are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12, width 2
    // takes 8, width 1 takes 4.
    int stride = (width * 3 + 3) & ~3;
    QByteArray b(54 + stride * rows, '\0');
    // Writes the value lowest byte first, as BMP headers need. A negative height arrives as its
    // two's complement, so -3 is stored as FD FF FF FF.
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < rows; ++y) {
        // A positive height means the bottom row comes first. With height 2, the top row y = 0 is
        // stored as row 1; with a negative height the order stays as it is.
        int stored = height > 0 ? rows - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            int at = 54 + stored * stride + x * 3;
            // Bytes go blue, green, red. In a 3 x 2 image, pixel (2, 1) lies at offset 60 and
            // holds 200, 40, 80.
            b[at] = char(200);
            b[at + 1] = char(y * 40);
            b[at + 2] = char(x * 40);
        }
    }
    return b;
}

} // namespace

class TestGlyphImage : public QObject {
    Q_OBJECT
private slots:
    void everyGlyphMatchesQtsOwnReader() {
        InitResources();
        const QStringList names = QDir(QStringLiteral(":/glyphs")).entryList();
        // Without this, an empty listing would skip the loop and the test would pass having
        // compared nothing.
        QVERIFY(names.size() >= 20);
        for (const QString& name : names) {
            QImage ours = LoadGlyphImage(name.toLatin1().constData());
            QImage qts(QStringLiteral(":/glyphs/") + name, "BMP");
            qts.setDevicePixelRatio(1); // Qt's reader takes it from an @2x name; the pixels count
            QVERIFY2(!ours.isNull(), qPrintable(name));
            QCOMPARE(ours.convertToFormat(QImage::Format_RGB32),
                     qts.convertToFormat(QImage::Format_RGB32));
        }
        QVERIFY(LoadGlyphImage("NO_SUCH_GLYPH").isNull());
    }

    void denserScreensGetFinerGlyphsOfTheSameLayoutSize() {
        InitResources();
        const QStringList names = QDir(QStringLiteral(":/glyphs")).entryList();
        int plain = 0;
        for (const QString& name : names) {
            if (name.contains(QLatin1Char('@')))
                continue;
            ++plain;
            const QByteArray id = name.toLatin1();
            const QPixmap one = LoadGlyphPixmap(id.constData(), 1);
            QVERIFY2(!one.isNull(), id.constData());
            // The key colour of the bottom-left corner is transparent.
            QCOMPARE(qAlpha(one.toImage().pixel(0, one.height() - 1)), 0);
            // Indexed by the scale itself, so scales 2 and 3 need four slots.
            QImage enlarged[4];
            for (int scale : {2, 3}) {
                const QPixmap finer = LoadGlyphPixmap(id.constData(), scale);
                QCOMPARE(finer.devicePixelRatio(), qreal(scale));
                // A finer glyph has more pixels but fills the same space: if the plain one is 16
                // wide, scale 3 must give 48 pixels at ratio 3.
                QCOMPARE(finer.deviceIndependentSize().toSize(), one.size());
                QCOMPARE(qAlpha(finer.toImage().pixel(0, finer.height() - 1)), 0);
                // Drawn at that size, not the plain glyph with its pixels enlarged.
                enlarged[scale] = one.toImage().scaled(finer.size(), Qt::IgnoreAspectRatio,
                                                       Qt::FastTransformation);
                // Both sides are converted first because QImage counts images of different formats
                // as unequal, which would let this check pass whatever the pixels.
                QVERIFY2(finer.toImage().convertToFormat(QImage::Format_ARGB32) !=
                             enlarged[scale].convertToFormat(QImage::Format_ARGB32),
                         qPrintable(name + QStringLiteral(" at %1").arg(scale)));
            }
        }
        // An exact count, so adding or removing a plain glyph means changing this number too.
        QCOMPARE(plain, 20);
        // A scale without its own glyphs falls back to the plain one.
        QCOMPARE(LoadGlyphPixmap("MIN", 4).devicePixelRatio(), qreal(1));
        QVERIFY(LoadGlyphPixmap("NO_SUCH_GLYPH", 2).isNull());
    }

    void rowOrderAndPadding_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("bottom-up, padded rows") << 3 << 2;
        QTest::newRow("top-down") << 2 << -3;
        QTest::newRow("one pixel") << 1 << 1;
    }
    void rowOrderAndPadding() {
        QFETCH(int, width);
        QFETCH(int, height);
        QImage image = DecodeBmp24(MakeBmp(width, height));
        QCOMPARE(image.size(), QSize(width, std::abs(height)));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(image.pixel(x, y), qRgb(x * 40, y * 40, 200));
    }

    void malformedFilesGiveNoImage_data() {
        QTest::addColumn<QByteArray>("bytes");
        // 78 bytes: a 54-byte header and two rows of 12. Each damaged row below starts from this
        // file, and `with` changes one byte in a copy.
        QByteArray good = MakeBmp(3, 2);
        auto with = [&good](int at, char value) {
            QByteArray b = good;
            b[at] = value;
            return b;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not BM") << with(0, 'X');
        QTest::newRow("8 bits a pixel") << with(28, 8);
        QTest::newRow("compressed") << with(30, 1);
        QTest::newRow("no width") << with(18, 0);
        // The lost byte is only padding of the last stored row, so the decoder is held to whole
        // padded rows, not just to the colour bytes.
        QTest::newRow("pixels cut short") << good.left(good.size() - 1);
        QTest::newRow("header cut short") << good.left(40);
        // Sets the second byte of the pixel offset, turning 54 into 310, far beyond the 78 bytes.
        QTest::newRow("pixels past the end") << with(11, 1);
        // Sets the top byte of the height, making it 268435458 rows. At 12 bytes each that is over
        // 3.2 billion, too much for a signed 32-bit size, so the length check must not wrap round.
        QTest::newRow("huge height") << with(25, 0x10);
    }
    void malformedFilesGiveNoImage() {
        QFETCH(QByteArray, bytes);
        QVERIFY(DecodeBmp24(bytes).isNull());
    }
};

QTEST_MAIN(TestGlyphImage)
#include "Test_GlyphImage.moc"
