/*
 * Edits one to-do item through a set of controls. LoadItem copies the item into them,
 * UpdateControls greys out what does not apply, and StoreItem writes them back once OK has found a
 * title. The repeat rule and the reminder are also remembered as loaded, beside what the controls
 * made of them, so that an untouched choice is stored in its original form. Category rows match
 * positions in the global CategoryList, which therefore has to stay the same between loading and
 * storing.
 */
#include "forms/Form_Item.h"
#include "common/Common.h"
#include "forms/Form_Msg.h"
#include "model/CategoryRules.h"
#include "model/MessageFormat.h"
#include "model/ReminderRules.h"
#include "model/RepeatRules.h"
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
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* HelpTopic = "::/manageitems.htm";

// The locale's long time without its time zone, which a picker cannot edit.
QString TimeFormat() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // The spaces around the zone letters go as well: "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return format.isEmpty() ? QStringLiteral("HH:mm:ss") : format;
}

// The entries of CmbRepeat, in order; the last is there only for a rule the
// others cannot show.
enum TRepeatEntry {
    // The values are row numbers of CmbRepeat, so they must keep the order in which the
    // constructor adds the rows.
    reNever,
    reDaily,
    reWeekly,
    reMonthly,
    reYearly,
    reCustom,
    // Being 6, this is also the number of rows while the extra one is absent.
    reKept,
};
// Index 0 is Sunday, matching WeekdayOf and the bit numbers in a rule's Days.
constexpr const char* WeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
// The units of a custom rule, as CmbRepeatUnit lists them.
constexpr TRepeatFreq CustomUnits[] = {TRepeatFreq::Daily, TRepeatFreq::Weekly,
                                       TRepeatFreq::Monthly};

int WeekdayOf(const QDate& date) {
    return date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
}

bool Decode(double value, QDate& date, QTime& time) {
    TDateTimeParts parts;
    if (!DecodeDateTime(value, parts))
        return false;
    date = QDate(parts.Year, parts.Month, parts.Day);
    time = QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
    // On false the outputs may already have been overwritten, so callers must not rely on them.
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
    for (const char* text :
         {"never", "every day", "every week on", "every month", "every year", "custom"})
        FUi->CmbRepeat->addItem(QString::fromLatin1(text));
    // The same order as CustomUnits, which turns the chosen row back into a frequency.
    for (const char* text : {"days", "weeks", "months"})
        FUi->CmbRepeatUnit->addItem(QString::fromLatin1(text));
    for (const char* text : {"counted from the deadline", "from when it is done"})
        FUi->CmbRepeatFrom->addItem(QString::fromLatin1(text));
    // Needs the rows added above, since it replaces the text of the weekly one; from here on it
    // follows each change of the date.
    ShowRepeatWeekday();
    connect(FUi->DatePicker, &QDateEdit::dateChanged, this, [this] { ShowRepeatWeekday(); });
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
    // Index -1 leaves the box without a choice, which stands for no category.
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
        // Filled in even when the item has no deadline, so ticking the box starts from five days
        // ahead at the present time.
        FUi->DatePicker->setDate(nowDate.addDays(5));
        FUi->TimePicker->setTime(nowTime);
    }
    FUi->ChkAlwaysHighlight->setChecked(item.Highlight);
    FUi->TrackProgress->setValue(item.Progress);
    FUi->TrackPriority->setValue(item.Priority);
    // Must come after the date picker is set, because a weekly rule is compared with the weekday
    // shown there.
    LoadRepeat(item);
    LoadReminder(item);
}

void TFrmItem::LoadReminder(const TToDoItem& item) {
    FLoadedRem = item.Rem;
    // The lead actually in force, which may come from the settings. StoreItem compares the final
    // choice with it.
    FShownRem = ReminderLeadOf(item, Settings->RemindLead);
    FUi->CmbRemind->clear();
    for (int lead : ReminderLeads)
        FUi->CmbRemind->addItem(QString::fromStdString(ReminderLeadText(lead)), lead);
    // A lead the list does not offer (a hand-edited file) stays as it is.
    if (ReminderLeadIndex(FShownRem) < 0)
        FUi->CmbRemind->addItem(QString::fromStdString(ReminderLeadText(FShownRem)), FShownRem);
    // Looked up by the lead stored with each row and not by its text, so an added odd lead is
    // found too.
    FUi->CmbRemind->setCurrentIndex(FUi->CmbRemind->findData(FShownRem));
}

