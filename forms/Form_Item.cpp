#include "forms/Form_Item.h"
#include "common/Common.h"
#include "forms/Form_Msg.h"
#include "model/CategoryRules.h"
#include "model/MessageFormat.h"
#include "ui_Form_Item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QTimeEdit>

#include <cmath>

namespace {

constexpr const char* HelpTopic = "::/manageitems.htm";

// The locale's long time without its time zone, which a picker cannot edit.
QString TimeFormat() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return format.isEmpty() ? QStringLiteral("HH:mm:ss") : format;
}

bool Decode(double value, QDate& date, QTime& time) {
    TDateTimeParts parts;
    if (!DecodeDateTime(value, parts))
        return false;
    date = QDate(parts.Year, parts.Month, parts.Day);
    time = QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
    return date.isValid() && time.isValid();
}

} // namespace

TFrmItem::TFrmItem(QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmItem>()) {
    FUi->setupUi(this);
    SetDesignSize(size());

    FUi->BitBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    // Any date a deadline can hold, not only the picker's default range.
    FUi->DatePicker->setMinimumDate(QDate(100, 1, 1));
    FUi->DatePicker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    FUi->TimePicker->setDisplayFormat(TimeFormat());

    connect(FUi->BitBtnOK, &QPushButton::clicked, this, &TFrmItem::BitBtnOKClick);
    connect(FUi->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BitBtnHelp, &QPushButton::clicked, this, &TFrmItem::BitBtnHelpClick);
    connect(FUi->LblResetCateg, &QLabel::linkActivated, this, [this] { LblResetCategClick(); });
    FUi->LblEdtTitle->setFocus();
}

TFrmItem::~TFrmItem() = default;

Ui::TFrmItem& TFrmItem::Controls() const {
    return *FUi;
}

void TFrmItem::LoadItem(const TToDoItem& item, double now) {
    FUi->LblEdtTitle->setText(QString::fromStdString(item.Title));
    FUi->CmbCateg->clear();
    // Paths rather than bare names, as the category manager lists them: two
    // sub-categories may share a name. Row i still stands for category i.
    for (int i = 0; i < CategoryList->Count(); ++i)
        FUi->CmbCateg->addItem(QString::fromStdString(CategoryEntryText(*CategoryList, i)));
    FUi->CmbCateg->setCurrentIndex(
        item.CategoryID == -1 ? -1 : CategoryList->IndexOfID(item.CategoryID));
    FUi->ChkDeadline->setChecked(item.HasDeadline);
    QDate date;
    QTime time;
    QDate nowDate;
    QTime nowTime;
    Decode(now, nowDate, nowTime);
    // A deadline that names no date (a damaged file) opens as a new one would.
    if (item.HasDeadline && Decode(item.Deadline, date, time)) {
        FUi->DatePicker->setDate(date);
        FUi->TimePicker->setTime(time);
    } else {
        FUi->DatePicker->setDate(nowDate.addDays(5));
        FUi->TimePicker->setTime(nowTime);
    }
    FUi->ChkAlwaysHighlight->setChecked(item.Highlight);
    FUi->TrackProgress->setValue(item.Progress);
    FUi->TrackPriority->setValue(item.Priority);
}

void TFrmItem::StoreItem(TToDoItem& item) const {
    item.Title = TrimText(FUi->LblEdtTitle->text().toStdString());
    int index = FUi->CmbCateg->currentIndex();
    item.CategoryID =
        index < 0 || index >= CategoryList->Count() ? -1 : CategoryList->CategoryAt(index)->ID;
    item.HasDeadline = FUi->ChkDeadline->isChecked();
    const QDate date = FUi->DatePicker->date();
    const QTime time = FUi->TimePicker->time();
    double deadline = EncodeDateTime(date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second(), time.msec());
    if (!std::isnan(deadline))
        item.Deadline = deadline;
    item.Highlight = FUi->ChkAlwaysHighlight->isChecked();
    item.Progress = FUi->TrackProgress->value();
    item.Priority = FUi->TrackPriority->value();
}

void TFrmItem::UpdateControls() {
    FUi->DatePicker->setEnabled(FUi->ChkDeadline->isChecked());
    FUi->TimePicker->setEnabled(FUi->ChkDeadline->isChecked());
    FUi->LblProgress->setText(QString::number(FUi->TrackProgress->value()) +
                              QStringLiteral("% done"));
    FUi->LblPriority->setText(QString::fromLatin1(PriorityToText(FUi->TrackPriority->value())));
}

void TFrmItem::BitBtnOKClick() {
    if (TrimText(FUi->LblEdtTitle->text().toStdString()).empty()) {
        MsgError("Please enter a title for this to-do item.");
        return;
    }
    accept();
}

void TFrmItem::BitBtnHelpClick() {
    OpenHelpTopic(HelpTopic);
}

void TFrmItem::LblResetCategClick() {
    FUi->CmbCateg->setCurrentIndex(-1);
}

bool TFrmItem::FormKeyDown(int key) {
    if (key != Qt::Key_F1)
        return false;
    OpenHelpTopic(HelpTopic);
    return true;
}

bool TFrmItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key preview: F1 works whichever control has the focus.
        if (FormKeyDown(key))
            return true;
        // The link label is a tab stop; Enter or Space on it is a click.
        if (watched == FUi->LblResetCateg &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            LblResetCategClick();
            return true;
        }
    }
    return TActionModalForm::eventFilter(watched, event);
}

bool ShowItemDialog(TToDoItem& item, const std::string& caption, const TClock& clock) {
    TFrmItem dialog;
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.LoadItem(item, clock.Now());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreItem(item);
    item.Edited = clock.Now();
    return true;
}
