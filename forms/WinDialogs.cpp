#include "forms/WinDialogs.h"
#include "common/Common.h"
#include "model/SettingsTexts.h"
#include "platform/Choosers.h"
#include "widgets/Class_FontData.h"

#include <QFontInfo>

TColor TColorFromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
           static_cast<TColor>(color.blue()) << 16;
}

bool ChooseColorDialog(QWidget* owner, TColor& color) {
    std::array<QColor, 16> custom;
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = ColorFromTColor(CustomColorTable[i]);
    QColor chosen = ColorFromTColor(color);
    bool ok = ColorChooser().ChooseColor(owner, chosen, custom);
    for (std::size_t i = 0; i < custom.size(); ++i)
        CustomColorTable[i] = TColorFromQColor(custom[i]);
    if (ok)
        color = TColorFromQColor(chosen);
    return ok;
}

TFontData FontDataFromChoice(const QFont& font, const QColor& color, const TFontData& start) {
    TFontData result = start;
    result.Color = TColorFromQColor(color);
    result.Name = StoredFaceName(font.family().toStdString());
    // A size in points becomes the pixels it takes on this screen.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    result.Height = -pixels;
    result.Style = 0;
    if (font.weight() > QFont::Normal)
        result.Style |= fsBold;
    if (font.italic())
        result.Style |= fsItalic;
    if (font.underline())
        result.Style |= fsUnderline;
    if (font.strikeOut())
        result.Style |= fsStrikeOut;
    return result;
}

QFont DrawnFont(const TFontData& font) {
    QFont drawn = FontFromData(font);
    const QFontInfo matched(drawn);
    // A face that is not installed is drawn with another: the chooser starts
    // on that one, in the stored style, not on whatever it would pick for a
    // name it does not list.
    drawn.setFamily(matched.family());
    drawn.setStyleName(QString());
    return drawn;
}

namespace {

bool SameFace(const QFont& a, const QFont& b) {
    const QFontInfo x(a), y(b);
    return x.family() == y.family() && x.pixelSize() == y.pixelSize() &&
           (a.weight() > QFont::Normal) == (b.weight() > QFont::Normal) &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

} // namespace

bool ChooseFontDialog(QWidget* owner, TFontData& font) {
    const QFont start = DrawnFont(font);
    QFont chosen = start;
    QColor color = ColorFromTColor(font.Color);
    if (!FontChooser().ChooseFont(owner, chosen, color))
        return false;
    // OK without a change keeps the stored face, which may be one this
    // computer lacks, and only takes the colour.
    if (SameFace(chosen, start))
        font.Color = TColorFromQColor(color);
    else
        font = FontDataFromChoice(chosen, color, font);
    return true;
}
