#pragma once

// Helpers of the drawn-object tests: parsing elements, reading children, rendering one object
// onto a small white image whose pixels the tests sample.

#include "Slidework/objects/TGScreenObject.h"
#include "Testkit/TGTestXML.h"
#include "Toolbelt/TGXMLElement.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdlib>
#include <string>

namespace drawn {

// Parsing and listing children: the shared XML helpers, reached here too.
using TGTestXML::childNames;
using TGTestXML::parsed;

inline QString childText(const TGXMLElement &element, const QString &name)
{
    return element.stringValueOfFirstChildElementNamedRecursiveSearch(name, false);
}

inline QString attributeOf(const TGXMLElement &element, const QString &child, const QString &attribute)
{
    const TGXMLElement *found = element.firstChildElementNamedRecursiveSearch(child, false);
    return found ? found->stringValueOfAttributeForName(attribute) : QString();
}

inline QImage rendered(TGScreenObject &object, const QSize &size, const QColor &background = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    object.drawWithControlKnobs(&painter, false);
    painter.end();
    return image;
}

// Whether a pixel is (nearly) the colour; anti-aliased edges are kept away from by the probes.
inline bool isColor(const QImage &image, int x, int y, const QColor &color, int tolerance = 24)
{
    const QColor pixel = image.pixelColor(x, y);
    return std::abs(pixel.red() - color.red()) <= tolerance && std::abs(pixel.green() - color.green()) <= tolerance
        && std::abs(pixel.blue() - color.blue()) <= tolerance && std::abs(pixel.alpha() - color.alpha()) <= tolerance;
}

inline std::string describe(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).name(QColor::HexArgb).toStdString();
}

} // namespace drawn