void TFrmItem::ShowRepeatWeekday() {
    FUi->CmbRepeat->setItemText(
        reWeekly, QStringLiteral("every week on %1")
                      .arg(QString::fromLatin1(WeekdayNames[WeekdayOf(FUi->DatePicker->date())])));
}

void TFrmItem::LoadRepeat(const TToDoItem& item) {
    FLoadedRec = item.Rec;
    // A previous load may have left the extra row behind; without this a second one could pile up.
    if (FUi->CmbRepeat->count() > reKept)
        FUi->CmbRepeat->removeItem(reKept);
    FUi->SpinRepeatEvery->setValue(1);
    FUi->CmbRepeatUnit->setCurrentIndex(0);
    FUi->CmbRepeatFrom->setCurrentIndex(0);
    TRepeatRule rule;
    int entry = reNever;
    if (item.Rec.empty()) {
        entry = reNever;
    } else if (!ParseRepeatRule(item.Rec, rule)) {
        entry = reKept;
    } else {
        FUi->CmbRepeatFrom->setCurrentIndex(rule.FromDone ? 1 : 0);
        // Days holds one bit for each weekday, and 0 names none. With a Wednesday deadline the bit
        // is 1 << 3 = 8, so Days of 8 matches, while 10 (Monday and Wednesday) does not and the
        // rule is kept as it is.
        const bool onDeadlineDay =
            rule.Days == 0 || rule.Days == 1u << WeekdayOf(FUi->DatePicker->date());
        // A yearly rule gets 2 here as well, but it never becomes a custom entry, so the value
        // goes unused.
        const int unit = rule.Freq == TRepeatFreq::Daily    ? 0
                         : rule.Freq == TRepeatFreq::Weekly ? 1
                                                            : 2;
        if (rule.Freq == TRepeatFreq::Weekly && !onDeadlineDay)
            entry = reKept; // other weekdays than the deadline's
        else if (rule.Interval == 1)
            entry = rule.Freq == TRepeatFreq::Daily     ? reDaily
                    : rule.Freq == TRepeatFreq::Weekly  ? reWeekly
                    : rule.Freq == TRepeatFreq::Monthly ? reMonthly
                                                        : reYearly;
        else if (rule.Freq == TRepeatFreq::Yearly)
            entry = reKept;
        else
            entry = reCustom;
        // A rule for every 2 weeks on the deadline's weekday arrives here and shows as 2 and
        // "weeks". A yearly rule with an interval above 1 has no unit to show and was kept
        // instead.
        if (entry == reCustom) {
            FUi->SpinRepeatEvery->setValue(rule.Interval);
            FUi->CmbRepeatUnit->setCurrentIndex(unit);
        }
    }
    if (entry == reKept)
        FUi->CmbRepeat->addItem(QStringLiteral("Repeats (custom)"));
    FUi->CmbRepeat->setCurrentIndex(entry);
    // Cleared first so that the call below returns the text the controls produce, and not the
    // loaded rule because of a match with an earlier item.
    FLoadedShown.clear();
    FLoadedShown = RepeatRuleOfControls();
}

std::string TFrmItem::RepeatRuleOfControls() const {
    const int entry = FUi->CmbRepeat->currentIndex();
    if (entry == reKept)
        return FLoadedRec;
    // Also covers -1, a box with no row chosen.
    if (entry <= reNever)
        return {};
    TRepeatRule rule;
    rule.FromDone = FUi->CmbRepeatFrom->currentIndex() == 1;
    switch (entry) {
    case reDaily:
        rule.Freq = TRepeatFreq::Daily;
        break;
    case reWeekly:
        rule.Freq = TRepeatFreq::Weekly;
        // Taken from the picker as it stands now, so moving the deadline from Monday to Wednesday
        // moves the weekly rule along with it.
        rule.Days = 1u << WeekdayOf(FUi->DatePicker->date());
        break;
    case reMonthly:
        rule.Freq = TRepeatFreq::Monthly;
        break;
    case reYearly:
        rule.Freq = TRepeatFreq::Yearly;
        break;
    default:
        // The clamp turns an index of -1 into days. A custom weekly rule names no weekday, even if
        // the loaded one did; the comparison below is what saves the original text when nothing
        // was changed.
        rule.Freq = CustomUnits[std::clamp(FUi->CmbRepeatUnit->currentIndex(), 0, 2)];
        rule.Interval = FUi->SpinRepeatEvery->value();
        break;
    }
    const std::string text = FormatRepeatRule(rule);
    // The same rule as loaded keeps its text as written.
    return !FLoadedShown.empty() && text == FLoadedShown ? FLoadedRec : text;
}

