/*
 * Drives the Getting Started Tour with key presses and mouse clicks and checks its paging, its
 * closing question, Esc, a second request, its pictures and its layout. The tests that run the
 * tour as a dialog first hand a lambda to OnModal and then call ShowTour, which runs it while the
 * tour is open. The lambda therefore has to end with the tour closed, and what it sees goes into
 * locals that are mostly compared after ShowTour returns. The test object gets new global data
 * before each test and drops it afterwards.
 */
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Tour.h"
#include "forms/TourPictures.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/DialogTestKit.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_Msg.h"
#include "ui_Form_Tour.h"
#include "widgets/Class_FontData.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

TFrmTour* Tour(QWidget* dialog) {
    return qobject_cast<TFrmTour*>(dialog);
}

// Lets the idle hook bring the buttons up to date, as after a user's click.
void Idle() {
    // Two rounds, because work that is posted while the first one runs may only be delivered by
    // the second.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Moves by clicking as a user would rather than by setting the index, so the tour's own page
// handling runs. From page 0, a target of 4 clicks Next four times; a following target of 2 clicks
// Previous twice. The target must lie between 0 and 4, as the loops end only when that page is
// reached.
void GoToPage(TFrmTour* tour, int page) {
    while (tour->Controls().PgCtrl->currentIndex() < page) {
        QTest::mouseClick(tour->Controls().BitBtnNext, Qt::LeftButton);
        Idle();
    }
    while (tour->Controls().PgCtrl->currentIndex() > page) {
        QTest::mouseClick(tour->Controls().BitBtnPrev, Qt::LeftButton);
        Idle();
    }
}

// The words must match the program's text exactly, but the line breaks need not: the caller runs
// simplified() on both sides, which turns every run of white space into one space.
QString ConfirmText() {
    return QStringLiteral("You havn't finished the Getting Started Tour.\r\nYou are strongly "
                          "recommended to finish it before proceeding further.\r\n\r\nAre you "
                          "sure you want to close it now?");
}

// Counts the message boxes that come up while it lives, and closes them.
class TMsgWatch : public QObject {
public:
    // Sits on the application object, so it sees the Show event of a box that does not exist yet
    // when the watch is made.
    TMsgWatch() { qApp->installEventFilter(this); }
    ~TMsgWatch() override { qApp->removeEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TFrmMsg*>(watched)) {
            ++Shown;
            // The close waits for the event loop, since the box is still being shown here. Passing
            // the box as context drops the call if the box is destroyed first.
            QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
        }
        // False lets the event go on, so the box comes up as usual before it is closed.
        return false;
    }
};

} // namespace

// Qt Test runs init and cleanup around each slot, and around each data row of a slot that has
// them. FTray is a member because the picture test points Services().Tray at it and does not take
// it back at its end.
class TestTour : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;

