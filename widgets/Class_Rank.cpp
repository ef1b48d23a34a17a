/*
 * Paints a bar filled from the left to a width computed from its value, and lets a press set that
 * value. A press goes through SetValue, which stores it, queues a repaint and then calls OnChange.
 */
#include "widgets/Class_Rank.h"

#include "model/ItemsLayout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TRank::TRank(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent); // the track covers every pixel
}

void TRank::SetValue(int value) {
    // Stored unclamped, and OnChange fires even when the value is unchanged.
    FValue = value;
    update();
    if (OnChange) {
        auto handler = OnChange; // the handler may reassign OnChange
        handler(this);
    }
}

void TRank::SetTrackColor(const QColor& color) {
    FTrackColor = color;
    update();
}

void TRank::SetFillColor(const QColor& color) {
    FFillColor = color;
    update();
}

void TRank::PaintBar(QPainter& painter, const QRect& bar, const QColor& track, const QColor& fill,
                     int value) {
    painter.fillRect(bar, track);
    // Clamped before narrowing to int, so the fill never leaves the bar.
    const TPos width = std::clamp<TPos>(RankFillWidth(bar.width(), value), 0, bar.width());
    if (width > 0)
        painter.fillRect(QRect(bar.left(), bar.top(), static_cast<int>(width), bar.height()), fill);
}

void TRank::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBar(painter, rect(), FTrackColor, FFillColor, FValue);
}

void TRank::mousePressEvent(QMouseEvent* event) {
    // Accepted even when not editable, so the parent never gets the press.
    event->accept();
    if (!FEditable)
        return;
    // Any button: the bar has always reacted to every press.
    const int x = static_cast<int>(std::floor(event->position().x()));
    // Floor makes -0.5 pixel -1, not 0; without a result nothing changes.
    if (const auto value = RankPressValue(x, width()))
        SetValue(*value);
}
