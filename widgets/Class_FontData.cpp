#include "widgets/Class_FontData.h"

#include <algorithm>

namespace {
// Bounds a hand-edited settings file; Qt refuses absurd sizes anyway.
constexpr long long MaxPixelSize = 4096;
} // namespace

QColor ColorFromTColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QFont FontFromData(const TFontData& data) {
    QFont font(QString::fromStdString(data.Name));
    // A positive height is the character cell's height; the glyphs of a font are
    // about that high, so it is taken as the pixel size as well. 0 keeps the
    // default size.
    if (data.Height != 0) {
        const long long pixels =
            data.Height < 0 ? -static_cast<long long>(data.Height) : data.Height;
        font.setPixelSize(static_cast<int>(std::min(pixels, MaxPixelSize)));
    }
    font.setBold((data.Style & fsBold) != 0);
    font.setItalic((data.Style & fsItalic) != 0);
    font.setUnderline((data.Style & fsUnderline) != 0);
    font.setStrikeOut((data.Style & fsStrikeOut) != 0);
    if (data.Pitch == TFontPitch::fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}
