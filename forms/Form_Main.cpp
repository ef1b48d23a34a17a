#include "forms/Form_Main.h"
#include "common/Common.h"
#include "forms/Class_ModalForm.h"
#include "forms/ClickLabel.h"
#include "forms/Form_DueBy.h"
#include "forms/GlyphImage.h"
#include "forms/Resources.h"
#include "model/ListFilter.h"
#include "model/ListTexts.h"
#include "platform/AutoStart.h"
#include "platform/DesktopWindow.h"
#include "platform/Notifications.h"
#include "platform/Services.h"
#include "platform/TrayIcon.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

QFont FormFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

Qt::Edges EdgesOf(THitArea area) {
    switch (area) {
    case THitArea::Left:
        return Qt::LeftEdge;
    case THitArea::Right:
        return Qt::RightEdge;
    case THitArea::Top:
        return Qt::TopEdge;
    case THitArea::Bottom:
        return Qt::BottomEdge;
    case THitArea::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case THitArea::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case THitArea::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case THitArea::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case THitArea::Client:
        break;
    }
    return {};
}

Qt::CursorShape CursorOf(THitArea area) {
    switch (area) {
    case THitArea::Left:
    case THitArea::Right:
        return Qt::SizeHorCursor;
    case THitArea::Top:
    case THitArea::Bottom:
        return Qt::SizeVerCursor;
    case THitArea::TopLeft:
    case THitArea::BottomRight:
        return Qt::SizeFDiagCursor;
    case THitArea::TopRight:
    case THitArea::BottomLeft:
        return Qt::SizeBDiagCursor;
    case THitArea::Client:
        break;
    }
    return Qt::ArrowCursor;
}

constexpr int ScrollRepeatMs = 15;
constexpr int AfterFirstPaintLimitMs = 1000;

} // namespace

THitArea HitTestEdges(int x, int y, int width, int height, bool rolledUp) {
    THitArea area = THitArea::Client;
    if (x < 5)
        area = THitArea::Left;
    else if (x > width - 5)
        area = THitArea::Right;
    if (rolledUp)
        return area;
    if (x < 5 && y < 5)
        return THitArea::TopLeft;
    if (x > width - 5 && y < 5)
        return THitArea::TopRight;
    if (x < 5 && y > height - 5)
        return THitArea::BottomLeft;
    if (x > width - 5 && y > height - 5)
        return THitArea::BottomRight;
    if (y < 5)
        return THitArea::Top;
    if (y > height - 5)
        return THitArea::Bottom;
    return area;
}

int OpacityToAlpha(int opacity) {
    long double alpha = static_cast<long double>(opacity) / 100.0L * 255.0L;
    long double rounded = std::nearbyint(alpha); // the default mode rounds halves to even
    if (rounded > 255)
        return 255;
    if (rounded < 0)
        return 0;
    return static_cast<int>(rounded);
}