private slots:
    void init() {
        ForcedCloses = 0;
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        Settings->FirstTimeRun = false;
    }

    void cleanup() {
        // Comes before the comparison, because a QCOMPARE that fails leaves the function and would
        // skip it.
        FData.reset();
        QCOMPARE(ForcedCloses, 0);
    }

    void nextAndPreviousFollowThePageAndFinishIsDefaultAtTheEnd() {
        struct TSeen {
            int Page;
            bool PrevEnabled, NextVisible, FinishVisible, FinishDefault;
        };
        std::vector<TSeen> seen;
        // Neither paging nor Finish may bring up a question. One that did would be counted and
        // closed instead of holding up the test.
        TMsgWatch asked;
        OnModal([&](QWidget* dialog) {
            TFrmTour* tour = Tour(dialog);
            Idle();
            // Each round records the state before pressing Enter, so seen[i] belongs to page i.
            // Enter goes to Next in rounds 0 to 3 and to Finish in round 4, where no further round
            // follows.
            for (int i = 0; i < 5; ++i) {
                seen.push_back({tour->Controls().PgCtrl->currentIndex(),
                                tour->Controls().BitBtnPrev->isEnabled(),
                                tour->Controls().BitBtnNext->isVisible(),
                                tour->Controls().BitBtnFinish->isVisible(),
                                tour->Controls().BitBtnFinish->isDefault()});
                if (i < 4) {
                    QVERIFY(!tour->FFinished);
                    PressKey(dialog, Qt::Key_Return); // Enter presses Next
                    Idle();
                }
            }
            // Reaching the last page is enough to set FFinished; Finish has not been pressed yet.
            QVERIFY(tour->FFinished);
            PressKey(dialog, Qt::Key_Return); // now Finish
        });
        ShowTour();
        QCOMPARE(asked.Shown, 0);
        // Checked before the loop, which would otherwise index past the end if the lambda had
        // stopped early.
        QCOMPARE(seen.size(), std::size_t(5));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(seen[i].Page, i);
            QCOMPARE(seen[i].PrevEnabled, i > 0);
            QCOMPARE(seen[i].NextVisible, i < 4);
            QCOMPARE(seen[i].FinishVisible, i == 4);
            QCOMPARE(seen[i].FinishDefault, i == 4);
        }
    }

    // Pages 0 to 3 only: reaching page 4 sets FFinished, and closing then asks nothing.
    void closingEarlyAsksWithNoAsDefaultAndNoKeepsThePage_data() {
        QTest::addColumn<int>("page");
        for (int page = 0; page < 4; ++page)
            QTest::addRow("page %d", page + 1) << page;
    }

    void closingEarlyAsksWithNoAsDefaultAndNoKeepsThePage() {
        QFETCH(int, page);
        QString asked;
        // This and the values below start as the opposite of what is expected, so the test fails
        // if a lambda never runs.
        bool defaultYes = true;
        bool openAfterNo = false;
        int pageAfterNo = -1;
        bool openAfterYes = true;
        OnModal([&](QWidget* dialog) {
            TFrmTour* tour = Tour(dialog);
            GoToPage(tour, page);
            // Has to be set up before dialog->close(), which returns only once the question has
            // been answered.
            OnModal(
                [&](QWidget* box) {
                    auto* msg = qobject_cast<TFrmMsg*>(box);
                    QVERIFY(msg);
                    asked = msg->Controls().LblText->text();
                    defaultYes = msg->DefaultYes();
                    PressKey(box, Qt::Key_Return); // the default: No
                },
                dialog);
            dialog->close(); // the close box
            openAfterNo = dialog->isVisible();
            pageAfterNo = tour->Controls().PgCtrl->currentIndex();
            // The second close must ask again, so it needs a handler of its own; an earlier No is
            // not remembered.
            OnModal(
                [&](QWidget* box) {
                    QTest::mouseClick(qobject_cast<TFrmMsg*>(box)->Controls().Btn1,
                                      Qt::LeftButton); // Yes
                },
                dialog);
            dialog->close();
            openAfterYes = dialog->isVisible();
        });
        ShowTour();
        // The box may wrap long lines: compare the words.
        QCOMPARE(asked.simplified(), ConfirmText().simplified());
        QVERIFY(!defaultYes);
        QVERIFY(openAfterNo);
        QCOMPARE(pageAfterNo, page);
        QVERIFY(!openAfterYes);
    }

    // FFinished stays set once page 4 has been seen, so closing from page 2 asks nothing.
    void afterTheLastPageGoingBackClosesWithoutAsking() {
        TMsgWatch asked;
        OnModal([&](QWidget* dialog) {
            TFrmTour* tour = Tour(dialog);
            GoToPage(tour, 4);
            GoToPage(tour, 2);
            Idle();
            // The buttons follow the current page and not FFinished: back on page 2, Next is shown
            // again.
            QVERIFY(tour->Controls().BitBtnNext->isVisible() &&
                    !tour->Controls().BitBtnFinish->isVisible());
            dialog->close();
        });
        ShowTour();
        QCOMPARE(asked.Shown, 0);
    }

    void escDoesNothing() {
        bool openAfterEsc = false;
        int pageAfterEsc = -1;
        OnModal([&](QWidget* dialog) {
            TFrmTour* tour = Tour(dialog);
            GoToPage(tour, 1);
            PressKey(dialog, Qt::Key_Escape);
            Idle();
            // Visibility is tested first because there may be no active modal widget once the tour
            // has closed.
            openAfterEsc = dialog->isVisible() && !QApplication::activeModalWidget()->inherits(
                                                      "TFrmMsg"); // and nothing asked
            pageAfterEsc = tour->Controls().PgCtrl->currentIndex();
            // Set by hand so that the close below asks nothing and needs no handler for a box.
            tour->FFinished = true;
            dialog->close();
        });
        ShowTour();
        QVERIFY(openAfterEsc);
        QCOMPARE(pageAfterEsc, 1);
    }

    void aSecondRequestOpensNoSecondTour() {
        int tours = 0;
        OnModal([&](QWidget* dialog) {
            GoToPage(Tour(dialog), 2);
            // Called while the outer ShowTour is still running.
            ShowTour(); // returns at once: this one is brought forward
            for (QWidget* w : QApplication::topLevelWidgets())
                tours += qobject_cast<TFrmTour*>(w) != nullptr;
            // Still on page 2, so the second request did not start the open tour afresh.
            QCOMPARE(Tour(dialog)->Controls().PgCtrl->currentIndex(), 2);
            Tour(dialog)->FFinished = true;
            dialog->close();
        });
        ShowTour();
        QCOMPARE(tours, 1);
    }

    void picturesAreDrawnFromTheWindowInItsColours() {
        Services().Tray = &FTray;
        TFrmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Two colours, so that a fixed one cannot pass. The low byte is red: 0x9A5F2D means red
        // 0x2D, green 0x5F, blue 0x9A.
        for (TColor border : {TColor(0x9A5F2D), TColor(0x2D8F3A)}) {
            Settings->BorderColor = border;
            // Hidden in the tray while the tour is drawn: the pictures still come.
            main.hide();
            TTourPictures pictures = DrawTourPictures(&main);
            for (const QPixmap* p : {&pictures.Header, &pictures.Tray, &pictures.RolledUp,
                                     &pictures.RolledDown, &pictures.Buttons, &pictures.Item})
                QVERIFY(!p->isNull());
            QVERIFY(pictures.RolledUp.width() <= 240 && pictures.RolledDown.width() <= 240);
            QVERIFY(pictures.RolledDown.height() > pictures.RolledUp.height());
            // The title strip, left of the caption, has the theme's colour.
            const QImage strip = pictures.RolledUp.toImage();
            QCOMPARE(strip.pixelColor(2, 2), ColorFromTColor(border));
            // The tool buttons are there also when the window hides them.
            Settings->ButtonsHidden = true;
            // Carries the changed setting over to the window; the pictures must show the buttons
            // all the same.
            main.ApplyButtonsState();
            const QImage buttons = DrawTourPictures(&main).Buttons.toImage();
            const QColor back = ColorFromTColor(Settings->BackColor);
            int drawn = 0;
            // Counts the pixels along the middle row that differ from the background. More than 30
            // are wanted, so a few stray ones do not pass for buttons.
            for (int x = 0; x < buttons.width(); ++x)
                drawn += buttons.pixelColor(x, buttons.height() / 2) != back;
            QVERIFY2(drawn > 30, qPrintable(QString::number(drawn)));
            // Put back so that the pass with the second colour starts with the buttons shown.
            Settings->ButtonsHidden = false;
            main.ApplyButtonsState();
        }
        // Without a list window the pictures of the window stay empty.
        TTourPictures alone = DrawTourPictures(nullptr);
        QVERIFY(alone.RolledUp.isNull() && !alone.Item.isNull());
    }

    void noTextIsClipped() {
        // Also drops the pointer to FTray that the picture test leaves behind.
        Services() = TServices(); // no tray
        TFrmMain main;
        ForEachFontScale([&] {
            // A new tour for each font scale, so that its layout is worked out at that scale.
            TFrmTour tour;
            tour.show();
            for (int page = 0; page < 5; ++page) {
                tour.Controls().PgCtrl->setCurrentIndex(page);
                const QStringList clipped = ClippedControls(&tour);
                QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page + 1) +
                                                       clipped.join(QStringLiteral("; "))));
            }
            QVERIFY(tour.width() >= 484 && tour.height() >= 335);
            // Equal limits mean the user cannot resize the tour, so its text has to fit at the
            // size it chooses itself.
            QCOMPARE(tour.minimumSize(), tour.maximumSize());
            tour.FFinished = true;
        });
    }
};

QTEST_MAIN(TestTour)
#include "Test_Tour.moc"
