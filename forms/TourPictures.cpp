/*
 * Draws the tour's pictures from live widgets, the user's settings and fixed texts, so that they
 * look like the program at that moment. DrawTourPictures is the way in: the header, tray and item
 * pictures need no window, while the title strips and the button row take their sizes and places
 * from the given TFrmMain. Pixmaps carry the screen's pixel ratio, so the painting code works in
 * layout pixels throughout. The sample item is a real TItemsPanel that is rendered without being
 * shown.
 */
#include "forms/TourPictures.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "model/ListTexts.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The pictures of the window are shown no wider than this.
constexpr int WindowPictureWidth = 240;

// Pictures are drawn at the screen's pixels, so they are as sharp as the text
// around them; sizes and places stay in layout pixels.
qreal PictureScale() {
    // Needs the application object. With several screens Qt gives the highest ratio among them.
    return qGuiApp->devicePixelRatio();
}

QPixmap NewPixmap(int width, int height, const QColor& fill) {
    const qreal scale = PictureScale();
    // Rounded up so that a fractional scale does not cut the last pixel: 207 wide at 1.25 is
    // 258.75 and becomes 259.
    QPixmap pixmap(qCeil(width * scale), qCeil(height * scale));
    // Set before a painter opens on the pixmap, which is what lets callers draw in layout pixels.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(fill);
    return pixmap;
}

QSize LayoutSize(const QPixmap& pixmap) {
    // Rounding undoes the qCeil of NewPixmap: 259 pixels at 1.25 are 207.2, which gives 207 again.
    return pixmap.deviceIndependentSize().toSize();
}

// The program's icon `size` layout pixels wide, from the largest drawing.
QPixmap IconPicture(int size) {
    const qreal scale = PictureScale();
    // At scale 1 the drawing of exactly this size is used unscaled, so a resource must exist for
    // each size asked for.
    const QString name = scale > 1 ? QStringLiteral(":/icons/tickwell-128")
                                   : QStringLiteral(":/icons/tickwell-%1").arg(size);
    QPixmap pixmap(name);
    if (scale > 1) {
        pixmap = pixmap.scaledToWidth(qCeil(size * scale), Qt::SmoothTransformation);
        // Makes the scaled pixels count as `size` in the layout: 32 at a scale of 1.5 is 48 pixels
        // wide and still lays out as 32.
        pixmap.setDevicePixelRatio(scale);
    }
    return pixmap;
}

// A glyph as the window shows it, transparent where the window's are.
QPixmap Glyph(const char* name) {
    // The label is only a carrier for LoadGlyph, so the pictures get the same glyph handling as
    // the window.
    QLabel label;
    TFrmMain::LoadGlyph(&label, name);
    return label.pixmap();
}

QPixmap NoWiderThan(const QPixmap& pixmap, int width) {
    // Compared in layout pixels; a narrower picture is returned as it is and not enlarged.
    if (LayoutSize(pixmap).width() <= width)
        return pixmap;
    const qreal scale = pixmap.devicePixelRatio();
    // The limit is turned into device pixels for the scaling, 240 at a ratio of 2 being 480, and
    // the ratio is then set again.
    QPixmap smaller = pixmap.scaledToWidth(qRound(width * scale), Qt::SmoothTransformation);
    smaller.setDevicePixelRatio(scale);
    return smaller;
}

// One sample item with the user's fields, fonts and colours.
struct TSampleItem {
    // Builds one item with fixed values, turns it into lines by the user's settings and adds it to
    // the panel at index 0, the index that Picture and the callouts ask for.
    TSampleItem(int width, bool expanded) : Column(nullptr) {
        TToDoItem item;
        double now = SystemClock().Now();
        item.Title = "My item title";
        item.CategoryID = -1;
        item.Progress = 40;
        item.Priority = 70;
        // The floor drops the fraction of now, so the deadline ends in .75 at whatever moment the
        // tour opens: 100.3 gives 105.75.
        item.Deadline = std::floor(now) + 5 + 0.75;
        item.HasDeadline = true;
        item.Created = now - 2;
        item.Edited = now - 1;
        item.Expanded = expanded;
        TItemTextContext context{*Settings, *CategoryList, SystemClock(), FormatItemDate};
        TItemsPanel::TLines lines;
        BuildItemLines(item, lines, context);
        QPalette colours = Column.palette();
        colours.setColor(QPalette::Window, ColorFromTColor(Settings->BackColor));
        Column.setPalette(colours);
        Column.SetItemSpacing(Settings->ItemSpacing);
        Column.SetLineSpacing(Settings->LineSpacing);
        Column.SetTitleFont(Settings->TitleFont);
        Column.SetLinesFont(Settings->FieldsFont);
        Column.SetHighlightColor(Settings->HighlightColor);
        // The height is only room for the item to lay itself out in; Picture cuts the result at
        // the item's bottom edge.
        Column.resize(width, 1000);
        Column.Add(0, item.Title, item.Progress, item.Priority, expanded,
                   IsItemHighlighted(item, context), lines);
    }

