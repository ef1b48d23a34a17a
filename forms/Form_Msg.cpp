#include "forms/Form_Msg.h"
#include "ui_Form_Msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int LabelLeft = 64;
constexpr int LabelTop = 16;
constexpr int IconBottom = 48;
constexpr int RightMargin = 20;
constexpr int CheckWidth = 353;
constexpr int CheckHeight = 17;
constexpr int ButtonWidth = 89;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 10;

QSize AtLeast(QWidget* widget, int width, int height) {
    const QSize hint = widget->sizeHint();
    return QSize(std::max(width, hint.width()), std::max(height, hint.height()));
}

} // namespace

QStringList WrapMessageLines(const QString& text, const QFontMetrics& metrics, int limit) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) <= limit) {
            lines << line;
            continue;
        }
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '))) {
            QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > limit) {
                lines << current;
                current = word;
            } else {
                current = candidate;
            }
        }
        lines << current;
    }
    return lines;
}

TFrmMsg::TFrmMsg(QWidget* owner) : TModalForm(owner), FUi(std::make_unique<Ui::TFrmMsg>()) {
    FUi->setupUi(this);
    FUi->ChkBx->setVisible(false);
    connect(FUi->Btn1, &QPushButton::clicked, this,
            [this] { done(FKind == mkConfirmation ? mrYes : mrOk); });
    connect(FUi->Btn2, &QPushButton::clicked, this, [this] { done(mrNo); });
    ApplyKind(mkInformation);
}

TFrmMsg::~TFrmMsg() = default;

Ui::TFrmMsg& TFrmMsg::Controls() const {
    return *FUi;
}

void TFrmMsg::SetKind(TMsgKind kind) {
    ApplyKind(kind);
    QApplication::beep();
}

void TFrmMsg::ApplyKind(TMsgKind kind) {
    FKind = kind;
    struct TKindLook {
        const char* Caption;
        QStyle::StandardPixmap Icon;
    };
    static const TKindLook looks[] = {
        {"Error", QStyle::SP_MessageBoxCritical},
        {"Information", QStyle::SP_MessageBoxInformation},
        {"Confirmation", QStyle::SP_MessageBoxWarning},
    };
    const TKindLook& look = looks[kind];
    setWindowTitle(QString::fromLatin1(look.Caption));
    FUi->ImgIcon->setPixmap(style()->standardIcon(look.Icon, nullptr, this).pixmap(32, 32));
    if (kind == mkConfirmation) {
        FUi->Btn1->setText(QStringLiteral("Yes"));
        FUi->Btn2->setText(QStringLiteral("No"));
        FUi->Btn2->setVisible(true);
        ApplyDefaultButton();
    } else {
        FUi->Btn1->setText(QStringLiteral("OK"));
        FUi->Btn2->setVisible(false);
        FUi->Btn1->setDefault(true);
        FUi->Btn1->setFocus();
    }
    Arrange();
}

void TFrmMsg::ApplyDefaultButton() {
    if (FKind != mkConfirmation)
        return;
    QPushButton* def = FDefaultYes ? FUi->Btn1 : FUi->Btn2;
    QPushButton* other = FDefaultYes ? FUi->Btn2 : FUi->Btn1;
    other->setDefault(false);
    def->setDefault(true);
    setTabOrder(def, other);
    setTabOrder(other, FUi->ChkBx);
    def->setFocus();
}

void TFrmMsg::SetDefaultYes(bool value) {
    FDefaultYes = value;
    ApplyDefaultButton();
}

void TFrmMsg::SetMessageText(const QString& text) {
    const QFontMetrics metrics = FUi->LblText->fontMetrics();
    const QStringList lines = WrapMessageLines(text, metrics, WrapWidth);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    FUi->LblText->setWordWrap(false);
    FUi->LblText->setText(lines.join(QLatin1Char('\n')));
    // The label's own measure wins where it needs a pixel more: no clipping.
    const QSize hint = FUi->LblText->sizeHint();
    FUi->LblText->setGeometry(
        LabelLeft, LabelTop, std::max(width, hint.width()),
        std::max(static_cast<int>(lines.size()) * metrics.height(), hint.height()));
    FWidth = std::max(MinWidth, FUi->LblText->geometry().right() + 1 + RightMargin);
    Arrange();
}

