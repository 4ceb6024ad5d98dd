#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "Toolbelt/TGPNGCoding.h"

class QPainter;

namespace Toolbelt {

// The image as PNG, Base64 encoded; null for a null image or when it cannot be encoded.
QString base64EncodedPNGString(const QImage &image);
// The image turned upside down first, then as base64EncodedPNGString.
QString flippedBase64String(const QImage &image);
// The image as PNG written for speed rather than size: the fastest deflate level and no row filters
// (the search for the best filter of each row is most of the cost of a small picture), and an
// opaque image without its alpha channel. Any PNG reader reads it. Empty for a null image or
// when it cannot be encoded.
QByteArray quicklyEncodedPNGData(const QImage &image);
// The same for a picture that is already Base64 text: decoded, turned upside down and encoded
// again as PNG; null when the text does not decode to an image.
QString flippedBase64String(const QString &base64String);
// Decodes Base64 text (line breaks and other white space allowed) holding any image format Qt
// reads; a null QImage when the text is not Base64 or not an image.
QImage imageForBase64EncodedString(const QString &string);
// The same, the rows as stored or in reverse order (a picture kept upside down, read upright).
QImage imageForBase64EncodedString(const QString &string, DecodedRows rows);

// The same picture mirrored top to bottom; an image handed over is turned in place when it
// is not shared.
QImage flippedImage(const QImage &image);
QImage flippedImage(QImage &&image);

// Reads an image file; a null QImage when the file is missing or unreadable. flipped true gives
// the picture upright for top-left-origin drawing (slide space, QPainter): rows as the file
// stores them. flipped false gives it for bottom-left-origin use: rows in reverse order.
QImage imageForPathFlipped(const QString &path, bool flipped);

// JPEG data; the factor runs from 0 (smallest file) to 1 (best picture) and maps onto Qt's
// quality 0..100. Out-of-range factors are clamped. Empty for a null image.
QByteArray JPEGDataWithCompressionFactor(const QImage &image, double compressionFactor);

// The image turned by the angle, counter-clockwise on screen for a positive angle, on a
// transparent image just large enough to hold all of it. A multiple of 360 gives a copy.
QImage imageRotatedAtAngle(const QImage &image, double degrees);

// The picture with the colour laid over its opaque parts, as strongly as the colour's alpha;
// transparent parts stay transparent. Null for a null image.
QImage imageWithBlendedColor(const QImage &image, const QColor &color);

// How drawWithinBoundsUsingLayout places a picture; any other value centres it.
enum ImageLayout {
    ImageLayoutCentered = 0, // at its own size in the middle of the bounds
    ImageLayoutStretched = 1, // scaled to cover the bounds exactly
    ImageLayoutTiled = 2, // repeated at its own size from the bounds' top left
};
// Draws the picture within the bounds, clipped to them, by the layout. Nothing for a null image
// or empty bounds. The painter's state is as it was afterwards.
void drawWithinBoundsUsingLayout(QPainter *painter, const QImage &image, const QRectF &bounds, int layout);

} // namespace Toolbelt