    // The item alone, on the column's background.
    QPixmap Picture() {
        // The picture starts at the panel's top left corner, not the item's, so rectangles from
        // PartRect fit it without a shift. QRect::bottom is the last row inside, hence the + 1 for
        // the height.
        QRect item = Column.ItemRect(0);
        QPixmap pixmap =
            NewPixmap(Column.width(), item.bottom() + 1, ColorFromTColor(Settings->BackColor));
        // The render flags are empty and do not ask for the window background, so the fill of
        // NewPixmap supplies it.
        QPainter painter(&pixmap);
        Column.render(&painter, QPoint(), QRegion(pixmap.rect()), QWidget::RenderFlags());
        return pixmap;
    }

    TItemsPanel Column;
};

// The title strip of `main`, drawn with the glyphs of one state.
QPixmap TitleStrip(TFrmMain* main, int height, bool rolledUp) {
    // Coordinates are those of the window, so the positions of its children can be used directly.
    // A height equal to TitleHeight gives the strip alone; a greater one adds a piece of the body
    // below.
    const int w = main->width();
    const int strip = TFrmMain::TitleHeight;
    QPixmap pixmap = NewPixmap(w, height, ColorFromTColor(Settings->BackColor));
    QPainter painter(&pixmap);
    // The window paints the strip itself; its children come one by one, as
    // the window may show another state than the picture.
    main->render(&painter, QPoint(), QRegion(0, 0, w, strip), QWidget::RenderFlags());
    main->LblCaption->render(&painter, main->LblCaption->pos(), QRegion(), QWidget::RenderFlags());
    // The glyph shows what a click would do, so it is the opposite of the state drawn.
    painter.drawPixmap(main->ImgRoll->pos(), Glyph(rolledUp ? "ROLLDOWN" : "ROLLUP"));
    painter.drawPixmap(main->ImgMin->pos(), Glyph("MIN"));
    if (!rolledUp)
        painter.drawPixmap(main->ImgBtn->pos(), Glyph("HIDEBUTTONS"));
    if (height > strip) {
        painter.setPen(ColorFromTColor(Settings->BorderColor));
        // Only the left and right borders are drawn; no line closes the bottom, where the picture
        // ends in the middle of the body.
        painter.drawLine(0, strip, 0, height - 1);
        painter.drawLine(w - 1, strip, w - 1, height - 1);
        const int m = Settings->MarginSpacing;
        // As wide as the window's own item panel, so its lines break as they would there. What
        // does not fit into the height is cut off by the pixmap.
        TSampleItem sample(main->PnlItems->width(), true);
        painter.drawPixmap(m + 1, strip + m, sample.Picture());
    }
    return pixmap;
}

// Covers the span from the Add button to the right edge of ImgDown. Positions are taken from the
// window and shifted so that the Add button's corner becomes 0,0.
QPixmap ToolButtonRow(TFrmMain* main) {
    const int left = main->SpdBtnAdd->x();
    const int right = main->ImgDown->geometry().right();
    const int height = main->SpdBtnAdd->height();
    // QRect::right is the last column inside: from 4 to 203 makes a width of 200.
    QPixmap pixmap = NewPixmap(right - left + 1, height, ColorFromTColor(Settings->BackColor));
    QPainter painter(&pixmap);
    // Rendered one by one: they are drawn also while the window hides them.
    for (QWidget* w : std::initializer_list<QWidget*>{main->SpdBtnAdd, main->SpdBtnCateg,
                                                      main->SpdBtnFilter, main->SpdBtnSort,
                                                      main->SpdBtnExtras, main->SpdBtnSettings})
        w->render(&painter, QPoint(w->x() - left, w->y() - main->SpdBtnAdd->y()), QRegion(),
                  QWidget::RenderFlags(QWidget::DrawChildren));
    // The scroll glyphs are fetched by name, so the picture does not depend on what the window's
    // labels show just now.
    painter.drawPixmap(main->ImgUp->x() - left, main->ImgUp->y() - main->SpdBtnAdd->y(),
                       Glyph("SCROLLUP"));
    painter.drawPixmap(main->ImgDown->x() - left, main->ImgDown->y() - main->SpdBtnAdd->y(),
                       Glyph("SCROLLDOWN"));
    return pixmap;
}

