/*
 * Paints one item and keeps its field lines in a single packed buffer. SetLines writes the buffer
 * and ForEachPacked reads it for both Lines() and Paint(), so the format must change in both
 * places at once. SetLines does not touch LineCount(); the column gives that number to its layout
 * separately. Paint takes its geometry from the caller's box and from PartSpan, and brings 64-bit
 * positions into Qt's range through PanelRect.
 */
#include "widgets/Class_ItemPanel.h"

#include "data/Class_ToDoList.h"
#include "widgets/Class_Rank.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Calls f with each line in order until f returns false. The views point into the buffer, so they
// hold only while it is unchanged. The lines "ab" and "" take 4 + 2 + 4 = 10 bytes and give two
// calls, the second with an empty view.
template <class F> void ForEachPacked(std::string_view packed, F&& f) {
    while (packed.size() >= sizeof(std::uint32_t)) {
        std::uint32_t length = 0;
        // Copied rather than read through a pointer, as a length may start at any offset: after
        // "ab" the next one begins at byte 6.
        std::memcpy(&length, packed.data(), sizeof length);
        packed.remove_prefix(sizeof length);
        // substr cuts the length down to what is left, which is why the next step removes
        // line.size() and not length.
        const std::string_view line = packed.substr(0, length);
        packed.remove_prefix(line.size());
        if (!f(line))
            return;
    }
}

constexpr TPanelPart Bars[] = {TPanelPart::ProgressBar, TPanelPart::PriorityBar};
constexpr TPanelPart Glyphs[] = {TPanelPart::EditGlyph, TPanelPart::DeleteGlyph,
                                 TPanelPart::ExpandFoldGlyph, TPanelPart::HighlightGlyph};

} // namespace

void TItemPanel::SetLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += sizeof(std::uint32_t) + line.size();
    std::string packed;
    packed.reserve(size);
    for (const std::string& line : lines) {
        const auto length = static_cast<std::uint32_t>(line.size());
        packed.append(reinterpret_cast<const char*>(&length), sizeof length);
        packed.append(line);
    }
    FLines = std::move(packed);
}

std::vector<std::string> TItemPanel::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(LineCount()));
    ForEachPacked(FLines, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

QString TItemPanel::Hint(TPanelPart part) const {
    switch (part) {
    case TPanelPart::ProgressBar:
        return QString::asprintf("Progress: %d%% done", FProgress);
    case TPanelPart::PriorityBar:
        return QString::asprintf("Priority: %s", PriorityToText(FPriority));
    case TPanelPart::EditGlyph:
        return QStringLiteral("Edit");
    case TPanelPart::DeleteGlyph:
        return QStringLiteral("Delete");
    case TPanelPart::ExpandFoldGlyph:
        return QStringLiteral("Expand / Fold");
    case TPanelPart::HighlightGlyph:
        return QStringLiteral("Toggle highlight");
    case TPanelPart::None:
        break;
    }
    return {};
}

QColor TItemPanel::TrackColor(TPanelPart bar) {
    return bar == TPanelPart::PriorityBar ? QColor(128, 0, 0) : QColor(0, 128, 0);
}

QColor TItemPanel::FillColor(TPanelPart part) {
    switch (part) {
    case TPanelPart::ProgressBar:
        return QColor(0, 255, 0);
    case TPanelPart::PriorityBar:
        return QColor(255, 0, 0);
    case TPanelPart::EditGlyph:
        return QColor(166, 202, 240);
    case TPanelPart::DeleteGlyph:
        return QColor(255, 255, 0);
    case TPanelPart::ExpandFoldGlyph:
        return QColor(192, 192, 192);
    case TPanelPart::HighlightGlyph:
        return QColor(255, 251, 240);
    case TPanelPart::None:
        break;
    }
    return {};
}

void TItemPanel::Paint(QPainter& painter, const TItemPanelStyle& style, TPos top, int width,
                       const TPanelBox& box, int titleHeight) const {
    const QRect panel = PanelRect(0, top, width, box.Height);
    // The restore() at the end drops this panel's clip. Without it the next panel's clip would be
    // intersected with this one and come out empty.
    painter.save();
    // Everything of a panel stays inside it: a long word of the title, the bar
    // row of a narrow column and the field lines of a folded panel are cut off.
    painter.setClipRect(panel, Qt::IntersectClip);
    // The panel's part inside the caller's clip, rounded outwards to whole pixels. Text outside it
    // is skipped before the costly word wrapping.
    const QRect clip = painter.clipBoundingRect().toAlignedRect();
    painter.fillRect(panel, style.Background);

    const QRect title = PanelRect(0, top, width, titleHeight);
    if (title.intersects(clip)) {
        painter.setFont(style.TitleFont);
        painter.setPen(FHighlighted ? style.HighlightColor : style.TitleColor);
        painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(Title()));
    }

    const TPos barTop = top + box.BarTop;
    for (TPanelPart bar : Bars) {
        const TPartSpan span = PartSpan(bar);
        TRank::PaintBar(painter, PanelRect(span.Left, barTop, span.Width, RankBarHeight),
                        TrackColor(bar), FillColor(bar),
                        bar == TPanelPart::ProgressBar ? FProgress : FPriority);
    }
    // Smooth edges are for the ellipses only: the bars are painted before this, and the hint is
    // off again before the lines.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(GlyphOutline(), 1));
    for (TPanelPart glyph : Glyphs) {
        const TPartSpan span = PartSpan(glyph);
        painter.setBrush(FillColor(glyph));
        // The outline's pixels are centred on the box edges, so the ellipse
        // covers exactly GlyphWidth x GlyphHeight pixels.
        painter.drawEllipse(
            QRectF(span.Left + 0.5, ClampToInt(barTop) + 0.5, GlyphWidth - 1, GlyphHeight - 1));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (Expanded() && LineCount() > 0) {
        painter.setFont(style.LinesFont);
        painter.setPen(style.LinesColor);
        int index = 0;
        ForEachPacked(FLines, [&](std::string_view text) {
            // The index must advance for skipped lines too, since it alone gives each line its
            // position.
            const QRect line = PanelRect(0, top + box.LineTop(index++), width, style.LineHeight);
            // With a step of 0 or more no later line lies higher, so the walk can end at the first
            // one below the clip. With a negative step later lines climb back up and may still be
            // in view.
            if (box.LineStep >= 0 && line.top() > clip.bottom())
                return false;
            if (line.intersects(clip))
                painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                 QString::fromUtf8(text.data(), static_cast<int>(text.size())));
            return true;
        });
    }
    painter.restore();
}

int ClampToInt(TPos value) {
    // Only panels in view are painted, but a panel taller than the screen may
    // start far above it; Qt's coordinates are int.
    constexpr TPos Far = TPos(1) << 30;
    return static_cast<int>(std::clamp(value, -Far, Far));
}

// Clamps both edges and takes the height from their difference, so a panel starting far above
// still ends in the right place. With the top at -2^30 - 500 and a height of 2^30 + 800, the
// rectangle starts at -2^30 and still ends at 300. A negative height counts as 0.
QRect PanelRect(int left, TPos top, int width, TPos height) {
    const int y0 = ClampToInt(top);
    return QRect(left, y0, width, ClampToInt(top + std::max<TPos>(height, 0)) - y0);
}