TFrmMain::TFrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    InitResources();
    // Window lists and screen readers show the window's title, so it is the list's caption
    // (ApplySettings); the single-instance channel does not go by it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFont(FormFont(11));
    resize(DesignWidth, DesignHeight);
    setMinimumSize(MinWidth, MinHeight);
    CreateControls();
    if (Services().Tray) {
        Services().Tray->SetHint(QString::fromLatin1(ApplicationTitle));
        Services().Tray->OnLeftClick = [this] { BringAppToFront(); };
    }
    // Talking to the desktop's tray takes a while, and the menus are not
    // needed before it: both wait until the window has been drawn (or a
    // moment, should it not be drawn, e.g. on another workspace).
    QTimer::singleShot(AfterFirstPaintLimitMs, this, &TFrmMain::AfterFirstPaint);
    AskDueByDays = [this](int& days) { return ShowDueByDialog(days, Clock()); };
    SetOutsideHooks({[this] { return BeforeOutsideChange(); },
                     [this](const TOutsideSummary& summary) { AfterOutsideChange(summary); }});
    // The date the list was last filled for: the timer refills it when the day changes.
    LastDate = Clock().Today();
    CurList = new TToDoList(std::string(), TOwnership::Refers);
    TModalForm::SetMainForm(this);
    LoadGlyph(ImgMin, "MIN");
    LoadGlyph(ImgUp, "SCROLLUP");
    LoadGlyph(ImgDown, "SCROLLDOWN");
    // The column reports clicks on a panel; the window changes the item behind it.
    PnlItems = new TItemsPanel(this);
    PnlItems->OnEditClick = [this](TItemsPanel*, int index, int id) { EditItem(index, id); };
    PnlItems->OnDeleteClick = [this](TItemsPanel*, int index, int id) { DeleteItem(index, id); };
    PnlItems->OnExpandFoldClick = [this](TItemsPanel*, int index, int id) {
        PanelExpandFoldClick(index, id);
    };
    PnlItems->OnHighlightClick = [this](TItemsPanel*, int index, int id) {
        PanelHighlightClick(index, id);
    };
    PnlItems->OnProgressChange = [this](TItemsPanel*, int index, int id) {
        PanelProgressChange(index, id);
    };
    PnlItems->OnPriorityChange = [this](TItemsPanel*, int index, int id) {
        PanelPriorityChange(index, id);
    };
    PnlItems->LineSource = [this](int index, int id, TItemsPanel::TLines& lines) {
        if (TToDoItem* item = ItemForPanel(index, id))
            BuildItemLines(*item, lines, TextContext());
    };
    PnlItems->OnMoveKey = [this](int index, int id, bool up) { MoveItem(index, id, up); };
    PnlItems->OnDragMove = [this](int index, int id, int gap) { DropItem(index, id, gap); };
    PnlItems->OnMenuKey = [this](TItemsPanel*, int index, int id) { PopItemMenu(index, id); };
    PnlItems->setAccessibleName(QStringLiteral("To-do items"));
    PnlItems->lower();
    CreateFindBox();
    setTabOrder(PnlItems, SpdBtnAdd);
    setTabOrder(SpdBtnAdd, SpdBtnCateg);
    setTabOrder(SpdBtnCateg, SpdBtnFilter);
    setTabOrder(SpdBtnFilter, SpdBtnSort);
    setTabOrder(SpdBtnSort, SpdBtnExtras);
    setTabOrder(SpdBtnExtras, SpdBtnSettings);
    PnlItems->setFocus();
    CreateUndo();
    // The stay-on-top flag needs the native window, which exists from here on.
    winId();
    ApplyTopMost();
    UpdateTopMostChecks();
    // The stored place, pulled back onto a screen that may have shrunk since.
    Settings->ApplyBounds(*this);
    FitToScreen();
    KeepReachable();
    SavedHeight = std::min(Settings->Height, height());
    // The current list is filled before the first paint so it shows at once.
    Settings->LoadCurList(*CurList, *ToDoList);
    ReadFilterOptions();
    // A current list whose items are mostly gone was stored for another item
    // file (a save cut short between the two, or the file replaced): every
    // item serves the user better than a stray few. So does no stored list at
    // all (a list file brought into a new data folder): settings.cfg writes an
    // empty list as none, and only a filter kept in options.ini tells that a
    // list left empty by a filter is meant to be empty.
    const bool noStoredList = Settings->CurListIDs.empty() && !HasStoredFilter();
    if (noStoredList || CurList->Count() * 2 < static_cast<int>(Settings->CurListIDs.size()))
        FillCurrentList(FilterAllItems);
    ApplySettings();
    ApplyRollState();
    ApplyButtonsState();
    RefreshList();
    // The first start shows the window at once, then the tour. The tour
    // waits for the event loop, so that the program is fully up behind it (a
    // second start is announced, the data are saved).
    if (Settings->FirstTimeRun) {
        show();
        repaint();
        Settings->FirstTimeRun = false;
        QTimer::singleShot(0, this, &TFrmMain::OpenTour);
    }
    CreateReminders();
    TimerDate = new QTimer(this);
    TimerDate->setInterval(30000);
    connect(TimerDate, &QTimer::timeout, this, &TFrmMain::TimerDateTimer);
    TimerDate->start();
    FScrollTimer.setInterval(ScrollRepeatMs);
    connect(&FScrollTimer, &QTimer::timeout, this, [this] {
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            FScrollTimer.stop();
            update();
            return;
        }
        // Held, the arrows speed up: a step of 10 pixels at first, one more
        // pixel for every 50 ms held.
        const int step = 10 + static_cast<int>(FScrollHeld.elapsed() / 50);
        PnlItems->ScrollBy(FScrollUp ? step : -step);
    });
    // Every change of the items may change the count line or empty the column.
    connect(this, &TFrmMain::DataChanged, this, &TFrmMain::UpdateListNotes);
    qApp->installEventFilter(this);
}

TFrmMain::~TFrmMain() {
    qApp->removeEventFilter(this);
    // The settings written at the end must hold the list and place as they are now.
    StoreWindowState();
    // Rewritten at every end, so a removed entry comes back while the setting is on.
    UpdateAutoStart();
    SetOutsideHooks({});
    if (IDesktopNotifications* notifications = Services().Notifications) {
        notifications->OnAction = nullptr;
        notifications->OnClosed = nullptr;
    }
    // The history goes first: its steps free the items they hold, and its
    // clearing must not reach a window that is half gone.
    UndoStack->disconnect(this);
    delete UndoStack;
    UndoStack = nullptr;
    // The current list only refers to items; the global list frees them.
    delete CurList;
    CurList = nullptr;
    delete PnlItems;
    PnlItems = nullptr;
    if (Services().Tray) {
        Services().Tray->SetMenu(nullptr);
        Services().Tray->OnLeftClick = nullptr;
    }
}

