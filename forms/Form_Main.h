#pragma once

#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"
#include "data/DateTime.h"
#include "data/InstanceMessage.h"
#include "model/ListTexts.h"
#include "model/WheelTurn.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class IAutoStart;
class IFileDialogs;
class ITrayIcon;
class QAction;
class QFileSystemWatcher;
struct TOutsideSummary;
class QLabel;
class QLineEdit;
class QUndoStack;
struct TItemPlace;
struct TListShape;
class QMenu;
class QToolButton;
class TClickLabel;
class TItemsPanel;

// Where a point of the borderless window lies for resizing.
enum class THitArea {
    Client,
    Left,
    Right,
    Top,
    TopLeft,
    TopRight,
    Bottom,
    BottomLeft,
    BottomRight
};

// 5 pixels at the left and top, 4 at the right and bottom; only left and right
// while the window is rolled up.
THitArea HitTestEdges(int x, int y, int width, int height, bool rolledUp);

// The window alpha (0..255) for an opacity in per cent, halves to even.
int OpacityToAlpha(int opacity);

// The program's borderless note window with the current list.
class TFrmMain : public QWidget, public IWindowBounds {
    Q_OBJECT
public:
    // FormCreate: places the window, builds the current list and fills the column.
    // The desktop services come from Services().
    explicit TFrmMain(QWidget* parent = nullptr);
    // FormDestroy: stores the current list, the place and the autostart entry.
    ~TFrmMain() override;

    // IWindowBounds
    int BoundsLeft() const override;
    int BoundsTop() const override;
    int BoundsWidth() const override { return width(); }
    int BoundsHeight() const override { return height(); }
    void SetBounds(int left, int top, int width, int height) override;

    // The current list and the place into the settings, as the end of the
    // program stores them (also before every autosave).
    void StoreWindowState();

    void ApplyRollState();
    void ApplyButtonsState();
    void SetToolButtonsVisible(bool visible);
    void ApplyTopMost();
    void UpdateTopMostChecks();
    // The four menus are made on first use (or with the tray icon, once the
    // window is up).
    void EnsureMenus();
    static void LoadGlyph(QLabel* image, const char* resourceName);
    bool IsMouseOverImage(QLabel* image) const;
    void ShowMainWindow(bool visible);

    void RefreshList();
    // The count line and the empty column's text, after any change of the
    // current list or the items.
    void UpdateListNotes();
    // Every item of the shown categories, in stored order, as the current list.
    void ShowEveryItem();
    void ApplySettings();
    void ApplyColors();
    void FitItemsPanel();
    int OpacityToAlpha() const;

