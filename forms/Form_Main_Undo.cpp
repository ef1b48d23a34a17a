// The list's history: undo and redo of every change to the items and
// categories, the entries and keys that reach them, and the strip that offers
// to undo a delete or a load. The steps themselves are in ListSteps.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "model/ListTexts.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>

#include <algorithm>

namespace {

// Steps kept; the oldest go first.
constexpr int HistoryLimit = 200;
// The strip stays at least this long, so it can be read and clicked.
constexpr int StripMs = 30000;
constexpr int StepTitleLength = 40;

} // namespace

void TFrmMain::CreateUndo() {
    UndoStack = new QUndoStack(this);
    UndoStack->setUndoLimit(HistoryLimit);
    connect(UndoStack, &QUndoStack::indexChanged, this, &TFrmMain::UndoIndexChanged);
    const auto shortcut = [this](const QKeySequence& keys, void (QUndoStack::*command)()) {
        auto* key = new QShortcut(keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, UndoStack, command);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &QUndoStack::undo);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &QUndoStack::redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &QUndoStack::redo);

    LblUndoStrip = new QLabel(this);
    LblUndoStrip->setObjectName(QStringLiteral("LblUndoStrip"));
    LblUndoStrip->setWordWrap(true);
    LblUndoStrip->setAutoFillBackground(true);
    LblUndoStrip->setContentsMargins(6, 3, 6, 3);
    LblUndoStrip->setTextFormat(Qt::RichText);
    LblUndoStrip->hide();
    connect(LblUndoStrip, &QLabel::linkActivated, this, &TFrmMain::UndoStripClick);
    FStripTimer.setSingleShot(true);
    FStripTimer.setInterval(StripMs);
    connect(&FStripTimer, &QTimer::timeout, this, [this] {
        if (FStripChangeSeen)
            HideUndoStrip();
        else
            FStripTimeUp = true;
    });
}

void TFrmMain::UndoIndexChanged() {
    if (!LblUndoStrip->isHidden()) {
        if (FStripTimeUp)
            HideUndoStrip();
        else
            FStripChangeSeen = true;
    }
    emit DataChanged();
}

QString TFrmMain::StepTitle(const TToDoItem& item) {
    QString title = QString::fromStdString(ShownTitle(item.Title)).simplified();
    if (title.size() > StepTitleLength)
        title = title.left(StepTitleLength - 1) + QChar(0x2026);
    // A menu entry would take "&" for a mnemonic.
    return QLatin1Char('"') + title.replace(QLatin1Char('&'), QStringLiteral("&&")) +
           QLatin1Char('"');
}

TItemPlace TFrmMain::PlaceOf(TToDoItem* item) const {
    TItemPlace place;
    place.Stored = ToDoList->IndexOf(item);
    if (place.Stored < 0)
        return place;
    place.Fields = std::make_shared<const TToDoItem>(*item);
    // Undo and redo end a find first: places are in the whole current list.
    if (FFinding) {
        const auto found = std::find(FFindBase.begin(), FFindBase.end(), item);
        place.Current = found != FFindBase.end() ? static_cast<int>(found - FFindBase.begin()) : -1;
    } else {
        place.Current = CurList->IndexOf(item);
    }
    return place;
}

void TFrmMain::PushItemStep(const QString& text, TToDoItem* item, const TItemPlace& before) {
    UndoStack->push(new TItemStep(*this, text, item, before, PlaceOf(item)));
}

TListShape TFrmMain::ShapeNow(unsigned parts) const {
    return TakeShape(*ToDoList, *CurList, *CategoryList, Settings->ShowUncateged, parts);
}

void TFrmMain::PushShapeStep(const QString& text, TListShape before) {
    auto step = std::make_unique<TShapeStep>(*this, text, std::move(before));
    if (step->Changes())
        UndoStack->push(step.release());
}

void TFrmMain::TakeOffColumn(int index, TToDoItem* item) {
    if (index >= 0)
        PnlItems->Delete(index);
    const int position = CurList->IndexOf(item);
    if (position >= 0)
        CurList->Delete(position);
    // Gone from the list the find hides too.
    const auto hidden = std::find(FFindBase.begin(), FFindBase.end(), item);
    if (hidden != FFindBase.end()) {
        FFindKeys.erase(FFindKeys.begin() + (hidden - FFindBase.begin()));
        FFindBase.erase(hidden);
    }
}

