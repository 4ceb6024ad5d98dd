#pragma once

// Helpers of the media, link and placeholder tests.

#include "Medialib/TGMediaManager.h"
#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &string, std::ostream *os)
{
    *os << '"' << string.toStdString() << '"';
}

inline void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << '<' << url.toString().toStdString() << '>';
}

inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << "rgba(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ')';
}

inline void PrintTo(const QRectF &rect, std::ostream *os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ')';
}

namespace TGMediaTest {

using TGTestXML::parsed;

// Stores bytes in the media library and answers the stored file's path.
inline QString mediaFile(const QByteArray &data, const QString &extension)
{
    const QString path
        = TGMediaManager::addImageWithDataPathExtensionForActivityID(data, extension, QStringLiteral("MEDIA-TESTS"));
    EXPECT_FALSE(path.isNull());
    return path;
}

inline QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A picture of one colour, or of two halves (left and right) when a second colour is given.
inline QImage solidImage(const QSize &size, const QColor &color, const QColor &rightHalf = QColor())
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    if (rightHalf.isValid()) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                image.setPixelColor(x, y, rightHalf);
    }
    return image;
}

// The object drawn with its handles onto a white canvas of the size.
inline QImage drawn(TGScreenObject &object, const QSize &canvasSize)
{
    QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    object.drawWithControlKnobs(&painter, true);
    painter.end();
    return canvas;
}

// Links open through a recorder instead of the desktop.
class LinkRecordingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TGLinkOpener::setURLOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }
    void TearDown() override { TGLinkOpener::setURLOpener({}); }

    QList<QUrl> m_opened;
};

} // namespace TGMediaTest
