#pragma once

// Helpers for tests that drive the program's modal dialogs as a user would.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Dialogs that a test left open and the watchdog of OnModal had to close.
inline int ForcedCloses = 0;

// Runs `action` on the modal dialog once it is up (one other than `above`); a
// dialog's exec() returns when the action closes it. Should the action leave
// it open, it is closed after three seconds and counted in ForcedCloses, so a
// failing test ends instead of hanging.
inline void OnModal(std::function<void(QWidget*)> action, QWidget* above = nullptr) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action, above] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == above || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> dialog(modal);
        QTimer::singleShot(3000, [dialog] {
            if (dialog && dialog->isVisible()) {
                ++ForcedCloses;
                dialog->close();
            }
        });
        action(modal);
    });
    poll->start();
}

// A key pressed as the user would: to the focused control of `dialog`.
inline void PressKey(QWidget* dialog, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == dialog ? focus : dialog;
    QTest::keyClick(target, key);
}

// Runs `check` with the desktop font and with one 1.5 times larger, then puts
// the desktop font back.
inline void ForEachFontScale(const std::function<void()>& check) {
    const QFont desktop = QApplication::font();
    for (double scale : {1.0, 1.5}) {
        QFont font = desktop;
        font.setPointSizeF(desktop.pointSizeF() * scale);
        QApplication::setFont(font);
        check();
        if (QTest::currentTestFailed())
            break;
    }
    QApplication::setFont(desktop);
}

// The labels, buttons and check boxes of `dialog` that are smaller than their
// size hint, that is whose text is cut off.
inline QStringList ClippedControls(QWidget* dialog) {
    QStringList clipped;
    auto check = [&](QWidget* w) {
        if (!w->isVisibleTo(dialog))
            return;
        // A label that wraps needs its height at its width, not the hint's.
        auto* label = qobject_cast<QLabel*>(w);
        const QSize hint = label && label->wordWrap()
                               ? QSize(0, label->heightForWidth(label->width()))
                               : w->sizeHint();
        if (w->width() < hint.width() || w->height() < hint.height())
            clipped << QStringLiteral("%1 %2x%3 < %4x%5")
                           .arg(w->objectName())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(hint.width())
                           .arg(hint.height());
        // A control must also lie inside the dialog.
        else if (!dialog->rect().contains(QRect(w->mapTo(dialog, QPoint(0, 0)), hint)))
            clipped << w->objectName() + QStringLiteral(" outside the dialog");
    };
    for (QLabel* w : dialog->findChildren<QLabel*>())
        if (!w->text().isEmpty())
            check(w);
    for (QAbstractButton* w : dialog->findChildren<QAbstractButton*>())
        if (!w->text().isEmpty())
            check(w);
    return clipped;
}