void TFrmMain::StoreWindowState() {
    if (FFinding) {
        // What is stored is the list without the find.
        TToDoList whole(std::string(), TOwnership::Refers);
        whole.Reserve(static_cast<int>(FFindBase.size()));
        for (TToDoItem* item : FFindBase)
            whole.Add(item);
        Settings->StoreCurList(whole);
    } else {
        Settings->StoreCurList(*CurList);
    }
    Settings->StoreBounds(*this);
    if (Settings->RolledUp)
        Settings->Height = SavedHeight;
}

const TClock& TFrmMain::Clock() const {
    return Services().Clock ? *Services().Clock : SystemClock();
}

// ---- bounds ----

int TFrmMain::BoundsLeft() const {
    return isVisible() ? frameGeometry().x() : pos().x();
}
int TFrmMain::BoundsTop() const {
    return isVisible() ? frameGeometry().y() : pos().y();
}

void TFrmMain::SetBounds(int left, int top, int width, int height) {
    move(left, top);
    resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
    Relayout(); // a hidden window gets its resize event only when shown
}

void TFrmMain::FitToScreen() {
    // A stored size beyond the screen (an edited file) would make a window of
    // gigabytes, stored back at the end so that every later start repeats it.
    // It is cut to the screen the window lands on: the one it overlaps most.
    QRect frame(x(), y(), width(), height());
    QScreen* target = nullptr;
    long long best = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect part = frame.intersected(screen->availableGeometry());
        long long area = part.isEmpty() ? 0 : 1LL * part.width() * part.height();
        if (area > best) {
            best = area;
            target = screen;
        }
    }
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    QSize room = target->availableGeometry().size();
    int w = std::max(MinWidth, std::min(width(), room.width()));
    int h = std::max(MinHeight, std::min(height(), room.height()));
    if (w != width() || h != height()) {
        resize(w, h);
        Relayout();
    }
}

void TFrmMain::KeepReachable() {
    // A borderless window without a taskbar entry is reached only where it
    // shows: one partly off the screen (a monitor gone, a place stored at
    // another scale) is pulled whole onto the screen it overlaps most, or the
    // primary one.
    const QRect frame(x(), y(), width(), height());
    QScreen* target = nullptr;
    long long best = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.contains(frame))
            return;
        const QRect part = frame.intersected(area);
        const long long overlap = part.isEmpty() ? 0 : 1LL * part.width() * part.height();
        if (overlap > best) {
            best = overlap;
            target = screen;
        }
    }
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    const QRect area = target->availableGeometry();
    int left = std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width()));
    int top = std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height()));
    move(left, top);
}

// ---- controls ----

