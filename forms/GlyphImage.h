#pragma once

#include <QByteArrayView>
#include <QImage>

// Uncompressed 24-bit BMP as the glyph resources are stored, decoded without
// the image-format plugins (probing them at start-up loads a dozen libraries).
// Anything else gives a null image.
QImage DecodeBmp24(QByteArrayView bytes);

// The glyph resource `name` (":/glyphs/<name>"), or a null image.
QImage LoadGlyphImage(const char* name);
