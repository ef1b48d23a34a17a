#pragma once

// Qt fonts and colours from the settings' stored form.

#include "data/Class_Settings.h"

#include <QColor>
#include <QFont>

// 0x00BBGGRR, red in the low byte.
QColor ColorFromTColor(TColor color);

// The stored face, size and style; a negative height is the size in pixels.
// The colour is not part of a QFont: take it with ColorFromTColor(data.Color).
QFont FontFromData(const TFontData& data);
