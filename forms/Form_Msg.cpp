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
    ImgIcon = FUi->ImgIcon;
    LblText = FUi->LblText;
    ChkBx = FUi->ChkBx;
    Btn1 = FUi->Btn1;
    Btn2 = FUi->Btn2;
    ChkBx->setVisible(false);
    connect(Btn1, &QPushButton::clicked, this,
            [this] { done(FKind == mkConfirmation ? mrYes : mrOk); });
    connect(Btn2, &QPushButton::clicked, this, [this] { done(mrNo); });
    ApplyKind(mkInformation);
}

TFrmMsg::~TFrmMsg() = default;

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
    ImgIcon->setPixmap(style()->standardIcon(look.Icon, nullptr, this).pixmap(32, 32));
    if (kind == mkConfirmation) {
        Btn1->setText(QStringLiteral("Yes"));
        Btn2->setText(QStringLiteral("No"));
        Btn2->setVisible(true);
        ApplyDefaultButton();
    } else {
        Btn1->setText(QStringLiteral("OK"));
        Btn2->setVisible(false);
        Btn1->setDefault(true);
        Btn1->setFocus();
    }
    Arrange();
}

void TFrmMsg::ApplyDefaultButton() {
    if (FKind != mkConfirmation)
        return;
    QPushButton* def = FDefaultYes ? Btn1 : Btn2;
    QPushButton* other = FDefaultYes ? Btn2 : Btn1;
    other->setDefault(false);
    def->setDefault(true);
    setTabOrder(def, other);
    setTabOrder(other, ChkBx);
    def->setFocus();
}

void TFrmMsg::SetDefaultYes(bool value) {
    FDefaultYes = value;
    ApplyDefaultButton();
}

void TFrmMsg::SetMessageText(const QString& text) {
    const QFontMetrics metrics = LblText->fontMetrics();
    const QStringList lines = WrapMessageLines(text, metrics, WrapWidth);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    LblText->setWordWrap(false);
    LblText->setText(lines.join(QLatin1Char('\n')));
    // The label's own measure wins where it needs a pixel more: no clipping.
    const QSize hint = LblText->sizeHint();
    LblText->setGeometry(
        LabelLeft, LabelTop, std::max(width, hint.width()),
        std::max(static_cast<int>(lines.size()) * metrics.height(), hint.height()));
    FWidth = std::max(MinWidth, LblText->geometry().right() + 1 + RightMargin);
    Arrange();
}

void TFrmMsg::SetCheckVisible(bool visible) {
    ChkBx->setVisible(visible);
    Arrange();
}

void TFrmMsg::ArrangeButtons() {
    const QSize button = AtLeast(Btn1, ButtonWidth, ButtonHeight)
                             .expandedTo(AtLeast(Btn2, ButtonWidth, ButtonHeight));
    const int top =
        ChkBx->isVisibleTo(this) ? ChkBx->geometry().bottom() + 1 + 15 : ChkBx->geometry().top();
    Btn1->setGeometry(Btn1->x(), top, button.width(), button.height());
    Btn2->setGeometry(Btn2->x(), top, button.width(), button.height());
    setFixedHeight(top + button.height() + 15);
}

void TFrmMsg::Arrange() {
    int width = FWidth;
    const QSize check = AtLeast(ChkBx, CheckWidth, CheckHeight);
    // A narrow message must not cut the check box's caption off.
    if (ChkBx->isVisibleTo(this))
        width = std::max(width, LabelLeft + ChkBx->sizeHint().width() + RightMargin);
    const int textBottom = LblText->geometry().bottom() + 1;
    ChkBx->setGeometry(LabelLeft, std::max(textBottom, IconBottom) + 20, check.width(),
                       check.height());
    ArrangeButtons();
    setFixedWidth(width);
    if (Btn2->isVisibleTo(this)) {
        const int left = (width - Btn1->width() - Btn2->width() - ButtonGap) / 2;
        Btn1->move(left, Btn1->y());
        Btn2->move(Btn1->geometry().right() + 1 + ButtonGap, Btn2->y());
    } else {
        Btn1->move((width - Btn1->width()) / 2, Btn1->y());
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
        box.ChkBx->setText(QString::fromStdString(*checkCaption));
        box.ChkBx->setChecked(*checked);
        box.SetCheckVisible(true); // the caption changed its width
    }
    box.SetDefaultYes(defaultYes);
    const int result = box.exec();
    if (checked)
        *checked = box.ChkBx->isChecked();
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