    // Handlers with the names of the commands they serve.
    void LblRollClick();
    void LblBtnClick();
    void LblMinClick();
    void BringAppToFront();
    void PopUpMenus(QToolButton* button);
    void ToggleTopMost();
    void ExitApp();
    void TimerDateTimer();
    void ScrollList(TClickLabel* label, Qt::MouseButton button);
    void ExpandFoldList(bool expand);
    void PanelExpandFoldClick(int index, int id);
    void PanelHighlightClick(int index, int id);
    void PanelProgressChange(int index, int id);
    void PanelPriorityChange(int index, int id);
    // Takes the item's progress to 100 % as the bar does, one step of the history.
    void SetItemDone(TToDoItem* item);
    // The item commands.
    void SpdBtnAddClick();
    void EditItem(int index, int id);
    void DeleteItem(int index, int id);
    // What the commands do once their dialog has been answered; `index` is the
    // item's panel, -1 when it has none.
    // Takes the item over. A notice that it went to a hidden category waits
    // for the event loop when `noticeLater` (no dialog inside a request).
    void AddNewItem(TToDoItem* item, bool noticeLater = false);
    void TellAddedToHiddenCategory(const std::string& path);
    void ShowEditedItem(int index, TToDoItem* item);
    void RemoveItem(int index, TToDoItem* item);
    // Takes the item off the current list and the column (panel `index`, -1
    // when it has none); the stored list keeps it.
    void TakeOffColumn(int index, TToDoItem* item);
    // Opens the category manager and brings the current list up to date.
    void SpdBtnCategClick();
    void InstanceNotify();
    // A request of another start (Form_Main_Commands.cpp): answered at once;
    // what it changes waits for the end of the start-up, so that the
    // autosave sees it as a change.
    TInstanceReply RunCommand(const TInstanceRequest& request);
    void ShowFromCommand();
    void ToggleFromCommand();
    // Filters and sorting (Form_Main_Filters.cpp). An entry's code or key is
    // its data().
    void FilterList(QAction* entry);
    void PopFilterDueByClick();
    // Makes the current list with the filter `code` (leaving out finished
    // items while they are hidden) and keeps the code in options.ini.
    void ApplyFilter(int code);
    int FilterCode() const { return FFilterCode; }
    bool HideCompleted() const { return FHideCompleted; }
    void SetHideCompleted(bool hide);
    void SortList(QAction* entry);
    void PopSortReverseClick();
    // Moves the current list's contents (record i takes what record
    // source[i] held) as one step of the history.
    void PermuteCurrentList(const QString& text, std::vector<int> source);
    // Exchange files and the text export (Form_Main_Exchange.cpp); `sender`
    // is the entry chosen.
    void SaveList(QAction* sender);
    void LoadList(QAction* sender);
    // What LoadList does once the file is chosen (and a load confirmed):
    // false when nothing changed.
    bool LoadListFile(const std::string& path, bool append);
    void ExportTextFile();
    // "Import Calendar File ...": every to-do of an iCalendar file joins the
    // list as one step (model/CalendarExchange); false when nothing changed.
    void ImportCalendar();
    bool ImportCalendarFile(const std::string& path);
    // The help and link entries of the extras and tray menus (Form_Main_Help.cpp).
    void OpenUserManual();
    void OpenTour();
    void OpenWebsite();
    void OpenSupport();
    void OpenAbout();
    void SpdBtnSettingsClick();
    // A "Change Theme" entry: the theme whose index in Themes() is its data().
    void ChangeTheme(const QAction* entry);
    void SetThemeColors(TColor border, TColor back, TColor highlight);
    // Returns true when the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The keyboard (Form_Main_Keys.cpp). Moves the item of panel `index` one
    // place up or down the current list, as one step of the history; the
    // order is kept like a sort's.
    void MoveItem(int index, int id, bool up);
    // An item dragged to gap `gap` of the column (before the panel there).
    void DropItem(int index, int id, int gap);
    void MoveItemTo(int index, int id, int to, const QString& caption);
    // The menu of the current item, at its panel.
    void PopItemMenu(int index, int id);
    void SetItemProgress(int index, int id, int value);
    // Find as you type: the box at the bottom of the note shows only the
    // current list's items whose title or category path holds its text.
    // EndFind brings the list back as it was; finding never changes what is
    // stored.
    void StartFind();
    void EndFind();
    bool Finding() const { return FFinding; }
    void ShowKeySheet();
    void HideKeySheet();
    QWidget* PnlFind = nullptr;
    QLineEdit* EdtFind = nullptr;
    QLabel* LblFindCount = nullptr;
    QLabel* LblKeySheet = nullptr;
    QMenu* PopItem = nullptr;
    QAction* PopFilterFind = nullptr;

    // The list's history (Form_Main_Undo.cpp): every change a user makes to
    // the items or categories is one step on UndoStack, pushed once the
    // change is made.
    QUndoStack* UndoStack = nullptr;
    TItemPlace PlaceOf(TToDoItem* item) const;
    void PushItemStep(const QString& text, TToDoItem* item, const TItemPlace& before);
    // The done rule of repeating items, for every path that changes an item's
    // progress (the bar, the editor, and any later one). Call it once the
    // change is made, in place of pushing the change's own step, with
    // `before` as PlaceOf gave it before the change: when the item went from
    // below 100 % to 100 % and repeats, it adds the next occurrence where the
    // item is, takes the rule off the item and pushes the change and the new
    // item as one step named `text`. Otherwise it returns false and does nothing.
    bool PushDoneRule(const QString& text, TToDoItem* item, const TItemPlace& before);
    TListShape ShapeNow(unsigned parts) const;
    void PushShapeStep(const QString& text, TListShape before);
    // What undo and redo do to the list and the column.
    void ApplyItemPlace(TToDoItem* item, const TItemPlace& place);
    void ApplyBarValue(TToDoItem* item, bool progress, int value);
    // An item's title as a step names it: quoted, and cut when long.
    static QString StepTitle(const TToDoItem& item);
    // The strip at the bottom of the note that tells what a delete or a load
    // did, with an "Undo" link; it stays until the next change or 30 s,
    // whichever is later.
    void ShowUndoStrip(const QString& what);
    // The strip without an undo link, for what happened without a command.
    void ShowNoticeStrip(const QString& what);
    bool BeforeOutsideChange();
    void AfterOutsideChange(const TOutsideSummary& summary);
    void WatchDataFolder();
    void TakeOutsideChangesNow();
    void OfferConflictCopies();
    void UndoStripClick();
    QLabel* LblUndoStrip = nullptr;
    QAction* PopExtrasUndo = nullptr;
    QAction* PopExtrasRedo = nullptr;

