/*
 * Converts QImages to and from PNG, JPEG and Base64 text, and flips, rotates, tints and draws
 * them. The overloads funnel into one another: the Base64 flip decodes, mirrors and encodes again,
 * and decoding tries the quick PNG decoder before Qt's reader. A null or unreadable input becomes
 * an empty result at the first step and passes through the later ones unchanged. The functions
 * share no state and leave the caller's image as it was, except for the flip that takes an rvalue.
 */
#include "Toolbelt/TGImageExtensions.h"

#include "Toolbelt/TGPNGCoding.h"

#include <QBrush>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// An image whose format has an alpha channel may still be fully opaque, so the pixels themselves
// decide. The scan stops at the first pixel with an alpha below 255.
bool isOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    // One known 32-bit layout lets the loop read each row as QRgb, whatever format came in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

namespace Toolbelt {

QByteArray quicklyEncodedPNGData(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    const bool opaque = isOpaque(image);
    // Both formats hold bytes in PNG's own order, red first, with alpha not premultiplied, so the
    // row encoder can copy them as they are.
    const QImage rows = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    // The stride is passed separately because QImage pads rows to four bytes: five RGB pixels take
    // 15 bytes in a 16-byte line.
    return quicklyEncodedPNGRows(rows.constBits(), rows.bytesPerLine(), rows.width(), rows.height(),
        opaque ? EncodedPixels::RGB : EncodedPixels::RGBA);
}

QString base64EncodedPNGString(const QImage &image)
{
    if (image.isNull())
        return QString();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QString();
    return QString::fromLatin1(data.toBase64());
}

QString flippedBase64String(const QImage &image)
{
    // A null image stays null through the flip and ends as a null string.
    return base64EncodedPNGString(flippedImage(image));
}

QString flippedBase64String(const QString &base64String)
{
    return flippedBase64String(imageForBase64EncodedString(base64String));
}

QImage imageForBase64EncodedString(const QString &string)
{
    return imageForBase64EncodedString(string, DecodedRows::AsStored);
}

QImage imageForBase64EncodedString(const QString &string, DecodedRows rows)
{
    if (string.isEmpty())
        return QImage();
    // White space has to go first, since the strict decoding below rejects any character outside
    // the Base64 alphabet.
    QByteArray text = string.toLatin1();
    text.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return QImage();
    QByteArray data = decoded.decoded;
    // The quick decoder has already applied the row order, so its picture is returned without
    // another flip. No value only means that Qt's reader has to try.
    if (std::optional<QImage> quick = quicklyDecodedPNG(data, rows))
        return std::move(*quick);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    // The move selects the rvalue overload, so the fresh, unshared image can be turned without a
    // second buffer. A failed read gives a null image on both branches.
    return rows == DecodedRows::UpsideDown ? flippedImage(std::move(image)) : image;
}

QImage flippedImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    return image.mirrored(false, true);
}

QImage flippedImage(QImage &&image)
{
    if (image.isNull())
        return QImage();
    return std::move(image).mirrored(false, true);
}

QImage imageForPathFlipped(const QString &path, bool flipped)
{
    // QImageReader tries other suffixes when the named file is missing; the caller asked for
    // this file and no other.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    // Applies the orientation stored in the file, so the row order below refers to the picture as
    // it is meant to be seen.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    return flipped ? image : flippedImage(image);
}

QByteArray JPEGDataWithCompressionFactor(const QImage &image, double compressionFactor)
{
    if (image.isNull())
        return QByteArray();
    // NaN and the infinities count as best quality; they must be caught before clamp, which has no
    // useful answer for NaN. Thus 1.7 becomes 1.0 and is saved at quality 100.
    const double factor = std::isfinite(compressionFactor) ? std::clamp(compressionFactor, 0.0, 1.0) : 1.0;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha: transparent parts become white, as on a slide's paper.
    QImage opaque(image.size(), QImage::Format_RGB32);
    // Both images need the same ratio for pixels to map one to one. A 200 pixel wide image at
    // ratio 2 is drawn 100 units wide, which is again 200 pixels on this canvas.
    opaque.setDevicePixelRatio(image.devicePixelRatio());
    opaque.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is saved.
        QPainter painter(&opaque);
        painter.drawImage(QPointF(0, 0), image);
    }
    // Rounding matters: 0.29 * 100.0 falls just below 29 in floating point and would be cut to 28.
    if (!opaque.save(&buffer, "JPEG", int(std::lround(factor * 100.0))))
        return QByteArray();
    return data;
}

QImage imageRotatedAtAngle(const QImage &image, double degrees)
{
    if (image.isNull())
        return QImage();
    // Whole turns skip resampling, which would soften the picture. fmod keeps the sign, but -0.0
    // equals 0.0, so -720 is caught as well.
    if (!std::isfinite(degrees) || std::fmod(degrees, 360.0) == 0.0)
        return image.copy();
    // The format needs alpha even for an opaque picture, or the corners uncovered by the turn
    // could not be transparent.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QTransform rotation;
    // Qt's y axis points down, so its positive angles turn clockwise; the minus sign gives the
    // counter-clockwise turn.
    rotation.rotate(-degrees);
    return source.transformed(rotation, Qt::SmoothTransformation);
}

QImage imageWithBlendedColor(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return QImage();
    QImage blended = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&blended);
    // Source-atop keeps the picture's own transparency: only what is drawn takes the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // On an opaque pixel a colour with alpha 255 replaces the picture and one with alpha 128 mixes
    // about half and half.
    painter.fillRect(blended.rect(), color);
    painter.end();
    return blended;
}

void drawWithinBoundsUsingLayout(QPainter *painter, const QImage &image, const QRectF &bounds, int layout)
{
    if (!painter || image.isNull() || bounds.isEmpty())
        return;
    painter->save();
    // Intersecting keeps a clip the caller has already set; replacing it could draw outside that
    // area.
    painter->setClipRect(bounds, Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF imageSize = image.deviceIndependentSize();
    if (layout == ImageLayoutStretched) {
        painter->drawImage(bounds, image, QRectF(image.rect()));
    } else if (layout == ImageLayoutTiled) {
        QBrush tiles(image);
        QTransform placement;
        placement.translate(bounds.left(), bounds.top());
        // The scale is the size in units over the size in pixels: 200 pixels at ratio 2 count as
        // 100 units, giving 0.5. Translating first keeps the offset itself unscaled, because
        // QTransform applies the later call to points first.
        placement.scale(imageSize.width() / image.width(), imageSize.height() / image.height());
        tiles.setTransform(placement);
        painter->fillRect(bounds, tiles);
    } else {
        // A 100 by 50 picture in bounds of 300 by 200 at the origin lands at (100, 75). A larger
        // one sticks out evenly on both sides and is cut by the clip.
        QRectF target(QPointF(), imageSize);
        target.moveCenter(bounds.center());
        painter->drawImage(target, image, QRectF(image.rect()));
    }
    painter->restore();
}

} // namespace Toolbelt
