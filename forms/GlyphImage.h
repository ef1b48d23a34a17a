#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// Uncompressed 24-bit BMP as the glyph resources are stored, decoded without
// the image-format plugins (probing them at start-up loads a dozen libraries).
// Anything else gives a null image.
QImage DecodeBmp24(QByteArrayView bytes);

// The glyph resource `name` (":/glyphs/<name>"), or a null image.
QImage LoadGlyphImage(const char* name);

// The pixels a glyph is drawn with for each pixel of the layout: the screens'
// scale rounded up, 1 to 3. The glyphs come drawn at each of these sizes.
int GlyphScale();

// The glyph `name` for screens at `scale` (NAME@2x, NAME@3x, falling back to
// the plain one), transparent where it has the colour of its bottom-left
// pixel, with its device pixel ratio set so it lays out at its plain size.
QPixmap LoadGlyphPixmap(const char* name, int scale = GlyphScale());

// The glyph `name` as an icon: plain, and the finer one for a denser screen,
// so it is sharp on every screen. Null when there is no such glyph.
QIcon LoadGlyphIcon(const char* name);