void TFrmMain::CreateControls() {
    auto image = [this](int w, int h) {
        auto* label = new QLabel(this);
        label->resize(w, h);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    auto cover = [this](QLabel* img, const QString& hint) {
        auto* label = new TClickLabel(this);
        label->resize(img->size());
        label->setToolTip(hint);
        return label;
    };
    LblCaption = new QLabel(this);
    LblCaption->setFont(FormFont(13, true));
    LblCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette captionColors = LblCaption->palette();
    captionColors.setColor(QPalette::WindowText, Qt::white);
    LblCaption->setPalette(captionColors);
    // The window moves and resizes by presses that land on the caption.
    LblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    LblCaption->setText(QStringLiteral("My To-Do List"));

    ImgRoll = image(18, 18);
    ImgMin = image(18, 18);
    ImgBtn = image(18, 18);
    LblRoll = cover(ImgRoll, QStringLiteral("Roll up"));
    LblMin = cover(ImgMin, QStringLiteral("Minimize to Tray"));
    LblBtn = cover(ImgBtn, QStringLiteral("Hide buttons"));
    connect(LblRoll, &TClickLabel::Clicked, this, &TFrmMain::LblRollClick);
    connect(LblBtn, &TClickLabel::Clicked, this, &TFrmMain::LblBtnClick);
    connect(LblMin, &TClickLabel::Clicked, this, &TFrmMain::LblMinClick);
    connect(LblRoll, &TClickLabel::Entered, this,
            [this] { LoadGlyph(ImgRoll, Settings->RolledUp ? "ROLLDOWN_HOT" : "ROLLUP_HOT"); });
    connect(LblRoll, &TClickLabel::Left, this,
            [this] { LoadGlyph(ImgRoll, Settings->RolledUp ? "ROLLDOWN" : "ROLLUP"); });
    connect(LblBtn, &TClickLabel::Entered, this, [this] {
        LoadGlyph(ImgBtn, Settings->ButtonsHidden ? "SHOWBUTTONS_HOT" : "HIDEBUTTONS_HOT");
    });
    connect(LblBtn, &TClickLabel::Left, this,
            [this] { LoadGlyph(ImgBtn, Settings->ButtonsHidden ? "SHOWBUTTONS" : "HIDEBUTTONS"); });
    connect(LblMin, &TClickLabel::Entered, this, [this] { LoadGlyph(ImgMin, "MIN_HOT"); });
    connect(LblMin, &TClickLabel::Left, this, [this] { LoadGlyph(ImgMin, "MIN"); });

    auto tool = [this](const char* glyph, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->resize(25, 25);
        button->setIconSize(QSize(16, 16));
        button->setIcon(LoadGlyphIcon(glyph));
        button->setToolTip(hint);
        button->setCursor(Qt::PointingHandCursor);
        // Tab reaches the buttons; a click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    SpdBtnAdd = tool("ADD", QStringLiteral("Add a to-do item"));
    SpdBtnCateg = tool("CATEGORIES", QStringLiteral("Manage categories"));
    SpdBtnFilter = tool("FILTER", QStringLiteral("Filter list by deadline"));
    SpdBtnSort = tool("SORT", QStringLiteral("Sort list"));
    SpdBtnExtras = tool("EXTRAS", QStringLiteral("Extras"));
    SpdBtnSettings = tool("SETTINGS", QStringLiteral("Change settings"));
    connect(SpdBtnAdd, &QToolButton::clicked, this, &TFrmMain::SpdBtnAddClick);
    connect(SpdBtnCateg, &QToolButton::clicked, this, &TFrmMain::SpdBtnCategClick);
    connect(SpdBtnSettings, &QToolButton::clicked, this, &TFrmMain::SpdBtnSettingsClick);
    for (QToolButton* button : {SpdBtnFilter, SpdBtnSort, SpdBtnExtras})
        connect(button, &QToolButton::clicked, this, [this, button] { PopUpMenus(button); });

    ImgUp = image(25, 25);
    ImgDown = image(25, 25);
    LblUp = cover(ImgUp, QStringLiteral("Scroll up"));
    LblDown = cover(ImgDown, QStringLiteral("Scroll down"));
    for (TClickLabel* label : {LblUp, LblDown}) {
        connect(label, &TClickLabel::Pressed, this,
                [this, label](QMouseEvent* e) { ScrollList(label, e->button()); });
        connect(label, &TClickLabel::Released, this, [this](QMouseEvent*) {
            FScrollTimer.stop();
            update();
        });
    }
    connect(LblUp, &TClickLabel::Entered, this, [this] { LoadGlyph(ImgUp, "SCROLLUP_HOT"); });
    connect(LblUp, &TClickLabel::Left, this, [this] { LoadGlyph(ImgUp, "SCROLLUP"); });
    connect(LblDown, &TClickLabel::Entered, this, [this] { LoadGlyph(ImgDown, "SCROLLDOWN_HOT"); });
    connect(LblDown, &TClickLabel::Left, this, [this] { LoadGlyph(ImgDown, "SCROLLDOWN"); });
    // Screen readers name the controls by their hints.
    for (QWidget* control : std::initializer_list<QWidget*>{
             SpdBtnAdd, SpdBtnCateg, SpdBtnFilter, SpdBtnSort, SpdBtnExtras, SpdBtnSettings,
             LblRoll, LblMin, LblBtn, LblUp, LblDown}) {
        control->setAccessibleName(control->toolTip());
        control->setAccessibleDescription(control->toolTip());
        control->installEventFilter(this);
    }
    LayoutControls();
}

void TFrmMain::EnsureMenus() {
    if (PopFilter)
        return;
    CreateMenus();
    UpdateTopMostChecks();
}

void TFrmMain::CreateMenus() {
    CreateFilterAndSortMenus();
    PopExtras = new QMenu(this);
    CreateThemeMenu(PopExtras->addMenu(QStringLiteral("Change Theme")));
    CreateExchangeMenu(PopExtras->addMenu(QStringLiteral("Import / Export")));
    QMenu* expandFold = PopExtras->addMenu(QStringLiteral("Expand / Fold"));
    PopExtrasExpand =
        expandFold->addAction(QStringLiteral("Expand All"), this, [this] { ExpandFoldList(true); });
    PopExtrasFold =
        expandFold->addAction(QStringLiteral("Fold All"), this, [this] { ExpandFoldList(false); });
    PopExtrasTopMost =
        PopExtras->addAction(QStringLiteral("Always on Top"), this, &TFrmMain::ToggleTopMost);
    PopExtrasTopMost->setCheckable(true);
    PopExtras->addSeparator();
    PopExtras->addAction(QStringLiteral("About"), this, &TFrmMain::OpenAbout);
    CreateHelpMenu(PopExtras->addMenu(QStringLiteral("Help")));
    PopExtras->addAction(QStringLiteral("Exit"), this, &TFrmMain::ExitApp);
    PopExtras->addSeparator();
    PopExtrasUndo = UndoStack->createUndoAction(PopExtras);
    PopExtrasRedo = UndoStack->createRedoAction(PopExtras);
    // Shown beside the entries; the keys themselves are the window's (CreateUndo).
    PopExtrasUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopExtrasRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    PopExtras->addAction(PopExtrasUndo);
    PopExtras->addAction(PopExtrasRedo);

    PopTray = new QMenu(this);
    PopTray->addAction(QStringLiteral("Bring to Front"), this, &TFrmMain::BringAppToFront);
    PopTrayTopMost =
        PopTray->addAction(QStringLiteral("Always on Top"), this, &TFrmMain::ToggleTopMost);
    PopTrayTopMost->setCheckable(true);
    PopTray->addSeparator();
    PopTray->addAction(QStringLiteral("About"), this, &TFrmMain::OpenAbout);
    CreateHelpMenu(PopTray->addMenu(QStringLiteral("Help")));
    PopTray->addAction(QStringLiteral("Exit"), this, &TFrmMain::ExitApp);
}

void TFrmMain::LayoutControls() {
    // Design places in the 277 x 390 form, kept at their anchored edges.
    const int w = width();
    const int h = height();
    const int right = DesignWidth - w;   // shift of right-anchored controls
    const int bottom = DesignHeight - h; // shift of bottom-anchored controls
    LblCaption->setGeometry(8, 3, 187 - right, 24);
    ImgBtn->move(209 - right, 7);
    ImgRoll->move(231 - right, 7);
    ImgMin->move(253 - right, 7);
    LblBtn->move(ImgBtn->pos());
    LblRoll->move(ImgRoll->pos());
    LblMin->move(ImgMin->pos());
    int x = 8;
    for (QToolButton* button :
         {SpdBtnAdd, SpdBtnCateg, SpdBtnFilter, SpdBtnSort, SpdBtnExtras, SpdBtnSettings}) {
        button->move(x, 359 - bottom);
        x += 25;
    }
    ImgUp->move(220 - right, 359 - bottom);
    ImgDown->move(245 - right, 359 - bottom);
    LblUp->move(ImgUp->pos());
    LblDown->move(ImgDown->pos());
}

void TFrmMain::Relayout() {
    LayoutControls();
    if (PnlItems) {
        // The column is anchored to all four edges.
        int m = Settings->MarginSpacing;
        PnlItems->setGeometry(m + 1, TitleHeight + m, width() - 2 * m - 2, PnlItems->height());
        if (!Settings->RolledUp)
            FitItemsPanel();
    }
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    Relayout();
    QWidget::resizeEvent(event);
}

void TFrmMain::AfterFirstPaint() {
    if (FAfterFirstPaintDone)
        return;
    FAfterFirstPaintDone = true;
    // The drawing is still queued for the display: it goes out first.
    FlushDisplay();
    if (Services().Tray) {
        EnsureMenus();
        Services().Tray->SetMenu(PopTray);
        Services().Tray->ShowIcon();
    }
    if (OnFirstPaint)
        std::exchange(OnFirstPaint, nullptr)();
    // From the baselines on, another writer's change is merged, not overwritten.
    WatchDataFolder();
    for (auto& action : std::exchange(FAfterStart, {}))
        action();
    // After the baselines: the reminders given now are a change to save.
    ArmReminders();
}

void TFrmMain::paintEvent(QPaintEvent*) {
    if (!FPainted) {
        FPainted = true;
        QTimer::singleShot(0, this, &TFrmMain::AfterFirstPaint);
    }
    QPainter p(this);
    QColor border = ColorFromTColor(Settings->BorderColor);
    QColor back = ColorFromTColor(Settings->BackColor);
    p.fillRect(rect(), back);
    // The title strip is 41 high; the body lies over its lower part.
    p.fillRect(QRect(0, 0, width(), 41), border);
    QRect body(0, TitleHeight, width(), height() - TitleHeight);
    p.fillRect(body, back);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    p.drawRect(body.adjusted(0, 0, -1, -1));
    // The tool buttons draw no focus of their own when raised automatically.
    QWidget* focused = focusWidget();
    if (focused && focused->hasFocus() && qobject_cast<QToolButton*>(focused) &&
        focused->parentWidget() == this) {
        QPen pen(border);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(focused->geometry().adjusted(-2, -2, 1, 1));
    }
}

// ---- glyphs, roll and buttons ----

void TFrmMain::LoadGlyph(QLabel* image, const char* resourceName) {
    // Read anew on each call; the bottom-left pixel's colour is transparent.
    const QPixmap pixmap = LoadGlyphPixmap(resourceName);
    if (pixmap.isNull())
        image->clear();
    else
        image->setPixmap(pixmap);
}

bool TFrmMain::IsMouseOverImage(QLabel* image) const {
    QPoint p = image->mapFromGlobal(QCursor::pos());
    return p.x() >= 0 && p.x() < image->width() && p.y() >= 0 && p.y() < image->height();
}

void TFrmMain::SetToolButtonsVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{SpdBtnAdd, SpdBtnCateg, SpdBtnFilter,
                                                      SpdBtnSort, SpdBtnExtras, SpdBtnSettings,
                                                      ImgUp, ImgDown, LblUp, LblDown})
        w->setVisible(visible);
}

