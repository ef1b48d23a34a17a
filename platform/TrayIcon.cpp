#include "platform/TrayIcon.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int BalloonTimeoutMs = 10000;

QIcon AppIcon() {
    QIcon icon;
    // The format named: sniffing the type would load every image plugin.
    for (int size : {16, 22, 32, 48, 128})
        icon.addPixmap(
            QPixmap::fromImage(QImage(QStringLiteral(":/icons/tickwell-%1").arg(size), "PNG")));
    return icon;
}

// A small information popup near the screen corner, for desktops whose tray
// shows no balloons (or where there is no tray at all).
class TBalloonPopup : public QFrame {
public:
    TBalloonPopup() : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        setFrameShape(QFrame::Box);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* row = new QHBoxLayout(this);
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        FTitle = new QLabel(this);
        QFont bold = FTitle->font();
        bold.setBold(true);
        FTitle->setFont(bold);
        FText = new QLabel(this);
        FText->setWordWrap(true);
        FText->setMaximumWidth(320);
        column->addWidget(FTitle);
        column->addWidget(FText);
        row->addLayout(column);
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, this, &QWidget::hide);
    }
    void Show(const QString& title, const QString& text) {
        FTitle->setText(title);
        FText->setText(text);
        setWindowTitle(title); // for screen readers and window lists
        adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            move(area.right() - width() - 12, area.bottom() - height() - 12);
        }
        show();
        raise();
        FTimer.start(BalloonTimeoutMs);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { hide(); }

private:
    QLabel* FTitle;
    QLabel* FText;
    QTimer FTimer;
};

} // namespace

TQtTrayIcon::TQtTrayIcon(QObject* parent) : QObject(parent) {}

TQtTrayIcon::~TQtTrayIcon() {
    delete FPopup;
}

QSystemTrayIcon* TQtTrayIcon::Icon() {
    // Made on first use: the tray is reached over the session bus, which takes
    // a while, so the program does it once its window is up.
    if (!FIcon) {
        FIcon = new QSystemTrayIcon(AppIcon(), this);
        FIcon->setToolTip(FHint);
        FIcon->setContextMenu(FMenu);
        connect(FIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger && OnLeftClick)
                        OnLeftClick();
                });
    }
    return FIcon;
}

void TQtTrayIcon::SetHint(const QString& hint) {
    FHint = hint;
    if (FIcon)
        FIcon->setToolTip(hint);
}

void TQtTrayIcon::SetMenu(QMenu* menu) {
    FMenu = menu;
    if (FIcon)
        FIcon->setContextMenu(menu);
}

void TQtTrayIcon::ShowIcon() {
    // Shown even without a tray yet: Qt adds it when a tray appears later.
    Icon()->show();
}

bool TQtTrayIcon::Available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TQtTrayIcon::ShowBalloon(const QString& title, const QString& text) {
    QString t = title.left(63);
    QString m = text.left(255);
    if (Available() && QSystemTrayIcon::supportsMessages()) {
        // A lone CR is a line break in the balloon's text.
        Icon()->showMessage(t, QString(m).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                            QSystemTrayIcon::Information, BalloonTimeoutMs);
        return;
    }
    if (!FPopup)
        FPopup = new TBalloonPopup;
    static_cast<TBalloonPopup*>(FPopup)->Show(
        t, QString(m).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}
