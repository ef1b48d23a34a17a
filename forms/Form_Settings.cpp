#include "forms/Form_Settings.h"
#include "common/Common.h"
#include "forms/CheckEntryDelegate.h"
#include "forms/ChooserLabel.h"
#include "forms/Form_Msg.h"
#include "forms/GlyphImage.h"
#include "forms/WinDialogs.h"
#include "model/ReminderRules.h"
#include "model/SettingsTexts.h"
#include "platform/LocaleData.h"
#include "ui_Form_Settings.h"
#include "widgets/Class_FontData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include <string>
#include <utility>
#include <vector>

namespace {

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

TFrmSettings::TFrmSettings(const TClock& clock, QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmSettings>()), FClock(clock) {
    FUi->setupUi(this);
    SetDesignSize(size());

    setWindowIcon(LoadGlyphIcon("SETTINGS")); // the settings tool button's glyph
    FUi->BitBtnHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, this));
    FUi->BitBtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    FUi->BitBtnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    FUi->Image1->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
    SetTextColor(FUi->Label18, QColor(0, 0, 128));
    SetTextColor(FUi->Label7, QColor(0, 0, 128));
    for (QLabel* link :
         {static_cast<QLabel*>(FUi->LblTitleColor), static_cast<QLabel*>(FUi->LblFieldsColor)}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        SetTextColor(link, QColor(0, 0, 255));
    }
    for (const char* choice : DateTimeFormatChoices())
        FUi->CmbDateTimeFormat->addItem(QString::fromLatin1(choice));
    for (int lead : ReminderLeads)
        FUi->CmbRemindLead->addItem(QString::fromStdString(ReminderLeadText(lead)), lead);

    for (TChooserLabel* label : {FUi->LblBorderColor, FUi->LblBackColor, FUi->LblHighlightColor,
                                 FUi->LblTitleColor, FUi->LblFieldsColor})
        connect(label, &TChooserLabel::Clicked, this, [this, label] { ChooseColor(label); });
    for (TChooserLabel* label : {FUi->LblTitle, FUi->LblFields})
        connect(label, &TChooserLabel::Clicked, this, [this, label] { ChooseFont(label); });
    FUi->BoxFields->setItemDelegate(new TCheckEntryDelegate(FUi->BoxFields));
    connect(FUi->BtnUp, &QPushButton::clicked, this, [this] { MoveUpDown(true); });
    connect(FUi->BtnDown, &QPushButton::clicked, this, [this] { MoveUpDown(false); });
    connect(FUi->BtnShowAll, &QPushButton::clicked, this, &TFrmSettings::BtnShowAllClick);
    connect(FUi->BtnHideAll, &QPushButton::clicked, this, &TFrmSettings::BtnHideAllClick);
    connect(FUi->ChkAutoRun, &QCheckBox::clicked, this, &TFrmSettings::ChkAutoRunClick);
    connect(FUi->BitBtnHelp, &QPushButton::clicked, this, &TFrmSettings::BitBtnHelpClick);
    connect(FUi->BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FUi->PageControl->setCurrentIndex(0);
}

TFrmSettings::~TFrmSettings() = default;

Ui::TFrmSettings& TFrmSettings::Controls() const {
    return *FUi;
}

// ---- loading and storing ----

