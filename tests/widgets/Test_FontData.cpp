/*
 * Checks how stored colour numbers and font records turn into QColor and QFont: the byte order of
 * colours, and the face, size, style bits and pitch of fonts.
 */
#include "widgets/Class_FontData.h"

#include <QtTest>

class TestFontData : public QObject {
    Q_OBJECT

private slots:
    void coloursKeepRedInTheLowByte() {
        QCOMPARE(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
        // Read from the low byte up: red 0x00, green 0x70, blue 0xDF.
        QCOMPARE(ColorFromTColor(0xDF7000), QColor(0x00, 0x70, 0xDF));
        QCOMPARE(ColorFromTColor(0x808080), QColor(128, 128, 128));
    }

    void fontsTakeFaceSizeAndStyle() {
        // The sign of the height is dropped: -12 gives 12 pixels, as 15 below gives 15.
        const QFont title = FontFromData({0, 0, -12, "Verdana", fsBold, TFontPitch::fpDefault});
        QCOMPARE(title.family(), QString("Verdana"));
        QCOMPARE(title.pixelSize(), 12);
        QVERIFY(title.bold());
        QVERIFY(!title.italic());

        const QFont other = FontFromData(
            {0, 0, 15, "Mono", fsItalic | fsUnderline | fsStrikeOut, TFontPitch::fpFixed});
        QCOMPARE(other.pixelSize(), 15);
        QVERIFY(!other.bold());
        QVERIFY(other.italic() && other.underline() && other.strikeOut());
        QVERIFY(other.fixedPitch());

        // An absurd height is capped at 4096 pixels.
        QCOMPARE(FontFromData({0, 0, -2000000000, "X", 0, TFontPitch::fpDefault}).pixelSize(),
                 4096);
    }
};

QTEST_MAIN(TestFontData)
#include "Test_FontData.moc"
