// The column fed from the current list: building its panels, scrolling, and
// the changes made on a panel (fold, highlight, the two bars).

#include "common/Common.h"
#include "forms/ClickLabel.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "model/ListFilter.h"
#include "model/ListTexts.h"
#include "model/RepeatRules.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>

TItemTextContext TFrmMain::TextContext() const {
    return TItemTextContext{*Settings, *CategoryList, Clock(), FormatItemDate};
}

void TFrmMain::RefreshList() {
    // The clock read once for all: the local time behind it costs more than
    // the rest of a panel.
    const TFixedClock now(Clock().Now());
    const TItemTextContext texts{*Settings, *CategoryList, now, FormatItemDate};
    PnlItems->Clear();
    // The field texts are made as panels come into view.
    const int lineCount = ItemLineCount(*Settings);
    for (int i = 0; i < CurList->Count(); ++i) {
        TToDoItem* item = CurList->ItemAt(i);
        PnlItems->AddPending(item->ID, item->Title, item->Progress, item->Priority, item->Expanded,
                             IsItemHighlighted(*item, texts), lineCount);
    }
    UpdateListNotes();
}

void TFrmMain::UpdateListNotes() {
    if (!LblCount) {
        LblCount = new QLabel(this);
        LblCount->setObjectName(QStringLiteral("LblCount"));
        LblCount->hide();
        LblEmpty = new QLabel(this);
        LblEmpty->setObjectName(QStringLiteral("LblEmpty"));
        LblEmpty->setWordWrap(true);
        LblEmpty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        LblEmpty->setTextFormat(Qt::RichText);
        LblEmpty->hide();
        connect(LblEmpty, &QLabel::linkActivated, this, [this](const QString& link) {
            if (link == QLatin1String("categories")) {
                SpdBtnCategClick();
                return;
            }
            FHideCompleted = true; // so that SetHideCompleted refills the list
            SetHideCompleted(false);
            if (FFilterCode != FilterAllItems)
                ApplyFilter(FilterAllItems);
        });
    }
    const QFont font = FontFromData(Settings->FieldsFont);
    QPalette colors = LblCount->palette();
    colors.setColor(QPalette::WindowText, ColorFromTColor(Settings->FieldsFont.Color));
    for (QLabel* label : {LblCount, LblEmpty}) {
        label->setFont(font);
        label->setPalette(colors);
    }
    // Only the numbers when no filter is active but hidden categories or
    // finished items leave some out.
    const int shown = CurList->Count();
    const int total = ToDoList->Count();
    const bool filtered = total > 0 && (FFilterCode != FilterAllItems || shown != total);
    QString count;
    if (filtered) {
        count = QStringLiteral("%1 of %2").arg(shown).arg(total);
        const std::string name = FilterName(FFilterCode);
        if (!name.empty())
            count += QStringLiteral(" \u00b7 ") + QString::fromStdString(name);
        if (FHideCompleted)
            count += QStringLiteral(" \u00b7 Not completed");
    }
    LblCount->setText(count);
    LblCount->setVisible(filtered && !Settings->RolledUp);
    // The reasons are looked for only when nothing is shown.
    QString empty;
    if (shown == 0) {
        const std::string why =
            EmptyListText(*ToDoList, FFilterCode, FHideCompleted, TextContext());
        if (!why.empty()) {
            const bool hidden = why == "All items are in hidden categories";
            empty = QString::fromStdString(why).toHtmlEscaped() +
                    (hidden ? QStringLiteral("<br><a href=\"categories\">Show categories</a>")
                            : QStringLiteral("<br><a href=\"all\">Show all items</a>"));
        }
    }
    LblEmpty->setText(empty);
    LblEmpty->setVisible(!empty.isEmpty() && !Settings->RolledUp);
    FitItemsPanel();
}

void TFrmMain::ShowEveryItem() {
    FillCurrentList(FilterAllItems);
    RefreshList();
}

void TFrmMain::ScrollList(TClickLabel* label, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    FScrollUp = label == LblUp;
    PnlItems->Scroll(FScrollUp);
    FScrollHeld.start();
    FScrollTimer.start(); // goes on while the button is held
}

