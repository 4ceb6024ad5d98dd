#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace Toolbelt {

// Which way up a decoded picture's rows come out.
enum class DecodedRows {
    AsStored,
    UpsideDown,
};

// A quick decoder for the PNG pictures this program writes itself: 8-bit RGB or RGBA, not
// interlaced, with no chunks beyond the image data and its pixel density. The whole compressed
// stream is inflated at once and the rows are unfiltered straight into their place, so a picture
// kept upside down costs no extra pass. The result is the image Qt's own reader gives (RGB32 or
// ARGB32, the same density). Any other PNG, and any data that is not exactly well formed (a
// damaged checksum, short or surplus data), gives nothing: the caller then reads it the usual
// way, which reports what is wrong as before.
std::optional<QImage> quicklyDecodedPNG(const QByteArray &data, DecodedRows rows);

// How the rows handed to the encoder below hold their pixels.
enum class EncodedPixels {
    RGB, // three bytes a pixel: red, green, blue
    RGBA, // four bytes a pixel: red, green, blue and alpha, not premultiplied
};

// PNG data for rows of 8-bit pixels, written for speed: no row filters and the fastest level of
// compression, in one pass over the whole picture. Empty when it cannot be encoded.
QByteArray quicklyEncodedPNGRows(
    const uchar *bits, qsizetype bytesPerLine, int width, int height, EncodedPixels pixels);

} // namespace Toolbelt