void TFrmSettings::LoadSettings(const TSettings& settings) {
    SetSwatchColor(FUi->ShpBorderColor, settings.BorderColor);
    SetSwatchColor(FUi->ShpBackColor, settings.BackColor);
    SetSwatchColor(FUi->ShpHighlightColor, settings.HighlightColor);
    // A value from outside a spin edit's range shows as the range's nearest end.
    FUi->SpinMarginSpacing->setValue(settings.MarginSpacing);
    FUi->SpinLineSpacing->setValue(settings.LineSpacing);
    FUi->SpinItemSpacing->setValue(settings.ItemSpacing);
    FUi->SpinOpacity->setValue(settings.Opacity);
    SetPreviewFont(FUi->LblTitle, settings.TitleFont);
    SetPreviewFont(FUi->LblFields, settings.FieldsFont);
    FUi->BoxFields->clear();
    for (const auto& [caption, shown] : settings.ListFields()) {
        auto* entry = new QListWidgetItem(QString::fromStdString(caption), FUi->BoxFields);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    FUi->ChkAutoHighlight->setChecked(settings.AutoHighlight);
    FUi->SpinDueDays->setValue(settings.DueDays);
    const QString pattern = QString::fromStdString(settings.DateTimeFormat);
    const int listed =
        FUi->CmbDateTimeFormat->findText(pattern, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (listed >= 0)
        FUi->CmbDateTimeFormat->setCurrentIndex(listed);
    FUi->CmbDateTimeFormat->setEditText(pattern);
    FUi->EdtCaption->setText(QString::fromStdString(settings.ListCaption));
    FUi->ChkAutoRun->setChecked(settings.AutoRun);
    FUi->ChkReminders->setChecked(settings.RemindersOn);
    // A lead the list does not offer (a hand-edited file) is kept as an entry.
    int lead = ReminderLeadIndex(settings.RemindLead);
    if (lead < 0) {
        FUi->CmbRemindLead->addItem(QString::fromStdString(ReminderLeadText(settings.RemindLead)),
                                    settings.RemindLead);
        lead = FUi->CmbRemindLead->count() - 1;
    }
    FUi->CmbRemindLead->setCurrentIndex(lead);
    FUi->SpinSnooze->setValue(settings.SnoozeMinutes);
}

void TFrmSettings::StoreSettings(TSettings& settings) const {
    settings.BorderColor = FBorderColor;
    settings.BackColor = FBackColor;
    settings.HighlightColor = FHighlightColor;
    settings.MarginSpacing = FUi->SpinMarginSpacing->value();
    settings.LineSpacing = FUi->SpinLineSpacing->value();
    settings.ItemSpacing = FUi->SpinItemSpacing->value();
    settings.Opacity = FUi->SpinOpacity->value();
    settings.TitleFont = FTitleFont;
    settings.FieldsFont = FFieldsFont;
    std::vector<std::pair<std::string, bool>> rows;
    for (int i = 0; i < FUi->BoxFields->count(); ++i)
        rows.emplace_back(FUi->BoxFields->item(i)->text().toStdString(),
                          FUi->BoxFields->item(i)->checkState() == Qt::Checked);
    settings.ApplyFieldList(rows);
    settings.AutoHighlight = FUi->ChkAutoHighlight->isChecked();
    settings.DueDays = FUi->SpinDueDays->value();
    settings.DateTimeFormat = FUi->CmbDateTimeFormat->currentText().toStdString();
    settings.ListCaption = FUi->EdtCaption->text().toStdString();
    settings.AutoRun = FUi->ChkAutoRun->isChecked();
    settings.RemindersOn = FUi->ChkReminders->isChecked();
    settings.RemindLead = FUi->CmbRemindLead->currentData().toInt();
    settings.SnoozeMinutes = FUi->SpinSnooze->value();
}

// ---- swatches and previews ----

void TFrmSettings::SetSwatchColor(QFrame* swatch, TColor color) {
    (swatch == FUi->ShpBorderColor ? FBorderColor
     : swatch == FUi->ShpBackColor ? FBackColor
                                   : FHighlightColor) = color;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(color));
    palette.setColor(QPalette::WindowText, Qt::black); // the outline
    swatch->setPalette(palette);
}

TColor TFrmSettings::SwatchColor(const QFrame* swatch) const {
    return swatch == FUi->ShpBorderColor ? FBorderColor
           : swatch == FUi->ShpBackColor ? FBackColor
                                         : FHighlightColor;
}

void TFrmSettings::SetPreviewFont(TChooserLabel* preview, const TFontData& font) {
    (preview == FUi->LblTitle ? FTitleFont : FFieldsFont) = font;
    preview->setFont(FontFromData(font));
    SetTextColor(preview, ColorFromTColor(font.Color));
    // The sample grows with its font; the dialog with it.
    preview->setMinimumSize(preview->sizeHint().expandedTo(QSize(145, 33)));
    if (isVisible())
        FitToLayout();
}

const TFontData& TFrmSettings::PreviewFont(const QLabel* preview) const {
    return preview == FUi->LblTitle ? FTitleFont : FFieldsFont;
}

void TFrmSettings::ChooseColor(TChooserLabel* target) {
    if (target == FUi->LblTitleColor || target == FUi->LblFieldsColor) {
        TChooserLabel* preview = target == FUi->LblTitleColor ? FUi->LblTitle : FUi->LblFields;
        TFontData font = PreviewFont(preview);
        if (ChooseColorDialog(this, font.Color))
            SetPreviewFont(preview, font);
        return;
    }
    QFrame* swatch = target == FUi->LblBorderColor ? FUi->ShpBorderColor
                     : target == FUi->LblBackColor ? FUi->ShpBackColor
                                                   : FUi->ShpHighlightColor;
    TColor color = SwatchColor(swatch);
    if (ChooseColorDialog(this, color))
        SetSwatchColor(swatch, color);
}

void TFrmSettings::ChooseFont(TChooserLabel* target) {
    TFontData font = PreviewFont(target);
    if (ChooseFontDialog(this, font))
        SetPreviewFont(target, font);
}

// ---- item fields ----

int TFrmSettings::SelectedField() const {
    const QList<QListWidgetItem*> selected = FUi->BoxFields->selectedItems();
    return selected.isEmpty() ? -1 : FUi->BoxFields->row(selected.first());
}

void TFrmSettings::MoveUpDown(bool up) {
    const int from = SelectedField();
    const int to = MoveTarget(from, FUi->BoxFields->count(), up);
    if (to < 0)
        return;
    // The entry keeps its check mark as it moves.
    QListWidgetItem* entry = FUi->BoxFields->takeItem(from);
    FUi->BoxFields->insertItem(to, entry);
    FUi->BoxFields->setCurrentItem(entry);
}

void TFrmSettings::BtnShowAllClick() {
    for (int i = 0; i < FUi->BoxFields->count(); ++i)
        FUi->BoxFields->item(i)->setCheckState(Qt::Checked);
}

void TFrmSettings::BtnHideAllClick() {
    for (int i = 0; i < FUi->BoxFields->count(); ++i)
        FUi->BoxFields->item(i)->setCheckState(Qt::Unchecked);
}

// ---- the rest ----

void TFrmSettings::ChkAutoRunClick() {
    if (!FUi->ChkAutoRun->isChecked() &&
        !MsgConfirm("Are you sure you want to disable auto-run?", {}, false))
        FUi->ChkAutoRun->setChecked(true);
}

void TFrmSettings::BitBtnHelpClick() {
    OpenHelpTopic("::/settings.htm");
}

bool TFrmSettings::FormKeyDown(int key) {
    if (key != Qt::Key_F1)
        return false;
    BitBtnHelpClick();
    return true;
}

bool TFrmSettings::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the dialog sees its keys before any of its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return TActionModalForm::eventFilter(watched, event);
}

