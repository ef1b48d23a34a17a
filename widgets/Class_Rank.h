#pragma once

// A flat bar showing a value from 0 to 100 as a fill growing from the left; a
// press on it sets the value from the press position.

#include <QColor>
#include <QWidget>

#include <functional>

class QPainter;

class TRank : public QWidget {
    Q_OBJECT

public:
    explicit TRank(QWidget* parent = nullptr);

    int Value() const { return FValue; }
    // Any integer is kept; every assignment raises OnChange, also an unchanged one.
    void SetValue(int value);

    QColor TrackColor() const { return FTrackColor; }
    void SetTrackColor(const QColor& color);
    QColor FillColor() const { return FFillColor; }
    void SetFillColor(const QColor& color);

    // Whether a press sets the value.
    bool Editable() const { return FEditable; }
    void SetEditable(bool editable) { FEditable = editable; }

    std::function<void(TRank* Sender)> OnChange;

    // Draws a bar into `bar`: the track over all of it, the fill on top from
    // the left edge, both without outline. Also used by the list column.
    static void PaintBar(QPainter& painter, const QRect& bar, const QColor& track,
                         const QColor& fill, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FValue = 0;
    QColor FTrackColor = Qt::white;
    QColor FFillColor = Qt::white;
    bool FEditable = true;
};