void TFrmMain::LblRollClick() {
    Settings->RolledUp = !Settings->RolledUp;
    ApplyRollState();
    emit DataChanged();
}

void TFrmMain::ApplyRollState() {
    ImgBtn->setVisible(!Settings->RolledUp);
    LblBtn->setVisible(!Settings->RolledUp);
    if (Settings->RolledUp) {
        LoadGlyph(ImgRoll, IsMouseOverImage(ImgRoll) ? "ROLLDOWN_HOT" : "ROLLDOWN");
        SetToolButtonsVisible(false);
        SavedHeight = height();
        setMinimumHeight(0);
        resize(width(), TitleHeight);
        Relayout();
        LblRoll->setToolTip(QStringLiteral("Roll down"));
    } else {
        LoadGlyph(ImgRoll, IsMouseOverImage(ImgRoll) ? "ROLLUP_HOT" : "ROLLUP");
        SetToolButtonsVisible(!Settings->ButtonsHidden);
        setMinimumHeight(MinHeight);
        resize(width(), std::max(SavedHeight, MinHeight));
        Relayout();
        LblRoll->setToolTip(QStringLiteral("Roll up"));
        FitItemsPanel();
    }
}

void TFrmMain::LblBtnClick() {
    Settings->ButtonsHidden = !Settings->ButtonsHidden;
    ApplyButtonsState();
    emit DataChanged();
}