void TFrmMsg::SetCheckVisible(bool visible) {
    FUi->ChkBx->setVisible(visible);
    Arrange();
}

void TFrmMsg::ArrangeButtons() {
    const QSize button = AtLeast(FUi->Btn1, ButtonWidth, ButtonHeight)
                             .expandedTo(AtLeast(FUi->Btn2, ButtonWidth, ButtonHeight));
    const int top = FUi->ChkBx->isVisibleTo(this) ? FUi->ChkBx->geometry().bottom() + 1 + 15
                                                  : FUi->ChkBx->geometry().top();
    FUi->Btn1->setGeometry(FUi->Btn1->x(), top, button.width(), button.height());
    FUi->Btn2->setGeometry(FUi->Btn2->x(), top, button.width(), button.height());
    setFixedHeight(top + button.height() + 15);
}

void TFrmMsg::Arrange() {
    int width = FWidth;
    const QSize check = AtLeast(FUi->ChkBx, CheckWidth, CheckHeight);
    // A narrow message must not cut the check box's caption off.
    if (FUi->ChkBx->isVisibleTo(this))
        width = std::max(width, LabelLeft + FUi->ChkBx->sizeHint().width() + RightMargin);
    const int textBottom = FUi->LblText->geometry().bottom() + 1;
    FUi->ChkBx->setGeometry(LabelLeft, std::max(textBottom, IconBottom) + 20, check.width(),
                            check.height());
    ArrangeButtons();
    setFixedWidth(width);
    if (FUi->Btn2->isVisibleTo(this)) {
        const int left = (width - FUi->Btn1->width() - FUi->Btn2->width() - ButtonGap) / 2;
        FUi->Btn1->move(left, FUi->Btn1->y());
        FUi->Btn2->move(FUi->Btn1->geometry().right() + 1 + ButtonGap, FUi->Btn2->y());
    } else {
        FUi->Btn1->move((width - FUi->Btn1->width()) / 2, FUi->Btn1->y());
    }
}

void TFrmMsg::keyPressEvent(QKeyEvent* event) {
    // A question has no cancel button: Esc must not answer it.
    if (FKind == mkConfirmation && event->key() == Qt::Key_Escape && event->modifiers() == 0) {
        event->accept();
        return;
    }
    TModalForm::keyPressEvent(event);
}

namespace {

int ShowMessage(TMsgKind kind, const std::string& text, bool defaultYes,
                const std::string* checkCaption, bool* checked) {
    TFrmMsg box;
    box.SetKind(kind);
    box.SetMessageText(QString::fromStdString(text));
    box.SetCheckVisible(checkCaption != nullptr);
    if (checkCaption) {
        box.Controls().ChkBx->setText(QString::fromStdString(*checkCaption));
        box.Controls().ChkBx->setChecked(*checked);
        box.SetCheckVisible(true); // the caption changed its width
    }
    box.SetDefaultYes(defaultYes);
    const int result = box.exec();
    if (checked)
        *checked = box.Controls().ChkBx->isChecked();
    return result;
}

} // namespace

void MsgInfo(const std::string& fmt, const TFormatArgs& args) {
    ShowMessage(mkInformation, FormatMessage(fmt, args), false, nullptr, nullptr);
}

void MsgInfoWithCheck(const std::string& fmt, const TFormatArgs& args,
                      const std::string& checkCaption, bool& checked) {
    ShowMessage(mkInformation, FormatMessage(fmt, args), false, &checkCaption, &checked);
}

void MsgError(const std::string& fmt, const TFormatArgs& args) {
    ShowMessage(mkError, FormatMessage(fmt, args), false, nullptr, nullptr);
}

bool MsgConfirm(const std::string& fmt, const TFormatArgs& args, bool defaultYes) {
    return ShowMessage(mkConfirmation, FormatMessage(fmt, args), defaultYes, nullptr, nullptr) ==
           mrYes;
}