// Draws the shaft, then a filled head whose back corners lie 6 from the tip, 0.45 radians to each
// side of the shaft. For an arrow straight down they are about 5.4 above the tip and 2.6 to the
// left and right.
void DrawArrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
    painter.setPen(QPen(colour, 1.2));
    painter.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double size = 6;
    QPolygonF head;
    head << to << to - QPointF(std::cos(angle - 0.45) * size, std::sin(angle - 0.45) * size)
         << to - QPointF(std::cos(angle + 0.45) * size, std::sin(angle + 0.45) * size);
    painter.setBrush(colour);
    painter.drawPolygon(head);
    // Put back so that the caller's next shape is not filled with the arrow's colour.
    painter.setBrush(Qt::NoBrush);
}

// The item, folded, with a labelled line from each of its two bars and four
// glyphs. The lines go down from the parts and turn right to their labels,
// the rightmost part to the highest label, so that no two lines cross.
QPixmap ItemWithCallouts() {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // The order is part of the drawing: entries go from the rightmost part to the leftmost, and a
    // new one must take its place by position, or its line crosses others.
    const std::vector<std::pair<TPanelPart, QString>> callouts = {
        {TPanelPart::HighlightGlyph, QStringLiteral("Toggle highlight")},
        {TPanelPart::ExpandFoldGlyph, QStringLiteral("Expand / fold the item")},
        {TPanelPart::DeleteGlyph, QStringLiteral("Delete the item")},
        {TPanelPart::EditGlyph, QStringLiteral("Edit the item")},
        {TPanelPart::PriorityBar, QStringLiteral("Priority bar: click to change priority")},
        {TPanelPart::ProgressBar, QStringLiteral("Progress bar: click to change (% done)")},
    };
    TSampleItem sample(200, false);
    const QPixmap item = sample.Picture();
    int textWidth = 0;
    for (const auto& callout : callouts)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(callout.second));
    const int step = metrics.height() + 6;
    const int frame = 6; // the window's body around the item
    const QPoint itemAt(8 + frame, 8 + frame);
    int rightmost = 0;
    for (const auto& callout : callouts)
        rightmost = std::max(rightmost, sample.Column.PartRect(0, callout.first).right());
    const QSize itemSize = LayoutSize(item);
    // Labels start 24 to the right of the rightmost part, and at least at the item's middle. With
    // that part ending at 180 in an item 200 wide, they start at 14 + 204 = 218.
    const int textLeft = itemAt.x() + std::max(rightmost + 24, itemSize.width() / 2);
    const int firstRow = itemAt.y() + itemSize.height() + frame + 6;
    const int width = std::max(371, textLeft + textWidth + 8);
    // 169 is the least height, and larger fonts make the picture grow. An item 60 high with rows
    // of 22 puts firstRow at 86 and needs 86 + 132 + 4 = 222.
    const int height = std::max(169, firstRow + step * static_cast<int>(callouts.size()) + 4);
    QPixmap pixmap = NewPixmap(width, height, Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(ColorFromTColor(Settings->BorderColor));
    painter.setBrush(ColorFromTColor(Settings->BackColor));
    // A one-pixel outline extends one pixel beyond the size given to drawRect, hence the - 1:
    // around an item 200 wide, 211 is drawn as 212, which is 6 on each side.
    painter.drawRect(
        QRect(itemAt - QPoint(frame, frame), itemSize + QSize(2 * frame - 1, 2 * frame - 1)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPixmap(itemAt, item);
    painter.setFont(font);
    const QColor ink(0xC0, 0x20, 0x20);
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        // PartRect speaks in panel coordinates, which are also those of the item's picture, so
        // moving by itemAt is enough.
        const QRect part = sample.Column.PartRect(0, callouts[i].first).translated(itemAt);
        const int rowTop = firstRow + static_cast<int>(i) * step;
        // The label is centred vertically in the same row, so the line meets the middle of its
        // text.
        const int rowMiddle = rowTop + step / 2;
        const int x = part.center().x();
        painter.setPen(QPen(ink, 1));
        painter.setBrush(ink);
        painter.drawEllipse(QPoint(x, part.bottom() + 3), 2, 2);
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(x, part.bottom() + 3, x, rowMiddle);
        painter.drawLine(x, rowMiddle, textLeft - 6, rowMiddle);
        painter.setPen(Qt::black);
        painter.drawText(QRect(textLeft, rowTop, width - textLeft, step),
                         Qt::AlignLeft | Qt::AlignVCenter, callouts[i].second);
    }
    return pixmap;
}

// A piece of a desktop panel with the notification area, the program's icon
// marked, and a note that says what it does.
QPixmap TrayArea() {
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString note = QStringLiteral("Click this icon to restore the minimized list");
    const int width = 207;
    const int noteWidth = 150;
    // Measured at the width the text is later drawn in, the note less 8 on each side. The 12 added
    // to the height is the 6 above and below it; these margins must change together with the
    // drawing below.
    const QRect noteText =
        metrics.boundingRect(QRect(0, 0, noteWidth - 16, 1000), Qt::TextWordWrap, note);
    const int noteHeight = noteText.height() + 12;
    const int panelHeight = 30;
    // The 40 keeps room for the arrow between the note and the panel. A note 72 high needs 142,
    // while one of 50 stays at the least height of 128.
    const int height = std::max(128, noteHeight + 40 + panelHeight);
    QPixmap pixmap = NewPixmap(width, height, QColor(0x5a, 0x7d, 0x9a));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    // The panel with a clock, two other programs' icons and ours.
    const QRect panel(0, height - panelHeight, width, panelHeight);
    painter.fillRect(panel, QColor(0x2b, 0x30, 0x36));
    painter.setPen(Qt::white);
    painter.drawText(panel.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("10:24"));
    // Repeats the right margin of 8 used to draw the clock, so the icons can be placed leftwards
    // from its text.
    const int clockLeft = width - 8 - metrics.horizontalAdvance(QStringLiteral("10:24"));
    const int iconTop = panel.top() + (panelHeight - 16) / 2;
    // A gap of 12 and the icon's own 16. With a clock 35 wide, clockLeft is 164, our icon is at
    // 136 and the other two are at 88 and 112.
    const int ourLeft = clockLeft - 12 - 16;
    for (int x : {ourLeft - 2 * 24, ourLeft - 24}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x8a, 0x93, 0x9c));
        painter.drawRoundedRect(QRectF(x, iconTop + 1, 14, 14), 3, 3);
    }
    const QPixmap icon = IconPicture(16);
    painter.drawPixmap(ourLeft, iconTop, icon);
    const QPointF iconCentre(ourLeft + 8, iconTop + 8);
    // The grey brush of the other icons is still set and would fill the ring over our icon.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xE0, 0x30, 0x30), 2));
    painter.drawEllipse(iconCentre, 13, 13);
    // The note above, pointing at the icon.
    const QRectF noteRect(width - noteWidth - 10.5, 10.5, noteWidth, noteHeight);
    painter.setPen(QColor(0x80, 0x80, 0x60));
    painter.setBrush(QColor(0xFF, 0xFF, 0xE1));
    painter.drawRoundedRect(noteRect, 5, 5);
    painter.setPen(Qt::black);
    painter.drawText(noteRect.adjusted(8, 6, -8, -6), Qt::TextWordWrap | Qt::AlignCenter, note);
    // Stops 15 above the icon's centre, just outside the ring, whose radius of 13 and pen of 2
    // reach to 14.
    DrawArrow(painter, QPointF(iconCentre.x(), noteRect.bottom() + 1),
              QPointF(iconCentre.x(), iconCentre.y() - 15), QColor(0xE0, 0x30, 0x30));
    return pixmap;
}

} // namespace

// Looks through hidden top-level windows as well, and gives null when there is no main window.
TFrmMain* FindMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TFrmMain*>(window))
            return main;
    return nullptr;
}

TTourPictures DrawTourPictures(TFrmMain* main) {
    TTourPictures pictures;
    pictures.Header = IconPicture(32);
    pictures.Tray = TrayArea();
    pictures.Item = ItemWithCallouts();
    // Without a main window these three pictures stay as TTourPictures creates them.
    if (main) {
        pictures.RolledUp =
            NoWiderThan(TitleStrip(main, TFrmMain::TitleHeight, true), WindowPictureWidth);
        // The strip is drawn at the window's full width and then scaled with its proportions kept:
        // a window 480 wide gives a picture of 240 by 51.
        pictures.RolledDown = NoWiderThan(TitleStrip(main, 102, false), WindowPictureWidth);
        pictures.Buttons = ToolButtonRow(main);
    }
    return pictures;
}