void TFrmSettings::done(int result) {
    // Asked whether or not anything changed; Yes stores as OK does.
    if (result != QDialog::Accepted &&
        MsgConfirm("Do you want to save the changes before closing this dialog?", {}, true))
        result = QDialog::Accepted;
    TActionModalForm::done(result);
}

void TFrmSettings::showEvent(QShowEvent* event) {
    // The frame is fixed at the size every page needs, the example's lines
    // included: the layouts forget what they measured before the texts were set.
    UpdateControls();
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    TActionModalForm::showEvent(event);
}

void TFrmSettings::UpdateControls() {
    FUi->SpinDueDays->setEnabled(FUi->ChkAutoHighlight->isChecked());
    const bool reminders = FUi->ChkReminders->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{FUi->LblRemindLead, FUi->CmbRemindLead,
                                                            FUi->LblSnooze, FUi->SpinSnooze})
        control->setEnabled(reminders);
    QString example = QString::fromStdString(DateExampleText(
        FUi->CmbDateTimeFormat->currentText().toStdString(), FClock.Now(), SystemDateLocaleData()));
    example.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (FUi->LblDateEg->text() != example)
        FUi->LblDateEg->setText(example);
    const int selected = SelectedField();
    FUi->BtnUp->setEnabled(MoveTarget(selected, FUi->BoxFields->count(), true) >= 0);
    FUi->BtnDown->setEnabled(MoveTarget(selected, FUi->BoxFields->count(), false) >= 0);
}

bool ShowSettingsDialog(const TClock& clock) {
    TFrmSettings dialog(clock);
    dialog.LoadSettings(*Settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreSettings(*Settings);
    return true;
}
