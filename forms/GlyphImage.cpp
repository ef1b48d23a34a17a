/*
 * Turns named glyph resources into images, pixmaps and icons. LoadGlyphIcon asks LoadGlyphPixmap
 * for one or two sizes; that picks the resource for the scale and clears the background colour,
 * while LoadGlyphImage fetches the bytes and DecodeBmp24 checks and unpacks them. A failure at any
 * level comes up as a null image, pixmap or icon.
 */
#include "forms/GlyphImage.h"
#include "forms/Resources.h"

#include <QGuiApplication>
#include <QResource>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

std::uint32_t U16(const uchar* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift: as an int, a top byte of 0x80 or more would overflow when
// moved up by 24.
std::uint32_t U32(const uchar* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::int64_t FileHeaderSize = 14;
constexpr std::int64_t MinInfoSize = 40;
constexpr std::int64_t MaxSide = 4096;

} // namespace

QImage DecodeBmp24(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const std::int64_t size = bytes.size();
    // The length is tested first, so the header fields read below lie within the data.
    if (size < FileHeaderSize + MinInfoSize || p[0] != 'B' || p[1] != 'M')
        return {};
    const std::int64_t offset = U32(p + 10);
    const uchar* info = p + FileHeaderSize;
    const std::int64_t infoSize = U32(info);
    const std::int64_t width = static_cast<std::int32_t>(U32(info + 4));
    const std::int64_t height = static_cast<std::int32_t>(U32(info + 8));
    if (infoSize < MinInfoSize || U16(info + 12) != 1 || U16(info + 14) != 24 ||
        U32(info + 16) != 0 || width <= 0 || height == 0 || width > MaxSide ||
        std::llabs(height) > MaxSide)
        return {};
    const std::int64_t rows = std::llabs(height);
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::int64_t stride = (width * 3 + 3) & ~std::int64_t(3);
    // An offset past the end is ruled out before the subtraction, so the division counts the whole
    // rows that are present.
    if (offset < FileHeaderSize + infoSize || offset > size || (size - offset) / stride < rows)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (std::int64_t row = 0; row < rows; ++row) {
        // Rows are stored bottom-up unless the height is negative.
        const uchar* src = p + offset + stride * (height > 0 ? rows - 1 - row : row);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row)));
        for (std::int64_t x = 0; x < width; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
}

QImage LoadGlyphImage(const char* name) {
    InitResources();
    QResource resource(QStringLiteral(":/glyphs/") + QLatin1String(name));
    if (!resource.isValid())
        return {};
    return DecodeBmp24(resource.uncompressedData());
}

int GlyphScale() {
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The 0.01 forgives a ratio a hair above a whole number: 2.005 stays 2, while 1.25 becomes 2.
    return std::clamp(static_cast<int>(std::ceil(ratio - 0.01)), 1, 3);
}

QPixmap LoadGlyphPixmap(const char* name, int scale) {
    QImage image;
    if (scale > 1)
        image =
            LoadGlyphImage((QByteArray(name) + '@' + QByteArray::number(scale) + 'x').constData());
    if (image.isNull()) {
        image = LoadGlyphImage(name);
        // The plain glyph has one pixel per layout pixel, whatever scale was asked for.
        scale = 1;
    }
    if (image.isNull())
        return {};
    // Taken before any pixel is cleared. RGB32 pixels read as opaque, so the key still matches,
    // alpha included, after the conversion.
    const QRgb key = image.pixel(0, image.height() - 1);
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIcon LoadGlyphIcon(const char* name) {
    QIcon icon(LoadGlyphPixmap(name, 1));
    if (icon.isNull())
        return {};
    if (GlyphScale() > 1)
        icon.addPixmap(LoadGlyphPixmap(name));
    return icon;
}