    // Reminders (Form_Main_Reminders.cpp). One timer runs to the next due
    // reminder, and never more than ReminderCheckMs, so that a clock put
    // forward or a machine that slept is noticed; it stops while none is armed.
    void ArmReminders();
    // Shows the reminders due now (and the snoozed ones whose time came),
    // MissedReminderLimit of them one by one and the rest summed up in one.
    void GiveDueReminders();
    // An action of a reminder's notification: "default" (open), "snooze", "done".
    void ReminderAction(unsigned notificationId, const QString& action);
    void OpenItemFromReminder(int id);
    QTimer* ReminderTimer = nullptr;
    static constexpr int ReminderCheckMs = 30000;

    // Runs once, after the first drawing (or a second after the start without one),
    // when the tray icon and the menus have been made.
    std::function<void()> OnFirstPaint;
    // Asks for the day count of "Due by ..."; false when cancelled. Empty
    // until the due-by dialog exists (the entry stays disabled till then);
    // tests answer in its place.
    std::function<bool(int& days)> AskDueByDays;

    // Fields, in the order of the form.
    double LastDate = 0;
    int SavedHeight = 0;
    TItemsPanel* PnlItems = nullptr;
    TToDoList* CurList = nullptr;

    // Controls.
    QLabel* ImgRoll = nullptr;
    QLabel* ImgMin = nullptr;
    QLabel* ImgBtn = nullptr;
    QLabel* ImgUp = nullptr;
    QLabel* ImgDown = nullptr;
    TClickLabel* LblRoll = nullptr;
    TClickLabel* LblMin = nullptr;
    TClickLabel* LblBtn = nullptr;
    TClickLabel* LblUp = nullptr;
    TClickLabel* LblDown = nullptr;
    QLabel* LblCaption = nullptr;
    QToolButton* SpdBtnAdd = nullptr;
    QToolButton* SpdBtnCateg = nullptr;
    QToolButton* SpdBtnFilter = nullptr;
    QToolButton* SpdBtnSort = nullptr;
    QToolButton* SpdBtnExtras = nullptr;
    QToolButton* SpdBtnSettings = nullptr;
    QMenu* PopFilter = nullptr;
    QMenu* PopSort = nullptr;
    QMenu* PopExtras = nullptr;
    QMenu* PopTray = nullptr;
    QAction* PopDueByThisWeek = nullptr;
    QAction* PopDueByNextWeek = nullptr;
    QAction* PopFilterDueBy = nullptr;
    QAction* PopHideCompleted = nullptr;
    QLabel* LblCount = nullptr; // "12 of 30 · Overdue" while the list is filtered
    QLabel* LblEmpty = nullptr; // what an empty column shows, and why
    QAction* PopSortReverse = nullptr;
    QAction* PopSaveCur = nullptr;
    QAction* PopSaveAll = nullptr;
    QAction* PopLoadList = nullptr;
    QAction* PopAppendList = nullptr;
    QAction* Exportastextfile1 = nullptr;
    QAction* PopImportCalendar = nullptr;
    QAction* PopExtrasExpand = nullptr;
    QAction* PopExtrasFold = nullptr;
    QAction* PopExtrasTopMost = nullptr;
    QAction* PopTrayTopMost = nullptr;
    QTimer* TimerDate = nullptr;

