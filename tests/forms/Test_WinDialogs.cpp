/*
 * Opens the real Qt colour and font choosers through ChooseColorDialog and ChooseFontDialog and
 * checks how stored values turn into Qt ones and back. A lambda given to OnModal acts as the user
 * while the chooser is open; the call then returns true for OK and false for cancel, and the test
 * compares what was written back. The last test needs no dialog and calls the conversion
 * FontDataFromChoice directly.
 */
#include "common/Common.h"
#include "forms/WinDialogs.h"
#include "model/SettingsTexts.h"
#include "tests/support/DialogTestKit.h"
#include "widgets/Class_FontData.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>

#include <utility>

// The choosers themselves, driven as a user would.
class TestWinDialogs : public QObject {
    Q_OBJECT

private slots:
    // The table is global, so every test starts from white. Entry 5 is red, because the low byte
    // of a TColor holds red.
    void init() {
        ForcedCloses = 0;
        CustomColorTable.fill(0xFFFFFF);
        CustomColorTable[5] = 0x0000FF;
    }
    void cleanup() { QCOMPARE(ForcedCloses, 0); }

    void colourDialogShowsAndWritesBackTheCustomColours() {
        // The second pass cancels: the chosen colour must then be dropped, while the custom
        // colours are still written back.
        for (bool ok : {true, false}) {
            TColor color = 0x00FF00;
            QColor started;
            QColor shownCustom;
            OnModal([&](QWidget* dialog) {
                auto* chooser = qobject_cast<QColorDialog*>(dialog);
                QVERIFY(chooser);
                started = chooser->currentColor();
                // Read while the chooser is open, to show that entry 5 of the table was loaded
                // into it.
                shownCustom = QColorDialog::customColor(5);
                QColorDialog::setCustomColor(2, QColor(0x10, 0x20, 0x30)); // "Add to Custom Colors"
                chooser->setCurrentColor(QColor(0x40, 0x50, 0x60));
                PressKey(dialog, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
            QCOMPARE(ChooseColorDialog(nullptr, color), ok);
            QCOMPARE(started, QColor(0, 0xFF, 0));
            QCOMPARE(shownCustom, QColor(0xFF, 0, 0));
            QCOMPARE(CustomColorTable[2], TColor(0x302010)); // whatever the outcome
            // Red and blue change places on the way: QColor(0x40, 0x50, 0x60) is stored as
            // 0x605040. After a cancel the green from the start remains.
            QCOMPARE(color, ok ? TColor(0x605040) : TColor(0x00FF00));
            // Back to white, so the next pass has to write the entry itself to succeed.
            CustomColorTable[2] = 0xFFFFFF;
        }
    }

    void fontDialogOffersColourAndReturnsTheStoredParts() {
        // Takes the first installed family, so the test depends on no particular font.
        const QString family = QFontDatabase::families().value(0);
        QVERIFY(!family.isEmpty());
        TFontData font{162, 0x808080, -11, family.toStdString(), 0, TFontPitch::fpDefault};
        QStringList colours;
        OnModal([&](QWidget* dialog) {
            auto* chooser = qobject_cast<QFontDialog*>(dialog);
            QVERIFY(chooser);
            auto* list = dialog->findChild<QComboBox*>(QStringLiteral("CmbColor"));
            QVERIFY(list);
            colours << list->currentText();
            QFont chosen(family);
            chosen.setPixelSize(17);
            chosen.setBold(true);
            chosen.setUnderline(true);
            chosen.setStrikeOut(true);
            chooser->setCurrentFont(chosen);
            list->setCurrentIndex(list->findText(QStringLiteral("Red")));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        QVERIFY(ChooseFontDialog(nullptr, font));
        QCOMPARE(colours, QStringList{QStringLiteral("Gray")});
        QCOMPARE(font.Color, TColor(0x0000FF));
        QCOMPARE(font.Name, StoredFaceName(family.toStdString()));
        // A size in pixels is stored as a negative height, so 17 becomes -17.
        QCOMPARE(font.Height, -17);
        QCOMPARE(font.Style, unsigned(fsBold | fsUnderline | fsStrikeOut));
        // The chosen QFont carries no charset, so 162 must come from the font passed in.
        QCOMPARE(font.Charset, 162);

        // A colour that is not in the list shows as its own entry; cancel keeps all.
        TFontData before = font;
        // No entry of the list has this colour, so it must appear as "Custom".
        before.Color = 0x123456;
        font = before;
        OnModal([&](QWidget* dialog) {
            colours << dialog->findChild<QComboBox*>(QStringLiteral("CmbColor"))->currentText();
            PressKey(dialog, Qt::Key_Escape);
        });
        QVERIFY(!ChooseFontDialog(nullptr, font));
        QCOMPARE(colours.last(), QStringLiteral("Custom"));
        QCOMPARE(font, before);
    }

    // The default title font is seldom installed: OK without a change keeps
    // it, bold and all, and the chooser shows the face that stands in for it.
    void fontDialogStartsOnTheDrawnFaceAndOkWithoutAChangeKeepsTheFont() {
        const TFontData stored{
            0, 0x000000, -12, "No Such Face Here", fsBold, TFontPitch::fpDefault};
        // QFontInfo tells which font is really used, not the one asked for, and so gives the
        // family standing in for the missing face.
        const QString drawnFamily = QFontInfo(FontFromData(stored)).family();
        QVERIFY(drawnFamily != QStringLiteral("No Such Face Here"));
        TFontData font = stored;
        QFont started;
        OnModal([&](QWidget* dialog) {
            started = qobject_cast<QFontDialog*>(dialog)->currentFont();
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        QVERIFY(ChooseFontDialog(nullptr, font));
        QCOMPARE(QFontInfo(started).family(), drawnFamily);
        QVERIFY(started.weight() > QFont::Normal);
        QCOMPARE(font, stored);
    }

    void fontFromChoice() {
        const TFontData start{204, 0, -12, "Verdana", fsItalic, TFontPitch::fpDefault};
        // Forty letters, to show that the stored name is cut to 31.
        QFont font(QString(40, QLatin1Char('F')));
        font.setPixelSize(15);
        // Only two states are stored, and the line lies between Normal and Medium: Medium and
        // DemiBold become bold, Light and Normal do not.
        const std::pair<QFont::Weight, bool> weights[] = {{QFont::Normal, false},
                                                          {QFont::Medium, true},
                                                          {QFont::DemiBold, true},
                                                          {QFont::Light, false}};
        for (auto [weight, bold] : weights) {
            font.setWeight(weight);
            TFontData data = FontDataFromChoice(font, QColor(1, 2, 3), start);
            QCOMPARE((data.Style & fsBold) != 0, bold);
            // The style comes from the chosen font alone, so the italic of start is gone, while
            // its charset 204 is kept.
            QCOMPARE(data.Style & fsItalic, 0u); // made afresh
            QCOMPARE(data.Name, std::string(31, 'F'));
            QCOMPARE(data.Height, -15);
            QCOMPARE(data.Color, TColor(0x030201));
            QCOMPARE(data.Charset, 204);
        }
    }
};

QTEST_MAIN(TestWinDialogs)
#include "Test_WinDialogs.moc"