void TFrmMain::ApplyButtonsState() {
    SetToolButtonsVisible(!(Settings->RolledUp || Settings->ButtonsHidden));
    FitItemsPanel();
    bool hot = IsMouseOverImage(ImgBtn);
    if (Settings->ButtonsHidden) {
        LoadGlyph(ImgBtn, hot ? "SHOWBUTTONS_HOT" : "SHOWBUTTONS");
        LblBtn->setToolTip(QStringLiteral("Show buttons"));
    } else {
        LoadGlyph(ImgBtn, hot ? "HIDEBUTTONS_HOT" : "HIDEBUTTONS");
        LblBtn->setToolTip(QStringLiteral("Hide buttons"));
    }
}

// ---- tray ----

void TFrmMain::ShowMainWindow(bool visible) {
    if (visible) {
        showNormal();
        return;
    }
    // Without a tray the icon could not bring the window back: iconify instead.
    if (Services().Tray && Services().Tray->Available())
        hide();
    else
        showMinimized();
}

void TFrmMain::LblMinClick() {
    ShowMainWindow(false);
    // Without a tray the balloon would point at an icon that is not there.
    if (Services().Tray && Services().Tray->Available())
        Services().Tray->ShowBalloon(QStringLiteral("Tickwell is here!"),
                                     QStringLiteral("Click this icon to restore Tickwell."));
}

void TFrmMain::BringAppToFront() {
    ShowMainWindow(true);
    QWidget* active = QApplication::activeModalWidget();
    QWidget* target = active ? active : this;
    target->raise();
    target->activateWindow();
}

void TFrmMain::InstanceNotify() {
    // Without a tray, starting the program again is the one sure way back to
    // a minimised window.
    if (!Services().Tray || !Services().Tray->Available())
        BringAppToFront();
    if (Services().Tray)
        Services().Tray->ShowBalloon(
            QStringLiteral("Tickwell Already Loaded"),
            QStringLiteral("%1 %2 is already loaded.\rYou can only run one instance of this "
                           "program.")
                .arg(QString::fromLatin1(ProductName), QString::fromLatin1(ProductVersion)));
}