void TFrmMain::wheelEvent(QWheelEvent* event) {
    // A touchpad's pixels as given; a wheel's notches (120 each, finer on
    // some mice) by the desktop's setting: so many lines of the field font.
    int pixels = event->pixelDelta().y();
    if (event->pixelDelta().isNull()) {
        const int line =
            QFontMetrics(FontFromData(Settings->FieldsFont)).height() + Settings->LineSpacing;
        FWheelRemainder += event->angleDelta().y() * QApplication::wheelScrollLines() * line;
        pixels = FWheelRemainder / 120;
        FWheelRemainder -= pixels * 120;
        // A touchpad moves as far as the fingers do; a wheel kept turning speeds up.
        const std::int64_t step =
            FWheelTurn.Step(pixels, static_cast<std::int64_t>(event->timestamp()));
        pixels = static_cast<int>(std::clamp<std::int64_t>(step, -(1 << 30), 1 << 30));
    }
    PnlItems->ScrollBy(pixels);
    event->accept();
}

TToDoItem* TFrmMain::ItemForPanel(int index, int id) const {
    // Panel i shows CurList's item i; looking it up by position keeps a
    // rebuild of a long list linear. The search is the fallback.
    if (index >= 0 && index < CurList->Count() && CurList->ItemAt(index)->ID == id)
        return CurList->ItemAt(index);
    return CurList->FindItem(id);
}

void TFrmMain::ExpandFoldList(bool expand) {
    TListShape before = ShapeNow(TListShape::Flags);
    for (int i = 0; i < PnlItems->Count(); ++i) {
        PnlItems->SetExpanded(i, expand);
        if (TToDoItem* item = ItemForPanel(i, PnlItems->ItemID(i)))
            item->Expanded = expand;
    }
    PushShapeStep(expand ? QStringLiteral("Expand All") : QStringLiteral("Fold All"),
                  std::move(before));
}

void TFrmMain::PanelExpandFoldClick(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    const TItemPlace before = PlaceOf(item);
    item->Expanded = !item->Expanded;
    PnlItems->SetExpanded(index, item->Expanded);
    PushItemStep((item->Expanded ? QStringLiteral("Unfold %1") : QStringLiteral("Fold %1"))
                     .arg(StepTitle(*item)),
                 item, before);
}

void TFrmMain::PanelHighlightClick(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    const TItemPlace before = PlaceOf(item);
    item->Highlight = !item->Highlight;
    PnlItems->SetHighlighted(index, IsItemHighlighted(*item, TextContext()));
    PushItemStep((item->Highlight ? QStringLiteral("Highlight %1")
                                  : QStringLiteral("Remove Highlight of %1"))
                     .arg(StepTitle(*item)),
                 item, before);
}

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TFrmMain::PanelPriorityChange(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    const int value = PnlItems->ItemPriority(index);
    // The column also reports the values it is given (a rebuild, an undo).
    if (!item || item->Priority == value)
        return;
    const int before = item->Priority;
    item->Priority = value;
    UndoStack->push(new TBarStep(*this, item, false, before, value, NowMs()));
}

void TFrmMain::PanelProgressChange(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    const int value = PnlItems->ItemProgress(index);
    if (!item || item->Progress == value)
        return;
    const int before = item->Progress;
    // The whole item only when the done rule may need it: a click is common.
    const bool done = value >= 100 && RepeatKindOf(*item) == TRepeatKind::Rule;
    const TItemPlace place = done ? PlaceOf(item) : TItemPlace{};
    item->Progress = value;
    if (done &&
        PushDoneRule(QStringLiteral("Set Progress of %1").arg(StepTitle(*item)), item, place))
        return;
    UndoStack->push(new TBarStep(*this, item, true, before, value, NowMs()));
}

void TFrmMain::SetItemDone(TToDoItem* item) {
    if (item->Progress >= 100)
        return;
    // The way of a bar click to the end, for the commands that mark an item done.
    const int before = item->Progress;
    const bool repeats = RepeatKindOf(*item) == TRepeatKind::Rule;
    const TItemPlace place = repeats ? PlaceOf(item) : TItemPlace{};
    ApplyBarValue(item, true, 100);
    if (repeats &&
        PushDoneRule(QStringLiteral("Set Progress of %1").arg(StepTitle(*item)), item, place))
        return;
    UndoStack->push(new TBarStep(*this, item, true, before, 100, NowMs()));
}
