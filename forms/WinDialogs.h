#pragma once

// The colour and font choosers as the settings dialog uses them, on the
// settings' colour and font types.

#include "data/Class_Settings.h"

class QColor;
class QFont;
class QWidget;

// Starts at `color` and shows CustomColorTable as the custom colours, which
// take what the user set there whatever the outcome. On OK `color` takes the
// choice and the result is true.
bool ChooseColorDialog(QWidget* owner, TColor& color);

// Starts from `font` as it is drawn (DrawnFont) and its colour. On OK the
// result is true and `font` takes the colour and, when the face, size or
// style changed, the face, the height, the character set and the style of
// the choice (see FontDataFromChoice).
bool ChooseFontDialog(QWidget* owner, TFontData& font);

// The font as it is drawn: the installed face that stands in for the stored
// one, in the stored size and style.
QFont DrawnFont(const TFontData& font);

// `start` changed to a chosen font: the colour, the face (at most 31
// characters), the height (negative: the character height in pixels), the
// character set (fonts here carry none, so `start`'s stays) and the style,
// made afresh: bold when heavier than normal, italic, underline, strike-out.
TFontData FontDataFromChoice(const QFont& font, const QColor& color, const TFontData& start);

TColor TColorFromQColor(const QColor& color);