// ---- menus, top-most, keys, end ----

void TFrmMain::PopUpMenus(QToolButton* button) {
    EnsureMenus();
    QMenu* menu = button == SpdBtnFilter ? PopFilter : button == SpdBtnSort ? PopSort : PopExtras;
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TFrmMain::ApplyTopMost() {
    // Toggled on the native window: no hiding, re-creating, moving or resizing.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, Settings->TopMost);
}

void TFrmMain::UpdateTopMostChecks() {
    if (!PopExtrasTopMost)
        return;
    PopExtrasTopMost->setChecked(Settings->TopMost);
    PopTrayTopMost->setChecked(Settings->TopMost);
}

void TFrmMain::ToggleTopMost() {
    Settings->TopMost = !Settings->TopMost;
    ApplyTopMost();
    UpdateTopMostChecks();
    emit DataChanged();
}

bool TFrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    bool consumed = false;
    if (key == Qt::Key_F4 && (modifiers & ~Qt::KeypadModifier) == Qt::AltModifier &&
        QGuiApplication::mouseButtons() == Qt::NoButton)
        consumed = true;
    if (key == Qt::Key_F1) {
        OpenHelpTopic("::/index.htm");
        consumed = true;
    }
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool ctrl = (mods & ~Qt::ShiftModifier) == Qt::ControlModifier;
    if (LblKeySheet && LblKeySheet->isVisible()) {
        // Any key closes the sheet and does nothing else.
        HideKeySheet();
        return true;
    }
    if (ctrl && (key == Qt::Key_Question || key == Qt::Key_Slash)) {
        ShowKeySheet();
        return true;
    }
    if (ctrl && key == Qt::Key_F) {
        StartFind();
        return true;
    }
    if (key == Qt::Key_Escape && FFinding && mods == Qt::NoModifier) {
        EndFind();
        return true;
    }
    const bool inText = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    if ((mods == Qt::ControlModifier && key == Qt::Key_N) ||
        (mods == Qt::NoModifier && key == Qt::Key_Insert && !inText)) {
        SpdBtnAddClick();
        return true;
    }
    return consumed;
}

void TFrmMain::ExitApp() {
    FExiting = true;
    // exit() rather than quit(): quit() would first ask the windows to close.
    QCoreApplication::exit(0);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Only "Exit" and the end of the session end the program.
    if (FExiting)
        event->accept();
    else
        event->ignore();
}

void TFrmMain::TimerDateTimer() {
    double today = Clock().Today();
    if (std::trunc(LastDate) != std::trunc(today)) {
        LastDate = today;
        RefreshList();
    }
}

void TFrmMain::ApplyColors() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(Settings->BackColor));
    setPalette(palette);
    PnlItems->SetHighlightColor(Settings->HighlightColor);
    PnlItems->SetFocusColor(Settings->BorderColor);
    update();
}

void TFrmMain::FitItemsPanel() {
    int m = Settings->MarginSpacing;
    int bodyHeight = height() - TitleHeight;
    int h = bodyHeight - 2 * m - 1;
    int top = TitleHeight + m;
    if (LblCount && !LblCount->isHidden()) {
        const int line = LblCount->sizeHint().height();
        LblCount->setGeometry(m + 1, top, width() - 2 * m - 2, line);
        top += line + 2;
        h -= line + 2;
    }
    PnlItems->move(PnlItems->x(), top);
    if (!Settings->ButtonsHidden)
        h -= height() - SpdBtnAdd->y();
    if (PnlFind && !PnlFind->isHidden()) {
        const int box = PnlFind->sizeHint().height();
        h -= box + 2;
        PnlFind->setGeometry(PnlItems->x(), PnlItems->y() + h + 2, PnlItems->width(), box);
    }
    if (LblUndoStrip && !LblUndoStrip->isHidden()) {
        // The column makes room: the strip never covers the last item.
        const int strip = std::max(LblUndoStrip->heightForWidth(PnlItems->width()),
                                   LblUndoStrip->fontMetrics().height() + 6);
        h -= strip + 2;
        LblUndoStrip->setGeometry(PnlItems->x(), PnlItems->y() + h + 2, PnlItems->width(), strip);
    }
    PnlItems->resize(PnlItems->width(), h);
    if (LblEmpty && !LblEmpty->isHidden()) {
        LblEmpty->setGeometry(PnlItems->geometry().adjusted(0, m, 0, 0));
        LblEmpty->raise();
    }
}

int TFrmMain::OpacityToAlpha() const {
    return ::OpacityToAlpha(Settings->Opacity);
}