void TFrmMain::ApplyItemPlace(TToDoItem* item, const TItemPlace& place) {
    const int stored = ToDoList->IndexOf(item);
    const int current = CurList->IndexOf(item);
    const int panel = current >= 0 ? PanelIndexOf(current, item->ID) : -1;
    if (!place.Fields) {
        TakeOffColumn(panel, item);
        if (stored >= 0)
            ToDoList->Delete(stored);
        return;
    }
    // The uid names the record, not a state of it: one given by a save since
    // the step was taken stays.
    std::string uid = std::move(item->Uid);
    *item = *place.Fields;
    if (!uid.empty())
        item->Uid = std::move(uid);
    if (stored != place.Stored) {
        if (stored >= 0)
            ToDoList->Delete(stored);
        ToDoList->Insert(std::min(place.Stored, ToDoList->Count()), item);
    }
    const TItemTextContext texts = TextContext();
    TItemsPanel::TLines lines;
    BuildItemLines(*item, lines, texts);
    const bool highlighted = IsItemHighlighted(*item, texts);
    if (current >= 0 && current == place.Current && panel >= 0) {
        PnlItems->UpdateItem(panel, item->Title, item->Progress, item->Priority, highlighted,
                             lines);
        PnlItems->SetExpanded(panel, item->Expanded);
        return;
    }
    if (current >= 0)
        TakeOffColumn(panel, item);
    if (place.Current >= 0) {
        const int at = std::min(place.Current, CurList->Count());
        CurList->Insert(at, item);
        PnlItems->Insert(at, item->ID, item->Title, item->Progress, item->Priority, item->Expanded,
                         highlighted, lines);
    }
}

void TFrmMain::ApplyBarValue(TToDoItem* item, bool progress, int value) {
    (progress ? item->Progress : item->Priority) = value;
    const int current = CurList->IndexOf(item);
    const int panel = current >= 0 ? PanelIndexOf(current, item->ID) : -1;
    if (panel < 0)
        return;
    const TItemTextContext texts = TextContext();
    TItemsPanel::TLines lines;
    BuildItemLines(*item, lines, texts);
    PnlItems->UpdateItem(panel, item->Title, item->Progress, item->Priority,
                         IsItemHighlighted(*item, texts), lines);
}

void TFrmMain::ShowUndoStrip(const QString& what) {
    FStripStep = UndoStack->command(UndoStack->index() - 1);
    QPalette colors = LblUndoStrip->palette();
    colors.setColor(QPalette::Window, ColorFromTColor(Settings->BorderColor));
    colors.setColor(QPalette::WindowText, Qt::white);
    LblUndoStrip->setPalette(colors);
    LblUndoStrip->setText(what.toHtmlEscaped() +
                          QStringLiteral("&nbsp;&nbsp;<a href=\"undo\" style=\"color: white; "
                                         "font-weight: bold\">Undo</a>"));
    FStripChangeSeen = false;
    FStripTimeUp = false;
    FStripTimer.start();
    LblUndoStrip->show();
    LblUndoStrip->raise();
    FitItemsPanel();
}

void TFrmMain::ShowNoticeStrip(const QString& what) {
    ShowUndoStrip(what);
    FStripStep = nullptr;
    LblUndoStrip->setText(what.toHtmlEscaped());
}

void TFrmMain::HideUndoStrip() {
    FStripTimer.stop();
    FStripStep = nullptr;
    if (LblUndoStrip->isHidden())
        return;
    LblUndoStrip->hide();
    FitItemsPanel();
}

void TFrmMain::UndoStripClick() {
    const void* step = FStripStep;
    HideUndoStrip();
    // Back to before the strip's step: later steps, if any, go first.
    for (int i = UndoStack->index() - 1; i >= 0; --i)
        if (UndoStack->command(i) == step) {
            UndoStack->setIndex(i);
            return;
        }
}