    // The title strip's visible height and the design size of the window.
    static constexpr int TitleHeight = 30;
    static constexpr int DesignWidth = 277;
    static constexpr int DesignHeight = 390;
    static constexpr int MinWidth = 225;
    static constexpr int MinHeight = 300;

signals:
    // The list or the settings changed: the autosave is armed by this, not
    // only by input, so a change confirmed by a key is saved too.
    void DataChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateUndo();
    void UndoIndexChanged();
    void HideUndoStrip();
    void CreateControls();
    void CreateMenus();
    void CreateFilterAndSortMenus();
    void CreateExchangeMenu(QMenu* menu);
    void CreateThemeMenu(QMenu* menu);
    void CreateHelpMenu(QMenu* menu);
    IFileDialogs& FileDialogs() const;
    // Writes or removes the autostart entry as the setting says; a failure is
    // reported on stderr only, since the list itself is not at risk.
    void UpdateAutoStart();
    void AfterFirstPaint();
    bool FPainted = false;
    bool FAfterFirstPaintDone = false;
    // Commands that came before the end of the start-up, in order.
    std::vector<std::function<void()>> FAfterStart;
    void WhenStarted(std::function<void()> action);
    void LayoutControls();
    void Relayout();
    void FitToScreen();
    void KeepReachable();
    void UpdateTaskbarHints();
    // The item shown by panel `index`, whose item identifier is `id`.
    TToDoItem* ItemForPanel(int index, int id) const;
    // Where the panel of item `id` is now, `index` when it is still there
    // (a rebuild may have run while a dialog was open); -1 when gone.
    int PanelIndexOf(int index, int id) const;
    const TClock& Clock() const;
    // What the item texts are made from: the settings, categories and clock now.
    TItemTextContext TextContext() const;

    void CreateFindBox();
    void FindTextChanged(const QString& text);
    // The current list without the find, which is what is stored.
    std::vector<TToDoItem*> FFindBase;
    std::vector<QString> FFindKeys;
    bool FFinding = false;
    int FFindScrollTop = 0;
    int FFindCurrent = 0;

    void RearmDataWatch();
    QFileSystemWatcher* FWatcher = nullptr;
    QTimer FOutsideQuiet;
    QTimer FItemFileGone;
    // The current list (uid, ID) and every item's key while another
    // writer's change is taken.
    std::vector<std::pair<std::string, int>> FOutsideCurrent;
    std::unordered_set<std::string> FOutsideKnown;
    std::unordered_set<std::string> FToldCopies;
    int FOutsideScrollTop = 0;
    void CreateReminders();
    // Tells once on stderr where reminders are shown.
    void TellReminderWay();
    void ShowReminder(TToDoItem* item);
    void ShowReminderSummary(int count);
    unsigned Notify(const QString& summary, const QString& body, bool critical, unsigned replaces,
                    bool withActions);
    void ScrollToPanel(int index);
    std::map<int, unsigned> FNoteOfItem; // item ID -> its notification
    std::map<unsigned, int> FItemOfNote; // notification -> item ID; -1 for a summary
    std::map<int, double> FSnoozedUntil; // item ID -> when to remind again
    bool FReminderWayTold = false;

    QTimer FStripTimer;
    const void* FStripStep = nullptr; // the step the strip's link undoes
    bool FStripChangeSeen = false;
    bool FStripTimeUp = false;
    QTimer FScrollTimer;
    bool FScrollUp = false;
    QElapsedTimer FScrollHeld;
    bool FExiting = false;
    int FWheelRemainder = 0;
    TWheelTurn FWheelTurn;
    // The filter the current list was last made with, and whether finished
    // items are left out of it; both kept in options.ini.
    int FFilterCode = 0;
    bool FHideCompleted = false;
    void FillCurrentList(int code);
    void ReadFilterOptions();
    static bool HasStoredFilter();
    // A move or resize we carry out ourselves when the window manager cannot.
    THitArea FDragArea = THitArea::Client;
    bool FDragging = false;
    QPoint FDragStart;
    QRect FDragGeometry;
};