void TFrmItem::StoreItem(TToDoItem& item) const {
    item.Title = TrimText(FUi->LblEdtTitle->text().toStdString());
    int index = FUi->CmbCateg->currentIndex();
    // Both no choice and a row beyond the list give -1, no category.
    item.CategoryID =
        index < 0 || index >= CategoryList->Count() ? -1 : CategoryList->CategoryAt(index)->ID;
    // The date, the repeat rule and the reminder below are stored even when this box is unchecked;
    // UpdateControls only disables their controls.
    item.HasDeadline = FUi->ChkDeadline->isChecked();
    const QDate date = FUi->DatePicker->date();
    const QTime time = FUi->TimePicker->time();
    double deadline = EncodeDateTime(date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second(), time.msec());
    // NaN means the pickers' values could not be encoded; the item then keeps the deadline it had.
    if (!std::isnan(deadline))
        item.Deadline = deadline;
    item.Highlight = FUi->ChkAlwaysHighlight->isChecked();
    item.Progress = FUi->TrackProgress->value();
    item.Priority = FUi->TrackPriority->value();
    item.Rec = RepeatRuleOfControls();
    // An item that follows the default keeps following it unless the choice changed.
    const int lead = FUi->CmbRemind->currentData().toInt();
    // Only the final choice counts: picking another lead and then going back still follows the
    // default. An item that had its own lead keeps a fixed one, even if that equals the default.
    item.Rem = FLoadedRem == TToDoItem::RemDefault && lead == FShownRem ? FLoadedRem : lead;
}

void TFrmItem::UpdateControls() {
    FUi->DatePicker->setEnabled(FUi->ChkDeadline->isChecked());
    FUi->TimePicker->setEnabled(FUi->ChkDeadline->isChecked());
    // Only items with a deadline repeat.
    const bool deadline = FUi->ChkDeadline->isChecked();
    const int entry = FUi->CmbRepeat->currentIndex();
    FUi->LblRemind->setEnabled(deadline);
    FUi->CmbRemind->setEnabled(deadline);
    FUi->LblRepeat->setEnabled(deadline);
    FUi->CmbRepeat->setEnabled(deadline);
    FUi->LblRepeatEvery->setEnabled(deadline && entry == reCustom);
    FUi->SpinRepeatEvery->setEnabled(deadline && entry == reCustom);
    FUi->CmbRepeatUnit->setEnabled(deadline && entry == reCustom);
    // Disabled for a kept rule too, since that is stored word for word and this choice would have
    // no effect.
    FUi->CmbRepeatFrom->setEnabled(deadline && entry > reNever && entry < reKept);
    FUi->LblProgress->setText(QString::number(FUi->TrackProgress->value()) +
                              QStringLiteral("% done"));
    FUi->LblPriority->setText(QString::fromLatin1(PriorityToText(FUi->TrackPriority->value())));
}

void TFrmItem::BitBtnOKClick() {
    // Trimmed as in StoreItem, so a title of nothing but spaces is refused.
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
    // StoreItem turns this empty choice into category -1.
    FUi->CmbCateg->setCurrentIndex(-1);
}

bool TFrmItem::FormKeyDown(int key) {
    if (key != Qt::Key_F1)
        return false;
    OpenHelpTopic(HelpTopic);
    return true;
}

bool TFrmItem::eventFilter(QObject* watched, QEvent* event) {
    // The widget test makes the cast below valid, and the window test leaves keys meant for other
    // windows alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key preview: F1 works whichever control has the focus.
        if (FormKeyDown(key))
            return true;
        // The link label is a tab stop; Enter or Space on it is a click.
        if (watched == FUi->LblResetCateg &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            // Returning true afterwards stops the key here, so Enter does not go on to press the
            // dialog's default button.
            LblResetCategClick();
            return true;
        }
    }
    return TActionModalForm::eventFilter(watched, event);
}

bool ShowItemDialog(TToDoItem& item, const std::string& caption, const TClock& clock) {
    TFrmItem dialog;
    dialog.setWindowTitle(QString::fromStdString(caption));
    // The clock is read again after OK, so Edited holds the moment of confirming and not that of
    // opening.
    dialog.LoadItem(item, clock.Now());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreItem(item);
    item.Edited = clock.Now();
    return true;
}
