/*
 * Changes settings the way a user does, through the settings dialog and the theme menu of a real
 * main window, and checks that the global Settings and the window both follow. Dialogs are modal,
 * so each test registers its answers with OnModal() before the click that opens them. The services
 * are fakes owned by the test class. The data is created anew for each test, and one test restarts
 * it to see that the colours were saved.
 */
#include "common/Common.h"
#include "forms/ChooserLabel.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Settings.h"
#include "platform/AutoStart.h"
#include "platform/Choosers.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullChoosers.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Msg.h"
#include "ui_Form_Settings.h"
#include "widgets/Class_ItemsPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Gives null for any other kind of dialog, and the callers use the result at once. Call it only
// where the settings dialog is the one expected.
TFrmSettings* Form(QWidget* dialog) {
    return qobject_cast<TFrmSettings*>(dialog);
}

// The three colours a theme sets. A TColor has red in its lowest byte, 0xBBGGRR, so 0x0000FF is
// pure red, the reverse of Qt's order.
struct TColors {
    TColor Border, Back, Highlight;
    bool operator==(const TColors& o) const {
        return Border == o.Border && Back == o.Back && Highlight == o.Highlight;
    }
};

// A copy of the colours as they stand in Settings now, to compare whole with an expected set.
TColors Current() {
    return {Settings->BorderColor, Settings->BackColor, Settings->HighlightColor};
}

} // namespace

class TestMainSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    TFixedClock FClock{46000.5};
    TNullColorChooser FColors;

    // Leaves the window hidden; tests that click in it call show() themselves. The colour chooser
    // is not set here but in init().
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        services.ProgramPath = "/opt/tickwell/tickwell";
        return std::make_unique<TFrmMain>();
    }

    // The "Change Theme" entry with this caption.
    static QAction* ThemeEntry(TFrmMain& form, const QString& caption) {
        // The menus have to exist before they are searched, hence this call first. The result is
        // null when no entry has the caption.
        form.EnsureMenus();
        for (QAction* action : form.PopExtras->actions())
            if (action->menu() && action->text() == QStringLiteral("Change Theme"))
                for (QAction* entry : action->menu()->actions())
                    if (entry->text() == caption)
                        return entry;
        return nullptr;
    }

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
        // The fake outlives the single test, so an answer left in it would carry over to the next
        // one.
        FColors = TNullColorChooser();
        Services().Colors = &FColors;
    }

    void cleanup() {
        Services().Colors = nullptr;
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void theSettingsButtonAppliesWhatOkStored() {
        auto form = Make();
        form->show();
        QVERIFY(form->SpdBtnSettings->isEnabled());
        // There has to be an entry for the dialog to remove, or its absence at the end would prove
        // nothing.
        FAutoStart.Enabled = true;
        OnModal([&](QWidget* dialog) {
            Form(dialog)->Controls().EdtCaption->setText(QStringLiteral("Errands"));
            Form(dialog)->Controls().SpinMarginSpacing->setValue(5);
            // Ticking the box off asks a question in a second modal dialog. Its answer must be
            // registered before that click, which waits until the question is closed.
            OnModal(
                [](QWidget* box) {
                    QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn1, Qt::LeftButton);
                },
                dialog);
            QTest::mouseClick(Form(dialog)->Controls().ChkAutoRun, Qt::LeftButton); // and Yes
            QTest::mouseClick(Form(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(form->SpdBtnSettings, Qt::LeftButton);
        QCOMPARE(form->LblCaption->text(), QStringLiteral("Errands"));
        // A spacing of 5 puts the column at x = 6, one pixel further in.
        QCOMPARE(form->PnlItems->x(), 6);
        QVERIFY(!Settings->AutoRun);
        QVERIFY(!FAutoStart.Enabled); // the entry follows at once

        // Cancel and No change nothing in the window.
        OnModal([&](QWidget* dialog) {
            Form(dialog)->Controls().EdtCaption->setText(QStringLiteral("Not this"));
            // Cancelling after a change asks first, so this answer too is registered before the
            // click. Btn2 is No.
            OnModal(
                [](QWidget* box) {
                    QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn2, Qt::LeftButton);
                },
                dialog);
            QTest::mouseClick(Form(dialog)->Controls().BitBtnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->SpdBtnSettings, Qt::LeftButton);
        QCOMPARE(form->LblCaption->text(), QStringLiteral("Errands"));
        // The stored caption is checked besides the label, since a later save would bring out a
        // value that had slipped into Settings.
        QCOMPARE(Settings->ListCaption, std::string("Errands"));
    }

    void themesSetTheThreeColoursAtOnce() {
        auto form = Make();
        form->show();
        // Border, background and highlight of each theme, in the order of TColors.
        const std::pair<const char*, TColors> themes[] = {
            {"Blue wave", {0xFF2222, 0xFFDFDF, 0xDF7000}},
            {"Greenery", {0x008000, 0xC6FFC6, 0x00AE00}},
            {"Golden autumn", {0x0AAEF5, 0x9FFFFF, 0x0000DD}},
            {"Metallic", {0x606060, 0xEBEBEB, 0x0000FF}},
            {"Warm embrace", {0x000080, 0xD9D9FF, 0x0000FF}},
        };
        // Kept from before the first theme, to compare after all of them have been applied.
        const TFontData titleFont = Settings->TitleFont;
        const int opacity = Settings->Opacity;
        for (const auto& [caption, colors] : themes) {
            QAction* entry = ThemeEntry(*form, QString::fromLatin1(caption));
            QVERIFY2(entry && entry->isEnabled() && !entry->isCheckable(), caption);
            entry->trigger();
            QVERIFY2(Current() == colors, caption);
            // Swaps red and blue to get from TColor to QRgb; the mask drops the alpha byte. For
            // "Golden autumn" the background 0x9FFFFF becomes 0xFFFF9F.
            QCOMPARE(form->palette().color(QPalette::Window).rgb() & 0xFFFFFF,
                     QRgb((colors.Back & 0xFF) << 16 | (colors.Back & 0xFF00) |
                          (colors.Back >> 16 & 0xFF)));
            QCOMPARE(form->PnlItems->HighlightColor(), colors.Highlight);
        }
        // "Metallic" then "Warm embrace": the highlight stays red, the rest changes.
        ThemeEntry(*form, QStringLiteral("Metallic"))->trigger();
        ThemeEntry(*form, QStringLiteral("Warm embrace"))->trigger();
        QCOMPARE(Settings->HighlightColor, TColor(0x0000FF));
        QCOMPARE(Settings->BorderColor, TColor(0x000080));
        QCOMPARE(Settings->TitleFont, titleFont); // nothing but colours
        QCOMPARE(Settings->Opacity, opacity);
    }

    void aColourFromTheDialogReplacesOneThemeColourAndTheThemeRestoresIt() {
        auto form = Make();
        form->show();
        ThemeEntry(*form, QStringLiteral("Greenery"))->trigger();
        // Red 0x12, green 0x34 and blue 0x56 are stored as 0x563412. The fake chooser gives this
        // answer when the border's colour label is clicked.
        FColors.Answer = QColor(0x12, 0x34, 0x56);
        OnModal([&](QWidget* dialog) {
            QTest::mouseClick(Form(dialog)->Controls().LblBorderColor, Qt::LeftButton);
            QTest::mouseClick(Form(dialog)->Controls().BitBtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(form->SpdBtnSettings, Qt::LeftButton);
        // Only the border differs from "Greenery". Choosing that theme again has to set all three,
        // including the one changed by hand.
        QVERIFY((Current() == TColors{0x563412, 0xC6FFC6, 0x00AE00}));
        ThemeEntry(*form, QStringLiteral("Greenery"))->trigger();
        QVERIFY((Current() == TColors{0x008000, 0xC6FFC6, 0x00AE00}));
    }

    void aThemeSurvivesARestart() {
        {
            // This window is gone before the restart, so the colours checked below can only come
            // from the saved settings.
            auto form = Make();
            ThemeEntry(*form, QStringLiteral("Golden autumn"))->trigger();
        }
        FData->Restart();
        QVERIFY((Current() == TColors{0x0AAEF5, 0x9FFFFF, 0x0000DD}));
        auto form = Make();
        QCOMPARE(form->PnlItems->HighlightColor(), TColor(0x0000DD));
        // Only the colours are kept, not which theme they came from, so no entry may appear
        // checked.
        for (const char* caption :
             {"Blue wave", "Greenery", "Golden autumn", "Metallic", "Warm embrace"})
            QVERIFY(!ThemeEntry(*form, QString::fromLatin1(caption))->isChecked());
    }
};

QTEST_MAIN(TestMainSettings)
#include "Test_Main_Settings.moc"
