#include "common/Common.h"
#include "forms/ClickLabel.h"
#include "forms/Form_Main.h"
#include "platform/AutoStart.h"
#include "platform/DesktopWindow.h"
#include "platform/HelpViewer.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullHelpViewer.h"
#include "tests/mock/NullTrayIcon.h"
#include "tests/support/Builders.h"
#include "tests/support/GlobalData.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

// Lets a test data column carry a THitArea. It has to stand outside any namespace and before the
// first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(THitArea)

namespace {

constexpr double Day = 46000; // an ordinary day; the clock starts late on it

// Returns the item as it stands in the list, so a test can go on changing it or watch it. The edit
// time is a fixed old value; finding it unchanged later proves that an action did not count as an
// edit.
TToDoItem* AddItem(int id, const char* title, double deadline) {
    return Item()
        .Id(id)
        .Title(title)
        .Priority(50)
        .Deadline(deadline)
        .Expanded()
        .Edited(45000.5)
        .AddTo(*ToDoList);
}

// Writes a separator as "-", so separators count both in the compared lists and in the number of
// entries.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

class TestFormMain : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGlobalData> FData;
    TNullTrayIcon FTray;
    TNullAutoStart FAutoStart;
    // 0.9999 of a day is about nine seconds before midnight, so a small step of the clock reaches
    // the next day.
    TFixedClock FClock{Day + 0.9999};
    TNullHelpViewer FHelp;

    // The services are set before the window is built, and Settings must be ready by then too. The
    // caller owns the window; letting the pointer go ends it and makes it store its state.
    std::unique_ptr<TFrmMain> Make() {
        TServices& services = Services();
        services.Tray = &FTray;
        services.AutoStart = &FAutoStart;
        services.Clock = &FClock;
        // The blank in the path must survive into the autostart entry, which is compared with the
        // same text later.
        services.ProgramPath = "/opt/tick well/tickwell";
        return std::make_unique<TFrmMain>();
    }

private slots:
    void init() {
        FData = std::make_unique<TGlobalData>();
        QVERIFY(FData->IsValid());
        // With the flag set, the window would show itself during construction and clear the flag,
        // which only the first start test wants.
        Settings->FirstTimeRun = false;
        Settings->Left = 100;
        Settings->Top = 80;
        // The day change test moves the clock past midnight, and another test takes the tray away,
        // so both are put back here.
        FClock.Set(Day + 0.9999);
        FTray.IsAvailable = true;
        Services().Help = &FHelp;
    }

    void cleanup() {
        Services().Help = nullptr;
        FData.reset();
    }

