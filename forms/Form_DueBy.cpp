/*
 * Asks for a number of days and shows the date that many days after the clock's today. The spin
 * box lets any text stand while it is typed and turns it into a number within its range, so both
 * the date label and the result read a usable value. ShowDueByDialog hands that number back only
 * after OK.
 */
#include "forms/Form_DueBy.h"
#include "common/Common.h"
#include "data/DateTime.h"
#include "ui_Form_DueBy.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

int TDueSpinBox::valueFromText(const QString& text) const {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Empty text ends up here, and so does a number too large for an int: toInt fails on it, which
    // gives the minimum and not the maximum.
    if (!ok)
        return minimum();
    return std::clamp(value, minimum(), maximum());
}

QValidator::State TDueSpinBox::validate(QString&, int&) const {
    // Accepting everything stops Qt from blocking keystrokes; valueFromText does the correcting
    // instead.
    return QValidator::Acceptable;
}

namespace {

// The small yellow bulb beside the tips.
QPixmap TipBulb() {
    QPixmap pixmap(12, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(160, 120, 0));
    p.setBrush(QColor(255, 221, 51));
    p.drawEllipse(QRectF(1.5, 0.5, 9, 9));
    p.setBrush(QColor(150, 150, 150));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(4, 9.5, 4, 3.5));
    return pixmap;
}

} // namespace

TFrmDueBy::TFrmDueBy(const TClock& clock, QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmDueBy>()), FClock(clock) {
    FUi->setupUi(this);
    SetDesignSize(size());
    QFont bold = FUi->LblDeadline->font();
    bold.setBold(true);
    FUi->LblDeadline->setFont(bold);
    FUi->Image1->setPixmap(TipBulb());
    for (QLabel* tip : {FUi->Label18, FUi->Label3, FUi->Label4}) {
        QPalette palette = tip->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        tip->setPalette(palette);
    }
    connect(FUi->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(FUi->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The date follows every keystroke.
    FUi->SpinDue->setKeyboardTracking(true);
    FUi->SpinDue->setFocus();
    FUi->SpinDue->selectAll();
}

TFrmDueBy::~TFrmDueBy() = default;

Ui::TFrmDueBy& TFrmDueBy::Controls() const {
    return *FUi;
}

void TFrmDueBy::UpdateControls() {
    // The fraction 0.9999 of a day is 23:59:51, so with 3 days typed the value passed is today +
    // 3.9999.
    FUi->LblDeadline->setText(
        QString::fromStdString(FormatItemDate(FClock.Today() + FUi->SpinDue->DueDays() + 0.9999)));
}

bool ShowDueByDialog(int& days, const TClock& clock) {
    TFrmDueBy dialog(clock);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    days = dialog.Controls().SpinDue->DueDays();
    return true;
}