void TFrmMain::ApplySettings() {
    int m = Settings->MarginSpacing;
    ApplyColors();
    PnlItems->setGeometry(m + 1, TitleHeight + m, width() - 2 * m - 2, PnlItems->height());
    FitItemsPanel();
    PnlItems->SetItemSpacing(Settings->ItemSpacing);
    PnlItems->SetLineSpacing(Settings->LineSpacing);
    PnlItems->SetTitleFont(Settings->TitleFont);
    PnlItems->SetLinesFont(Settings->FieldsFont);
    setWindowOpacity(OpacityToAlpha() / 255.0);
    LblCaption->setText(QString::fromStdString(Settings->ListCaption));
    setWindowTitle(Settings->ListCaption.empty() ? QString::fromLatin1(ProductName)
                                                 : LblCaption->text());
    const TItemTextContext texts = TextContext();
    const int lineCount = ItemLineCount(*Settings);
    for (int i = 0; i < PnlItems->Count(); ++i) {
        TToDoItem* item = ItemForPanel(i, PnlItems->ItemID(i));
        if (!item)
            continue;
        PnlItems->SetLinesPending(i, lineCount);
        PnlItems->SetHighlighted(i, IsItemHighlighted(*item, texts));
    }
}

// ---- moving and resizing the borderless window ----

void TFrmMain::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QPoint p = event->position().toPoint();
    THitArea area = HitTestEdges(p.x(), p.y(), width(), height(), Settings->RolledUp);
    bool title = area == THitArea::Client && p.y() < TitleHeight;
    if (area == THitArea::Client && !title) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    bool started = window && (area == THitArea::Client ? window->startSystemMove()
                                                       : window->startSystemResize(EdgesOf(area)));
    if (!started) {
        // No window manager does it for us: follow the mouse ourselves.
        FDragging = true;
        FDragArea = area;
        FDragStart = event->globalPosition().toPoint();
        FDragGeometry = geometry();
    }
    event->accept();
}

void TFrmMain::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    if (!FDragging) {
        setCursor(CursorOf(HitTestEdges(p.x(), p.y(), width(), height(), Settings->RolledUp)));
        QWidget::mouseMoveEvent(event);
        return;
    }
    QPoint d = event->globalPosition().toPoint() - FDragStart;
    QRect g = FDragGeometry;
    if (FDragArea == THitArea::Client) {
        move(g.topLeft() + d);
        return;
    }
    Qt::Edges edges = EdgesOf(FDragArea);
    int minH = minimumHeight();
    if (edges & Qt::LeftEdge)
        g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - MinWidth));
    if (edges & Qt::RightEdge)
        g.setRight(std::max(g.right() + d.x(), g.left() + MinWidth - 1));
    if (edges & Qt::TopEdge)
        g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - minH));
    if (edges & Qt::BottomEdge)
        g.setBottom(std::max(g.bottom() + d.y(), g.top() + minH - 1));
    setGeometry(g);
}

void TFrmMain::mouseReleaseEvent(QMouseEvent* event) {
    FDragging = false;
    QWidget::mouseReleaseEvent(event);
}

// ---- native window and key preview ----

void TFrmMain::UpdateTaskbarHints() {
    // A window iconified for want of a tray needs its taskbar entry: nothing
    // else could bring it back.
    bool stranded = isMinimized() && !(Services().Tray && Services().Tray->Available());
    SetSkipTaskbar(windowHandle(), !stranded);
}

void TFrmMain::showEvent(QShowEvent* event) {
    UpdateTaskbarHints();
    QTimer::singleShot(0, this, [this] { UpdateTaskbarHints(); });
    QWidget::showEvent(event);
}

void TFrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        UpdateTaskbarHints();
    QWidget::changeEvent(event);
}

bool TFrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        UpdateTaskbarHints();
        ApplyTopMost();
    }
    return QWidget::event(event);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the window sees its keys before any of its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
        // Space clicks a button already; Enter does too here.
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && button->parentWidget() == this &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            button->click();
            return true;
        }
        if (watched == EdtFind && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
                                   key->key() == Qt::Key_Enter)) {
            PnlItems->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // A chooser of the desktop's closed (the program's own dialogs see to it
    // themselves): the note takes the focus back from the window manager.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal() && widget->parentWidget() &&
            widget->parentWidget()->window() == this && isVisible())
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activeModalWidget() && isVisible())
                    activateWindow();
            });
    }
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        qobject_cast<QToolButton*>(watched) &&
        static_cast<QWidget*>(watched)->parentWidget() == this)
        update();
    if (event->type() == QEvent::MouseButtonPress && watched == LblKeySheet)
        HideKeySheet();
    return QWidget::eventFilter(watched, event);
}