    void hitTestEdges_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("rolledUp");
        QTest::addColumn<THitArea>("area");
        // A 250 x 350 window: 5 pixels at the left and top, 4 at the right and bottom.
        QTest::newRow("x 4 is left") << 4 << 100 << false << THitArea::Left;
        QTest::newRow("x 5 is inside") << 5 << 100 << false << THitArea::Client;
        QTest::newRow("x W-5 is inside") << 245 << 100 << false << THitArea::Client;
        QTest::newRow("x W-4 is right") << 246 << 100 << false << THitArea::Right;
        QTest::newRow("y 4 is top") << 100 << 4 << false << THitArea::Top;
        QTest::newRow("y 5 is inside") << 100 << 5 << false << THitArea::Client;
        QTest::newRow("y H-5 is inside") << 100 << 345 << false << THitArea::Client;
        QTest::newRow("y H-4 is bottom") << 100 << 346 << false << THitArea::Bottom;
        // A point within both borders gives the corner, not one of its two sides.
        QTest::newRow("top left") << 4 << 4 << false << THitArea::TopLeft;
        QTest::newRow("top right") << 246 << 0 << false << THitArea::TopRight;
        QTest::newRow("bottom left") << 2 << 347 << false << THitArea::BottomLeft;
        QTest::newRow("bottom right") << 249 << 349 << false << THitArea::BottomRight;
        // A rolled-up window can only change its width, so top and bottom give nothing and a
        // corner counts as the side it lies on.
        QTest::newRow("rolled: corner is left") << 2 << 2 << true << THitArea::Left;
        QTest::newRow("rolled: top is nothing") << 100 << 2 << true << THitArea::Client;
        QTest::newRow("rolled: bottom is nothing") << 100 << 348 << true << THitArea::Client;
        QTest::newRow("rolled: right") << 247 << 20 << true << THitArea::Right;
    }

    void hitTestEdges() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, rolledUp);
        QFETCH(THitArea, area);
        QCOMPARE(HitTestEdges(x, y, 250, 350, rolledUp), area);
    }

    void opacityToAlpha() {
        // The percentage is scaled to 255 and rounded: 95 gives 242.25, so 242, and 50 gives
        // 127.5, so 128. Values outside 0 to 100 are held at 0 and 255.
        const std::pair<int, int> cases[] = {{95, 242}, {50, 128},  {10, 26}, {100, 255},
                                             {0, 0},    {150, 255}, {-5, 0}};
        for (auto [opacity, alpha] : cases)
            QCOMPARE(OpacityToAlpha(opacity), alpha);
    }

    void columnFollowsMarginAndButtons() {
        auto form = Make();
        QCOMPARE(form->size(), QSize(250, 350));
        // The margin is 16 on either side, so the width is 250 - 2 * 16 = 218.
        QCOMPARE(form->PnlItems->geometry(), QRect(16, 45, 218, 258));
        form->LblBtnClick();
        QVERIFY(Settings->ButtonsHidden);
        QCOMPARE(form->PnlItems->height(), 258 + 31);
        // The window has not been shown, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the button would appear once the window does.
        QVERIFY(!form->SpdBtnAdd->isVisibleTo(form.get()));
        QCOMPARE(form->LblBtn->toolTip(), QStringLiteral("Show buttons"));
        form->LblBtnClick();
        QCOMPARE(form->PnlItems->height(), 258);
        QVERIFY(form->SpdBtnAdd->isVisibleTo(form.get()));
    }

    void storedSizeBelowMinimumOpensAtMinimum() {
        Settings->Width = 100;
        Settings->Height = 200;
        auto form = Make();
        // Each side is raised on its own: width 100 becomes 225 and height 200 becomes 300.
        QCOMPARE(form->size(), QSize(225, 300));
    }

    void storedSizeBeyondTheScreenIsCutToIt() {
        Settings->Left = 0;
        Settings->Top = 0;
        Settings->Width = 100000;
        Settings->Height = 100000;
        QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            // The inner block ends the window before Settings is read, since the size is stored at
            // that point.
            auto form = Make();
            QCOMPARE(form->size(), area.size());
        }
        // What is stored back opens the same way, not the huge size again.
        QCOMPARE(Settings->Width, area.width());
        QCOMPARE(Settings->Height, area.height());
        // Never below the minimum, however small the screen.
        Settings->Width = 100000;
        Settings->Height = 10;
        QCOMPARE(Make()->size(), QSize(area.width(), 300));
    }

    void rollUpChangeWidthRollDown() {
        auto form = Make();
        form->LblRollClick();
        QCOMPARE(form->height(), 30);
        QCOMPARE(form->LblRoll->toolTip(), QStringLiteral("Roll down"));
        QVERIFY(!form->ImgBtn->isVisibleTo(form.get()));
        QVERIFY(!form->SpdBtnSettings->isVisibleTo(form.get()));
        // Only the width changes while rolled up. Rolling down must keep the new 300 and bring
        // back the old height of 350, and the list then gets 300 - 2 * 16 = 268.
        form->resize(300, form->height());
        form->LblRollClick();
        QCOMPARE(form->size(), QSize(300, 350));
        QCOMPARE(form->PnlItems->geometry(), QRect(16, 45, 268, 258));
        QVERIFY(form->ImgBtn->isVisibleTo(form.get()));
    }

    void endingRolledUpStoresUnrolledHeight() {
        Settings->Height = 360;
        {
            // Ending while rolled up must not store the 30 pixels of the title strip as the
            // height, or the next start would have nothing to roll down to.
            auto form = Make();
            form->LblRollClick();
            QCOMPARE(form->height(), 30);
        }
        QCOMPARE(Settings->Height, 360);
        QVERIFY(Settings->RolledUp);
        // The next start opens rolled up and rolls down to that height.
        auto again = Make();
        QCOMPARE(again->height(), 30);
        again->LblRollClick();
        QCOMPARE(again->height(), 360);
    }

    void placeOffEveryScreenIsBroughtBack() {
        Settings->Left = 100;
        Settings->Top = 80;
        QCOMPARE(Make()->pos(), QPoint(100, 80)); // reachable: kept as stored
        // QRect::right() and bottom() name the last pixel inside, hence the + 1 below. On a screen
        // from 0 to 1919 a 250 wide window ends up at 1919 + 1 - 250 = 1670.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Off every screen, or partly off (its buttons out of reach): whole on
        // the screen again, as near to the stored place as fits.
        const struct {
            int left, top;
            QPoint want;
        } cases[] = {
            {5000, -3000, {area.right() + 1 - 250, area.top()}},
            {area.right() - 100, 80, {area.right() + 1 - 250, 80}},
            {100, area.bottom() - 50, {100, area.bottom() + 1 - 350}},
        };
        // The window is moved, never shrunk: the place changes only in the direction that does not
        // fit, and the size stays 250 by 350.
        for (const auto& c : cases) {
            Settings->Left = c.left;
            Settings->Top = c.top;
            auto form = Make();
            QCOMPARE(form->pos(), c.want);
            QVERIFY(area.contains(form->geometry()));
            QCOMPARE(form->size(), QSize(250, 350));
        }
    }

    void altF4IsConsumedAndF1OpensTheManual() {
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(form->isVisible());
        QVERIFY(!form->close()); // a close request from the window manager is refused too
        // The help viewer is not renewed between tests, so this holds only while the tests that
        // open help are declared after this one; Qt Test runs them in that order.
        QVERIFY(FHelp.LastRequest.empty());
        // F1 must open the manual even with Ctrl and Shift held down.
        QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(FHelp.LastRequest),
                 QString::fromStdString(ProgramDir + "manual.chm::/index.htm"));
    }

    void dayChangeRebuildsOnceWithTheSameItems() {
        // Due at noon of the day after Day, which is "Tomorrow" for the first clock setting and
        // "Today" once midnight has passed.
        for (int i = 0; i < 12; ++i)
            AddItem(i, "An item with a fairly long title", Day + 1.5);
        // The stored order is the reverse of the order of adding, so panel i must show id 11 - i.
        // Falling back to the list's own order during the rebuild would be noticed.
        for (int i = 11; i >= 0; --i)
            Settings->CurListIDs.push_back(std::to_string(i));
        auto form = Make();
        auto lines = [&form](int i) { return form->PnlItems->PanelLines(i); };
        QCOMPARE(lines(0)[1], std::string("Due by: Tomorrow"));
        form->TimerDateTimer(); // same day: nothing
        QCOMPARE(lines(0)[1], std::string("Due by: Tomorrow"));

        // Only about 17 seconds later, but on the next day: what matters is the change of date,
        // not the time that has gone by.
        FClock.Set(Day + 1.0001);
        form->TimerDateTimer();
        QCOMPARE(lines(0)[1], std::string("Due by: Today"));
        QCOMPARE(form->PnlItems->Count(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(form->PnlItems->ItemID(i), 11 - i);

        // A later tick of the same day does not rebuild: the scroll position stays.
        QVERIFY(form->PnlItems->Scroll(false));
        int top = form->PnlItems->ScrollTop();
        // One step scrolls by 10 pixels, and a list moved up has a negative top. A rebuild would
        // be expected to lose this position.
        QCOMPARE(top, -10);
        form->TimerDateTimer();
        QCOMPARE(form->PnlItems->ScrollTop(), top);
    }

    void expandAndFoldAll() {
        AddItem(0, "One", Day + 3);
        // One item starts open and the other folded, so folding and expanding each have at least
        // one item to change and one to leave as it is.
        AddItem(1, "Two", Day + 4)->Expanded = false;
        Settings->CurListIDs = {"0", "1"};
        auto form = Make();
        form->ExpandFoldList(false);
        QVERIFY(!ToDoList->ItemAt(0)->Expanded && !ToDoList->ItemAt(1)->Expanded);
        // The state is held twice, in the item and in its panel, and both must follow.
        QVERIFY(!form->PnlItems->Panel(0)->Expanded() && !form->PnlItems->Panel(1)->Expanded());
        form->ExpandFoldList(true);
        QVERIFY(ToDoList->ItemAt(0)->Expanded && ToDoList->ItemAt(1)->Expanded);
        QVERIFY(form->PnlItems->Panel(1)->Expanded());
    }

    void pressOnTheProgressBarSetsProgressOnly() {
        TToDoItem* item = AddItem(0, "Paint the fence", Day + 3);
        Settings->CurListIDs = {"0"};
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // PartRect() gives coordinates within the list, which is also where the press is sent.
        // Each part's place is asked for just before its own press.
        QRect bar = form->PnlItems->PartRect(0, TPanelPart::ProgressBar);
        QTest::mousePress(form->PnlItems, Qt::LeftButton, {},
                          QPoint(bar.left() + 25, bar.center().y()));
        // 25 pixels into the bar stand for half of it.
        QCOMPARE(item->Progress, 50);
        QCOMPARE(item->Edited, 45000.5);
        // The highlight glyph flips the item's own flag.
        QRect glyph = form->PnlItems->PartRect(0, TPanelPart::HighlightGlyph);
        QTest::mousePress(form->PnlItems, Qt::LeftButton, {}, glyph.center());
        QVERIFY(item->Highlight);
        QRect fold = form->PnlItems->PartRect(0, TPanelPart::ExpandFoldGlyph);
        // Folding works with the right button as well; the item starts expanded, so one press
        // folds it.
        QTest::mousePress(form->PnlItems, Qt::RightButton, {}, fold.center());
        QVERIFY(!item->Expanded);
        QCOMPARE(item->Edited, 45000.5);
    }

    void scrollArrowsStepOncePerPressAndIgnoreTheRightButton() {
        for (int i = 0; i < 10; ++i)
            AddItem(i, "Something to do", Day + 2);
        for (int i = 0; i < 10; ++i)
            Settings->CurListIDs.push_back(std::to_string(i));
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::mousePress(form->LblDown, Qt::RightButton);
        QTest::mouseRelease(form->LblDown, Qt::RightButton);
        QCOMPARE(form->PnlItems->ScrollTop(), 0);
        // Press and release follow at once, so exactly one step of 10 pixels is due; the right
        // button before it moved nothing.
        QTest::mousePress(form->LblDown, Qt::LeftButton);
        QTest::mouseRelease(form->LblDown, Qt::LeftButton);
        QCOMPARE(form->PnlItems->ScrollTop(), -10);
        QTest::mousePress(form->LblUp, Qt::LeftButton);
        QTest::mouseRelease(form->LblUp, Qt::LeftButton);
        QCOMPARE(form->PnlItems->ScrollTop(), 0);
    }

    // A notch moves as many lines of the field font as the desktop says; a
    // touchpad's pixels move as given.
    void theWheelScrollsByTheDesktopsLinesAndTouchpadsByTheirPixels() {
        // Enough items that two whole notches stay clear of the lower end, where the movement
        // would be cut short.
        for (int i = 0; i < 40; ++i)
            AddItem(i, "Something to do", Day + 2);
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const int line =
            QFontMetrics(FontFromData(Settings->FieldsFont)).height() + Settings->LineSpacing;
        const int lines = QApplication::wheelScrollLines();
        // The event goes to the window itself, with a position over the middle of the list.
        // sendEvent() handles it before returning, so the scroll position can be read straight
        // away.
        auto wheel = [&](QPoint pixels, QPoint angle) {
            const QPointF at = form->PnlItems->geometry().center();
            QWheelEvent event(at, form->mapToGlobal(at), pixels, angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form.get(), &event);
        };
        // Qt reports one notch of a usual wheel as 120, and a negative value scrolls towards the
        // end of the list.
        wheel({}, {0, -120});
        QCOMPARE(form->PnlItems->ScrollTop(), -lines * line);
        wheel({}, {0, -60}); // half notches add up
        wheel({}, {0, -60});
        QCOMPARE(form->PnlItems->ScrollTop(), -2 * lines * line);
        // When pixels are given they decide alone: the list moves back by 7, and the full notch
        // sent along with them is not added.
        wheel({0, 7}, {0, 120});
        QCOMPARE(form->PnlItems->ScrollTop(), -2 * lines * line + 7);
        for (int i = 0; i < 1000; ++i)
            wheel({}, {0, -120});
        // However far the wheel turns, scrolling stops where the end of the last item meets the
        // bottom of the list.
        QCOMPARE(form->PnlItems->ContentBottom(), form->PnlItems->height());
    }

    void topMostTogglesWithoutMovingAndChecksBothMenus() {
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QRect before = form->geometry();
        // The menus are otherwise made only after the first drawing, and the actions used next do
        // not exist until then.
        form->EnsureMenus();
        QVERIFY(form->PopExtrasTopMost->isChecked() && form->PopTrayTopMost->isChecked());
        QVERIFY(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        // Triggering one menu's entry must also change the mark in the other, the setting and the
        // native window.
        form->PopTrayTopMost->trigger();
        QVERIFY(!Settings->TopMost);
        QVERIFY(!form->PopExtrasTopMost->isChecked() && !form->PopTrayTopMost->isChecked());
        QVERIFY(!(form->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(form->geometry(), before);
        // QWidget::setWindowFlags() hides a window when it changes the flags, so staying visible
        // and in place is checked on its own.
        QVERIFY(form->isVisible());
    }

    void menusHoldTheirEntriesInOrder() {
        auto form = Make();
        // Made once the window has been drawn, with the tray icon.
        QVERIFY(!form->PopTray);
        bool firstPaint = false;
        // Set before show(), or the first drawing could pass unnoticed.
        form->OnFirstPaint = [&firstPaint] { firstPaint = true; };
        form->show();
        QTRY_VERIFY(firstPaint);
        QVERIFY(FTray.Menu && FTray.Menu == form->PopTray);
        QCOMPARE(Captions(form->PopExtras),
                 QStringList({"Change Theme", "Import / Export", "Expand / Fold", "Always on Top",
                              "-", "About", "Help", "Exit", "-", "Undo", "Redo"}));
        QCOMPARE(Captions(form->PopTray),
                 QStringList({"Bring to Front", "Always on Top", "-", "About", "Help", "Exit"}));
        QCOMPARE(Captions(form->PopFilter).size(), 14);
        QCOMPARE(Captions(form->PopFilter).last(), QStringLiteral("Find..."));
        QCOMPARE(Captions(form->PopSort).last(), QStringLiteral("Reverse Order"));
        // Counting the separator at 4, entry 6 is "Help". A new entry ahead of it would shift this
        // number.
        QMenu* help = form->PopExtras->actions()[6]->menu();
        QCOMPARE(Captions(help), QStringList({"User Manual", "Getting Started Tour", "-",
                                              "Product Online", "Technical Support"}));
        QVERIFY(help->actions()[0]->isEnabled());
        // Commands that arrive later are shown, but disabled.
        help->actions()[0]->trigger();
        QVERIFY(QString::fromStdString(FHelp.LastRequest).endsWith("manual.chm::/index.htm"));
        QCOMPARE(FTray.Hint, QStringLiteral("Tickwell 2.00"));
    }

    void minimiseToTrayAndBack() {
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->LblMinClick();
        QVERIFY(!form->isVisible());
        QCOMPARE(FTray.BalloonTitle, QStringLiteral("Tickwell is here!"));
        FTray.OnLeftClick();
        QVERIFY(form->isVisible());
        form->InstanceNotify();
        QCOMPARE(FTray.BalloonTitle, QStringLiteral("Tickwell Already Loaded"));
        QCOMPARE(FTray.BalloonText,
                 QStringLiteral("Tickwell 2.00 is already loaded.\rYou can only run one instance "
                                "of this program."));
    }

    void withoutATrayMinimisingKeepsAWayBack() {
        // Must be set before Make(), so that the window starts out knowing there is no tray icon
        // to come back from.
        FTray.IsAvailable = false;
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(SkipsTaskbar(form->windowHandle()));
        const int balloons = FTray.Balloons;
        form->LblMinClick();
        // Iconified with a taskbar entry, and no balloon about an absent icon.
        QVERIFY(form->isMinimized());
        QVERIFY(!SkipsTaskbar(form->windowHandle()));
        QCOMPARE(FTray.Balloons, balloons);
        // A second start brings it back, out of the taskbar again.
        form->InstanceNotify();
        QVERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
        QVERIFY(SkipsTaskbar(form->windowHandle()));
    }

    void withATrayMinimisingStaysOutOfTheTaskbar() {
        auto form = Make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->LblMinClick();
        QVERIFY(!form->isVisible());
        // The window was shown before, so its native handle still exists while it is hidden.
        QVERIFY(SkipsTaskbar(form->windowHandle()));
        // With a tray, a second start only tells: the window stays where it is.
        form->InstanceNotify();
        QVERIFY(!form->isVisible());
    }

    void windowTitleIsTheListCaption() {
        Settings->ListCaption = "Groceries";
        auto form = Make();
        QCOMPARE(form->windowTitle(), QStringLiteral("Groceries"));
        // An empty caption falls back to the program's name. A window that is already open takes
        // over the change through ApplySettings().
        Settings->ListCaption.clear();
        form->ApplySettings();
        QCOMPARE(form->windowTitle(), QStringLiteral("Tickwell"));
    }

    void autostartIsWrittenOrRemovedAtTheEnd() {
        Settings->AutoRun = true;
        // Builds a window and ends it at once, as the autostart entry is brought in line with the
        // setting only then. The second round starts with the entry present, so it proves the
        // removal.
        Make().reset();
        QVERIFY(FAutoStart.Enabled);
        QCOMPARE(FAutoStart.Path, std::string("/opt/tick well/tickwell"));
        Settings->AutoRun = false;
        Make().reset();
        QVERIFY(!FAutoStart.Enabled);
    }

    void firstStartShowsTheWindowAndClearsTheFlag() {
        Settings->FirstTimeRun = true;
        auto form = Make();
        // Nothing here calls show(): on a first start the constructor does it and clears the flag,
        // so the next start is an ordinary one.
        QVERIFY(form->isVisible());
        QVERIFY(!Settings->FirstTimeRun);
    }
};

QTEST_MAIN(TestFormMain)
#include "Test_Main.moc"
